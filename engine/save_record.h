// The save record of a level: the seventeen keys a save writes into the level's local store and
// a load reads back. Tables are stored whole, with the empty text "" at their placeholders.
// A store holds a usable record only when it is one that play of the level could have written:
// the seventeen keys with their types and table sizes, each value in the range play gives it
// (the score from 0 up to kScoreMax, the countdown from 1 to the level's start, flags 0 or 1,
// the fields play never changes at their values), and the values agreeing with each other and
// with the level's tables (no item held twice or held but never taken, no open zoom spot outside
// the saved scene, no spot complete without what completes it, no item with uses gone from the
// panel without one, no use's hit flag set and no item taken out of a close-up without the item
// that does it taken). Anything else is damage or the work
// of another program: the reader says what is wrong so the caller can warn once, and it counts as
// none.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/level_tables.h"
#include "platform/store.h"

namespace escape {

/// The highest score: the tick adds to the score only while that keeps it within kScoreMax.
inline constexpr int kScoreMax = 2000000000;

/// The fields of a level controller that the record holds, under their own names.
struct LevelState {
  double SameCount = 0;
  bool SAME_HIT_ARR = false;  // saved under the level's same-hit key
  int GME_TOPCOUNT = 0;
  int GME_TOTAL = 0;
  int GME_FRAME = 2;
  int GME_ID = 0;
  /// Arrow visibility by level-clip frame, columns 1..4; rows 0 and 1 and column 0 unused.
  std::vector<std::array<int, 5>> GME_BTNARR;
  std::vector<int> GME_ARRAY;                       // from position 0, newest first
  std::vector<int> COMPLETE_ARR;                    // entry n at n; 0 unused
  std::vector<int> OBJECTTAKE_ARR;                  // taken flag of item i at i; 0 unused
  std::vector<int> HIT_ID_ARR;                      // hit flag h at h; 0 unused
  std::vector<std::vector<int>> ZOOM_COMPLETE_ARR;  // row n at n, its values from 1; row 0 unused
  bool GME_STARTED = false;
  bool GME_FINKEY = false;
  int Score = 0;
  int TIMECNT = 480;
  bool GameComplete = false;
};

/// How an item leaves the panel by play: a use sets one of `hits`; an item that holds things
/// (a close-up's) goes once every item of `holds` is taken out.
struct ItemUses {
  std::vector<int> hits;
  std::vector<int> holds;
};

/// What a record of one level must look like.
struct RecordShape {
  std::string sameHitKey;  // "SAME_HIT_ARR" (level 3: "SAME_HIT_ID_ARR")
  int scenes = 0;          // GME_BTNARR holds frames 2..scenes + 1
  int GME_TOTAL = 0;
  int completeCount = 0;
  int hitCount = 0;
  int TIMECNT = 480;                           // the countdown's start
  std::vector<int> completeAtStart;            // entries of COMPLETE_ARR set at start
  std::vector<std::vector<FlagRef>> criteria;  // ZOOM_COMPLETE_ARR: row n at n; 0 unused
  std::vector<ItemUses> uses;                  // item i at i; 0 unused
  /// The zoom spots of scene k at k - 1 (first..last, empty when last < first): a record whose
  /// GME_TOPCOUNT is not 0 must name one of the spots of its scene.
  std::vector<std::pair<int, int>> zoomRanges;
};

/// What a record of the level of `tables` must look like.
RecordShape SaveRecord_shape(const LevelTables& tables);

/// A list with the placeholder "" at 0 and entries 1.. of `v`.
Json Table_json(const std::vector<int>& v);
/// The seventeen keys of `s`.
std::map<std::string, Json> SaveRecord_write(const LevelState& s, const std::string& sameHitKey);
/// One key of the record of `s` as a save writes it; nothing for a key the record has not.
std::optional<Json> SaveRecord_value(const LevelState& s, const std::string& key,
                                     const std::string& sameHitKey);
/// The record held by `store`: nothing when the store is empty, or nothing with `fault` set
/// when its content is not a record of `shape`.
std::optional<LevelState> SaveRecord_read(LocalStore& store, const RecordShape& shape,
                                          std::string& fault);

}  // namespace escape
