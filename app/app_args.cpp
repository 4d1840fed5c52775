/*
 * Turns the shared content and level arguments into AppOptions: a caller starts from the defaults,
 * then offers each argument in turn, and bad values throw.
 */
#include "app/app_args.h"

#include <filesystem>
#include <stdexcept>

#include "settings.h"

namespace escape {

namespace {

// "2=levels/test.json": level number and level file.
void levelFile(const std::string& value, AppOptions& options) {
  size_t eq = value.find('=');
  std::string n = value.substr(0, eq);
  // Three digits at most keep std::stoi from overflowing; "0" passes here and fails the < 1 test
  // below.
  bool number =
      !n.empty() && n.size() < 4 && n.find_first_not_of("0123456789") == std::string::npos;
  if (eq == std::string::npos || !number || std::stoi(n) < 1 || eq + 1 == value.size())
    throw std::invalid_argument("--level takes N=FILE with a level number N, found '" + value +
                                "'");
  std::string file = value.substr(eq + 1);
  if (!std::filesystem::is_regular_file(file))
    throw std::invalid_argument("--level " + value + ": " + file + " is not a file");
  // A repeated level keeps its last file, and "02" also means level 2.
  options.levelTables[std::stoi(n)] = file;
}

}  // namespace

AppOptions AppArgs_defaults() {
  AppOptions options;
  // App_loadContent adds the assets only to an empty list, so without this a --content directory
  // would replace them.
  options.contentDirs.push_back(settings::kAssetsDir);
  return options;
}

bool AppArgs_read(const std::vector<std::string>& argv, size_t& i, AppOptions& options) {
  const std::string& arg = argv[i];
  if (arg != "--content" && arg != "--level") return false;
  if (i + 1 >= argv.size()) throw std::invalid_argument(arg + " needs a value");
  const std::string& value = argv[++i];
  if (arg == "--content")
    options.contentDirs.push_back(value);
  else
    levelFile(value, options);
  return true;
}

}  // namespace escape
