// The recorder: a session played through the window's input path (taps with jitter, a drag, a
// device key, going to the background and back) is written down, and `escape run` replays the
// file to the very same display tree, clip by clip.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/app.h"
#include "app/play_input.h"
#include "app/record.h"
#include "platform/headless/headless.h"
#include "platform/store/sqlite_store.h"
#include "platform/temp_dir.h"
#include "support/x_display.h"

namespace escape {
namespace {

namespace fs = std::filesystem;

TEST(Recorder, test_clock_targets_stay_on_the_replay_grid) {
  Recorder r;
  struct Case {
    int64_t replayNow, wish, atLeast, expected;
  };
  const Case cases[] = {
      {0, 16700, 0, 16000},           // the last whole millisecond up to real time
      {0, 999, 0, 0},                 // not a whole millisecond yet
      {41666, 100000, 41666, 99666},  // after a click the grid starts at the frame time
      {41666, 60000, 83333, 83666},   // never behind the clock: the first grid time after it
      {41666, 30000, 41666, 41666},   // never before the replay's clock
  };
  for (const Case& c : cases) {
    r.jumpTo(c.replayNow);
    EXPECT_EQ(r.target(c.wish, c.atLeast), c.expected) << c.replayNow << " " << c.wish;
  }
}

TEST(Recorder, test_numbers_are_written_as_the_window_rounds_them) {
  const std::pair<double, const char*> cases[] = {{12, "12"},       {12.5, "12.5"}, {0.125, "0.13"},
                                                  {399.999, "400"}, {-0.001, "0"},  {7.10, "7.1"}};
  for (auto [v, text] : cases) {
    EXPECT_EQ(Record_number(v), text) << v;
    EXPECT_DOUBLE_EQ(std::stod(Record_number(v)), Record_round(v)) << v;
  }
}

// The game on headless services, played through PlayInput as the window plays it, in steps of
// real time like a window's loop.
class RecordedSession : public ::testing::Test {
 protected:
  RecordedSession()
      : lib(App_loadContent({})),
        services(false, true),
        stores((dir.path() / "data").string()),
        platform(services.platform(stores)),
        app(*lib, platform, {}),
        input(app.stage(), services.device, recorder) {
    recorder.open(file().string(), "# test session\n");
    app.start();
  }
  fs::path file() const { return dir.path() / "session.scn"; }
  Stage& stage() { return app.stage(); }
  void idle(int ms) {
    for (int t = 0; t < ms; t += 7) {
      realUs += 7300;  // not on any millisecond grid, as real time is not
      input.advanceTo(realUs);
    }
  }
  void idleUntil(const std::string& label) {
    for (int i = 0; i < 3000 && stage().root()->currentLabel() != label; ++i) idle(7);
    ASSERT_EQ(stage().root()->currentLabel(), label);
  }
  // From the loader through the title and instructions pages to the level select page.
  void toLevelSelect() {
    idleUntil("a2");
    idle(400);
    tapClip("play_btn");
    idleUntil("a3");
    idle(300);
    tapClip("next_btns");
    idleUntil("a4");
    idle(500);
  }
  // A person's tap near the clip's centre: pressed a little off it, wobbling, held a while.
  void tapClip(const std::string& path) {
    ClipPtr c = stage().find(path);
    ASSERT_TRUE(c) << path;
    auto at = Record_clickPoint(*c);
    ASSERT_TRUE(at) << path;
    input.press({at->x + 1.37, at->y - 0.81});
    idle(30);
    input.move({at->x + 2.9, at->y});
    idle(60);
    input.release({at->x + 1.5, at->y + 0.5});
  }
  void drag(Point from, Point to) {
    input.press(from);
    for (int i = 1; i <= 12; ++i) {
      idle(16);
      input.move({from.x + (to.x - from.x) * i / 12, from.y + (to.y - from.y) * i / 12});
    }
    idle(100);
    input.release(to);
  }
  std::string recorded() const {
    std::ifstream in(file());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // `expect` lines for every clip a path reaches: its frame, place and visibility.
  std::vector<std::string> stateExpectations() {
    std::vector<std::string> out;
    char num[64];
    auto number = [&](double v) {
      std::snprintf(num, sizeof num, "%.17g", v);
      return std::string(num);
    };
    std::function<void(const Clip&)> walk = [&](const Clip& c) {
      std::string p = c.path();
      if (stage().find(p).get() != &c) return;  // a name its parent uses twice: not reachable
      out.push_back("expect frame " + p + " == " + std::to_string(c.currentFrame()));
      out.push_back("expect playing " + p + " == " + (c.isPlaying() ? "true" : "false"));
      out.push_back("expect visible " + p + " == " + (c.visibleOnStage() ? "true" : "false"));
      out.push_back("expect x " + p + " == " + number(c.x()));
      out.push_back("expect y " + p + " == " + number(c.y()));
      out.push_back("expect rotation " + p + " == " + number(c.rotation()));
      for (const ClipPtr& k : c.children()) walk(*k);
    };
    walk(*stage().root());
    const Clip& root = *stage().root();
    out.push_back(std::string("expect input == \"") +
                  (root.pointerEnabled() && root.childrenPointerEnabled() ? "unlocked" : "locked") +
                  "\"");
    return out;
  }

  TempDir dir;
  std::unique_ptr<Library> lib;
  HeadlessServices services;
  SqliteStores stores;
  Platform platform;
  App app;
  Recorder recorder;
  PlayInput input;
  int64_t realUs = 0;
};

TEST_F(RecordedSession, test_replay_of_a_recording_reaches_the_same_display_tree) {
  toLevelSelect();
  input.press({3, 3});  // somewhere without a control
  idle(50);
  input.release({3, 3});
  idle(200);
  drag({120, 300}, {500, 120});
  idle(300);
  input.key(DeviceKey::Back);  // the exit dialog
  idle(800);
  tapClip("ext_level.exNo");
  idle(400);
  input.setActive(false);
  idle(1500);
  input.setActive(true);
  idle(300);
  tapClip("L1");
  idle(300);  // ends while the curtain plays: its frame tells a replay off by a frame
  recorder.finish(stage().clock().nowUs());

  std::string text = recorded();
  for (const char* line : {"\nclick play_btn\n", "\nclick next_btns\n", "\nclick ext_level.exNo\n",
                           "\nclick L1\n", "\npress 120 300\n", "\nrelease 500 120\n",
                           "\nkey back\n", "\nbackground\n", "\nforeground\n"})
    EXPECT_NE(text.find(line), std::string::npos) << "missing " << line << " in\n" << text;
  EXPECT_EQ(stage().root()->currentLabel(), "a5");  // the taps reached the game as a person's

  std::vector<std::string> expectations = stateExpectations();
  ASSERT_GT(expectations.size(), 50u);
  fs::path replay = dir.path() / "replay.scn";
  {
    std::ofstream o(replay);
    o << text;
    for (const std::string& e : expectations) o << e << "\n";
  }
  int status = -1;
  pid_t pid = desk::Process_start({ESCAPE_PROGRAM, "run", replay.string()}, {},
                                  (dir.path() / "replay.log").string());
  ASSERT_GT(pid, 0);
  status = desk::Process_wait(pid, 60000);
  if (status < 0) desk::Process_stop(pid);
  std::ifstream log(dir.path() / "replay.log");
  std::stringstream s;
  s << log.rdbuf();
  EXPECT_EQ(status, 0) << s.str() << "\nrecording:\n" << text;
}

// Closing the window is the app being ended: the level in play is saved first, as going to the
// background saves it, and the recording says so.
TEST_F(RecordedSession, test_closing_the_window_in_a_level_saves_it_first) {
  toLevelSelect();
  tapClip("L1");
  idle(3000);
  ASSERT_EQ(stage().root()->currentLabel(), "a5");
  ASSERT_EQ(stores.open("battle1").size(), 0) << "nothing saved before the close";
  input.close();
  EXPECT_EQ(stores.open("battle1").size(), 17);
  recorder.finish(stage().clock().nowUs());
  std::string text = recorded();
  EXPECT_NE(text.find("\nbackground\n"), std::string::npos) << text;
}

// Once the app has exited (the exit dialog's Yes), closing the window tells it nothing more.
TEST_F(RecordedSession, test_closing_the_window_after_the_exit_adds_nothing) {
  toLevelSelect();
  input.key(DeviceKey::Back);
  idle(500);
  tapClip("ext_level.exYes");
  ASSERT_TRUE(services.device.exited());
  input.close();
  recorder.finish(stage().clock().nowUs());
  std::string text = recorded();
  EXPECT_EQ(text.find("\nbackground\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace escape
