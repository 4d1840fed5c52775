// One run of `escape run`: the app on the headless services and the stores of a data directory,
// relaunched on the same directory when the scenario says so.
//
// Each launch gets its own services, as a process of its own would: the counts of `sounds`,
// `browser`, `ads` and `exited` start afresh and the clock starts at 0. What belongs to the
// device carries over: whether the network is on, and the stores on disk.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/app.h"
#include "platform/headless/headless.h"
#include "platform/store/sqlite_store.h"

namespace escape::run {

struct RunOptions {
  bool android = false;
  bool offline = false;
  /// How the simulated ad network misbehaves (with `android`).
  SimulatedAdFaults adFaults;
  /// Content faults only warn, for exploring content that is being built.
  bool lenient = false;
  AppOptions app;
};

class Session {
 public:
  /// Builds and starts the app; throws what the stores or the app throw. Each launch's shell
  /// tells `contentAhead` what it may make soon (MainClass::setContentAhead), so that a library
  /// read in parts brings it in; the parts read stay for the next launch.
  Session(const Library& library, const RunOptions& options, std::string dataDir,
          std::function<void(const std::string&, bool)> contentAhead = {});
  ~Session();
  /// Ends the app as it stands and starts a new one on the same data directory.
  void relaunch();
  /// The app of the current launch.
  App& app() { return *app_; }
  /// The headless services of the current launch.
  HeadlessServices& services() { return *services_; }
  /// The local stores of the data directory.
  StoreProvider& stores() { return *stores_; }
  /// Whether the app of the current launch has exited.
  bool exited() const { return services_->device.exited(); }
  /// The first content or level-file fault of this launch not yet told (none when lenient).
  std::optional<std::string> newFault();

 private:
  void launch(bool online);
  void end();

  const Library& library_;
  RunOptions options_;
  std::string dataDir_;
  std::function<void(const std::string&, bool)> contentAhead_;
  std::unique_ptr<HeadlessServices> services_;
  std::unique_ptr<SqliteStores> stores_;
  std::unique_ptr<Platform> platform_;
  std::unique_ptr<App> app_;
  size_t faultsTold_ = 0;
};

}  // namespace escape::run
