// `escape solve` over each room with two workers (two cores): the wall time of a whole search,
// its states per second and the peak memory of the search and its workers, beside one replay of
// the room's walkthrough measured in the same run (x_walkthrough: how many walkthroughs one
// search costs) and the budget of five minutes (budget_share: the part of it one search takes).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/app_args.h"
#include "app/run_play.h"
#include "app/solve_explore.h"
#include "platform/temp_dir.h"
#include "settings.h"

namespace escape {
namespace {

constexpr double kBudgetS = 300;

// Seconds of one replay of the room's walkthrough, or a negative number when it does not play.
double walkthroughSeconds(const Library& library, int level) {
  std::ifstream in(std::filesystem::path(settings::kAssetsDir).parent_path() / "tests" /
                   "scenarios" / ("level" + std::to_string(level)) / "walkthrough.scn");
  std::stringstream text;
  text << in.rdbuf();
  run::Scenario scenario = run::Scenario_parse(text.str());
  TempDir dir;
  auto t0 = std::chrono::steady_clock::now();
  run::Session session(library, {}, dir.path());
  std::ostringstream out, err;
  if (scenario.error || run::Scenario_play(session, scenario.steps, "walkthrough", out, err))
    return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double peakMegabytes() {
  rusage self{}, children{};
  getrusage(RUSAGE_SELF, &self);
  getrusage(RUSAGE_CHILDREN, &children);
  return static_cast<double>(std::max(self.ru_maxrss, children.ru_maxrss)) / 1024.0;
}

void BM_Solve(benchmark::State& state, int level) {
  run::RunOptions options;
  options.app = AppArgs_defaults();
  std::unique_ptr<Library> library = App_loadContent(options.app);
  solve::Room room = solve::Room_load(level, options.app);
  double walk = walkthroughSeconds(*library, level);
  if (walk <= 0) return state.SkipWithError("the walkthrough does not play");
  solve::ExploreOptions explore;
  explore.jobs = 2;
  size_t states = 0;
  double seconds = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    solve::Graph g = solve::Explore(*library, options, room, {}, explore);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!g.complete) return state.SkipWithError("the search did not finish");
    state.SetIterationTime(s);
    states = g.states.size() - 1;
    seconds += s;
  }
  double each = seconds / static_cast<double>(state.iterations());
  state.counters["states"] = static_cast<double>(states);
  state.counters["states_per_s"] = static_cast<double>(states) / each;
  state.counters["walkthrough_ms"] = walk * 1000;
  state.counters["x_walkthrough"] = each / walk;
  state.counters["budget_share"] = each / kBudgetS;
  state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK_CAPTURE(BM_Solve, room1, 1)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_Solve, room2, 2)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_Solve, room3, 3)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace escape
