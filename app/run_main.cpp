// `escape run`: plays the app headless on a virtual clock, driven by a scenario file.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "app/app_args.h"
#include "app/command.h"
#include "app/run_play.h"
#include "app/run_session.h"
#include "app/staged_content.h"
#include "platform/temp_dir.h"

namespace escape::run {

namespace {

constexpr const char* kUsage =
    "run [--android [--ads-fail KIND[:N]]... [--ads-close-rewarded-early]] [--offline] "
    "[--lenient] [--data-dir DIR] [--content DIR]... [--level N=FILE]... FILE|-";

// "interstitial" (every load fails) or "interstitial:3" (every 3rd; 0 none) into `faults`.
void adFailure(const std::string& value, SimulatedAdFaults& faults) {
  static const char* const kKinds[] = {"banner", "interstitial", "rewarded"};
  size_t colon = value.find(':');
  std::string kind = value.substr(0, colon),
              n = colon == std::string::npos ? "1" : value.substr(colon + 1);
  bool number =
      !n.empty() && n.size() < 4 && n.find_first_not_of("0123456789") == std::string::npos;
  for (int k = 0; k < 3; ++k)
    if (kind == kKinds[k] && number) {
      faults.failEvery[k] = std::stoi(n);
      return;
    }
  throw std::invalid_argument(
      "--ads-fail takes banner, interstitial or rewarded, with :N for every N-th load, found '" +
      value + "'");
}

struct Args {
  RunOptions options;
  std::optional<std::string> dataDir;
  std::string file;
};

// Throws std::invalid_argument naming what is wrong.
Args parse(const std::vector<std::string>& argv) {
  Args a;
  a.options.app = AppArgs_defaults();
  std::optional<std::string> file;
  bool adFaults = false;  // the simulated network's options, which only Android has
  for (size_t i = 0; i < argv.size(); ++i) {
    const std::string& arg = argv[i];
    if (AppArgs_read(argv, i, a.options.app)) continue;
    if (arg == "--android")
      a.options.android = true;
    else if (arg == "--offline")
      a.options.offline = true;
    else if (arg == "--ads-fail" && i + 1 < argv.size()) {
      adFailure(argv[++i], a.options.adFaults);
      adFaults = true;
    } else if (arg == "--ads-close-rewarded-early") {
      a.options.adFaults.rewardedClosesEarly = true;
      adFaults = true;
    } else if (arg == "--lenient") {
      a.options.lenient = true;
    } else if (arg == "--data-dir" && i + 1 < argv.size())
      a.dataDir = argv[++i];
    else if (arg == "--data-dir" || arg == "--ads-fail")
      throw std::invalid_argument(arg + " needs a value");
    else if (arg.starts_with("--"))
      throw std::invalid_argument("unknown option " + arg);
    else if (file)
      throw std::invalid_argument("one scenario file only, found '" + arg + "'");
    else
      file = arg;
  }
  if (!file) throw std::invalid_argument("no scenario file");
  if (adFaults && !a.options.android)
    throw std::invalid_argument("--ads-fail and --ads-close-rewarded-early need --android");
  a.file = *file;
  return a;
}

std::optional<std::string> readScenario(const std::string& file) {
  std::stringstream text;
  if (file == "-") {
    text << std::cin.rdbuf();
    return text.str();
  }
  if (std::filesystem::is_directory(file)) return std::nullopt;
  std::ifstream in(file);
  if (!in) return std::nullopt;
  text << in.rdbuf();
  return text.str();
}

int Run_main(const std::vector<std::string>& argv) {
  Args args;
  try {
    args = parse(argv);
  } catch (const std::invalid_argument& e) {
    std::cerr << "escape run: " << e.what() << "\nusage: escape " << kUsage << "\n";
    return kUnreadable;
  }
  std::string name = args.file == "-" ? "stdin" : args.file;
  std::optional<std::string> text = readScenario(args.file);
  if (!text) {
    std::cerr << name << ": cannot be read\n";
    return kUnreadable;
  }
  Scenario scenario = Scenario_parse(*text);
  if (scenario.error) {
    std::cerr << name << ":" << scenario.error->line << ": " << scenario.error->message << "\n";
    return kUnreadable;
  }
  try {
    // A room's content is read when the shell can first make its clip: a run plays one room
    // at a time, and the reading is the first thing each room's first frame waits for.
    StagedContent content(args.options.app.contentDirs, StagedContent::Reading::AtOnce);
    std::optional<TempDir> temp;
    if (!args.dataDir) temp.emplace();
    Session session(content.library(), args.options,
                    args.dataDir ? *args.dataDir : temp->path().string(), content.aheadFunction());
    return Scenario_play(session, scenario.steps, name, std::cout, std::cerr);
  } catch (const ContentError& e) {
    std::cerr << e.what() << "\n";
    return kUnreadable;
  } catch (const std::exception& e) {
    // The stores cannot be opened, or the app fails while starting.
    std::cerr << "escape run: " << e.what() << "\n";
    return kUnreadable;
  }
}

}  // namespace

}  // namespace escape::run

namespace escape {

const Command Run_command{"run", run::kUsage, &run::Run_main};

}  // namespace escape
