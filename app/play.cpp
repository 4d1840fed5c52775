// `escape play`: the game in a window. The stage is stretched to the window on both axes, real
// time drives the clock, the mouse or a finger is the pointer, Escape/Backspace, F1 and F3 are
// the device's back, menu and search keys, and losing the window sends the app to the
// background.
#include <SDL.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <iostream>
#include <optional>

#include "app/app.h"
#include "app/command.h"
#include "app/play_input.h"
#include "app/record.h"
#include "app/staged_content.h"
#include "app/window_events.h"
#include "platform/headless/headless.h"
#include "platform/render/render.h"
#include "platform/sdl/desktop.h"
#include "platform/sdl_api/sdl_api.h"
#include "platform/store/sqlite_store.h"
#include "settings.h"
#include "shell/main_class.h"

namespace escape {

namespace {

const char* kUsage =
    "play [--size WxH] [--fullscreen] [--frames N] [--record FILE] [--data-dir DIR] [--android] "
    "[--offline]";

struct PlayOptions {
  int width = 800, height = 480;
  bool fullscreen = false;
  long frames = 0;  // run for the time of this many frames, then end; 0: until the window
                    // closes or the app exits
  std::string record;
  std::string dataDir;
  bool android = false, offline = false;
};

bool parseInt(std::string_view s, long& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

// The options, or what is wrong with them.
std::optional<std::string> parseOptions(const std::vector<std::string>& args, PlayOptions& o) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--android") {
      o.android = true;
    } else if (a == "--offline") {
      o.offline = true;
    } else if (a == "--size") {
      auto v = value();
      size_t x = v ? v->find('x') : std::string::npos;
      long w, h;
      if (x == std::string::npos || !parseInt(std::string_view(*v).substr(0, x), w) ||
          !parseInt(std::string_view(*v).substr(x + 1), h) || w < 16 || h < 16 || w > 16384 ||
          h > 16384)
        return "--size takes WIDTHxHEIGHT in pixels, 16 to 16384 each (for example 1280x768)";
      o.width = static_cast<int>(w), o.height = static_cast<int>(h);
    } else if (a == "--frames") {
      auto v = value();
      if (!v || !parseInt(*v, o.frames) || o.frames < 1)
        return "--frames takes a number of frames >= 1";
    } else if (a == "--record" || a == "--data-dir") {
      auto v = value();
      if (!v || v->empty()) return a + " takes a path";
      (a == "--record" ? o.record : o.dataDir) = *v;
    } else {
      return "unknown argument '" + a + "'";
    }
  }
  return std::nullopt;
}

std::string defaultDataDir() {
  namespace fs = std::filesystem;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return (fs::path(xdg) / "escape-rooms").string();
  const char* home = std::getenv("HOME");
  return (fs::path(home && *home ? home : ".") / ".local" / "share" / "escape-rooms").string();
}

// Whether the machine has a GPU that renders (a DRM render node).
bool hasGraphicsDevice() {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
    if (e.path().filename().string().rfind("renderD", 0) == 0) return true;
  return false;
}

int noDisplay(const char* why) {
  std::cerr << "escape play: cannot open a window: " << why
            << "\n  The window needs a display: run it in a desktop session, or set DISPLAY to a "
               "running X server\n  (for example `Xvfb :5 & DISPLAY=:5 escape play`).\n  To play "
               "without a window, write the taps in a scenario and use `escape run FILE`.\n";
  return 2;
}

// The window and its renderer, released in the right order.
struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Cursor* arrow = nullptr;
  SDL_Cursor* hand = nullptr;
  bool onSurface = false;  // a software renderer, drawing on the window's surface
  ~Window() {
    if (hand) SDL_FreeCursor(hand);
    if (arrow) SDL_FreeCursor(arrow);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

// Opens the window of `o` with its renderer and cursors into `w`; the exit status if it cannot.
std::optional<int> openWindow(const PlayOptions& o, Window& w) {
  // The screen saver is the game's to switch (it keeps the screen awake while in front).
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // Without a graphics device an accelerated renderer is a software rasteriser that is slow to
  // start and large; SDL's own software renderer on the window's framebuffer is neither.
  const bool software = !std::getenv("SDL_RENDER_DRIVER") && !hasGraphicsDevice();
  if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return noDisplay(SDL_GetError());
  // Without a display SDL falls back to drivers that show nothing; only asked for, they do.
  std::string driver = SDL_GetCurrentVideoDriver();
  if ((driver == "offscreen" || driver == "dummy") && !std::getenv("SDL_VIDEODRIVER"))
    return noDisplay("no display found (DISPLAY and WAYLAND_DISPLAY are not set)");
  w.window = SDL_CreateWindow(
      "Escape Rooms", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
      SDL_WINDOW_RESIZABLE | (o.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (!w.window) return noDisplay(SDL_GetError());
  if (!software) w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!w.renderer) w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_SOFTWARE);
  if (!w.renderer) return noDisplay(SDL_GetError());
  SDL_RendererInfo info;
  w.onSurface = SDL_GetRendererInfo(w.renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  w.arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  w.hand = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
  return std::nullopt;
}

// The desktop's services, wired into one platform.
struct DesktopPlatform {
  DesktopPlatform(const Library& lib, const PlayOptions& o, StoreProvider& stores)
      : sound(lib),
        network(o.offline),
        device(o.android),
        platform{sound,
                 browser,
                 network,
                 device,
                 o.android ? static_cast<AdClient&>(simulatedAds) : noAds,
                 stores} {}
  SdlSound sound;
  DesktopBrowser browser;
  DesktopNetwork network;
  DesktopDevice device;
  SimulatedAdClient simulatedAds;
  NullAdClient noAds;
  Platform platform;
};

// The longest the loop sleeps with nothing due, so that anything outside the clock is still
// seen within a second.
constexpr int64_t kLongestSleepMs = 1000;

int64_t microsSince(uint64_t start) {
  return static_cast<int64_t>((SDL_GetPerformanceCounter() - start) * 1000000.0 /
                              SDL_GetPerformanceFrequency());
}

// Plays the app in the window until it closes or the app exits (or `o.frames` are drawn): real
// time drives the frame passes and timers, the person's input reaches the stage, and each
// drawing shows the settled stage.
void runFrames(const PlayOptions& o, Window& w, StagedContent& content, DesktopPlatform& d,
               Recorder& recorder) {
  const Library& lib = content.library();
  App app(lib, d.platform, AppOptions{});
  // A room's file is read on a thread once the level select page offers the room.
  app.shell().setContentAhead(content.aheadFunction());
  d.simulatedAds.attach(app.stage().clock());
  Stage& stage = app.stage();
  Renderer renderer(w.renderer, lib.fontPath);
  PlayInput input(stage, d.device, recorder);
  WindowEvents events(w.window, lib, stage, input,
                      [&d](bool front) { d.device.setInFront(front); });
  app.start();
  d.network.watch(stage.clock());

  const uint64_t start = SDL_GetPerformanceCounter();
  bool soundOpen = false, exposed = true;
  uint64_t drawnGeneration = 0;
  int drawnW = 0, drawnH = 0;
  bool open = true;
  while (open && !d.device.exited()) {
    // What has been read joins before anything can look it up.
    content.poll();
    input.advanceTo(microsSince(start));
    SDL_Event e;
    bool handled = false;
    while (open && !d.device.exited() && SDL_PollEvent(&e)) {
      // A window shown again, uncovered or resized shows what its surface holds: draw anew.
      if (e.type == SDL_WINDOWEVENT) exposed = true;
      open = events.handle(e);
      handled = true;
    }
    if (!open || d.device.exited()) break;
    int ow, oh;
    SDL_GetRendererOutputSize(w.renderer, &ow, &oh);
    stage.settle();
    // Only a changed stage is drawn again: at rest the screen keeps its last picture.
    if (exposed || stage.generation() != drawnGeneration || ow != drawnW || oh != drawnH) {
      // A software renderer draws on the window's surface; fills go straight into it.
      renderer.draw(stage, ow, oh, w.onSurface ? SDL_GetWindowSurface(w.window) : nullptr);
      SDL_RenderPresent(w.renderer);
      drawnGeneration = stage.generation(), drawnW = ow, drawnH = oh;
      exposed = false;
      handled = true;
    }
    if (handled) events.updateCursor(w.arrow, w.hand);
    // `--frames N` ends after the frame the N-th picture would show (frame passes 0 to N - 1).
    if (o.frames && stage.framesPassed() + 1 >= static_cast<uint64_t>(o.frames)) break;
    // The audio device opens once the first frame shows, as opening it takes a while.
    if (!soundOpen) d.sound.open();
    soundOpen = true;
    // Sleep until the next frame pass or timer that can change anything, or until the person
    // does something. At rest that is the next timer: no frame passes wake the loop.
    int64_t waitUs = stage.nextDueUs() - microsSince(start);
    if (waitUs > 0)
      SDL_WaitEventTimeout(
          nullptr, static_cast<int>(std::min<int64_t>((waitUs + 999) / 1000, kLongestSleepMs)));
  }
  input.close();
  recorder.finish(stage.clock().nowUs());
}

int Play_main(const std::vector<std::string>& args) {
  PlayOptions o;
  if (auto err = parseOptions(args, o)) {
    std::cerr << "escape play: " << *err << "\nusage: escape " << kUsage << "\n";
    return 2;
  }
  if (o.dataDir.empty()) o.dataDir = defaultDataDir();
  // With no session bus named, SDL's bus library starts one by forking while it initialises; a
  // fork beside the loading threads below can leave a child that hangs on a lock a thread held.
  // Such a bus would be of no use to the game, so none is asked for while they run.
  const bool noBus = !std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (noBus) setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  // The shell's content and the stores load while the window opens.
  auto contentLoad = std::async(std::launch::async, [] {
    return std::make_unique<StagedContent>(std::vector<std::string>{settings::kAssetsDir},
                                           StagedContent::Reading::Background);
  });
  auto storesLoad = std::async(std::launch::async,
                               [dir = o.dataDir] { return std::make_unique<SqliteStores>(dir); });
  Window w;
  try {
    if (std::optional<int> failed = openWindow(o, w)) return *failed;
  } catch (const SharedLibraryError& e) {  // SDL itself is missing or broken
    std::cerr << "escape play: cannot open a window: " << e.what() << "\n";
    return 2;
  }

  std::unique_ptr<StagedContent> content;
  std::unique_ptr<SqliteStores> stores;
  Recorder recorder;
  try {
    content = contentLoad.get();
    stores = storesLoad.get();
    if (noBus) unsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (!o.record.empty())
      recorder.open(o.record,
                    std::string("# played with `escape play`; replay with `escape run") +
                        (o.android ? " --android" : "") + (o.offline ? " --offline" : "") +
                        " FILE`\n# the saves at the start were those of " + o.dataDir + "\n");
  } catch (const std::exception& e) {  // ContentError, or the stores or the recording failed
    std::cerr << "escape play: " << e.what() << "\n";
    return 2;
  }
  try {
    DesktopPlatform desktop(content->library(), o, *stores);
    runFrames(o, w, *content, desktop, recorder);
  } catch (const ContentError& e) {  // in the rooms' content, read while the game runs
    std::cerr << "escape play: " << e.what() << "\n";
    return 2;
  }
  return 0;
}

}  // namespace

const Command Play_command{"play", kUsage, &Play_main};

}  // namespace escape
