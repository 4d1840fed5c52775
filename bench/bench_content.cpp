// Loading the content the app ships: each file alone, the whole as the app loads it, and the
// whole loaded, validated and checked against every name the shell, the engine and the tables of
// every room use (what `escape check` does, without the banner band). Each reports its rate over
// the bytes of the files it reads.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "app/app.h"
#include "levels/levels.h"
#include "platform/content_check.h"
#include "settings.h"
#include "shell/content_needs.h"

namespace escape {
namespace {

const std::vector<std::string>& shippedFiles() {
  static const std::vector<std::string> files = Library_filesOf(settings::kAssetsDir);
  return files;
}

int64_t bytesOf(const std::vector<std::string>& files) {
  int64_t bytes = 0;
  for (const std::string& f : files) bytes += static_cast<int64_t>(std::filesystem::file_size(f));
  return bytes;
}

// One shipped file into a library of its own.
void loadOne(benchmark::State& state, const std::string& file) {
  for (auto _ : state) {
    Library lib;
    Library_loadFile(lib, file);
    benchmark::DoNotOptimize(lib.symbols.size());
  }
  state.SetBytesProcessed(state.iterations() * bytesOf({file}));
}

// BM_ContentFileLoad/<file> for every shipped file.
const bool kEachFile = [] {
  for (const std::string& file : shippedFiles()) {
    const std::string name =
        "BM_ContentFileLoad/" + std::filesystem::path(file).filename().string();
    benchmark::RegisterBenchmark(name.c_str(), loadOne, file)->Unit(benchmark::kMillisecond);
  }
  return true;
}();

void BM_AppLoadContent(benchmark::State& state) {
  for (auto _ : state) {
    std::unique_ptr<Library> lib = App_loadContent({});
    benchmark::DoNotOptimize(lib->symbols.size());
  }
  state.SetBytesProcessed(state.iterations() * bytesOf(shippedFiles()));
}
BENCHMARK(BM_AppLoadContent)->Unit(benchmark::kMillisecond)->UseRealTime();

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
