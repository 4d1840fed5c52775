// Loading the top-level keys and the "tables" section of a level file. Every check names the
// file, the table and the row, so a wrong entry is found without reading the loader.
#include "engine/level_tables.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/level_file_check.h"
#include "engine/use_rule.h"
#include "platform/excerpt.h"
#include "platform/json_limits.h"

namespace escape {
namespace {

using level_file::inQuotes;
using level_file::isLabel;
using level_file::onlyKeys;
using level_file::Where;

// Tests for the key before `o[key]`, because indexing a const Json with an absent key is undefined
// behaviour in the JSON library. A value that is not an object contains no keys, so it is reported
// as a missing key too. The result refers into `o`, which must outlive it.
const Json& member(const Json& o, const char* key, const Where& at) {
  if (!o.contains(key)) at.fail(inQuotes(key) + " is missing");
  return o[key];
}

// Compares as `long long` before narrowing to int, so 4294967297 is refused rather than wrapped to
// 1. Both bounds are inclusive; 3.0, "3" and true are refused because the value must be stored as
// an integer.
int whole(const Json& v, int lo, int hi, const Where& at, const std::string& what) {
  if (!v.is_number_integer() || v.get<long long>() < lo || v.get<long long>() > hi)
    at.fail(what + " must be a whole number from " + std::to_string(lo) + " to " +
            std::to_string(hi) + ", found " + v.dump());
  return v.get<int>();
}

int wholeKey(const Json& o, const char* key, int lo, int hi, const Where& at) {
  return whole(member(o, key, at), lo, hi, at, inQuotes(key));
}

// Keeps the file's order and any duplicates, and accepts an empty list; callers that need a
// certain length test it themselves.
std::vector<int> wholeList(const Json& v, int lo, int hi, const Where& at,
                           const std::string& what) {
  if (!v.is_array()) at.fail(what + " must be a list");
  std::vector<int> out;
  for (const Json& e : v) out.push_back(whole(e, lo, hi, at, "every entry of " + what));
  return out;
}

// An empty text is refused with the same message as a value of another type, so callers always get
// at least one character.
std::string text(const Json& o, const char* key, const Where& at) {
  const Json& v = member(o, key, at);
  if (!v.is_string() || v.get<std::string>().empty()) at.fail(inQuotes(key) + " must be a text");
  return v.get<std::string>();
}

// A table keyed by the numbers first..last, each present once: the entries in number order.
std::vector<std::pair<int, const Json*>> numbered(const Json& table, int first, int last,
                                                  const Where& at, const std::string& what) {
  // A `last` below `first` means an open-ended table: the number of rows then sets the end, and an
  // empty table is accepted. The pointers in the result refer into `table`, so it must outlive
  // them.
  if (!table.is_object()) at.fail("must be an object keyed by " + what);
  std::vector<std::pair<int, const Json*>> rows;
  std::set<int> seen;
  for (const auto& [key, value] : table.items()) {
    // Four digits at most keep `std::stoi` in range. Refusing a leading 0 gives each number one
    // spelling, so "1" and "01" cannot both fill the same row.
    bool digits = !key.empty() && key.size() <= 4 && key[0] != '0';
    for (char c : key) digits = digits && std::isdigit(static_cast<unsigned char>(c));
    if (!digits) at.fail("key " + inQuotes(key) + " is not a " + what);
    int n = std::stoi(key);
    if (n < first || (last >= first && n > last))
      at.fail(what + " " + key + " is outside " + std::to_string(first) + ".." +
              (last >= first ? std::to_string(last) : std::string("")));
    seen.insert(n);
    rows.emplace_back(n, &value);
  }
  // For an open-ended table the row count exposes gaps: keys "1", "2" and "4" with `first` 1 give
  // an end of 3, and 3 is then reported missing.
  int end = last >= first ? last : first + static_cast<int>(rows.size()) - 1;
  for (int n = first; n <= end; ++n)
    if (!seen.count(n)) at.fail(what + " " + std::to_string(n) + " is missing");
  // Callers append the rows in sequence and later index them by number, but an object's keys need
  // not come in number order: as text, "10" sorts before "2".
  std::sort(rows.begin(), rows.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  return rows;
}

// Needs the counts of `t` to be loaded, since they bound the number: `hitCount` for "hit",
// `GME_TOTAL` for "taken".
FlagRef flagRef(const Json& v, const LevelTables& t, const Where& at) {
  if (!v.is_string()) at.fail("a reference must be a text like \"hit 2\" or \"taken 9\"");
  std::istringstream in(v.get<std::string>());
  std::string kind, rest;
  long long n = 0;
  // The second extraction must fail, which refuses trailing text: "hit 2x" reads 2 and then finds
  // "x". "hit2" is refused as well, because the whole word goes into `kind` and no number follows.
  if (!(in >> kind >> n) || (in >> rest) || (kind != "hit" && kind != "taken"))
    at.fail("reference " + v.dump() + " is not \"hit H\" or \"taken I\"");
  FlagRef ref{kind == "hit" ? FlagRef::Kind::Hit : FlagRef::Kind::Taken, static_cast<int>(n)};
  int hi = ref.kind == FlagRef::Kind::Hit ? t.hitCount : t.GME_TOTAL;
  // Tests the wide `n`, not the already narrowed number in `ref`, so an oversized value cannot
  // slip through as a small one.
  if (n < 1 || n > hi)
    at.fail("reference " + v.dump() + " names a flag outside 1.." + std::to_string(hi));
  return ref;
}

void loadCounts(const Json& c, LevelTables& t, const Where& at) {
  onlyKeys(c, {"GME_TOTAL", "HIT_ID_ARR", "COMPLETE_ARR", "completeAtStart", "TIMECNT"}, at);
  t.GME_TOTAL = wholeKey(c, "GME_TOTAL", 1, 999, at);
  t.hitCount = wholeKey(c, "HIT_ID_ARR", 1, 9999, at);
  t.completeCount = wholeKey(c, "COMPLETE_ARR", 1, 9999, at);
  t.TIMECNT = wholeKey(c, "TIMECNT", 1, 1000000, at);
  // Must follow `completeCount`, which is the upper bound of its entries.
  if (c.contains("completeAtStart"))
    t.completeAtStart =
        wholeList(c["completeAtStart"], 1, t.completeCount, at, inQuotes("completeAtStart"));
}

void loadScenes(const Json& s, LevelTables& t, const Where& at) {
  if (!s.is_object() || s.empty()) at.fail("must be an object of scenes \"a1\", \"a2\", ...");
  // The size alone proves the labels gapless: with "a1" and "a3" the count is 2, so "a2" is
  // reported missing. A stray key such as "b1" raises the count and makes the last expected label
  // missing in the same way.
  int count = static_cast<int>(s.size());
  for (int k = 1; k <= count; ++k) {
    std::string label = "a" + std::to_string(k);
    Where row = at / ("scene " + inQuotes(label));
    if (!s.contains(label)) row.fail("is missing (scenes are \"a1\" to \"a<S>\" without gaps)");
    const Json& sc = s[label];
    onlyKeys(sc, {"zoom", "spawn", "shots"}, row);
    SceneTable scene;
    if (sc.contains("zoom")) {
      std::vector<int> range = wholeList(sc["zoom"], 1, t.completeCount, row, inQuotes("zoom"));
      // Both ends belong to the range, so a scene with the single spot 3 writes [3, 3].
      if (range.size() != 2 || range[0] > range[1])
        row.fail("\"zoom\" must be [first, last] with first <= last");
      scene.first = range[0];
      scene.last = range[1];
    }
    if (sc.contains("spawn"))
      scene.spawn = wholeList(sc["spawn"], 1, t.GME_TOTAL, row, inQuotes("spawn"));
    if (sc.contains("shots")) scene.shots = wholeList(sc["shots"], 1, 9999, row, inQuotes("shots"));
    t.scenes.push_back(std::move(scene));
  }
}

// Scene k is on frame k + 1, so three scenes need rows for frames 2 to 4. The rows are appended
// without a placeholder, which puts frame 2 first, at scene 1. `GME_BTNARR` is filled first
// because the label rows are checked against it.
void loadArrows(const Json& buttons, const Json& labels, LevelTables& t, const Where& at) {
  int last = t.sceneCount() + 1;
  for (const auto& [frame, row] : numbered(buttons, 2, last, at / "GME_BTNARR", "frame")) {
    Where w = at / "GME_BTNARR" / ("frame " + std::to_string(frame));
    std::vector<int> r = wholeList(*row, 0, 1, w, "the row");
    if (r.size() != 4) w.fail("the row must hold 4 entries: right, left, up, down");
    t.GME_BTNARR.push_back({r[0], r[1], r[2], r[3]});
  }
  for (const auto& [frame, row] : numbered(labels, 2, last, at / "GME_LBLARR", "frame")) {
    Where w = at / "GME_LBLARR" / ("frame " + std::to_string(frame));
    if (!row->is_array() || row->size() != 4)
      w.fail("the row must hold 4 entries: right, left, up, down");
    std::array<std::string, 4> targets;
    for (int c = 0; c < 4; ++c) {
      const Json& e = (*row)[c];
      // A 0 leaves the target as an empty text, which stands for "leads nowhere" in the check
      // below.
      if (e.is_number_integer() && e.get<long long>() == 0) continue;
      // `isLabel` has to come before the conversion: it guarantees one to five digits after the
      // "a", so `std::stoi` neither throws nor overflows. "a12" gives 12, which must not exceed
      // the number of scenes.
      if (!e.is_string() || !isLabel(e.get<std::string>()) ||
          std::stoi(e.get<std::string>().substr(1)) > t.sceneCount())
        w.fail("entry " + std::to_string(c + 1) + " must be 0 or a scene label, found " + e.dump());
      targets[c] = e.get<std::string>();
    }
    const std::array<int, 4>& shown = FromOne_at(t.GME_BTNARR, frame - 1);  // scene frame - 1
    // Only right and left are checked, as these two take their scene from `GME_LBLARR`; a down
    // arrow may be shown with a 0 here.
    for (int c = 0; c < 2; ++c)
      if (shown[c] == 1 && targets[c].empty())
        w.fail(std::string(c ? "the left" : "the right") +
               " arrow is shown by GME_BTNARR but leads nowhere");
    t.GME_LBLARR.push_back(targets);
  }
}

void loadCriteria(const Json& c, LevelTables& t, const Where& at) {
  // Entry 0 is a placeholder, so the criteria of spot n are at index n.
  t.ZOOM_COMPLETE_ARR.assign(1, {});
  for (const auto& [n, row] : numbered(c, 1, 0, at, "spot")) {
    Where w = at / ("row " + std::to_string(n));
    if (!row->is_array()) w.fail("must be a list of references like [\"hit 2\", \"taken 9\"]");
    std::vector<FlagRef> refs;
    for (const Json& r : *row) refs.push_back(flagRef(r, t, w));
    t.ZOOM_COMPLETE_ARR.push_back(std::move(refs));
  }
  // Subtracts the placeholder. With 5 rows, a scene whose zoom range is [4, 6] fails here, since
  // spot 6 would have no criteria.
  int rows = static_cast<int>(t.ZOOM_COMPLETE_ARR.size()) - 1;
  for (int k = 1; k <= t.sceneCount(); ++k)
    if (FromOne_at(t.scenes, k).last > rows)
      at.fail("the zoom range of scene \"a" + std::to_string(k) + "\" reaches spot " +
              std::to_string(FromOne_at(t.scenes, k).last) + ", beyond the last row " +
              std::to_string(rows));
}

bool inZoomRange(const LevelTables& t, int spot) {
  for (const SceneTable& s : t.scenes)
    if (spot >= s.first && spot <= s.last) return true;
  return false;
}

// No return is needed after the last line, because `Where::fail` is declared noreturn and always
// throws.
UseForm formOf(const std::string& use, const Where& at) {
  if (use == "zoom") return UseForm::ZoomView;
  if (use == "scene") return UseForm::Scene;
  if (use == "closeUp") return UseForm::CloseUp;
  if (use == "none") return UseForm::None;
  at.fail("\"use\" must be \"zoom\", \"scene\", \"closeUp\" or \"none\"");
}

// Checks one item's rule and turns it into the record form that `UseRule_record` builds. The hit
// count, the scenes and the close-ups must already be loaded, as the targets are checked against
// them.
Json useRule(const Json& r, const LevelTables& t, const Where& at) {
  if (!r.is_object()) at.fail("must be an object with \"use\"");
  UseForm form = formOf(text(r, "use", at), at);
  if (form == UseForm::None) {
    // A "none" rule that still carries "targets" is refused as having an unknown key.
    onlyKeys(r, {"use"}, at);
    return UseRule_record(UseForm::None, {});
  }
  onlyKeys(r, {"use", "targets"}, at);
  const Json& list = member(r, "targets", at);
  if (!list.is_array() || list.empty()) at.fail("\"targets\" must be a list of one or more");
  std::vector<UseTarget> targets;
  for (size_t j = 0; j < list.size(); ++j) {
    Where w = at / ("target " + std::to_string(j + 1));
    const Json& e = list[j];
    UseTarget target;
    // The place has its own key in each form, so a "spot" in a close-up rule is reported as
    // unknown instead of being read as a close-up number.
    const char* place = form == UseForm::CloseUp ? "closeUp" : "spot";
    if (form == UseForm::Scene)
      onlyKeys(e, {"hit", "spot", "frame", "label"}, w);
    else
      onlyKeys(e, {"hit", place, "label"}, w);
    target.hit = wholeKey(e, "hit", 1, t.hitCount, w);
    target.label = text(e, "label", w);
    if (!isLabel(target.label)) w.fail("\"label\" must be a label \"a<k>\"");
    // A zoom target must lie in some scene's zoom range, while a scene target's spot is held only
    // to 1..9999 and is paired with a frame from 2 to the scene count plus 1.
    switch (form) {
      case UseForm::ZoomView:
        target.place = wholeKey(e, "spot", 1, 9999, w);
        if (!inZoomRange(t, target.place))
          w.fail("spot " + std::to_string(target.place) + " lies in no scene's zoom range");
        break;
      case UseForm::Scene:
        target.place = wholeKey(e, "spot", 1, 9999, w);
        target.frame = wholeKey(e, "frame", 2, t.sceneCount() + 1, w);
        break;
      // Only the close-up form gets here, since "none" has returned above.
      default:
        target.place = wholeKey(e, "closeUp", 1, t.closeUpCount(), w);
        break;
    }
    targets.push_back(std::move(target));
  }
  return UseRule_record(form, targets);
}

void loadUseRules(const Json& rules, LevelTables& t, const Where& at) {
  // Index 0 is a placeholder, so item i's rule is at i. The closed range demands a row for each
  // item; one without a use needs an explicit "none".
  t.OBJECT_PROC_ARR.assign(1, "");
  for (const auto& [item, r] : numbered(rules, 1, t.GME_TOTAL, at, "item"))
    t.OBJECT_PROC_ARR.push_back(useRule(*r, t, at / ("item " + std::to_string(item))));
}

void loadCloseUps(const Json& items, const Json& contents, LevelTables& t, const Where& at) {
  // Both tables start with a placeholder, so close-up k is at index k in each. The items are
  // loaded first because their count bounds the contents table.
  t.GME_IN_WIN_ARR.assign(1, 0);
  t.GME_IN_WIN_OBJ_ARR.assign(1, {});
  auto rows = numbered(items, 1, 0, at / "GME_IN_WIN_ARR", "close-up");
  for (const auto& [k, item] : rows)
    t.GME_IN_WIN_ARR.push_back(whole(*item, 1, t.GME_TOTAL, at / "GME_IN_WIN_ARR",
                                     "the item of close-up " + std::to_string(k)));
  for (const auto& [k, c] :
       numbered(contents, 1, t.closeUpCount(), at / "GME_IN_WIN_OBJ_ARR", "close-up")) {
    Where w = at / "GME_IN_WIN_OBJ_ARR" / ("close-up " + std::to_string(k));
    if (!c->is_array() || c->size() != 2) w.fail("must be a pair [kinds, contents]");
    CloseUpContents cc;
    cc.kinds = wholeList((*c)[0], 0, 1, w, "the kinds");
    cc.contents = wholeList((*c)[1], 0, t.GME_TOTAL, w, "the contents");
    if (cc.kinds.size() != cc.contents.size())
      w.fail("the kinds and the contents must be lists of equal length");
    // Exactly one of the two facts at a position may carry an item: kinds [0, 1] with contents [5,
    // 0] pass, while [0, 1] with [0, 0] fail at position 0. Positions in the message count from 0.
    for (size_t p = 0; p < cc.kinds.size(); ++p)
      if ((cc.kinds[p] == 0) != (cc.contents[p] != 0))
        w.fail("position " + std::to_string(p) + ": kind 0 holds an item number, kind 1 holds 0");
    t.GME_IN_WIN_OBJ_ARR.push_back(std::move(cc));
  }
  // Catches contents given without any close-ups: a `last` of 0 makes `numbered` treat the table
  // as open-ended, so its rows get through the loop above.
  if (static_cast<int>(t.GME_IN_WIN_OBJ_ARR.size()) - 1 != t.closeUpCount())
    at.fail("GME_IN_WIN_OBJ_ARR must have one entry per close-up of GME_IN_WIN_ARR");
}

}  // namespace

// Throws only when the file cannot be opened. An empty file gives an empty text, which
// `LevelFile_parse` then refuses.
std::string LevelFile_text(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw LevelDataError(path + ": cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  return std::move(text).str();
}

// Measures the nesting on the raw text, before any tree is built from it. Errors of the JSON
// library become LevelDataError, so callers handle a single type that names the file.
Json LevelFile_parse(const std::string& text, const std::string& path) {
  if (!Json_depthWithin(text))
    throw LevelDataError(path + ": lists and objects nest more than " +
                         std::to_string(kJsonMaxDepth) + " deep");
  try {
    return Json::parse(text);
  } catch (const Json::exception& e) {  // not JSON, or a number out of range (1e400)
    throw LevelDataError(path + ": not JSON: " + e.what());
  }
}

// Stops at the first problem by throwing, so a partly filled `LevelTables` is never returned.
// "scripts" is accepted as a key but not read here.
LevelTables LevelTables_load(const Json& level, const std::string& file) {
  Where at(file);
  onlyKeys(level, {"level", "store", "sameHitKey", "tables", "scripts"}, at);
  LevelTables t;
  t.file = file;
  t.level = wholeKey(level, "level", 1, 99, at);
  t.store = text(level, "store", at);
  // Each room keeps its record in a store of its own: another's would overwrite that room's save.
  if (t.store != "battle" + std::to_string(t.level))
    at.fail("\"store\" must be \"battle" + std::to_string(t.level) + "\", the store of level " +
            std::to_string(t.level) + ", found \"" + Text_excerpt(t.store) + "\"");
  t.sameHitKey = text(level, "sameHitKey", at);
  const Json& tables = member(level, "tables", at);
  Where tab = at / "tables";
  onlyKeys(tables,
           {"counts", "scenes", "GME_BTNARR", "GME_LBLARR", "ZOOM_COMPLETE_ARR", "OBJECT_PROC_ARR",
            "GME_IN_WIN_ARR", "GME_IN_WIN_OBJ_ARR"},
           tab);
  // The order matters, as each step checks against earlier ones: scenes need the counts, arrows
  // the scenes, criteria the flag counts and zoom ranges, and use rules all of these plus the
  // close-ups.
  loadCounts(member(tables, "counts", tab), t, tab / "counts");
  loadScenes(member(tables, "scenes", tab), t, tab / "scenes");
  loadArrows(member(tables, "GME_BTNARR", tab), member(tables, "GME_LBLARR", tab), t, tab);
  loadCriteria(member(tables, "ZOOM_COMPLETE_ARR", tab), t, tab / "ZOOM_COMPLETE_ARR");
  // Both close-up tables are optional, and an absent one counts as empty. `value` returns
  // temporaries that live until the call ends, which covers the row pointers used inside
  // `loadCloseUps`.
  loadCloseUps(tables.value("GME_IN_WIN_ARR", Json::object()),
               tables.value("GME_IN_WIN_OBJ_ARR", Json::object()), t, tab);
  loadUseRules(member(tables, "OBJECT_PROC_ARR", tab), t, tab / "OBJECT_PROC_ARR");
  return t;
}

}  // namespace escape
