#include "app/app.h"

#include "engine/saved_game.h"
#include "levels/levels.h"
#include "settings.h"
#include "shell/main_class.h"

namespace escape {

void App_loadOver(Library& lib, const std::function<void(Library&)>& load) {
  Library layer;
  layer.frameRate = lib.frameRate;
  layer.stageWidth = lib.stageWidth;
  layer.stageHeight = lib.stageHeight;
  layer.root = lib.root;
  layer.fontPath = lib.fontPath;
  load(layer);
  for (auto& [name, symbol] : layer.symbols) lib.symbols[name] = std::move(symbol);
  for (auto& [name, sound] : layer.sounds) lib.sounds[name] = std::move(sound);
  lib.frameRate = layer.frameRate;
  lib.stageWidth = layer.stageWidth;
  lib.stageHeight = layer.stageHeight;
  lib.root = layer.root;
  lib.fontPath = layer.fontPath;
}

std::unique_ptr<Library> App_loadContent(const AppOptions& options) {
  std::vector<std::string> dirs = options.contentDirs;
  if (dirs.empty()) dirs.push_back(settings::kAssetsDir);
  auto lib = std::make_unique<Library>();
  for (const std::string& dir : dirs)
    App_loadOver(*lib, [&](Library& layer) { Library_loadFiles(layer, Library_filesOf(dir)); });
  Library_validate(*lib);
  return lib;
}

App::App(const Library& library, Platform& platform, const AppOptions& options)
    : platform_(platform), stage_(std::make_unique<Stage>(library)) {
  shell_ = std::make_unique<MainClass>(*stage_, platform_, Levels_factory(options.levelTables),
                                       Levels_rooms(options.levelTables));
}

App::~App() {
  // The shell and its controller go before the stage whose clips they hold.
  shell_.reset();
  stage_.reset();
}

void App::start() {
  shell_->start();
  // A player whose progress will not be kept is told before playing.
  SavedGame_tellTrouble(platform_.stores, *stage_);
  // A launched app is in front from its first moment; the device tells it so.
  if (const auto& activated = platform_.device.handlers().activated) activated();
}

}  // namespace escape
