// `escape check`: verifies that every clip, label and child the logic names is in the content.
#include <iostream>
#include <stdexcept>

#include "app/app_args.h"
#include "app/command.h"
#include "levels/levels.h"
#include "platform/content_check.h"
#include "shell/content_needs.h"

namespace escape {

namespace {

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
  std::vector<ContentNeed> needs = Shell_contentNeeds();
  try {
    library = App_loadContent(options);
    std::vector<ContentNeed> levels = Levels_contentNeeds(options.levelTables);
    needs.insert(needs.end(), levels.begin(), levels.end());
  } catch (const std::exception& e) {  // the content or a level file cannot be read
    std::cerr << e.what() << "\n";
    return 2;
  }
  std::vector<std::string> unmet = Content_check(*library, needs);
  for (const std::string& u : unmet) std::cout << u << "\n";
  if (!unmet.empty()) {
    std::cout << unmet.size() << (unmet.size() == 1 ? " need" : " needs") << " not met\n";
    return 1;
  }
  std::cout << "content ok\n";
  return 0;
}

}  // namespace

const Command Check_command{"check", kUsage, &Check_main};

}  // namespace escape
