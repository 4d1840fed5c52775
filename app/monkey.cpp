// `escape monkey`: plays the app headless with random input from a seed, as a careless person
// would: taps and drags anywhere, the device keys, going to the background and back, the network
// going off and on, relaunches. A run may start part-way through a scenario (a room half
// solved). After every event time passes; a run fails on a hang (no event may take a minute),
// on a command the runner cannot carry out, and when input is still locked once the app has
// rested in front. The sanitizers of the test build report the rest.
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

#include "app/app_args.h"
#include "app/command.h"
#include "app/run_drive.h"
#include "app/run_play.h"
#include "app/run_query.h"
#include "app/run_session.h"
#include "app/staged_content.h"
#include "platform/temp_dir.h"

namespace escape::run {

namespace {

constexpr const char* kUsage =
    "monkey [--android] [--offline] [--seed N] [--runs N] [--events N] [--from FILE[:LINE]] "
    "[--content DIR]... [--level N=FILE]...";
constexpr unsigned kHangSeconds = 60;  // wall-clock time one event may take
constexpr double kRestMs = 15000;      // time the app rests before input must be unlocked

struct Args {
  RunOptions options;
  uint64_t seed = 1;
  int runs = 1, events = 1000;
  std::string from;  // a scenario played before the random events
  int fromLine = 0;  // its lines up to this one; 0: the first half of its steps
};

int count(const std::string& text, const std::string& what) {
  size_t used = 0;
  int n = std::stoi(text, &used);
  if (used != text.size() || n < 0) throw std::invalid_argument(what + " must be a count");
  return n;
}

// Throws std::invalid_argument naming what is wrong.
Args parse(const std::vector<std::string>& argv) {
  Args a;
  a.options.app = AppArgs_defaults();
  for (size_t i = 0; i < argv.size(); ++i) {
    const std::string& arg = argv[i];
    if (AppArgs_read(argv, i, a.options.app)) continue;
    bool value = i + 1 < argv.size();
    if (arg == "--android") {
      a.options.android = true;
    } else if (arg == "--offline") {
      a.options.offline = true;
    } else if (arg == "--seed" && value) {
      a.seed = static_cast<uint64_t>(count(argv[++i], "--seed"));
    } else if (arg == "--runs" && value) {
      a.runs = count(argv[++i], "--runs");
    } else if (arg == "--events" && value) {
      a.events = count(argv[++i], "--events");
    } else if (arg == "--from" && value) {
      a.from = argv[++i];
      size_t colon = a.from.rfind(':');
      if (colon != std::string::npos) {
        a.fromLine = count(a.from.substr(colon + 1), "the line of --from");
        a.from.resize(colon);
      }
    } else {
      throw std::invalid_argument("unexpected '" + arg + "'");
    }
  }
  return a;
}

// A small generator with the same sequence on every platform.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  uint64_t next() {
    state_ ^= state_ << 13, state_ ^= state_ >> 7, state_ ^= state_ << 17;
    return state_;
  }
  int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }

 private:
  uint64_t state_;
};

[[noreturn]] void hang(int) {
  const char message[] = "monkey: an event took more than a minute: the app hangs\n";
  [[maybe_unused]] ssize_t n = write(2, message, sizeof message - 1);
  _exit(1);
}

// The steps of `file` up to `line` (0: the first half of its steps).
std::vector<Step> prefix(const std::string& file, int line) {
  std::ifstream in(file);
  if (!in) throw std::invalid_argument(file + ": cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  Scenario s = Scenario_parse(text.str());
  if (s.error)
    throw std::invalid_argument(file + ":" + std::to_string(s.error->line) + ": " +
                                s.error->message);
  if (line == 0 && !s.steps.empty()) line = s.steps[s.steps.size() / 2].line;
  std::erase_if(s.steps, [&](const Step& st) { return st.line > line; });
  return s.steps;
}

// One run: the prefix, then `events` random events. Returns what went wrong, or "".
class Run {
 public:
  Run(Session& s, uint64_t seed) : session_(s), random_(seed) {}

  std::string events(int n) {
    for (int i = 0; i < n; ++i) {
      alarm(kHangSeconds);
      std::string failed = event();
      if (!session_.exited()) screens_.insert(session_.app().stage().root()->currentLabel());
      if (!failed.empty()) return "event " + std::to_string(i + 1) + " (" + last_ + "): " + failed;
    }
    alarm(kHangSeconds);
    if (session_.exited() || background_) return "";
    Drive_wait(session_, kRestMs);
    alarm(0);
    ClipPtr root = session_.app().stage().root();
    if (!session_.exited() && !(root->pointerEnabled() && root->childrenPointerEnabled()))
      return "input is still locked after " + std::to_string(static_cast<int>(kRestMs)) +
             " ms at rest (last event: " + last_ + ")";
    return "";
  }

 private:
  std::string event() {
    if (session_.exited()) {  // the person starts the app again
      act("relaunch", [&] { session_.relaunch(); });
      background_ = false;
      return "";
    }
    Step s;
    int pick = random_.below(100);
    auto [x, y] = point(random_.below(10) < 7);
    try {
      if (pick < 50) {
        s.kind = CommandKind::Tap, s.x = x, s.y = y;
        input(s, "tap " + coords(x, y));
      } else if (pick < 60) {
        drag(x, y, random_.below(800), random_.below(480));
      } else if (pick < 64) {
        static const char* names[] = {"back", "menu", "search"};
        int k = random_.below(3);
        s.kind = CommandKind::Key, s.key = static_cast<DeviceKey>(k);
        input(s, std::string("key ") + names[k]);
      } else if (pick < 70) {
        s.kind = background_ ? CommandKind::Foreground : CommandKind::Background;
        input(s, background_ ? "foreground" : "background");
        background_ = !background_;
      } else if (pick < 75) {
        s.kind = CommandKind::Network, s.on = !session_.services().network.online();
        input(s, s.on ? "network on" : "network off");
      } else if (pick < 76) {
        act("relaunch", [&] { session_.relaunch(); });
        background_ = false;
      }
      double ms = random_.below(4) == 0 ? random_.below(3000) : random_.below(200);
      if (!session_.exited())
        act("wait " + std::to_string(static_cast<int>(ms)), [&] { Drive_wait(session_, ms); });
    } catch (const Failure& f) {
      return f.found;
    }
    return "";
  }

  // A point on the stage; `aimed`: one that shows a hand cursor when one of 30 tries finds it,
  // as a person taps what looks tappable more often than the rest.
  std::pair<double, double> point(bool aimed) {
    Stage& stage = session_.app().stage();
    double x = random_.below(800), y = random_.below(480);
    for (int t = 0; aimed && t < 30 && !session_.exited(); ++t) {
      double ax = random_.below(800), ay = random_.below(480);
      if (stage.handCursorAt(ax, ay)) return {ax, ay};
    }
    return {x, y};
  }

  static std::string coords(double x, double y) {
    return std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y));
  }

  template <class F>
  void act(const std::string& text, F f) {
    last_ = text;
    f();
  }

  void input(const Step& s, const std::string& text) {
    if (session_.exited()) return;
    act(text, [&] { Drive_input(session_, s); });
  }

  // A finger put down, moved over ten frames and lifted.
  void drag(double x0, double y0, double x1, double y1) {
    Step s;
    s.kind = CommandKind::Press, s.x = x0, s.y = y0;
    input(s, "press " + coords(x0, y0));
    for (int k = 1; k <= 10 && !session_.exited(); ++k) {
      s.kind = CommandKind::Move;
      s.x = x0 + (x1 - x0) * k / 10, s.y = y0 + (y1 - y0) * k / 10;
      input(s, "move " + coords(s.x, s.y));
      Drive_frame(session_);
    }
    s.kind = CommandKind::Release;
    input(s, "release " + coords(x1, y1));
  }

  Session& session_;
  Random random_;

 public:
  std::set<std::string> screens_;  // the root's labels seen after an event

 private:
  bool background_ = false;
  std::string last_ = "start";
};

int Monkey_main(const std::vector<std::string>& argv) {
  Args a;
  std::vector<Step> start;
  std::unique_ptr<StagedContent> content;
  try {
    a = parse(argv);
    if (!a.from.empty()) start = prefix(a.from, a.fromLine);
    content =
        std::make_unique<StagedContent>(a.options.app.contentDirs, StagedContent::Reading::AtOnce);
  } catch (const std::exception& e) {  // the arguments, the scenario or the content
    std::cerr << "escape monkey: " << e.what() << "\nusage: escape " << kUsage << "\n";
    return 2;
  }
  signal(SIGALRM, hang);
  long total = 0;
  std::set<std::string> screens;
  for (int r = 0; r < a.runs; ++r) {
    TempDir data;
    Session session(content->library(), a.options, data.path().string(), content->aheadFunction());
    std::ostringstream quiet;
    if (!start.empty() && Scenario_play(session, start, a.from, quiet, std::cerr) != kPassed) {
      std::cerr << "escape monkey: the scenario " << a.from << " did not play\n";
      return 2;
    }
    Run run(session, a.seed * 1000003 + static_cast<uint64_t>(r));
    std::string fault = run.events(a.events);
    screens.insert(run.screens_.begin(), run.screens_.end());
    total += a.events;
    if (!fault.empty()) {
      std::cerr << "escape monkey: seed " << a.seed << ", run " << r + 1 << ": " << fault << "\n";
      return 1;
    }
  }
  alarm(0);
  std::cout << "monkey: " << a.runs << (a.runs == 1 ? " run, " : " runs, ") << total
            << " events from seed " << a.seed << ": no fault; screens seen:";
  for (const std::string& s : screens) std::cout << " " << s;
  std::cout << "\n";
  return 0;
}

}  // namespace

}  // namespace escape::run

namespace escape {
const Command Monkey_command{"monkey", run::kUsage, &run::Monkey_main};
}  // namespace escape
