// The window at rest and at its start, beside the least a window program can do (the bare
// window of bench/bare_window/, which presents the same picture 24 times a second):
// - the share of a core `escape play` uses over 30 s on the title page and in a room 3 scene,
//   with nothing happening but the room's countdown;
// - launch to the first frame on screen (`--frames 1`): wall time, processor time and peak
//   memory, each with its ratio to the bare window's.
// Both run on a virtual X display.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/app.h"
#include "bench/window_bench.h"
#include "platform/render/render.h"
#include "support/x_display.h"

namespace escape {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kIdleSeconds = 30;

std::string beside(const std::string& program) {
  return (fs::path(escapeProgram()).parent_path() / program).string();
}

// Processor time (user and system) that `pid` has used so far, in seconds; -1 when it is gone.
double cpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return -1;
  std::istringstream rest(line.substr(line.rfind(')') + 2));
  std::string field;
  double utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stod(field);
    if (i == 15) stime = std::stod(field);
  }
  return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The title page as the game draws it, for the bare window to show.
std::string titlePicture(const Library& lib, const fs::path& dir) {
  run::Session session(lib, run::RunOptions{}, dir.string());
  run::Scenario sc = run::Scenario_parse("until label root == \"a2\"\nwait 1000\n");
  std::ostringstream out, err;
  if (sc.error || run::Scenario_play(session, sc.steps, "bench", out, err) != run::kPassed)
    return "";
  std::string png = (dir / "title.png").string();
  return Render_screenshot(session.app().stage(), png).empty() ? png : "";
}

// A window program on `display`: started, shown, taken along `taps`, then left alone for 2 s.
class Shown {
 public:
  Shown(const desk::VirtualDisplay& display, std::vector<std::string> argv, std::string title,
        const std::vector<TourTap>& taps) {
    pid_ = desk::Process_start(argv, {display.env()}, "/dev/null");
    auto window = desk::Process_output(
        {"xdotool", "search", "--sync", "--onlyvisible", "--name", "^" + title + "$"},
        {display.env()}, 20000);
    if (pid_ <= 0 || !window) return;
    std::string id = window->substr(0, window->find('\n'));
    playTour(taps, id, display);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ok_ = true;
  }
  ~Shown() { desk::Process_stop(pid_); }
  bool ok() const { return ok_; }
  /// The share of a core it uses over `seconds`, in percent; -1 when it ended.
  double idlePercent(int seconds) const {
    double c0 = cpuSeconds(pid_);
    auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    double c1 = cpuSeconds(pid_);
    double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    return c0 < 0 || c1 < 0 ? -1 : 100 * (c1 - c0) / wall;
  }

 private:
  pid_t pid_ = -1;
  bool ok_ = false;
};

void BM_WindowIdleCpu(benchmark::State& state) {
  desk::VirtualDisplay display;
  if (!display.ok()) return state.SkipWithError("Xvfb did not start");
  TempDir dir;
  std::unique_ptr<Library> lib = App_loadContent({});
  std::string picture = titlePicture(*lib, dir.path());
  // Into room 3 up to its first scene: the tour's steps to `level.Play_level`.
  std::vector<TourTap> intoRoom = tourTaps(*lib, 6);
  if (picture.empty() || intoRoom.size() != 6)
    return state.SkipWithError("the title page or room 3 does not play headless");
  double bare = 0, title = 0, room = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    {
      Shown w(display, {beside("escape_bare_window"), picture}, "Bare", {});
      if (!w.ok()) return state.SkipWithError("the bare window did not show");
      bare = w.idlePercent(kIdleSeconds);
    }
    for (auto [share, taps] : {std::pair{&title, std::vector<TourTap>{}}, {&room, intoRoom}}) {
      fs::path data = fs::path(dir.path()) / "data";
      fs::remove_all(data);
      Shown w(display, {escapeProgram(), "play", "--size", "800x480", "--data-dir", data.string()},
              "Escape Rooms", taps);
      if (!w.ok()) return state.SkipWithError("the game's window did not show");
      *share = w.idlePercent(kIdleSeconds);
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
  }
  if (bare < 0 || title < 0 || room < 0) return state.SkipWithError("a window ended early");
  state.counters["bare_pct"] = bare;
  state.counters["title_pct"] = title;
  state.counters["room3_pct"] = room;
  state.counters["title_vs_bare"] = title / bare;
  state.counters["room3_vs_bare"] = room / bare;
}
BENCHMARK(BM_WindowIdleCpu)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// Launch to the first frame on screen and exit, the game and the bare window taking turns.
void BM_WindowFirstFrame(benchmark::State& state) {
  desk::VirtualDisplay display;
  if (!display.ok()) return state.SkipWithError("Xvfb did not start");
  TempDir dir;
  std::unique_ptr<Library> lib = App_loadContent({});
  std::string picture = titlePicture(*lib, dir.path());
  if (picture.empty()) return state.SkipWithError("the title page does not play headless");
  ProgramRun game, bare;
  fs::path data = fs::path(dir.path()) / "data";
  for (auto _ : state) {
    fs::remove_all(data);
    ProgramRun g = runToEnd({escapeProgram(), "play", "--frames", "1", "--data-dir", data.string()},
                            {display.env()});
    ProgramRun b =
        runToEnd({beside("escape_bare_window"), picture, "--frames", "1"}, {display.env()});
    if (g.status != 0 || b.status != 0)
      return state.SkipWithError("a window did not show its first frame");
    state.SetIterationTime(g.wallS);
    game.wallS += g.wallS, game.cpuS += g.cpuS, game.peakKb = std::max(game.peakKb, g.peakKb);
    bare.wallS += b.wallS, bare.cpuS += b.cpuS, bare.peakKb = std::max(bare.peakKb, b.peakKb);
  }
  double n = static_cast<double>(state.iterations());
  state.counters["wall_ms"] = 1000 * game.wallS / n;
  state.counters["bare_wall_ms"] = 1000 * bare.wallS / n;
  state.counters["wall_vs_bare"] = game.wallS / bare.wallS;
  state.counters["cpu_ms"] = 1000 * game.cpuS / n;
  state.counters["bare_cpu_ms"] = 1000 * bare.cpuS / n;
  state.counters["cpu_vs_bare"] = game.cpuS / bare.cpuS;
  state.counters["peak_MiB"] = static_cast<double>(game.peakKb) / 1024;
  state.counters["bare_peak_MiB"] = static_cast<double>(bare.peakKb) / 1024;
  state.counters["peak_vs_bare"] = static_cast<double>(game.peakKb) / bare.peakKb;
}
BENCHMARK(BM_WindowFirstFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace escape
