// Content read in parts, for a game that shows its first frame before all is read and plays one
// room at a time. A file that holds only symbols is held back until one of its symbols can first
// be needed; every other file (settings, sounds, the root symbol: what the title page needs) is
// read at once. Which file defines which symbol is known from the files' outlines
// (platform/content_index.h) before any is parsed, so a child naming a symbol no file defines is
// a fault at once, and the shell's word that a clip may be made soon (MainClass::ContentAhead)
// brings in the files that making it looks up: on a thread of their own, joining between frames
// (`Reading::Background`), or there and then (`Reading::AtOnce`). A lookup that misses anyway
// brings in the file that defines the symbol, there and then. Each file is validated as it joins,
// as Library_validatePart validates; `escape check` validates the whole (App_loadContent).
#pragma once

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/content.h"

namespace escape {

class StagedContent {
 public:
  enum class Reading { Background, AtOnce };

  /// Outlines the files of `dirs` (loaded in order; a symbol of a later directory replaces the
  /// one of the same name, and the settings it names win) and reads those needed at once;
  /// throws ContentError.
  StagedContent(const std::vector<std::string>& dirs, Reading reading);
  /// Waits for the files being read.
  ~StagedContent();
  StagedContent(const StagedContent&) = delete;
  StagedContent& operator=(const StagedContent&) = delete;

  Library& library() { return *library_; }
  /// The clip at `path` (instance names from the root, "StartGameMc.MainGameMc2") may be made
  /// soon: the held-back files of the symbols it and the clips on its way are made from, and of
  /// those they place on their first frame, start being read; with `now` they join before this
  /// returns, waiting for those being read. Throws ContentError (at once, or with `now`).
  void ahead(const std::string& path, bool now = false);
  /// `ahead` as a function the shell can hold.
  std::function<void(const std::string&, bool)> aheadFunction() {
    return [this](const std::string& path, bool now) { ahead(path, now); };
  }
  /// Joins the files read in the background that are ready; throws the ContentError of a faulty
  /// one.
  void poll();
  /// Runs `f` on the library now and again after every file joins (to adapt what joins).
  void onJoin(std::function<void(Library&)> f);

 private:
  struct Held {
    std::string path;
    std::future<Library> reading;  // valid while read in the background
    bool joined = false;
  };
  void loadDir(const std::string& dir);
  /// Brings in the held-back file that defines `symbol`: `now`, or as the reading allows.
  void want(const std::string& symbol, bool now);
  void request(size_t file, bool now);
  void join(size_t file, Library part);
  void checkChildren(const std::vector<const Symbol*>& symbols) const;

  Reading reading_;
  std::unique_ptr<Library> library_;
  std::vector<Held> held_;
  std::map<std::string, size_t> index_;  // a held-back symbol -> the file that defines it
  std::function<void(Library&)> onJoin_;
};

}  // namespace escape
