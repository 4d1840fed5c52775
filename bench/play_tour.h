// What the window benchmarks share: where `escape` is, and a person's way into room 3 as the
// taps xdotool sends to the window.
#pragma once

#include <limits.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/play_input.h"
#include "app/run_play.h"
#include "app/run_script.h"
#include "app/run_session.h"
#include "platform/temp_dir.h"

namespace escape {

// `escape` beside this program.
inline std::string escapeProgram() {
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "escape";
  self[n] = 0;
  return (std::filesystem::path(self).parent_path() / "escape").string();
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
    std::string path =
        tap.rfind("level.", 0) == 0 ? "StartGameMc.MainGameMc3." + tap.substr(6) : tap;
    ClipPtr c = session.app().stage().find(path);
    if (!c || !Record_clickPoint(*c)) return {};
    t.at = *Record_clickPoint(*c);
    sc = run::Scenario_parse("click " + tap + "\n");
    if (sc.error || run::Scenario_play(session, sc.steps, "tour", out, err) != run::kPassed)
      return {};
    taps.push_back(t);
  }
  return taps;
}

}  // namespace escape
