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
  std::vector<SceneTable> scenes;                       // scene k at index k - 1
  std::vector<std::array<int, 4>> GME_BTNARR;           // initial arrow rows, scene k at k - 1
  std::vector<std::array<std::string, 4>> GME_LBLARR;   // arrow targets, "" where none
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

/// Reads a level file from disk; throws LevelDataError when it cannot be read or is not JSON.
Json LevelFile_read(const std::string& path);
/// Reads the top-level keys and the "tables" section; throws LevelDataError naming the file,
/// the table and the row.
LevelTables LevelTables_load(const Json& level, const std::string& file);

}  // namespace escape
