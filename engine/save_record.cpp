/*
 * Turns a level's play state into the key/value record kept in the local store, and turns such a
 * record back into a state only if a game of this level could have produced it. SaveRecord_shape
 * distils the level tables into the sizes, ranges and item links that the reader checks against.
 * Reading goes from the exact key set to the type and range of each value, then to rules that tie
 * values together; the first breach throws Damaged, which SaveRecord_read turns into a fault text.
 * Writing walks one key table, so the layout it produces and the layout the reader accepts must
 * change together.
 */
#include "engine/save_record.h"

#include <climits>
#include <set>

#include "engine/level_tables.h"
#include "engine/use_rule.h"
#include "platform/excerpt.h"

namespace escape {
namespace {

// These names plus the level's own same-hit key must match the keys of kKeys exactly. A key added
// to only one of the two lists makes each freshly written record fail as missing a key or holding
// a foreign one.
constexpr const char* kFixedKeys[] = {
    "SameCount",      "GME_TOPCOUNT", "GME_TOTAL",         "GME_FRAME",
    "GME_ID",         "GME_BTNARR",   "GME_ARRAY",         "COMPLETE_ARR",
    "OBJECTTAKE_ARR", "HIT_ID_ARR",   "ZOOM_COMPLETE_ARR", "GME_STARTED",
    "GME_FINKEY",     "Score",        "TIMECNT",           "GameComplete"};

// Thrown inside the reader with what is wrong; caught at its top.
struct Damaged {
  std::string what;
};

// Shortened because the key can come from the record itself, as in the message about a key that
// does not belong.
std::string inQuotes(const std::string& s) {
  return "\"" + Text_excerpt(s) + "\"";
}

// A value of the record for a message: a short prefix when it is long.
std::string quoted(const Json& v) {
  return Text_excerpt(v.dump());
}

// The test is on how the number is stored, so 3.0 fails although its value is whole. The range is
// compared as long long before anything is narrowed to int.
bool isInt(const Json& v) {
  return v.is_number_integer() && v.get<long long>() >= INT_MIN && v.get<long long>() <= INT_MAX;
}

// Both bounds are inclusive, and lo equal to hi demands that one value. The message names the
// range only when a lower bound was given.
int integer(const Json& v, const std::string& key, int lo = INT_MIN, int hi = INT_MAX) {
  if (!isInt(v) || v.get<long long>() < lo || v.get<long long>() > hi)
    throw Damaged{
        inQuotes(key) + " must be a whole number" +
        (lo == INT_MIN ? "" : " from " + std::to_string(lo) + " to " + std::to_string(hi)) +
        ", found " + quoted(v)};
  return v.get<int>();
}

bool boolean(const Json& v, const std::string& key) {
  if (!v.is_boolean()) throw Damaged{inQuotes(key) + " must be true or false, found " + quoted(v)};
  return v.get<bool>();
}

bool isPlaceholder(const Json& v) {
  return v.is_string() && v.get<std::string>().empty();
}

// A list with "" at 0 and `entries` more, each checked by `entry`.
template <class F>
void table(const Json& v, const std::string& key, size_t entries, F entry) {
  // The order of the tests matters: v[0] is read only once v is known to be an array of entries +
  // 1 elements, hence never empty. For 4 entries the list must have 5 elements, the first being
  // "".
  if (!v.is_array() || v.size() != entries + 1 || !isPlaceholder(v[0]))
    throw Damaged{inQuotes(key) + " must be a list of \"\" and " + std::to_string(entries) +
                  " entries"};
  for (size_t i = 1; i < v.size(); ++i) entry(v[i], i);
}

// The type is tested before the value is taken, because get on a string or list would throw the
// JSON library's own exception, which SaveRecord_read does not catch.
int flag(const Json& v, const std::string& key) {
  if (!isInt(v) || (v.get<int>() != 0 && v.get<int>() != 1))
    throw Damaged{inQuotes(key) + " must hold 0 or 1, found " + quoted(v)};
  return v.get<int>();
}

// Position 0 stays 0 in place of the "", so flag n of the record lands at index n.
std::vector<int> flags(const Json& v, const std::string& key, size_t entries) {
  std::vector<int> out(entries + 1, 0);
  table(v, key, entries, [&](const Json& e, size_t i) { out[i] = flag(e, key); });
  return out;
}

// A flag of the record: hit flag h or the taken flag of item i.
bool flagSet(const LevelState& s, const FlagRef& f) {
  // A number outside the list counts as a flag that is not set, so a criterion naming one can
  // never be met.
  const std::vector<int>& flags = f.kind == FlagRef::Kind::Hit ? s.HIT_ID_ARR : s.OBJECTTAKE_ARR;
  return f.number >= 1 && static_cast<size_t>(f.number) < flags.size() && flags[f.number] == 1;
}

// A spot is completed only by its criteria (or at start), and the flags of its criteria are never
// cleared: so a complete spot has them all.
void checkPlayOrder(const LevelState& s, const RecordShape& shape) {
  std::set<int> atStart(shape.completeAtStart.begin(), shape.completeAtStart.end());
  for (int n = 1; n < static_cast<int>(s.COMPLETE_ARR.size()); ++n) {
    if (s.COMPLETE_ARR[n] != 1 || atStart.count(n)) continue;
    // A spot with no criteria has nothing that could complete it, so unless it is complete from
    // the start it may not be marked complete.
    bool met = static_cast<size_t>(n) < shape.criteria.size() && !shape.criteria[n].empty();
    if (met)
      for (const FlagRef& f : shape.criteria[n]) met = met && flagSet(s, f);
    if (!met)
      throw Damaged{"\"COMPLETE_ARR\" has spot " + std::to_string(n) +
                    " complete without what completes it"};
  }
  // A use needs its item in the panel (the state tables set a use's flag again only on the run
  // its drop starts), and an item is taken out of a close-up only while the close-up is open,
  // which needs the item that opens it: so both were taken.
  std::map<int, std::vector<int>> usersOfHit;
  // Inverts the use rules while checking close-ups: if the uses of items 2 and 5 both set hit flag
  // 3, usersOfHit[3] becomes {2, 5}. OBJECTTAKE_ARR is indexed by i unchecked, so shape.uses may
  // not have more rows than that list.
  for (size_t i = 1; i < shape.uses.size(); ++i) {
    for (int h : shape.uses[i].hits) usersOfHit[h].push_back(static_cast<int>(i));
    for (int item : shape.uses[i].holds)
      if (flagSet(s, {FlagRef::Kind::Taken, item}) && !s.OBJECTTAKE_ARR[i])
        throw Damaged{"item " + std::to_string(item) + " was taken out of the close-up of item " +
                      std::to_string(i) + ", which was never taken"};
  }
  // One taken user is enough, since any of them may have set the flag. Hit flags that no use sets
  // are absent from the map and pass unchecked.
  for (const auto& [h, users] : usersOfHit) {
    if (!flagSet(s, {FlagRef::Kind::Hit, h})) continue;
    bool taken = false;
    for (int item : users) taken = taken || s.OBJECTTAKE_ARR[item] == 1;
    if (!taken)
      throw Damaged{"hit flag " + std::to_string(h) + " is set, but item " +
                    std::to_string(users.front()) + ", whose use sets it, was never taken"};
  }
  // An item with uses leaves the panel by one of them, or, holding things, once all are taken
  // out; only the state tables use up an item without uses.
  std::set<int> held(s.GME_ARRAY.begin(), s.GME_ARRAY.end());
  for (size_t i = 1; i < shape.uses.size(); ++i) {
    const ItemUses& uses = shape.uses[i];
    // Only items that were taken, have uses and are no longer in the panel go on to the test
    // below.
    if (uses.hits.empty() || !s.OBJECTTAKE_ARR[i] || held.count(static_cast<int>(i))) continue;
    bool used = false;
    for (int h : uses.hits) used = used || flagSet(s, {FlagRef::Kind::Hit, h});
    // Without this test an item that holds nothing would count as emptied, because emptied starts
    // true. An item with hits {2} and holds {6, 7} may be gone if hit flag 2 is set or if both 6
    // and 7 were taken.
    if (!uses.holds.empty()) {
      bool emptied = true;
      for (int item : uses.holds) emptied = emptied && flagSet(s, {FlagRef::Kind::Taken, item});
      used = used || emptied;
    }
    if (!used)
      throw Damaged{"item " + std::to_string(i) + " was taken and is gone, but was never used"};
  }
}

LevelState readRecord(const std::map<std::string, Json>& r, const RecordShape& shape) {
  std::set<std::string> expected(std::begin(kFixedKeys), std::end(kFixedKeys));
  expected.insert(shape.sameHitKey);
  // Checking for missing keys first means that no r.at below can throw for an absent key.
  for (const std::string& k : expected)
    if (!r.count(k)) throw Damaged{"the key " + inQuotes(k) + " is missing"};
  for (const auto& [k, v] : r)
    if (!expected.count(k)) throw Damaged{"the key " + inQuotes(k) + " does not belong to it"};

  LevelState s;
  // Fields that play writes but never changes.
  if (!r.at("SameCount").is_number() || r.at("SameCount").get<double>() != 0)
    throw Damaged{"\"SameCount\" must be 0, found " + quoted(r.at("SameCount"))};
  if (boolean(r.at(shape.sameHitKey), shape.sameHitKey))
    throw Damaged{inQuotes(shape.sameHitKey) + " must be false"};
  if (boolean(r.at("GME_FINKEY"), "GME_FINKEY")) throw Damaged{"\"GME_FINKEY\" must be false"};
  // Equal bounds: a record made for another number of items is refused.
  s.GME_TOTAL = integer(r.at("GME_TOTAL"), "GME_TOTAL", shape.GME_TOTAL, shape.GME_TOTAL);
  // Scene k is on frame k + 1, so 5 scenes allow frames 2 to 6. This also keeps the scene number
  // computed below at 1 or more, as FromOne_at needs.
  s.GME_FRAME = integer(r.at("GME_FRAME"), "GME_FRAME", 2, shape.scenes + 1);
  s.GME_TOPCOUNT = integer(r.at("GME_TOPCOUNT"), "GME_TOPCOUNT", 0, shape.completeCount);
  s.GME_ID = integer(r.at("GME_ID"), "GME_ID", 0, INT_MAX);
  s.GME_STARTED = boolean(r.at("GME_STARTED"), "GME_STARTED");
  s.GameComplete = boolean(r.at("GameComplete"), "GameComplete");
  s.Score = integer(r.at("Score"), "Score", 0, kScoreMax);
  // The countdown refills from the table as soon as it reaches 0, so 0 is never a resting value.
  s.TIMECNT = integer(r.at("TIMECNT"), "TIMECNT", 1, shape.TIMECNT);

  // Entry 1 is the placeholder of the start page's frame; scene rows follow.
  s.GME_BTNARR.assign(shape.scenes + 2, {0, 0, 0, 0, 0});
  // Rows are indexed by frame: with 5 scenes the list has 7 elements, "" at 0 and 1 and the scene
  // rows at 2 to 6.
  table(r.at("GME_BTNARR"), "GME_BTNARR", shape.scenes + 1, [&](const Json& row, size_t f) {
    if (f == 1) {
      if (!isPlaceholder(row)) throw Damaged{"\"GME_BTNARR\" entry 1 must be \"\""};
      return;
    }
    // The leading "" of a row lets column c equal the arrow's number, 1 to 4.
    table(row, "GME_BTNARR row " + std::to_string(f), 4, [&](const Json& e, size_t c) {
      s.GME_BTNARR[f][c] = flag(e, "GME_BTNARR row " + std::to_string(f));
    });
  });

  // Unlike the tables, this is a plain list without a leading "", and it may be empty.
  const Json& order = r.at("GME_ARRAY");
  if (!order.is_array() || order.size() > static_cast<size_t>(shape.GME_TOTAL))
    throw Damaged{"\"GME_ARRAY\" must be a list of at most " + std::to_string(shape.GME_TOTAL) +
                  " item numbers"};
  for (const Json& e : order) s.GME_ARRAY.push_back(integer(e, "GME_ARRAY", 1, shape.GME_TOTAL));

  int scene = s.GME_FRAME - 1;  // the scene shown on that frame
  // 0 means that no zoom view is open and fits any scene. A scene with the empty range 0 to -1
  // refuses every other value.
  if (s.GME_TOPCOUNT != 0 && static_cast<size_t>(scene) <= shape.zoomRanges.size()) {
    auto [first, last] = FromOne_at(shape.zoomRanges, scene);
    if (s.GME_TOPCOUNT < first || s.GME_TOPCOUNT > last)
      throw Damaged{"\"GME_TOPCOUNT\" " + std::to_string(s.GME_TOPCOUNT) +
                    " is no zoom spot of the scene on frame " + std::to_string(s.GME_FRAME)};
  }
  s.COMPLETE_ARR = flags(r.at("COMPLETE_ARR"), "COMPLETE_ARR", shape.completeCount);
  s.HIT_ID_ARR = flags(r.at("HIT_ID_ARR"), "HIT_ID_ARR", shape.hitCount);
  s.OBJECTTAKE_ARR.assign(shape.GME_TOTAL + 1, 0);
  // Each entry is itself a one-entry table: a taken item is stored as ["", 1].
  table(r.at("OBJECTTAKE_ARR"), "OBJECTTAKE_ARR", shape.GME_TOTAL, [&](const Json& e, size_t i) {
    table(e, "OBJECTTAKE_ARR entry " + std::to_string(i), 1,
          [&](const Json& f, size_t) { s.OBJECTTAKE_ARR[i] = flag(f, "OBJECTTAKE_ARR"); });
  });
  // Needs OBJECTTAKE_ARR already filled; the range check on GME_ARRAY above keeps each item a
  // valid index into it.
  std::set<int> held;
  for (int item : s.GME_ARRAY) {
    if (!held.insert(item).second)
      throw Damaged{"\"GME_ARRAY\" holds item " + std::to_string(item) + " twice"};
    if (s.OBJECTTAKE_ARR[item] != 1)
      throw Damaged{"\"GME_ARRAY\" holds item " + std::to_string(item) + ", which was never taken"};
  }
  // Play keeps a flag for each criterion of a spot, and never sets one.
  const size_t rows = shape.criteria.empty() ? 0 : shape.criteria.size() - 1;
  s.ZOOM_COMPLETE_ARR.assign(rows + 1, {});
  // In the state a row has no placeholder, so criterion j of the record goes to index j - 1, and
  // the writer puts the "" back.
  table(r.at("ZOOM_COMPLETE_ARR"), "ZOOM_COMPLETE_ARR", rows, [&](const Json& row, size_t n) {
    std::string key = "ZOOM_COMPLETE_ARR row " + std::to_string(n);
    table(row, key, shape.criteria[n].size(), [&](const Json& e, size_t) {
      if (flag(e, key) != 0) throw Damaged{inQuotes(key) + " must hold 0 only"};
      s.ZOOM_COMPLETE_ARR[n].push_back(0);
    });
  });
  // Comes last because it compares the flag lists and the panel with one another.
  checkPlayOrder(s, shape);
  return s;
}

}  // namespace

// Element 0 is replaced by "" whatever it holds: {0, 1, 0} becomes ["", 1, 0].
Json Table_json(const std::vector<int>& v) {
  Json out = Json::array({""});
  for (size_t i = 1; i < v.size(); ++i) out.push_back(v[i]);
  return out;
}

namespace {
using KeyValue = Json (*)(const LevelState&);

// The keys of the record with how each is written; the same-hit key is the level's own.
const std::pair<const char*, KeyValue> kKeys[] = {
    {"SameCount", [](const LevelState& s) { return Json(s.SameCount); }},
    {"SAME_HIT_ARR", [](const LevelState& s) { return Json(s.SAME_HIT_ARR); }},
    {"GME_TOPCOUNT", [](const LevelState& s) { return Json(s.GME_TOPCOUNT); }},
    {"GME_TOTAL", [](const LevelState& s) { return Json(s.GME_TOTAL); }},
    {"GME_FRAME", [](const LevelState& s) { return Json(s.GME_FRAME); }},
    {"GME_ID", [](const LevelState& s) { return Json(s.GME_ID); }},
    {"GME_BTNARR",
     [](const LevelState& s) {
       Json buttons = Json::array({""});
       for (size_t f = 1; f < s.GME_BTNARR.size(); ++f) {
         // Frame 1 shows no scene, and the reader insists on "" here rather than a row of zeros.
         if (f == 1) {
           buttons.push_back("");
           continue;
         }
         buttons.push_back(Json::array(
             {"", s.GME_BTNARR[f][1], s.GME_BTNARR[f][2], s.GME_BTNARR[f][3], s.GME_BTNARR[f][4]}));
       }
       return buttons;
     }},
    {"GME_ARRAY", [](const LevelState& s) { return Json(s.GME_ARRAY); }},
    {"COMPLETE_ARR", [](const LevelState& s) { return Table_json(s.COMPLETE_ARR); }},
    {"OBJECTTAKE_ARR",
     [](const LevelState& s) {
       Json taken = Json::array({""});
       // Json::array is spelled out because a bare pair starting with a string would be taken for
       // an object with one key.
       for (size_t i = 1; i < s.OBJECTTAKE_ARR.size(); ++i)
         taken.push_back(Json::array({"", s.OBJECTTAKE_ARR[i]}));
       return taken;
     }},
    {"HIT_ID_ARR", [](const LevelState& s) { return Table_json(s.HIT_ID_ARR); }},
    {"ZOOM_COMPLETE_ARR",
     [](const LevelState& s) {
       Json criteria = Json::array({""});
       for (size_t n = 1; n < s.ZOOM_COMPLETE_ARR.size(); ++n) {
         Json row = Json::array({""});
         for (int v : s.ZOOM_COMPLETE_ARR[n]) row.push_back(v);
         criteria.push_back(row);
       }
       return criteria;
     }},
    {"GME_STARTED", [](const LevelState& s) { return Json(s.GME_STARTED); }},
    {"GME_FINKEY", [](const LevelState& s) { return Json(s.GME_FINKEY); }},
    {"Score", [](const LevelState& s) { return Json(s.Score); }},
    {"TIMECNT", [](const LevelState& s) { return Json(s.TIMECNT); }},
    {"GameComplete", [](const LevelState& s) { return Json(s.GameComplete); }},
};
}  // namespace

// SAME_HIT_ARR in kKeys is only a marker: its value is stored under sameHitKey.
std::map<std::string, Json> SaveRecord_write(const LevelState& s, const std::string& sameHitKey) {
  std::map<std::string, Json> record;
  for (const auto& [key, value] : kKeys)
    record.emplace(std::string_view(key) == "SAME_HIT_ARR" ? sameHitKey : key, value(s));
  return record;
}

// Gives one value exactly as SaveRecord_write would store it, or nothing for a key outside the
// record.
std::optional<Json> SaveRecord_value(const LevelState& s, const std::string& key,
                                     const std::string& sameHitKey) {
  for (const auto& [name, value] : kKeys)
    if (std::string_view(name) == "SAME_HIT_ARR" ? key == sameHitKey : key == name) return value(s);
  return std::nullopt;
}

// The braces fill RecordShape by position, so its fields and this list must keep the same order.
RecordShape SaveRecord_shape(const LevelTables& t) {
  RecordShape shape{t.sameHitKey,
                    t.sceneCount(),
                    t.GME_TOTAL,
                    t.completeCount,
                    t.hitCount,
                    t.TIMECNT,
                    t.completeAtStart,
                    {},
                    {}};
  shape.criteria.assign(t.ZOOM_COMPLETE_ARR.begin(), t.ZOOM_COMPLETE_ARR.end());
  shape.uses.assign(t.OBJECT_PROC_ARR.size(), {});
  for (size_t i = 1; i < t.OBJECT_PROC_ARR.size(); ++i)
    for (const UseTarget& target : UseRule_decode(t.OBJECT_PROC_ARR[i]).targets)
      shape.uses[i].hits.push_back(target.hit);
  // Links each close-up's contents to the item that opens it. If close-up 2 belongs to item 5,
  // with kinds {0, 1, 0} and contents {7, 0, 9}, item 5 holds {7, 9}.
  for (size_t k = 1; k < t.GME_IN_WIN_ARR.size() && k < t.GME_IN_WIN_OBJ_ARR.size(); ++k) {
    const size_t item = static_cast<size_t>(t.GME_IN_WIN_ARR[k]);
    const CloseUpContents& c = t.GME_IN_WIN_OBJ_ARR[k];
    for (size_t j = 0; j < c.kinds.size() && j < c.contents.size(); ++j)
      if (c.kinds[j] == 0 && item < shape.uses.size())
        shape.uses[item].holds.push_back(c.contents[j]);
  }
  // Stored from index 0, so scene k is at k - 1, where the reader's FromOne_at looks.
  for (const SceneTable& scene : t.scenes) shape.zoomRanges.emplace_back(scene.first, scene.last);
  return shape;
}

// An empty result has two meanings, told apart by fault: left empty, the store holds no record;
// filled, the record was refused.
std::optional<LevelState> SaveRecord_read(LocalStore& store, const RecordShape& shape,
                                          std::string& fault) {
  fault.clear();
  int size = store.size();
  if (size == 0) return std::nullopt;
  std::map<std::string, Json> record = store.all();
  // If the store counts 17 values but hands over 15, the fault reads "2 of its 17 values cannot be
  // read", which says more than a missing key would.
  if (static_cast<int>(record.size()) != size) {
    fault = std::to_string(size - static_cast<int>(record.size())) + " of its " +
            std::to_string(size) + " values cannot be read";
    return std::nullopt;
  }
  try {
    return readRecord(record, shape);
  } catch (const Damaged& d) {
    fault = d.what;
    return std::nullopt;
  }
}

}  // namespace escape
