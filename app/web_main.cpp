// The game in a browser page: the same app, content and renderer as `escape play`, on the
// browser's services (platform/web), driven by the browser's frames. The stage fills the page's
// canvas on both axes, drawn at the screen's pixel density (up to 3 pixels a CSS pixel); touch
// and mouse are the pointer; the back button is the back key, and leaving the app leaves the
// page. The page being hidden, left, frozen or held upright sends the app to the background at
// once, from the browser's event (`escape_in_front`), and the game's clock stands still until
// it comes back. The page answers the scenario runner's queries through `escape_query`
// (window.escapeQuery).
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>

#include "app/app.h"
#include "app/play_input.h"
#include "app/record.h"
#include "app/run_query.h"
#include "app/run_value.h"
#include "app/staged_content.h"
#include "app/window_events.h"
#include "platform/headless/headless.h"
#include "platform/render/render.h"
#include "platform/sdl/desktop.h"
#include "platform/web/web.h"
#include "shell/main_class.h"

namespace escape {

namespace {

// Where the page's files put the content and the level files.
constexpr const char* kAssets = "/assets";
constexpr const char* kLevels = "/levels";

// The most canvas pixels a CSS pixel gets: more costs drawing time and shows nothing finer.
constexpr double kMostDensity = 3;

// What the page says when the browser gives it no storage: on the notice line, and in place of
// the leave dialog's promise.
constexpr const char* kSavesNotKept =
    "This browser keeps no saves for this page: your progress lasts while it is open.";
constexpr const char* kSavedPromise = "Your progress is saved.";
constexpr const char* kUnsavedPromise = "Your progress lasts while this page is open.";

// The leave dialogs' promise of a save, made honest for a page whose saves are not kept.
void withoutSavedPromise(Library& lib) {
  for (auto& [name, symbol] : lib.symbols)
    for (Shape& shape : symbol.shapes)
      if (shape.kind == ShapeKind::Text && shape.text == kSavedPromise)
        shape.text = kUnsavedPromise;
}

// Every level file the page holds: /levels/level<n>/level<n>.json.
std::map<int, std::string> levelFiles() {
  std::map<int, std::string> files;
  for (int n = 1;; ++n) {
    std::string name = "level" + std::to_string(n);
    std::filesystem::path file = std::filesystem::path(kLevels) / name / (name + ".json");
    if (!std::filesystem::exists(file)) return files;
    files[n] = file.string();
  }
}

int64_t microsSince(uint64_t start) {
  return static_cast<int64_t>((SDL_GetPerformanceCounter() - start) * 1000000.0 /
                              SDL_GetPerformanceFrequency());
}

// What the stage is drawn on: a picture of the canvas's pixels in the canvas's own byte order
// (RGBA), drawn by SDL's software renderer, as for the desktop window without a GPU and the
// headless screenshots (without a GPU a browser's WebGL is a slow software rasteriser, and with
// one the stage's flat fills and text cost little either way), and handed to the canvas as it
// is, with no copy or reordering of its pixels.
class Canvas {
 public:
  explicit Canvas(std::string fontPath) : fontPath_(std::move(fontPath)) {}
  ~Canvas() { drop(); }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  int width() const { return picture_ ? picture_->w : 0; }
  int height() const { return picture_ ? picture_->h : 0; }
  /// A picture of w x h pixels (a new one when the size changed); false when there is none.
  bool resize(int w, int h) {
    if (picture_ && picture_->w == w && picture_->h == h) return true;
    drop();
    picture_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    sdl_ = picture_ ? SDL_CreateSoftwareRenderer(picture_) : nullptr;
    if (!sdl_) {
      std::cerr << "the canvas cannot be drawn on: " << SDL_GetError() << "\n";
      drop();
      return false;
    }
    renderer_ = std::make_unique<Renderer>(sdl_, fontPath_);
    return true;
  }
  /// Draws the stage and shows it on the page's canvas.
  void draw(const Stage& stage) {
    paint(stage);
    show();
  }
  /// Draws the stage into the picture.
  void paint(const Stage& stage) {
    renderer_->draw(stage, picture_->w, picture_->h, picture_);
    SDL_RenderFlush(sdl_);
  }
  /// Shows the picture on the page's canvas.
  void show() {
    Page_present(static_cast<const uint8_t*>(picture_->pixels), picture_->w, picture_->h);
  }

 private:
  void drop() {
    renderer_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (picture_) SDL_FreeSurface(picture_);
    sdl_ = nullptr, picture_ = nullptr;
  }

  std::string fontPath_;
  SDL_Surface* picture_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
};

class Page;
Page* thePage = nullptr;

// The running page: its services, the app, the canvas and what turns the page's events into
// the game's.
class Page : public run::QueryScope {
 public:
  Page(std::unique_ptr<StagedContent> content, SDL_Window* window)
      : content_(std::move(content)),
        stores_(Page_storeBackend()),
        sound_(content_->library()),
        platform_{sound_, browser_, network_, device_, ads_, stores_},
        app_(content_->library(), platform_, AppOptions{{kAssets}, levelFiles()}),
        window_(window),
        canvas_(content_->library().fontPath),
        input_(app_.stage(), device_, recorder_),
        events_(window, content_->library(), app_.stage(), input_, [](bool) {}),
        storageKept_(Page_storageKept()) {
    // Without threads, a room's file is read when the level select page offers the room.
    app_.shell().setContentAhead(content_->aheadFunction());
    app_.start();
    start_ = SDL_GetPerformanceCounter();
  }

  // The page came to the front (true) or left it (false). Leaving runs the game up to now and
  // deactivates it, which saves the room being played, before the browser's handler returns;
  // coming back moves the clock's start on by the time away, so that none of it passes.
  void setInFront(bool front) {
    if (front == inFront_ || device_.exited()) return;
    inFront_ = front;
    uint64_t now = SDL_GetPerformanceCounter();
    if (!front) {
      input_.advanceTo(microsSince(start_));
      awayFrom_ = now;
    } else {
      start_ += now - awayFrom_;
      drawAgain_ = true;  // the browser may have dropped what the canvas showed
    }
    input_.setActive(front);
    device_.setShown(front);
  }

  // One browser frame: time, the page's events, and a drawing when the stage moved on. Away
  // from the front nothing runs.
  void frame() {
    if (!inFront_) return;
    Stage& stage = app_.stage();
    fitCanvas();
    input_.advanceTo(microsSince(start_));
    network_.poll();
    for (int n = Page_takeBackPresses(); n > 0 && !device_.exited(); --n)
      input_.key(DeviceKey::Back);
    SDL_Event e;
    while (!device_.exited() && SDL_PollEvent(&e)) {
      // Sound may start only once the person has touched the page (the browser's rule).
      if (e.type == SDL_FINGERDOWN || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_KEYDOWN)
        sound_.open();
      // The page's own events tell when it leaves the front (setInFront), not the canvas's
      // focus: a page that is shown but not focused is still seen.
      if (e.type != SDL_WINDOWEVENT) events_.handle(e);
    }
    if (device_.exited()) {
      emscripten_cancel_main_loop();
      Page_leave();
      return;
    }
    int w, h;
    SDL_GetWindowSize(window_, &w, &h);
    bool sameSize = w == canvas_.width() && h == canvas_.height();
    stage.settle();
    // A save made in memory takes the game's notice off; without storage this one stays.
    if (!storageKept_ && stage.notice().empty())
      stage.showNotice(kSavesNotKept, "the browser gives the page no storage: saves are not kept");
    // Only a changed stage is drawn again: at rest the canvas keeps its last picture.
    if (!drawAgain_ && stage.generation() == drawnGeneration_ && sameSize) return;
    if (!canvas_.resize(w, h)) return;
    canvas_.draw(stage);
    drawnGeneration_ = stage.generation();
    drawAgain_ = false;
    if (!firstDrawn_) Page_firstFrameDrawn();
    firstDrawn_ = true;
  }

  // The canvas at the page's size times its pixel density (at most kMostDensity): the canvas
  // element keeps its size on the page, and SDL scales the pointer to the window's size, which
  // is the canvas's in pixels.
  void fitCanvas() {
    double cssW = 0, cssH = 0;
    if (emscripten_get_element_css_size("#canvas", &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS)
      return;
    double density = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, kMostDensity);
    int w = std::max(1, static_cast<int>(cssW * density + 0.5));
    int h = std::max(1, static_cast<int>(cssH * density + 0.5));
    int haveW, haveH;
    SDL_GetWindowSize(window_, &haveW, &haveH);
    if (w != haveW || h != haveH) SDL_SetWindowSize(window_, w, h);
  }

  // The mean cost in ms of a frame pass and of a draw of the stage as it stands onto the canvas
  // (and of the draw's showing the picture alone), over `times` of each, and the canvas's size;
  // for the benchmark.
  Json measure(int times) {
    Stage& stage = app_.stage();
    double start = emscripten_get_now();
    for (int i = 0; i < times; ++i) stage.advanceOneFrame();
    double pass = (emscripten_get_now() - start) / times;
    start = emscripten_get_now();
    for (int i = 0; i < times; ++i) canvas_.paint(stage);
    double paint = (emscripten_get_now() - start) / times;
    start = emscripten_get_now();
    for (int i = 0; i < times; ++i) canvas_.show();
    double show = (emscripten_get_now() - start) / times;
    return {{"passMs", pass},
            {"drawMs", paint + show},
            {"showMs", show},
            {"width", canvas_.width()},
            {"height", canvas_.height()}};
  }

  App& app() override { return app_; }
  StoreProvider& stores() override { return stores_; }
  Json services(run::QueryKind kind) override {
    switch (kind) {
      case run::QueryKind::Browser: {
        Json list = Json::array();
        for (const std::string& url : browser_.opened()) list.push_back(url);
        return list;
      }
      case run::QueryKind::Exited:
        return device_.exited();
      case run::QueryKind::Ads:
        return Json::array();  // the null client: no calls are made off Android
      default:
        throw run::Failure{"the page does not count sounds"};
    }
  }

 private:
  std::unique_ptr<StagedContent> content_;
  WebStores stores_;
  SdlSound sound_;
  WebBrowser browser_;
  WebNetwork network_;
  WebDevice device_;
  NullAdClient ads_;
  Platform platform_;
  App app_;
  SDL_Window* window_;
  Canvas canvas_;
  Recorder recorder_;  // writes nothing: the page records no scenario
  PlayInput input_;
  WindowEvents events_;
  bool storageKept_;
  bool inFront_ = true;
  uint64_t start_ = 0;
  uint64_t awayFrom_ = 0;  // when the page left the front
  uint64_t drawnGeneration_ = 0;
  bool drawAgain_ = true;
  bool firstDrawn_ = false;
};

}  // namespace

}  // namespace escape

// One query as `print` takes it ("label root"), answered as `print` writes it
// ("label root = \"a2\""), or "error: ..." when it cannot be read or answered.
extern "C" EMSCRIPTEN_KEEPALIVE const char* escape_query(const char* text) {
  using namespace escape;
  static std::string answer;
  run::ParsedLine line = run::Scenario_parseLine(std::string("print ") + text, 1);
  if (line.error) {
    answer = "error: " + line.error->message;
  } else if (!line.step || !thePage) {
    answer = "error: no query";
  } else {
    try {
      answer = line.step->query.text + " = " +
               run::Value_format(run::Query_value(*thePage, line.step->query));
    } catch (const run::Failure& f) {
      answer = "error: " + f.found;
    } catch (const std::exception& e) {
      answer = std::string("error: ") + e.what();
    }
  }
  return answer.c_str();
}

// The page left the front (0) or came back to it (1); called from the browser's own event.
extern "C" EMSCRIPTEN_KEEPALIVE void escape_in_front(int front) {
  if (escape::thePage) escape::thePage->setInFront(front != 0);
}

// The benchmark's figures of the page (Page::measure), as JSON text.
extern "C" EMSCRIPTEN_KEEPALIVE const char* escape_measure(int times) {
  static std::string answer;
  answer = escape::thePage ? escape::thePage->measure(std::max(times, 1)).dump() : "{}";
  return answer.c_str();
}

int main() {
  using namespace escape;
  std::unique_ptr<StagedContent> content;
  try {
    content = std::make_unique<StagedContent>(std::vector<std::string>{kAssets},
                                              StagedContent::Reading::AtOnce);
    if (!Page_storageKept()) content->onJoin(withoutSavedPromise);
  } catch (const std::exception& e) {
    std::cerr << "the game cannot start: " << e.what() << "\n";
    return 2;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::cerr << "the game cannot start: " << SDL_GetError() << "\n";
    return 2;
  }
  // The window is the canvas, for its events; it takes the size the page gives it (fitCanvas),
  // and the stage is stretched onto it (Canvas).
  SDL_Window* window = SDL_CreateWindow("Escape Rooms", 0, 0, content->library().stageWidth,
                                        content->library().stageHeight, 0);
  if (!window) {
    std::cerr << "the game cannot start: " << SDL_GetError() << "\n";
    return 2;
  }
  thePage = new Page(std::move(content), window);  // lives as long as the page
  Page_started();
  emscripten_set_main_loop([] { thePage->frame(); }, 0, false);
  return 0;
}
