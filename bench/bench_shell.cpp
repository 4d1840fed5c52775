// The shell's content load and the frame pass of its pages, headless.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "app/app.h"
#include "platform/headless/headless.h"
#include "platform/store/sqlite_store.h"
#include "settings.h"
#include "shell/main_class.h"

namespace escape {
namespace {

// The loop body holds the whole life of `lib`, so the time covers freeing the content as well as
// loading it.
void BM_ShellContentLoadAndValidate(benchmark::State& state) {
  for (auto _ : state) {
    Library lib = Library_loadDir(settings::kAssetsDir);
    benchmark::DoNotOptimize(lib.symbols.size());
  }
}
BENCHMARK(BM_ShellContentLoadAndValidate)->Unit(benchmark::kMillisecond);

// The app started headless, brought to a screen by taps as a player would.
class HeadlessApp {
 public:
  HeadlessApp()
      : dir_(std::filesystem::temp_directory_path() / "escape-bench-shell"),
        lib_(App_loadContent({})),
        services_(false, true),
        stores_(dir_.string()),
        platform_(services_.platform(stores_)),
        app_(*lib_, platform_, {}) {
    app_.start();
  }
  // The directory's name is fixed, so removing it keeps one benchmark's saves from reaching the
  // next app started here.
  ~HeadlessApp() { std::filesystem::remove_all(dir_); }
  Stage& stage() { return app_.stage(); }
  void until(const std::string& label) {
    // The label is tested before each frame: a page already showing costs no frames, and one that
    // never comes ends in the throw after 2000 instead of hanging.
    for (int i = 0; i < 2000 && stage().root()->currentLabel() != label; ++i)
      stage().advanceOneFrame();
    if (stage().root()->currentLabel() != label) throw std::runtime_error("never reached " + label);
    stage().advance(1000);  // let the page settle
  }
  void tap(const std::string& path) {
    ClipPtr c = stage().find(path);
    if (!c) throw std::runtime_error("no clip " + path);
    // Bounds are read once, so press and release hit the same point even if the frame between them
    // moves the clip: x 100 and width 40 give 120.
    Rect b = c->stageBounds();
    stage().pointerDown(b.x + b.w / 2, b.y + b.h / 2);
    stage().advanceOneFrame();
    stage().pointerUp(b.x + b.w / 2, b.y + b.h / 2);
  }

 private:
  // Declaration order is construction order: `stores_` needs `dir_`, `platform_` needs `services_`
  // and `stores_`, and `app_`, built last and destroyed first, uses `lib_` and `platform_`.
  std::filesystem::path dir_;
  std::unique_ptr<Library> lib_;
  HeadlessServices services_;
  SqliteStores stores_;
  Platform platform_;
  App app_;
};

void BM_FramePassTitlePage(benchmark::State& state) {
  HeadlessApp app;
  app.until("a2");
  for (auto _ : state) app.stage().framePass();
}
BENCHMARK(BM_FramePassTitlePage)->Unit(benchmark::kMicrosecond);

void BM_FramePassLevelSelectPage(benchmark::State& state) {
  HeadlessApp app;
  app.until("a2");
  // Each tap waits for its page's label first, since `tap` throws when the clip is not on the
  // stage.
  app.tap("play_btn");
  app.until("a3");
  app.tap("next_btns");
  app.until("a4");
  for (auto _ : state) app.stage().framePass();
}
BENCHMARK(BM_FramePassLevelSelectPage)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace escape
