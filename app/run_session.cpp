/*
 * Builds the app on headless services and on-disk stores, and tears it down again for a relaunch
 * or at the end. launch creates the parts in order of dependence and end destroys them in reverse.
 */
#include "app/run_session.h"

#include "shell/main_class.h"

namespace escape::run {

Session::Session(const Library& library, const RunOptions& options, std::string dataDir,
                 std::function<void(const std::string&, bool)> contentAhead)
    : library_(library),
      options_(options),
      dataDir_(std::move(dataDir)),
      contentAhead_(std::move(contentAhead)) {
  launch(!options.offline);
}

Session::~Session() {
  end();
}

void Session::launch(bool online) {
  services_ = std::make_unique<HeadlessServices>(options_.android, online, options_.adFaults);
  stores_ = std::make_unique<SqliteStores>(dataDir_);
  platform_ = std::make_unique<Platform>(services_->platform(*stores_));
  app_ = std::make_unique<App>(library_, *platform_, options_.app);
  // Handed over before start, so the shell already has it when the app begins to run.
  app_->shell().setContentAhead(contentAhead_);
  services_->attach(app_->stage().clock());
  faultsTold_ = 0;
  app_->start();
}

std::optional<std::string> Session::newFault() {
  const std::vector<std::string>& faults = app_->stage().faults();
  if (options_.lenient || faultsTold_ >= faults.size()) return std::nullopt;
  std::string first = faults[faultsTold_];
  // Marks the whole list as told though one fault is returned: with 2 told and 5 listed, the third
  // is returned and the last two are skipped.
  faultsTold_ = faults.size();
  return first;
}

// The app goes first: its shell and controllers hold the services and the stores.
void Session::end() {
  app_.reset();
  platform_.reset();
  stores_.reset();
  services_.reset();
}

void Session::relaunch() {
  // Read before end destroys the services that know it.
  bool online = services_->network.online();
  end();
  launch(online);
}

}  // namespace escape::run
