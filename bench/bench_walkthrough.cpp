// A room solved headless: its walkthrough scenario (tests/scenarios/level<n>/walkthrough.scn)
// played on the virtual clock from the app's start to the final page, with its leave-and-relaunch
// in the middle. Reports the wall time of one walkthrough, the game time it plays and their ratio,
// in this process and as a whole `escape run` process (its start and content load included).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/run_play.h"
#include "app/run_script.h"
#include "app/run_session.h"
#include "bench/window_bench.h"
#include "platform/temp_dir.h"
#include "settings.h"
#include "support/x_display.h"

namespace escape {
namespace {

namespace fs = std::filesystem;

std::string walkthroughFile(int level) {
  return (fs::path(settings::kAssetsDir).parent_path() / "tests" / "scenarios" /
          ("level" + std::to_string(level)) / "walkthrough.scn")
      .string();
}

// The scenario's steps cut at each relaunch: every launch's clock starts at 0, so the game time
// of the walk is the sum of the launches' clocks.
std::vector<std::vector<run::Step>> launchesOf(const run::Scenario& scenario) {
  std::vector<std::vector<run::Step>> launches(1);
  for (const run::Step& s : scenario.steps) {
    if (s.kind == run::CommandKind::Relaunch)
      launches.emplace_back();
    else
      launches.back().push_back(s);
  }
  return launches;
}

// The game time of one walk of `launches` in a fresh session, in ms; negative when it fails.
double playWalk(const Library& library, const std::vector<std::vector<run::Step>>& launches,
                const std::string& file, std::string& error) {
  TempDir dir;
  run::Session session(library, {}, dir.path());
  double walkMs = 0;
  for (size_t i = 0; i < launches.size(); ++i) {
    if (i > 0) session.relaunch();
    std::ostringstream out, err;
    if (run::Scenario_play(session, launches[i], file, out, err) != run::kPassed) {
      error = err.str();
      return -1;
    }
    walkMs += session.app().stage().clock().nowMs();
  }
  return walkMs;
}

// The walkthrough of `level` cut at its relaunches, or its fault.
std::optional<std::string> readWalk(int level, std::vector<std::vector<run::Step>>& launches) {
  const std::string file = walkthroughFile(level);
  std::ifstream in(file);
  if (!in) return "cannot read " + file;
  std::stringstream text;
  text << in.rdbuf();
  run::Scenario scenario = run::Scenario_parse(text.str());
  if (scenario.error) return scenario.error->message;
  launches = launchesOf(scenario);
  return std::nullopt;
}

void BM_Walkthrough(benchmark::State& state, int level) {
  const std::string file = walkthroughFile(level);
  std::vector<std::vector<run::Step>> launches;
  if (auto fault = readWalk(level, launches)) return state.SkipWithError(fault->c_str());
  std::unique_ptr<Library> library = App_loadContent({});

  double gameMs = 0, wallS = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    std::string error;
    double walkMs = playWalk(*library, launches, file, error);
    if (walkMs < 0) return state.SkipWithError(error.c_str());
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(seconds);
    gameMs += walkMs;
    wallS += seconds;
  }
  double n = static_cast<double>(state.iterations());
  state.counters["game_s"] = gameMs / 1000.0 / n;
  state.counters["x_real_time"] = gameMs / 1000.0 / wallS;
}
BENCHMARK_CAPTURE(BM_Walkthrough, level1, 1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Walkthrough, level2, 2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Walkthrough, level3, 3)->UseManualTime()->Unit(benchmark::kMillisecond);

// `escape run FILE` as a process, from its start to its end.
void BM_WalkthroughProcess(benchmark::State& state, int level) {
  const std::string file = walkthroughFile(level);
  std::vector<std::vector<run::Step>> launches;
  if (auto fault = readWalk(level, launches)) return state.SkipWithError(fault->c_str());
  std::string error;
  double gameMs = playWalk(*App_loadContent({}), launches, file, error);
  if (gameMs < 0) return state.SkipWithError(error.c_str());
  double wallS = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = desk::Process_start({escapeProgram(), "run", file}, {}, "/dev/null");
    int status = pid > 0 ? desk::Process_wait(pid, 60000) : -1;
    if (status != 0) {
      if (pid > 0 && status < 0) desk::Process_stop(pid);
      return state.SkipWithError(
          ("escape run " + file + " ended with " + std::to_string(status)).c_str());
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(seconds);
    wallS += seconds;
  }
  double n = static_cast<double>(state.iterations());
  state.counters["game_s"] = gameMs / 1000.0;
  state.counters["x_real_time"] = gameMs / 1000.0 * n / wallS;
}
BENCHMARK_CAPTURE(BM_WalkthroughProcess, level1, 1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WalkthroughProcess, level2, 2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WalkthroughProcess, level3, 3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace escape
