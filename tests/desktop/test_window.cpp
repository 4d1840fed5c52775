// `escape play` on a virtual X display, driven by xdotool as a person would: through the loader,
// the title page and the instructions to the level select page. The window must show what the
// headless screenshot of the same state shows, stretched to any window size, map taps back to
// the same clips after a resize, and record a scenario that `escape run` replays to the same
// state.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "app/app.h"
#include "app/play_input.h"
#include "platform/headless/headless.h"
#include "platform/store/sqlite_store.h"
#include "support/x_display.h"

namespace escape {
namespace {

namespace fs = std::filesystem;
using namespace desk;

// Mean difference per colour channel (0..255) between an 800 x 480 reference and a picture of
// any size sampled at the same stage points.
struct Picture {
  int w = 0, h = 0;
  std::vector<uint32_t> px;  // ARGB
};

std::optional<Picture> load(const fs::path& file) {
  SDL_Surface* s = IMG_Load(file.string().c_str());
  if (!s) return std::nullopt;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  if (!argb) return std::nullopt;
  Picture p{argb->w, argb->h, {}};
  for (int y = 0; y < p.h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(argb->pixels) + y * argb->pitch);
    p.px.insert(p.px.end(), row, row + p.w);
  }
  SDL_FreeSurface(argb);
  return p;
}

double meanDifference(const Picture& ref, const Picture& shot) {
  double sum = 0;
  for (int y = 0; y < ref.h; ++y)
    for (int x = 0; x < ref.w; ++x) {
      int sx = static_cast<int>((x + 0.5) * shot.w / ref.w),
          sy = static_cast<int>((y + 0.5) * shot.h / ref.h);
      uint32_t a = ref.px[y * ref.w + x], b = shot.px[sy * shot.w + sx];
      for (int shift : {0, 8, 16})
        sum += std::abs(int((a >> shift) & 255) - int((b >> shift) & 255));
    }
  return sum / (3.0 * ref.w * ref.h);
}

// The same game, headless, taken through the same screens to find where its controls are.
class HeadlessGame {
 public:
  explicit HeadlessGame(const fs::path& data)
      : lib_(App_loadContent({})),
        services_(false, true),
        stores_(data.string()),
        platform_(services_.platform(stores_)),
        app_(*lib_, platform_, {}) {
    app_.start();
  }
  void until(const std::string& label) {
    for (int i = 0; i < 5000 && app_.stage().root()->currentLabel() != label; ++i)
      app_.stage().advanceOneFrame();
    app_.stage().advance(1000);
  }
  // The stage point where `click PATH` presses.
  Point centre(const std::string& path) {
    ClipPtr c = app_.stage().find(path);
    if (!c) return {-1, -1};
    return Record_clickPoint(*c).value_or(Point{-1, -1});
  }
  void key(DeviceKey k) { services_.device.handlers().key(k); }
  void click(const std::string& path) {
    Point p = centre(path);
    app_.stage().pointerDown(p.x, p.y);
    app_.stage().advanceOneFrame();
    app_.stage().pointerUp(p.x, p.y);
  }

 private:
  std::unique_ptr<Library> lib_;
  HeadlessServices services_;
  SqliteStores stores_;
  Platform platform_;
  App app_;
};

constexpr double kTolerance = 4.0;  // mean difference per channel, of 255
constexpr double kStill = 0.05;     // the same between two shots of a window at rest

class Window : public ::testing::Test {
 protected:
  Window() : dir_(fs::temp_directory_path() / ("escape_window_" + std::to_string(getpid()))) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~Window() override {
    if (play_ > 0) Process_stop(play_);
    if (HasFailure())
      std::cout << "the pictures, the recording and the logs are kept in " << dir_ << "\n";
    else
      fs::remove_all(dir_);
  }
  std::optional<std::string> run(const std::vector<std::string>& argv, int timeoutMs = 10000) {
    return Process_output(argv, {display_.env()}, timeoutMs);
  }
  std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Runs `escape run` on `lines`; its exit status, and its output in `log`.
  int replay(const std::string& name, const std::string& lines, std::string& log) {
    fs::path scn = dir_ / (name + ".scn"), out = dir_ / (name + ".log");
    std::ofstream(scn) << lines;
    pid_t pid = Process_start({ESCAPE_PROGRAM, "run", scn.string()}, {}, out.string());
    int status = pid > 0 ? Process_wait(pid, 60000) : -1;
    if (status < 0 && pid > 0) Process_stop(pid);
    log = slurp(out);
    return status;
  }
  struct Size {
    int w = 0, h = 0;
  };
  Size windowSize() {
    Size s;
    auto geo = run({"xdotool", "getwindowgeometry", "--shell", window_});
    if (!geo) return s;
    std::istringstream in(*geo);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("WIDTH=", 0) == 0) s.w = std::stoi(line.substr(6));
      if (line.rfind("HEIGHT=", 0) == 0) s.h = std::stoi(line.substr(7));
    }
    return s;
  }
  std::optional<Picture> shoot() {
    fs::path f = dir_ / "window.png";
    if (!run({"import", "-window", window_, f.string()})) return std::nullopt;
    return load(f);
  }
  // Polls the window picture until `done(previous shot, shot)` holds, or
  // `timeoutMs` passes; the last shot, if any.
  template <typename Done>
  std::optional<Picture> poll(Done done, int timeoutMs = 20000) {
    std::optional<Picture> last;
    for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
         std::chrono::steady_clock::now() < end;) {
      auto shot = shoot();
      if (shot && last && done(*last, *shot)) return shot;
      if (shot) last = shot;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return last;
  }
  // Waits for the window to show `ref` and to stay still, as the headless run did before its
  // picture: a picture that matches during a transition may come a moment before the screen
  // takes taps. The last difference seen.
  double waitFor(const Picture& ref, int timeoutMs = 20000) {
    double diff = 1e9;
    poll(
        [&](const Picture& before, const Picture& shot) {
          diff = meanDifference(ref, shot);
          return diff < kTolerance && meanDifference(before, shot) < kStill;
        },
        timeoutMs);
    std::cout << "window " << windowSize().w << "x" << windowSize().h
              << ": mean difference from the headless picture " << diff << " of 255\n";
    if (diff >= kTolerance) {  // kept for a look
      std::error_code ec;
      fs::copy_file(dir_ / "window.png",
                    dir_ / ("mismatch" + std::to_string(++mismatches_) + ".png"),
                    fs::copy_options::overwrite_existing, ec);
    }
    return diff;
  }
  // Waits for the window to leave `ref` and come to rest on another picture.
  bool waitAway(const Picture& ref, int timeoutMs = 20000) {
    auto shot = poll(
        [&](const Picture& before, const Picture& now) {
          return meanDifference(ref, now) >= kTolerance && meanDifference(before, now) < kStill;
        },
        timeoutMs);
    return shot && meanDifference(ref, *shot) >= kTolerance;
  }
  // Waits for the recording to gain `line` after the line the last wait found: the game took
  // the tap or key, in order.
  bool waitRecorded(const std::string& line, int timeoutMs = 20000) {
    for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
         std::chrono::steady_clock::now() < end;) {
      std::string text = slurp(rec_);
      size_t at = text.find("\n" + line + "\n", recorded_);
      if (at != std::string::npos) {
        recorded_ = at + line.size() + 1;
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::cout << "the recording lacks \"" << line << "\" after its first " << recorded_
              << " bytes:\n"
              << slurp(rec_) << "\n";
    return false;
  }
  // A click at a stage point, in the window's pixels of its current size.
  void click(Point stage) {
    Size s = windowSize();
    int x = static_cast<int>(stage.x * s.w / 800), y = static_cast<int>(stage.y * s.h / 480);
    ASSERT_TRUE(run({"xdotool", "mousemove", "--window", window_, std::to_string(x),
                     std::to_string(y), "click", "1"}));
  }

  fs::path dir_;
  VirtualDisplay display_;
  fs::path rec_;
  size_t recorded_ = 0;  // how much of the recording the taps so far account for
  pid_t play_ = -1;
  std::string window_;
  int mismatches_ = 0;
};

TEST_F(Window, test_window_shows_the_headless_pictures_and_maps_taps_at_any_size) {
  ASSERT_TRUE(display_.ok()) << "Xvfb did not start";
  // The reference pictures: the same screens reached headless by a scenario, each a second
  // after the step that leads to it.
  const std::vector<std::pair<std::string, std::string>> screens = {
      {"title", "until label root == \"a2\""},
      {"instructions", "click play_btn\nuntil label root == \"a3\""},
      {"levels", "click next_btns\nuntil label root == \"a4\""},
      {"exitDialog", "key back"},
  };
  std::string scenario, log;
  for (const auto& [name, steps] : screens)
    scenario += steps + "\nwait 1000\nscreenshot " + (dir_ / (name + ".png")).string() + "\n";
  ASSERT_EQ(replay("reference", scenario, log), 0) << log;
  std::map<std::string, Picture> ref;
  for (const auto& [name, steps] : screens) {
    auto p = load(dir_ / (name + ".png"));
    ASSERT_TRUE(p) << name;
    ref[name] = *p;
  }
  HeadlessGame game(dir_ / "headless");

  rec_ = dir_ / "recorded.scn";
  // Leaks of the system's display and audio libraries are not the game's to fix.
  play_ = Process_start(
      {ESCAPE_PROGRAM, "play", "--data-dir", (dir_ / "data").string(), "--record", rec_.string()},
      {display_.env(), "ASAN_OPTIONS=detect_leaks=0"}, (dir_ / "play.log").string());
  ASSERT_GT(play_, 0);
  auto found =
      run({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Escape Rooms$"}, 20000);
  ASSERT_TRUE(found) << slurp(dir_ / "play.log");
  window_ = found->substr(0, found->find('\n'));
  EXPECT_EQ(windowSize().w, 800);
  EXPECT_EQ(windowSize().h, 480);

  EXPECT_LT(waitFor(ref["title"]), kTolerance) << "title page";
  game.until("a2");
  click(game.centre("play_btn"));
  EXPECT_TRUE(waitRecorded("click play_btn"));
  EXPECT_LT(waitFor(ref["instructions"]), kTolerance) << "instructions page";
  game.click("play_btn");
  game.until("a3");
  click(game.centre("next_btns"));
  EXPECT_TRUE(waitRecorded("click next_btns"));
  EXPECT_LT(waitFor(ref["levels"]), kTolerance) << "level select page";
  game.click("next_btns");
  game.until("a4");

  // Escape is the device's back key: the exit dialog, not the end of the window.
  ASSERT_TRUE(run({"xdotool", "windowfocus", "--sync", window_}));
  ASSERT_TRUE(run({"xdotool", "key", "Escape"}));
  EXPECT_TRUE(waitRecorded("key back"));
  EXPECT_LT(waitFor(ref["exitDialog"]), kTolerance) << "exit dialog";
  game.key(DeviceKey::Back);
  game.until("a4");
  click(game.centre("ext_level.exNo"));
  EXPECT_TRUE(waitRecorded("click ext_level.exNo"));
  EXPECT_LT(waitFor(ref["levels"]), kTolerance) << "level select page after No";
  game.click("ext_level.exNo");

  // Stretched, not letterboxed: the same picture at another shape.
  // At the screen's corner, so that all of it can be seen (and photographed).
  ASSERT_TRUE(run({"xdotool", "windowmove", window_, "0", "0"}));
  ASSERT_TRUE(run({"xdotool", "windowsize", window_, "1100", "560"}));
  for (int i = 0; i < 50 && windowSize().w != 1100; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_EQ(windowSize().w, 1100);
  EXPECT_LT(waitFor(ref["levels"]), kTolerance) << "level select page at 1100 x 560";
  click(game.centre("L1"));  // the tap lands on L1 through the new scale
  EXPECT_TRUE(waitRecorded("click L1"));
  EXPECT_TRUE(waitAway(ref["levels"])) << "the level does not open";

  EXPECT_EQ(Process_stop(play_), 0) << slurp(dir_ / "play.log");  // closing ends it cleanly
  play_ = -1;
  // Closing the window in a level saves the level first, as the app going to the background does.
  EXPECT_EQ(SqliteStores((dir_ / "data").string()).open("battle1").size(), 17);
  std::string recorded = slurp(rec_);
  for (const char* line : {"\nclick play_btn\n", "\nclick next_btns\n", "\nkey back\n",
                           "\nclick ext_level.exNo\n", "\nclick L1\n"})
    EXPECT_NE(recorded.find(line), std::string::npos) << line << " not in\n" << recorded;
  EXPECT_EQ(replay("replayed",
                   recorded + "expect label root == \"a5\"\nexpect shell.LEVEL_NUM == 1\n", log),
            0)
      << log << "\nrecording:\n"
      << recorded;
}

}  // namespace
}  // namespace escape
