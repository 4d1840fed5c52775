/*
 * Puts one level's controller on a stage built from the shared content, then drives it by clip
 * paths and simulated time. A successful open() has to come before controller() is used, and tap()
 * does nothing until open() has found the level clip.
 */
#include "fuzz/room.h"

#include "app/app.h"
#include "levels/levels.h"

namespace escape::fuzz {

const Library& Room_content() {
  static const std::unique_ptr<Library> lib = App_loadContent({});
  return *lib;
}

Room::Room(StoreProvider& stores)
    : stage_(Room_content()),
      services_(false, true),
      platform_(services_.platform(stores)),
      shell_(stage_, platform_) {
  stage_.createRoot()->stopAt("a5");
}

Room::~Room() {
  // The controller is released and freed while the stage, services and shell it was given still
  // exist.
  if (controller_) controller_->release();
  controller_.reset();
}

bool Room::open(int level, const std::string& file) {
  std::string n = std::to_string(level);
  ClipPtr start = stage_.find("StartGameMc");
  if (!start) return false;
  start->stopAt("a" + n);
  levelClip_ = start->child("MainGameMc" + n);
  if (!levelClip_) return false;
  shell_.flags().LEVEL_NUM = level;
  controller_ = Levels_factory({{level, file}})(level, levelClip_, shell_);
  shell_.controller = controller_.get();
  return controller_ != nullptr;
}

void Room::tap(const std::string& path) {
  ClipPtr c = levelClip_;
  for (size_t start = 0; c && start <= path.size();) {
    size_t dot = path.find('.', start);
    c = c->child(path.substr(start, dot == std::string::npos ? dot : dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  if (!c) return;
  // Press and release share this one point, so a clip that moves or disappears on the press still
  // gets its release there.
  Rect b = c->stageBounds();
  stage_.pointerDown(b.x + b.w / 2, b.y + b.h / 2);
  stage_.advanceOneFrame();
  stage_.pointerUp(b.x + b.w / 2, b.y + b.h / 2);
  stage_.advanceOneFrame();
}

}  // namespace escape::fuzz
