// `escape check`: verifies that every clip, label and child the logic names is in the content,
// and that the content meets the player's bar: no control a player must tap in the bottom band
// where the Android banner sits, controls big enough to hit, texts big enough to read and not
// drawn over, and views that show something.
#include "app/check.h"

#include <iostream>
#include <stdexcept>

#include "app/app_args.h"
#include "app/command.h"
#include "engine/clip_names.h"
#include "engine/content_needs.h"
#include "levels/levels.h"
#include "platform/content_band.h"
#include "platform/content_check.h"
#include "shell/content_needs.h"

namespace escape {

namespace {

// The Android banner's height on the stage, along its bottom edge.
constexpr double kBannerHeight = 50;
constexpr const char* kUsage = "check [--content DIR]... [--level N=FILE]...";

// The clips the shell and the engine take pointer input on, and how the engine stacks its views.
LayoutRules layoutRules(const Library& library) {
  using namespace engine_clip;
  LayoutRules rules;
  rules.isControl = [](const std::string& name) {
    return Shell_isControl(name) || Engine_isControl(name);
  };
  rules.isView = [](const std::string& name) {
    return Name_numbered(name, kSpotPrefix, "_1") || Name_numbered(name, "in_");  // CloseUp_name
  };
  rules.isDropArea = [](const std::string& name) { return name == kDropArea; };
  // An opened spot (frame 2 on, its zoom view) is brought to the front of its scene.
  rules.raised = [](const std::string& name, int frame) {
    return frame >= 2 && Name_numbered(name, kSpotPrefix);
  };
  // The close-up window stands at "empty" while no close-up is open.
  rules.restLabel = [](const std::string& name) { return name == kWindow ? "empty" : ""; };
  rules.bandTop = library.stageHeight - kBannerHeight;
  rules.bandBottom = library.stageHeight;
  return rules;
}

int Check_main(const std::vector<std::string>& argv) {
  AppOptions options = AppArgs_defaults();
  try {
    for (size_t i = 0; i < argv.size(); ++i)
      if (!AppArgs_read(argv, i, options))
        throw std::invalid_argument("unexpected '" + argv[i] + "'");
  } catch (const std::invalid_argument& e) {
    std::cerr << "escape check: " << e.what() << "\nusage: escape " << kUsage << "\n";
    return 2;
  }
  std::unique_ptr<Library> library;
  std::vector<ContentNeed> needs;
  try {
    needs = Check_needs(options);
    library = App_loadContent(options);
  } catch (const std::exception& e) {  // the content or a level file cannot be read
    std::cerr << e.what() << "\n";
    return 2;
  }
  return Check_content(*library, needs, std::cout);
}

}  // namespace

std::vector<ContentNeed> Check_needs(const AppOptions& options) {
  std::vector<ContentNeed> all =
      Shell_contentNeeds(static_cast<int>(Levels_rooms(options.levelTables).size()));
  std::vector<ContentNeed> levels = Levels_contentNeeds(options.levelTables);
  all.insert(all.end(), levels.begin(), levels.end());
  return all;
}

int Check_content(const Library& library, const std::vector<ContentNeed>& needs,
                  std::ostream& out) {
  std::vector<std::string> unmet = Content_check(library, needs);
  for (const std::string& u : unmet) out << u << "\n";
  LayoutFaults faults = Content_layoutFaults(library, layoutRules(library));
  struct Kind {
    const std::vector<std::string>& found;
    const char *one, *many;
  };
  const Kind kinds[] = {
      {faults.inBand, " control under the banner", " controls under the banner"},
      {faults.smallControl, " control under 44 x 44", " controls under 44 x 44"},
      {faults.smallText, " text under 12 px", " texts under 12 px"},
      {faults.coveredText, " text drawn over", " texts drawn over"},
      {faults.emptyView, " view with nothing to see", " views with nothing to see"}};
  for (const Kind& k : kinds)
    for (const std::string& f : k.found) out << f << "\n";
  if (!unmet.empty() || !faults.empty()) {
    if (!unmet.empty())
      out << unmet.size() << (unmet.size() == 1 ? " need" : " needs") << " not met\n";
    for (const Kind& k : kinds)
      if (!k.found.empty()) out << k.found.size() << (k.found.size() == 1 ? k.one : k.many) << "\n";
    return 1;
  }
  out << "content ok\n";
  return 0;
}

const Command Check_command{"check", kUsage, &Check_main};

}  // namespace escape
