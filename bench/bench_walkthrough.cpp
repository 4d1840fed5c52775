// A room solved headless: its walkthrough scenario (tests/scenarios/level<n>/walkthrough.scn)
// played on the virtual clock from the app's start to the final page, with its leave-and-relaunch
// in the middle. Reports the wall time of one walkthrough, the game time it plays and their ratio.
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
#include "platform/temp_dir.h"
#include "settings.h"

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

void BM_Walkthrough(benchmark::State& state, int level) {
  const std::string file = walkthroughFile(level);
  std::ifstream in(file);
  if (!in) return state.SkipWithError(("cannot read " + file).c_str());
  std::stringstream text;
  text << in.rdbuf();
  run::Scenario scenario = run::Scenario_parse(text.str());
  if (scenario.error) return state.SkipWithError(scenario.error->message.c_str());
  const auto launches = launchesOf(scenario);
  std::unique_ptr<Library> library = App_loadContent({});

  double gameMs = 0, wallS = 0;
  for (auto _ : state) {
    TempDir dir;
    auto t0 = std::chrono::steady_clock::now();
    run::Session session(*library, {}, dir.path());
    double walkMs = 0;
    for (size_t i = 0; i < launches.size(); ++i) {
      if (i > 0) session.relaunch();
      std::ostringstream out, err;
      if (run::Scenario_play(session, launches[i], file, out, err) != run::kPassed)
        return state.SkipWithError(err.str().c_str());
      walkMs += session.app().stage().clock().nowMs();
    }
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

}  // namespace
}  // namespace escape
