// All the content the app ships, loaded, validated and checked against every name the shell, the
// engine and the tables of every room use: what `escape check` does, without the banner band.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/app.h"
#include "levels/levels.h"
#include "platform/content_check.h"
#include "shell/content_needs.h"

namespace escape {
namespace {

void BM_AllContentLoadValidateAndCheck(benchmark::State& state) {
  size_t needs = 0;
  for (auto _ : state) {
    std::unique_ptr<Library> lib = App_loadContent({});
    std::vector<ContentNeed> all = Shell_contentNeeds(static_cast<int>(Levels_rooms({}).size()));
    std::vector<ContentNeed> levels = Levels_contentNeeds({});
    all.insert(all.end(), levels.begin(), levels.end());
    std::vector<std::string> unmet = Content_check(*lib, all);
    if (!unmet.empty()) return state.SkipWithError(unmet.front().c_str());
    needs = all.size();
  }
  state.counters["needs"] = static_cast<double>(needs);
}
BENCHMARK(BM_AllContentLoadValidateAndCheck)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace escape
