// The window's costs: drawing a frame of the title page and of a level scene (software
// renderer, 800 x 480), and `escape play` itself on a virtual X display: from launch to the
// first drawn frame, its peak memory, and its peak memory in room 3, the largest room, played
// with taps that xdotool sends.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <limits.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "app/app.h"
#include "app/play_input.h"
#include "app/run_play.h"
#include "app/run_script.h"
#include "app/run_session.h"
#include "bench/window_bench.h"
#include "platform/render/render.h"
#include "platform/store/sqlite_store.h"
#include "platform/temp_dir.h"
#include "support/clip_probe.h"
#include "support/x_display.h"

namespace escape {
namespace {

namespace fs = std::filesystem;

// The game played headless by a scenario up to a screen, then drawn on a software canvas.
class Canvas {
 public:
  explicit Canvas(const std::string& scenario) : lib_(App_loadContent({})) {
    session_ = std::make_unique<run::Session>(*lib_, run::RunOptions{}, dir_.path());
    run::Scenario sc = run::Scenario_parse(scenario);
    std::ostringstream out, err;
    if (sc.error || run::Scenario_play(*session_, sc.steps, "bench", out, err) != run::kPassed)
      error_ = "the game did not reach the screen: " + err.str();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 800, 480, 32, SDL_PIXELFORMAT_ARGB8888);
    sw_ = SDL_CreateSoftwareRenderer(surface_);
    renderer_ = std::make_unique<Renderer>(sw_, lib_->fontPath);
  }
  ~Canvas() {
    renderer_.reset();
    SDL_DestroyRenderer(sw_);
    SDL_FreeSurface(surface_);
  }
  const std::string& error() const { return error_; }
  Stage& stage() { return session_->app().stage(); }
  void draw() {
    renderer_->draw(session_->app().stage(), 800, 480, surface_);
    SDL_RenderFlush(sw_);  // the drawing itself, not only its queueing
  }

 private:
  std::unique_ptr<Library> lib_;
  TempDir dir_;
  std::unique_ptr<run::Session> session_;
  std::string error_;
  SDL_Surface* surface_;
  SDL_Renderer* sw_;
  std::unique_ptr<Renderer> renderer_;
};

void drawLoop(benchmark::State& state, const std::string& scenario) {
  Canvas canvas(scenario);
  if (!canvas.error().empty()) return state.SkipWithError(canvas.error().c_str());
  for (auto _ : state) canvas.draw();
}

void BM_DrawTitlePage(benchmark::State& state) {
  drawLoop(state, "until label root == \"a2\"\nwait 1000\n");
}
BENCHMARK(BM_DrawTitlePage)->Unit(benchmark::kMicrosecond);

// Room 1's first scene in play, with the inventory panel and the overlays' buttons.
void BM_DrawLevelScene(benchmark::State& state) {
  drawLoop(state,
           "until label root == \"a2\"\nclick play_btn\nclick next_btns\nclick L1\n"
           "until frame Loadpan_mc == 1 within 5000\nclick level.Play_level\n"
           "until label level.Clip1.m8 == \"a3\" within 5000\nwait 500\n");
}
BENCHMARK(BM_DrawLevelScene)->Unit(benchmark::kMicrosecond);

const char* kRoom1Scene =
    "until label root == \"a2\"\nclick play_btn\nclick next_btns\nclick L1\n"
    "until frame Loadpan_mc == 1 within 5000\nclick level.Play_level\n"
    "until label level.Clip1.m8 == \"a3\" within 5000\nwait 500\n";

int clipsUnder(const Clip& c) {
  int n = 1;
  for (const ClipPtr& k : c.children()) n += clipsUnder(*k);
  return n;
}

// Adds `copies` more of each child of room 1's first scene, each copy a little further down and
// to the right of the last, as a busier scene would hold more of the same.
void repeatSceneChildren(Stage& stage, int copies) {
  ClipPtr scene = stage.find("StartGameMc.MainGameMc1.Clip1");
  if (!scene) return;
  std::vector<ClipPtr> originals = scene->children();
  for (int k = 1; k <= copies; ++k)
    for (const ClipPtr& o : originals) {
      if (o->isTextField()) continue;
      ClipPtr c = stage.instantiate(o->symbol().name);
      c->setPosition(o->x() + 7 * k, o->y() + 5 * k);
      c->setRotation(o->rotation());
      c->setVisible(o->visible());
      ClipProbe::addChild(*scene, c);
    }
}

double microsPerDraw(Canvas& canvas, int draws) {
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < draws; ++i) canvas.draw();
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() /
         draws;
}

// Room 1's first scene with its children repeated N times: each copy should cost no more than
// the first, so the draw of N copies stays within N times the draw of one (`vs_x1` <= N).
void BM_DrawGrowth(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Canvas one(kRoom1Scene), many(kRoom1Scene);
  if (!one.error().empty()) return state.SkipWithError(one.error().c_str());
  if (!many.stage().find("StartGameMc.MainGameMc1.Clip1"))
    return state.SkipWithError("no scene Clip1 in room 1");
  repeatSceneChildren(many.stage(), n - 1);
  double x1 = microsPerDraw(one, 200);
  for (auto _ : state) many.draw();
  double xn = microsPerDraw(many, 200);
  state.counters["clips"] = clipsUnder(*many.stage().root());
  state.counters["x1_us"] = x1;
  state.counters["vs_x1"] = xn / x1;
}
BENCHMARK(BM_DrawGrowth)->RangeMultiplier(2)->Range(1, 16)->Unit(benchmark::kMicrosecond);

// A walk over the whole tree visiting every clip once: what a frame pass cannot do with less.
long plainWalk(const Clip& c) {
  long sum = c.currentFrame();
  for (const ClipPtr& k : c.children()) sum += plainWalk(*k);
  return sum;
}

// One frame pass of room 3's first scene (the largest room), and its ratio to a plain walk of
// the same tree (`vs_walk`).
void BM_FramePassRoom3Scene(benchmark::State& state) {
  Canvas canvas(
      "until label root == \"a2\"\nclick play_btn\nclick next_btns\nclick L3\n"
      "until y level_ad == 0\nclick level_ad.levelYes\nwait 300\nclick L3\n"
      "until frame Loadpan_mc == 1 within 5000\nclick level.Play_level\nwait 500\n");
  if (!canvas.error().empty()) return state.SkipWithError(canvas.error().c_str());
  Stage& stage = canvas.stage();
  constexpr int kRounds = 20000;
  auto t0 = std::chrono::steady_clock::now();
  long sum = 0;
  for (int i = 0; i < kRounds; ++i) sum += plainWalk(*stage.root());
  benchmark::DoNotOptimize(sum);
  double walk =
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() /
      kRounds;
  for (auto _ : state) stage.framePass();
  t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; ++i) stage.framePass();
  double pass =
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() /
      kRounds;
  state.counters["clips"] = clipsUnder(*stage.root());
  state.counters["walk_us"] = walk;
  state.counters["vs_walk"] = pass / walk;
}
BENCHMARK(BM_FramePassRoom3Scene)->Unit(benchmark::kMicrosecond);

// Runs `escape play --frames N` on a virtual display.
ProgramRun playFrames(const desk::VirtualDisplay& display, int frames) {
  fs::path data = fs::temp_directory_path() / ("escape-bench-play-" + std::to_string(getpid()));
  fs::remove_all(data);
  ProgramRun run = runToEnd(
      {escapeProgram(), "play", "--frames", std::to_string(frames), "--data-dir", data.string()},
      {display.env()});
  fs::remove_all(data);
  return run;
}

// Launch to the first frame on screen: `--frames 1` ends right after presenting it, so this is
// launch, first frame and exit together (the exit is small next to the start).
void BM_PlayColdStartToFirstFrame(benchmark::State& state) {
  desk::VirtualDisplay display;
  if (!display.ok()) return state.SkipWithError("Xvfb did not start");
  for (auto _ : state) {
    ProgramRun run = playFrames(display, 1);
    if (run.status != 0)
      return state.SkipWithError(
          ("escape play --frames 1 ended with " + std::to_string(run.status)).c_str());
    state.SetIterationTime(run.wallS);
  }
}
BENCHMARK(BM_PlayColdStartToFirstFrame)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// Peak resident memory of a short session: 48 frames, two seconds of the loader.
void BM_PlayPeakMemory(benchmark::State& state) {
  desk::VirtualDisplay display;
  if (!display.ok()) return state.SkipWithError("Xvfb did not start");
  long peak = 0;
  for (auto _ : state) {
    ProgramRun run = playFrames(display, 48);
    if (run.status != 0)
      return state.SkipWithError(
          ("escape play --frames 48 ended with " + std::to_string(run.status)).c_str());
    peak = std::max(peak, run.peakKb);
    state.SetIterationTime(run.wallS);
  }
  state.counters["peak_rss_MB"] = static_cast<double>(peak) / 1024.0;
}
BENCHMARK(BM_PlayPeakMemory)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Peak resident memory of `escape play` taken into room 3, to its last scene and two of its zoom
// views, then left with Home (which saves the room) and ended as the system ends a program. The
// waits are the game's own plus a margin for the window's real time; the room's record in the
// stores shows that the tour got there.
void BM_PlayPeakMemoryRoom3(benchmark::State& state) {
  desk::VirtualDisplay display;
  if (!display.ok()) return state.SkipWithError("Xvfb did not start");
  std::unique_ptr<Library> lib = App_loadContent({});
  std::vector<TourTap> taps = tourTaps(*lib, std::size(kRoom3Tour));
  if (taps.empty()) return state.SkipWithError("the tour does not play headless");
  long peak = 0;
  for (auto _ : state) {
    fs::path data = fs::temp_directory_path() / ("escape-bench-room3-" + std::to_string(getpid()));
    fs::remove_all(data);
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = desk::Process_start(
        {escapeProgram(), "play", "--size", "800x480", "--data-dir", data.string()},
        {display.env()}, "/dev/null");
    auto window = desk::Process_output(
        {"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Escape Rooms$"},
        {display.env()}, 20000);
    if (pid <= 0 || !window) {
      if (pid > 0) desk::Process_stop(pid);
      return state.SkipWithError("the window did not show");
    }
    std::string id = window->substr(0, window->find('\n'));
    playTour(taps, id, display);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    long programPeak = programPeakKb(pid);
    kill(pid, SIGTERM);
    int status = desk::Process_wait(pid, 10000);
    if (status < 0) desk::Process_stop(pid, 100);
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    bool reached = false;
    try {
      SqliteStores stores(data.string());
      reached = stores.open("battle3").size() == 17;
    } catch (const std::exception&) {
    }
    fs::remove_all(data);
    if (status < 0 || !reached)
      return state.SkipWithError("the tour did not reach room 3 or the game did not end");
    peak = std::max(peak, programPeak);
  }
  state.counters["peak_rss_MB"] = static_cast<double>(peak) / 1024.0;
}
BENCHMARK(BM_PlayPeakMemoryRoom3)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace escape
