// The tables of a level, as read from the "tables" section of its level file (LEVEL_FORMAT.md):
// counts, scenes and arrows, completion criteria, use rules and close-ups. They are constant for
// a level; the controller copies the initial values into its state at every reset.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/script_host.h"
#include "platform/store.h"

namespace escape {

/// Entry `n` of a table whose entries are numbered from 1 and stored from index 0: scene k of
/// `LevelTables::scenes`, the arrow row of scene k, column c of an arrow row.
template <class Table>
const auto& FromOne_at(const Table& table, int n) {
  return table[static_cast<size_t>(n - 1)];
}

/// The level clip's four arrows, numbered as the columns of an arrow row (the `num` value the
/// engine gives each arrow clip).
enum class Arrow { Right = 1, Left = 2, Up = 3, Down = 4 };
inline constexpr Arrow kArrows[] = {Arrow::Right, Arrow::Left, Arrow::Up, Arrow::Down};
/// The arrow's number, 1..4.
constexpr int Arrow_number(Arrow a) {
  return static_cast<int>(a);
}
/// The instance name of the arrow's clip in the level clip.
constexpr const char* Arrow_name(Arrow a) {
  constexpr const char* kNames[] = {"", "RightBtn", "LeftBtn", "UpBtn", "DownBtn"};
  return kNames[Arrow_number(a)];
}

/// A reference to a flag: hit flag h or the taken flag of item i.
struct FlagRef {
  enum class Kind { Hit, Taken } kind = Kind::Hit;
  int number = 0;
};

/// Scene k of a level: the level clip's frame k + 1, labelled "a<k>", showing `Clip<k>`.
struct SceneTable {
  int first = 0, last = -1;  // zoom range re-armed by the scene script; empty when last < first
  std::vector<int> spawn;    // items lying loose in the scene clip
  std::vector<int> shots;    // spots and event clips whose binders run (`ZOOM_SHOTS_FUN_<k>`)
};

/// The contents of one close-up: parallel lists read from position 0.
struct CloseUpContents {
  std::vector<int> kinds;     // 0: an item to take out; 1: nothing to take out
  std::vector<int> contents;  // the item for kind 0, 0 for kind 1
};

struct LevelTables {
  std::string file;  // the level file, for messages
  int level = 0;
  std::string store;                 // the local store of the save record ("battle1")
  std::string sameHitKey;            // the record's key for the same-hit flag
  int GME_TOTAL = 0;                 // items 1..GME_TOTAL
  int hitCount = 0;                  // hit flags 1..hitCount
  int completeCount = 0;             // entries of COMPLETE_ARR
  std::vector<int> completeAtStart;  // entries of COMPLETE_ARR set when the level starts
  int TIMECNT = 480;
  std::vector<SceneTable> scenes;                       // scene k: FromOne_at(scenes, k)
  std::vector<std::array<int, 4>> GME_BTNARR;           // initial arrow rows, as scenes
  std::vector<std::array<std::string, 4>> GME_LBLARR;   // arrow targets, "" where none; as scenes
  std::vector<std::vector<FlagRef>> ZOOM_COMPLETE_ARR;  // row n at n; row 0 unused
  std::vector<Json> OBJECT_PROC_ARR;                    // use-rule record of item i at i; 0 = ""
  std::vector<int> GME_IN_WIN_ARR;                      // item of close-up k at k; 0 unused
  std::vector<CloseUpContents> GME_IN_WIN_OBJ_ARR;      // contents of close-up k at k

  /// The number of scenes S.
  int sceneCount() const { return static_cast<int>(scenes.size()); }
  /// The number of close-ups N.
  int closeUpCount() const { return static_cast<int>(GME_IN_WIN_ARR.size()) - 1; }
  /// The scene shown on a level-clip frame (frame k + 1 shows scene k), or 0.
  int sceneOfFrame(int frame) const {
    return frame >= 2 && frame <= sceneCount() + 1 ? frame - 1 : 0;
  }
};

/// The text of a level file; throws LevelDataError when it cannot be read.
std::string LevelFile_text(const std::string& path);
/// Parses the text of the level file at `path`; throws LevelDataError when it is not JSON.
Json LevelFile_parse(const std::string& text, const std::string& path);
/// Reads a level file from disk; throws LevelDataError when it cannot be read or is not JSON.
inline Json LevelFile_read(const std::string& path) {
  return LevelFile_parse(LevelFile_text(path), path);
}
/// Reads the top-level keys and the "tables" section; throws LevelDataError naming the file,
/// the table and the row.
LevelTables LevelTables_load(const Json& level, const std::string& file);

}  // namespace escape
