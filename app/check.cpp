// `escape check`: verifies that every clip, label and child the logic names is in the content,
// and that no control a player must tap lies in the bottom band where the Android banner sits.
#include <iostream>
#include <stdexcept>

#include "app/app_args.h"
#include "app/command.h"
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
    needs = Shell_contentNeeds(static_cast<int>(Levels_rooms(options.levelTables).size()));
    library = App_loadContent(options);
    std::vector<ContentNeed> levels = Levels_contentNeeds(options.levelTables);
    needs.insert(needs.end(), levels.begin(), levels.end());
  } catch (const std::exception& e) {  // the content or a level file cannot be read
    std::cerr << e.what() << "\n";
    return 2;
  }
  std::vector<std::string> unmet = Content_check(*library, needs);
  for (const std::string& u : unmet) std::cout << u << "\n";
  auto isControl = [](const std::string& name) {
    return Shell_isControl(name) || Engine_isControl(name);
  };
  std::vector<std::string> covered = Content_controlsInBand(
      *library, isControl, library->stageHeight - kBannerHeight, library->stageHeight);
  for (const std::string& c : covered) std::cout << c << "\n";
  if (!unmet.empty() || !covered.empty()) {
    if (!unmet.empty())
      std::cout << unmet.size() << (unmet.size() == 1 ? " need" : " needs") << " not met\n";
    if (!covered.empty())
      std::cout << covered.size() << (covered.size() == 1 ? " control" : " controls")
                << " under the banner\n";
    return 1;
  }
  std::cout << "content ok\n";
  return 0;
}

}  // namespace

const Command Check_command{"check", kUsage, &Check_main};

}  // namespace escape
