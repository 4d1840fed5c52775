// Loading the "scripts" section of a level file into tables, widgets and level functions.
#include "engine/interpreter/script_data.h"

#include <cctype>
#include <set>
#include <stdexcept>

#include "engine/level_file_check.h"

namespace escape {
namespace {

using level_file::isLabel;
using level_file::onlyKeys;
using level_file::Where;

// A whole number: 1 or more when required, 0 (or absent) allowed when optional.
int wholeNumber(const Json& o, const char* key, const Where& at, bool required = true) {
  if (!o.contains(key)) {
    if (required) at.fail(std::string("\"") + key + "\" is missing");
    return 0;
  }
  const Json& v = o[key];
  long long least = required ? 1 : 0;
  // The type is tested first, because get would throw an error of its own on a text. The range is
  // compared as long long, so 5000000000 is refused before the conversion to int could cut it
  // down.
  if (!v.is_number_integer() || v.get<long long>() < least || v.get<long long>() > 100000)
    at.fail(std::string("\"") + key + "\" must be a whole number of " + std::to_string(least) +
            " or more");
  return v.get<int>();
}

std::vector<int> numberList(const Json& o, const char* key, const Where& at) {
  // The key must be there, but an empty list passes; a caller that needs entries checks that
  // itself.
  if (!o.contains(key) || !o[key].is_array())
    at.fail(std::string("\"") + key + "\" must be a list");
  std::vector<int> out;
  for (const Json& v : o[key]) {
    if (!v.is_number_integer() || v.get<long long>() < 1 || v.get<long long>() > 100000)
      at.fail(std::string("\"") + key + "\" must hold whole numbers of 1 or more");
    out.push_back(v.get<int>());
  }
  return out;
}

std::string text(const Json& o, const char* key, const Where& at) {
  if (!o.contains(key) || !o[key].is_string())
    at.fail(std::string("\"") + key + "\" must be a text");
  return o[key].get<std::string>();
}

// Accepts "1" to "9999". A leading zero is refused, so "7" and "07" cannot both stand for number
// 7, and four digits is also the longest number that the runner's field queries match.
int numberKey(const std::string& key, const Where& at) {
  if (key.empty() || key.size() > 4 || key[0] == '0') at.fail("\"" + key + "\" is not a number");
  for (char c : key)
    if (!std::isdigit(static_cast<unsigned char>(c))) at.fail("\"" + key + "\" is not a number");
  return std::stoi(key);
}

Condition parseCondition(const std::string& text, const Where& at) {
  try {
    return Condition_parse(text);
  } catch (const std::invalid_argument& e) {
    // Reports the parser's error together with its place in the level file. Since fail does not
    // return, no value is needed after it.
    at.fail(e.what());
  }
}

// What a table may use, so that a verb outside its place is a load error, not a silent no-op.
struct TableRules {
  bool widgets = false;  // wheels and order (zoom view tables)
  int number = 0;        // the spot n of the widgets
  // The stem for naming click actions; empty where no click may be armed, which checkSteps tests.
  std::string clickPrefix;
};

// Reads the sections one after another into the LevelScripts it was given. Each entry is checked
// in full before it is stored, and the Where passed along grows with each `/`, so an error names
// the exact entry, row or step.
class Loader {
 public:
  Loader(const std::string& file, LevelScripts& out) : file_(file), out_(out) {}

  void load(const Json& scripts) {
    onlyKeys(scripts, {"zooms", "events", "targets", "closeUps", "wheels", "orders", "functions"},
             file_ / "scripts");
    // The order of the sections matters. Functions, wheels and orders come first because the
    // tables read after them have their steps checked against what is already in out_; with zooms
    // first, a valid `call` or puzzle step would be refused.
    section(scripts, "functions", [&](const std::string& k, const Json& v) { function(k, v); });
    section(scripts, "wheels", [&](const std::string& k, const Json& v) {
      wheelSet(numberKey(k, file_ / "wheels"), v);
    });
    section(scripts, "orders",
            [&](const std::string& k, const Json& v) { order(numberKey(k, file_ / "orders"), v); });
    section(scripts, "zooms",
            [&](const std::string& k, const Json& v) { zoom(numberKey(k, file_ / "zooms"), v); });
    // Both kinds end up in out_.clips, where the runner no longer tells them apart; the kind only
    // serves the error texts.
    for (const char* kind : {"events", "targets"}) {
      section(scripts, kind, [&](const std::string& k, const Json& v) {
        clip(numberKey(k, file_ / kind), v, kind);
      });
    }
    section(scripts, "closeUps", [&](const std::string& k, const Json& v) {
      closeUp(numberKey(k, file_ / "closeUps"), v);
    });
    // A puzzle is armed by the view of the zoom spot with its number.
    auto usedByZoom = [&](const char* kind, const auto& instances) {
      for (const auto& entry : instances)
        if (!out_.zooms.count(entry.first))
          (file_ / (kind + (" " + std::to_string(entry.first))))
              .fail("no zoom " + std::to_string(entry.first) + " uses it");
    };
    // Has to wait until the zooms are loaded. Wheel set 4, for example, needs a zoom 4, since the
    // puzzle steps of a view look up their puzzle by the zoom's own number.
    usedByZoom("wheels", out_.wheels);
    usedByZoom("orders", out_.orders);
  }

 private:
  template <class Fn>
  void section(const Json& scripts, const char* key, Fn fn) {
    // An absent section counts as an empty one.
    if (!scripts.contains(key)) return;
    const Json& s = scripts[key];
    if (!s.is_object()) (file_ / key).fail("must be an object");
    for (const auto& [k, v] : s.items()) fn(k, v);
  }

  void function(const std::string& name, const Json& v) {
    Where at = file_ / ("function " + name);
    LevelFunction f;
    // A value that is not an object is given the kind "", so it ends in the error about "kind"
    // below.
    std::string kind = v.is_object() ? text(v, "kind", at) : "";
    if (kind == "tool") {
      onlyKeys(v, {"kind", "tool", "targets", "usedUp"}, at);
      f.kind = LevelFunction::Kind::Tool;
      f.tool = wholeNumber(v, "tool", at);
      f.targets = numberList(v, "targets", at);
      f.usedUp = wholeNumber(v, "usedUp", at);
    } else if (kind == "combination") {
      onlyKeys(v, {"kind", "result", "conditions", "spot", "show"}, at);
      f.kind = LevelFunction::Kind::Combination;
      f.result = wholeNumber(v, "result", at);
      f.conditions = numberList(v, "conditions", at);
      f.spot = wholeNumber(v, "spot", at);
      f.show = text(v, "show", at);
    } else {
      at.fail("\"kind\" must be \"tool\" or \"combination\"");
    }
    out_.functions[name] = std::move(f);
  }

  void wheelSet(int n, const Json& v) {
    Where at = file_ / ("wheels " + std::to_string(n));
    onlyKeys(v, {"wheels", "wrap", "answer", "clue", "useUp"}, at);
    WheelSet w;
    w.wheels = wholeNumber(v, "wheels", at);
    w.wrap = wholeNumber(v, "wrap", at);
    w.clue = wholeNumber(v, "clue", at);
    w.useUp = wholeNumber(v, "useUp", at, false);
    w.answer = numberList(v, "answer", at);
    // The wrap frame itself is not a value: with a wrap of 10 the answers run from 1 to 9. Zero is
    // already ruled out by numberList, and a wrap of 1 would leave no value at all.
    if (w.wrap < 2) at.fail("\"wrap\" must be 2 or more");
    if (static_cast<int>(w.answer.size()) != w.wheels)
      at.fail("\"answer\" must have one entry per wheel");
    for (int a : w.answer)
      if (a >= w.wrap)
        at.fail("answer " + std::to_string(a) + " is not a value below the wrap frame");
    out_.wheels[n] = std::move(w);
  }

  void order(int n, const Json& v) {
    Where at = file_ / ("orders " + std::to_string(n));
    onlyKeys(v, {"variant", "buttons", "answer", "clue", "result", "delay", "glowEnd", "useUp"},
             at);
    OrderPuzzle o;
    std::string variant = text(v, "variant", at);
    if (variant == "glow") {
      o.variant = OrderPuzzle::Variant::Glow;
    } else if (variant == "mark") {
      o.variant = OrderPuzzle::Variant::Mark;
    } else if (variant == "rotating") {
      o.variant = OrderPuzzle::Variant::Rotating;
      // The default for this variant, set before "delay" is read below so that a delay given in
      // the file replaces it.
      o.delay = 700;
    } else {
      at.fail("\"variant\" must be \"glow\", \"mark\" or \"rotating\"");
    }
    o.buttons = wholeNumber(v, "buttons", at);
    o.clue = wholeNumber(v, "clue", at);
    // Zero means none for both the result flag and the item used up; orderClicked tests each
    // before acting on it.
    o.result = wholeNumber(v, "result", at, false);
    o.useUp = wholeNumber(v, "useUp", at, false);
    if (v.contains("delay")) o.delay = wholeNumber(v, "delay", at);
    o.answer = numberList(v, "answer", at);
    // orderClicked raises the click count before comparing it with the answer's length, so an
    // answer of length 0 could never be matched.
    if (o.answer.empty()) at.fail("\"answer\" must not be empty");
    // With 4 buttons the entries may be 1 to 4. A button may occur more than once, as in 2, 2, 1,
    // because each click is compared with the entry at its own position.
    for (int a : o.answer)
      if (a > o.buttons) at.fail("answer " + std::to_string(a) + " names no button");
    // A marked button starts no glow, so only the other variants need the name that glowEnded
    // traces.
    if (o.variant != OrderPuzzle::Variant::Mark) o.glowEnd = text(v, "glowEnd", at);
    out_.orders[n] = std::move(o);
  }

  void zoom(int n, const Json& v) {
    Where at = file_ / ("zoom " + std::to_string(n));
    onlyKeys(v, {"scene", "sceneView", "view", "subClips"}, at);
    scene(v, at);
    claim(n, at);
    ZoomScripts z;
    std::string spot = "Z_" + std::to_string(n) + "_CLIP";
    // Sub-clips are read before the scene view, whose bind steps are checked against the tables
    // collected here.
    if (v.contains("subClips")) {
      if (!v["subClips"].is_object()) (at / "subClips").fail("must be an object");
      for (const auto& [name, rows] : v["subClips"].items()) {
        if (name != "door" && name != "statue")
          (at / "subClips").fail("\"" + name + "\": a sub-clip is \"door\" or \"statue\"");
        Holder h{Holder::Kind::SubClip, n, name};
        // For zoom 3 and "door", the row a2 is named Z_3_CLIP_door_FUN_2 and the first click
        // Z_3_CLIP_door_CLICK.
        z.subClips[name] = table(rows, h, at / ("sub-clip " + name), spot + "_" + name + "_FUN_",
                                 {false, n, spot + "_" + name + "_CLICK"});
      }
    }
    if (!v.contains("view")) at.fail("\"view\" is missing");
    // The one table that may arm wheels or an order puzzle. Its rows are named with _SUB_FUN_,
    // which keeps them apart from the rows of an event or target.
    z.view = table(v["view"], {Holder::Kind::View, n, ""}, at / "view", spot + "_SUB_FUN_",
                   {true, n, spot + "_CLICK"});
    if (v.contains("sceneView")) z.sceneView = clauses(v["sceneView"], n, z, at / "sceneView");
    out_.zooms[n] = std::move(z);
  }

  void clip(int n, const Json& v, const std::string& kind) {
    // Drops the plural "s" for the error texts: "events" and 5 give "event 5".
    Where at = file_ / (kind.substr(0, kind.size() - 1) + " " + std::to_string(n));
    onlyKeys(v, {"scene", "rows"}, at);
    scene(v, at);
    claim(n, at);
    if (!v.contains("rows")) at.fail("\"rows\" is missing");
    std::string spot = "Z_" + std::to_string(n) + "_CLIP";
    out_.clips[n] = table(v["rows"], {Holder::Kind::Spot, n, ""}, at, spot + "_FUN_",
                          {false, n, spot + "_CLICK"});
  }

  void closeUp(int k, const Json& v) {
    Where at = file_ / ("close-up " + std::to_string(k));
    onlyKeys(v, {"item", "rows"}, at);
    // Checked for its form only; the value is not kept.
    wholeNumber(v, "item", at, false);
    if (!v.contains("rows")) at.fail("\"rows\" is missing");
    std::string ks = std::to_string(k);
    // Close-up numbers are not claimed as spots are, so a close-up 3 and a spot 3 can exist side
    // by side.
    out_.closeUps[k] =
        table(v["rows"], {Holder::Kind::CloseUp, k, ""}, at, "IN_WIN_" + ks + "_FUN_",
              {false, k, "Z_IN_WIN_CLIP_in_" + ks + "_CLICK"});
  }

  void scene(const Json& v, const Where& at) {
    // The label may be left out. It is checked here but not stored.
    if (v.contains("scene") && !(v["scene"].is_string() && isLabel(v["scene"].get<std::string>())))
      at.fail("\"scene\" must be a scene label such as \"a2\"");
  }

  void claim(int n, const Where& at) {
    // The runner finds the scripts of a spot by number alone, looking in zooms and then in clips.
    // An event 5 next to a target 5 would overwrite its table, and next to a zoom 5 it would never
    // be reached, so the second claim is an error.
    if (!spots_.insert(n).second)
      at.fail("spot " + std::to_string(n) + " has another table already");
  }

  std::vector<SceneClause> clauses(const Json& list, int n, const ZoomScripts& z, const Where& at) {
    if (!list.is_array()) at.fail("must be a list of clauses");
    std::vector<SceneClause> out;
    for (size_t i = 0; i < list.size(); ++i) {
      const Json& c = list[i];
      Where cat = at / ("clause " + std::to_string(i + 1));
      onlyKeys(c, {"if", "show", "else", "hide", "then"}, cat);
      SceneClause clause;
      // Equal answers mean that the clause has both keys or neither.
      if (c.contains("if") == c.contains("else"))
        cat.fail("a clause has either \"if\" or \"else\"");
      if (c.contains("else")) {
        // spotArrived stops at the first clause that applies and "else" has no condition, so a
        // clause after it would never be reached.
        if (i + 1 != list.size()) cat.fail("\"else\" must be the last clause");
        if (c.contains("show")) cat.fail("an \"else\" clause names its label in \"else\"");
        // An "else" of null shows no label: the clip is left as it is, while "hide" and "then"
        // still take effect.
        if (!c["else"].is_null()) clause.show = text(c, "else", cat);
      } else {
        clause.condition = parseCondition(text(c, "if", cat), cat);
        clause.show = text(c, "show", cat);
      }
      if (c.contains("hide")) clause.hide = numberList(c, "hide", cat);
      if (c.contains("then")) {
        clause.then = steps(text(c, "then", cat), cat / "then");
        // Passing the zoom allows bind steps and switches off the label check, as a clause has no
        // rows to go to. The rules given here refuse puzzles and click arming.
        checkSteps(clause.then, {}, {false, n, ""}, &z, cat / "then");
      }
      out.push_back(std::move(clause));
    }
    return out;
  }

  std::vector<Step> steps(const std::string& t, const Where& at) {
    try {
      return Steps_parse(t);
    } catch (const std::invalid_argument& e) {
      at.fail(e.what());
    }
  }

  Table table(const Json& rows, Holder holder, const Where& at, const std::string& rowPrefix,
              const TableRules& rules) {
    // An empty list is refused, so every loaded table has at least one row.
    if (!rows.is_array() || rows.empty()) at.fail("must be a non-empty list of rows");
    Table t{std::move(holder), {}};
    std::set<std::string> labels;
    for (const Json& r : rows) {
      if (!r.is_array() || r.size() < 3 || r.size() > 4)
        at.fail("a row is [label, kind, on arrival, way out]");
      // The cells are tested before any is read, so that a wrong type is reported with its place
      // in the file.
      for (const Json& cell : r)
        if (!cell.is_string()) at.fail("the cells of a row are texts");
      Row row;
      row.label = r[0].get<std::string>();
      Where rat = at / ("row \"" + row.label + "\"");
      if (!isLabel(row.label)) rat.fail("the label must be a<k>");
      if (!labels.insert(row.label).second) rat.fail("the label is given twice");
      // Skips the "a", so "a12" gives 12; isLabel has already vouched for the form.
      row.index = std::stoi(row.label.substr(1));
      std::string kind = r[1].get<std::string>();
      if (kind != "rest" && kind != "run") rat.fail("the kind must be \"rest\" or \"run\"");
      row.rest = kind == "rest";
      row.steps = steps(r[2].get<std::string>(), rat);
      if (r.size() == 4) row.wayOut = r[3].get<std::string>();
      row.name = rowPrefix + std::to_string(row.index);
      checkKind(row, rat);
      t.rows.push_back(std::move(row));
    }
    int clicks = 0;
    // A second pass, because a step may go to a label further down: a row a1 with "-> a4" can be
    // checked only once all labels are known. The click count runs on across the rows, so no two
    // arms of a table share a name.
    for (Row& row : t.rows) {
      Where rat = at / ("row \"" + row.label + "\"");
      checkSteps(row.steps, labels, rules, nullptr, rat);
      nameClicks(row.steps, rules.clickPrefix, clicks);
    }
    return t;
  }

  // A rest row stops its clip; a run row lets it play on.
  static void checkKind(const Row& row, const Where& at) {
    bool stops = false, rests = false;
    for (const Step& s : row.steps) {
      bool r = s.verb == Verb::Rest || s.verb == Verb::AdSequence || s.verb == Verb::FinalPage;
      rests = rests || r;
      // Only a go-to without a condition counts as stopping, since a guarded one may not hold.
      // Steps nested in a `then` are not looked at, so the stopping step must stand in the row
      // itself.
      stops = stops || r || (s.verb == Verb::GoTo && !s.condition);
    }
    if (row.rest && !stops)
      at.fail("a rest row must stop its clip (rest, -> a<k>, ad sequence, final page)");
    if (!row.rest && rests) at.fail("a run row must not rest");
  }

  // Checks labels, instances and names that the steps refer to.
  void checkSteps(const std::vector<Step>& list, const std::set<std::string>& labels,
                  const TableRules& rules, const ZoomScripts* zoom, const Where& at) {
    for (const Step& s : list) {
      Where sat = at / ("step \"" + s.text + "\"");
      // The zoom pointer doubles as the mark of a scene-view clause: it is null for the steps of a
      // table.
      bool inTable = zoom == nullptr;
      if ((s.verb == Verb::GoTo || s.verb == Verb::Play) && inTable && !labels.count(s.name))
        sat.fail("\"" + s.name + "\" is not a label of this table");
      if (s.verb == Verb::ToScene && !isLabel(s.name))
        sat.fail("\"" + s.name + "\" is not a scene label");
      if (s.verb == Verb::Wheels || s.verb == Verb::Order) {
        if (!rules.widgets) sat.fail("only a zoom view table arms a puzzle");
        bool has = s.verb == Verb::Wheels ? out_.wheels.count(rules.number) != 0
                                          : out_.orders.count(rules.number) != 0;
        if (!has)
          sat.fail(std::string("no ") + (s.verb == Verb::Wheels ? "wheel set" : "order puzzle") +
                   " " + std::to_string(rules.number) + " in \"" +
                   (s.verb == Verb::Wheels ? "wheels" : "orders") + "\"");
      }
      if (s.verb == Verb::Bind) {
        // This check also guards the next one, which reads through the pointer.
        if (!zoom) sat.fail("a sub-clip is bound from a scene-view clause");
        if (!zoom->subClips.count(s.name))
          sat.fail("no sub-clip table \"" + s.name + "\" in \"subClips\"");
      }
      if (s.verb == Verb::Call && !out_.functions.count(s.name))
        sat.fail("no level function \"" + s.name + "\" in \"functions\"");
      if (s.verb == Verb::ArmClick && rules.clickPrefix.empty())
        sat.fail("a scene-view clause has no clickmc to arm");
      // The first number of an auto-close is its time, not an id, so it may be 0; its second is
      // the guard flag and must be 1 or more like the rest.
      for (size_t i = 0; i < s.numbers.size(); ++i)
        if (s.numbers[i] < 1 && !(s.verb == Verb::AutoClose && i == 0))
          sat.fail("numbers of flags, items and spots start at 1");
      // Nested steps are held to the same rules. They get `at` rather than `sat`, so an error
      // names the inner step directly under its row or clause.
      checkSteps(s.then, labels, rules, zoom, at);
    }
  }

  // The first arm of a table is <prefix>, the next <prefix>1, <prefix>2, ...
  static void nameClicks(std::vector<Step>& list, const std::string& prefix, int& count) {
    for (Step& s : list) {
      if (s.verb == Verb::ArmClick) {
        // An outer arm takes its number before the arms nested in its own `then`. With the prefix
        // Z_3_CLICK the names run Z_3_CLICK, Z_3_CLICK1, Z_3_CLICK2.
        s.name = prefix + (count == 0 ? "" : std::to_string(count));
        ++count;
      }
      nameClicks(s.then, prefix, count);
    }
  }

  Where file_;
  LevelScripts& out_;
  // The numbers taken so far by zooms, events and targets together; needed only while loading.
  std::set<int> spots_;
};

}  // namespace

LevelScripts LevelScripts_load(const Json& scripts, const std::string& file) {
  LevelScripts out;
  // A failed check leaves by an exception, so a caller never receives a half-filled result.
  Loader(file, out).load(scripts);
  return out;
}

}  // namespace escape
