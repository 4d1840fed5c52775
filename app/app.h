// The app as one object: the content, the stage, the shell and the level controllers, on the
// platform services it is given. `escape play` and `escape run` both start the game through it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/content.h"
#include "platform/services.h"
#include "platform/stage.h"

namespace escape {

class MainClass;

struct AppOptions {
  /// Content directories, loaded in order; a symbol defined again by a later one replaces it.
  std::vector<std::string> contentDirs;
  /// Level tables to use instead of the built-in ones, by level number.
  std::map<int, std::string> levelTables;
};

/// Loads one directory's files over `lib`: `load` reads them into a library holding the settings
/// of `lib`; their symbols and sounds then replace those of the same name, and the settings they
/// name (frame rate, stage, root, font) win. Within one directory a symbol is defined once only.
void App_loadOver(Library& lib, const std::function<void(Library&)>& load);

/// Loads the content of `options` (the assets directory when none is given); throws ContentError.
std::unique_ptr<Library> App_loadContent(const AppOptions& options);

class App {
 public:
  /// Builds the stage and the shell on `platform`; nothing runs until start().
  App(const Library& library, Platform& platform, const AppOptions& options);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  /// The start-up of the shell (root on "a1", the loader begins), then the app is activated.
  void start();
  /// The stage the app runs on.
  Stage& stage() { return *stage_; }
  /// The app shell.
  MainClass& shell() { return *shell_; }
  /// The platform services the app was given.
  Platform& platform() { return platform_; }

 private:
  Platform& platform_;
  std::unique_ptr<Stage> stage_;
  std::unique_ptr<MainClass> shell_;
};

}  // namespace escape
