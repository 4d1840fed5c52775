// What the window benchmarks share: where `escape` is, a program run to its end with its costs,
// and a person's way into room 3 as the taps xdotool sends to the window.
#pragma once

#include <limits.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/play_input.h"
#include "app/run_play.h"
#include "app/run_query.h"
#include "app/run_script.h"
#include "app/run_session.h"
#include "platform/temp_dir.h"
#include "support/x_display.h"

namespace escape {

// `escape` beside this program.
inline std::string escapeProgram() {
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "escape";
  self[n] = 0;
  return (std::filesystem::path(self).parent_path() / "escape").string();
}

// The peak resident memory of `pid`'s program so far, in KiB (0 when it cannot be read). The
// kernel's own count for a child started from a large process includes that process's memory
// (the child shares it until it starts its program), so the program's is read here instead.
inline long programPeakKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// A program run to its end: wall and processor time, peak memory, and whether it ended well.
struct ProgramRun {
  double wallS = 0, cpuS = 0;
  long peakKb = 0;
  int status = -1;
};

inline ProgramRun runToEnd(const std::vector<std::string>& argv,
                           const std::vector<std::string>& env, int timeoutMs = 30000) {
  ProgramRun r;
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = desk::Process_start(argv, env, "/dev/null");
  if (pid <= 0) return r;
  rusage ru{};
  for (auto end = t0 + std::chrono::milliseconds(timeoutMs);;) {
    r.peakKb = std::max(r.peakKb, programPeakKb(pid));
    r.status = desk::Process_wait(pid, 0, &ru);
    if (r.status >= 0) break;
    if (std::chrono::steady_clock::now() > end) {
      desk::Process_stop(pid);
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  r.wallS = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  r.cpuS = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
  return r;
}

// A person's way into room 3 and around it: each step waits for a state, then taps a control (or
// presses the back key). The same steps played headless give the tap points and how long each
// wait takes.
struct TourStep {
  const char* until;  // a scenario line that waits, or ""
  const char* tap;    // a path to tap
};
inline constexpr TourStep kRoom3Tour[] = {
    {"until label root == \"a2\"", "play_btn"},
    {"until label root == \"a3\"", "next_btns"},
    {"until label root == \"a4\"", "L3"},
    {"until y level_ad == 0", "level_ad.levelYes"},
    {"wait 300", "L3"},
    {"until frame Loadpan_mc == 1 within 5000", "level.Play_level"},
    {"wait 500", "level.RightBtn"},
    {"wait 300", "level.RightBtn"},
    {"wait 300", "level.RightBtn"},
    {"wait 300", "level.Clip4.m36"},
    {"wait 1000", "level.DownBtn"},
    {"wait 300", "level.Clip4.m35"},
    {"wait 1000", "level.DownBtn"},
    {"wait 300", "level.HOME_BTN"},
    {"wait 300", "level.HomeMc.hmeYesBtn"},
};

struct TourTap {
  double afterMs = 0;  // game time from the previous tap
  Point at;
};

// The first `steps` of the tour played headless: where each tap lands and the game time before
// it; empty when a step cannot be played.
inline std::vector<TourTap> tourTaps(const Library& lib, size_t steps) {
  TempDir dir;
  run::Session session(lib, run::RunOptions{}, dir.path());
  std::vector<TourTap> taps;
  double last = 0;
  for (size_t i = 0; i < steps && i < std::size(kRoom3Tour); ++i) {
    const TourStep& step = kRoom3Tour[i];
    std::string tap = step.tap;
    std::string lines = std::string(step.until) + "\n";
    run::Scenario sc = run::Scenario_parse(lines);
    std::ostringstream out, err;
    if (sc.error || run::Scenario_play(session, sc.steps, "tour", out, err) != run::kPassed)
      return {};
    TourTap t;
    double now = session.app().stage().clock().nowMs();
    t.afterMs = now - last;
    last = now;
    ClipPtr c;
    try {
      c = run::Path_clip(session, tap);
    } catch (const run::Failure&) {
      return {};
    }
    if (!Record_clickPoint(*c)) return {};
    t.at = *Record_clickPoint(*c);
    sc = run::Scenario_parse("click " + tap + "\n");
    if (sc.error || run::Scenario_play(session, sc.steps, "tour", out, err) != run::kPassed)
      return {};
    taps.push_back(t);
  }
  return taps;
}

// Sends `taps` to the X window `id` on `display` as a person would, each after its game time.
inline void playTour(const std::vector<TourTap>& taps, const std::string& id,
                     const desk::VirtualDisplay& display) {
  for (const TourTap& t : taps) {
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(t.afterMs) + 400));
    desk::Process_output(
        {"xdotool", "mousemove", "--window", id, std::to_string(static_cast<int>(t.at.x)),
         std::to_string(static_cast<int>(t.at.y)), "click", "1"},
        {display.env()});
  }
}

}  // namespace escape
