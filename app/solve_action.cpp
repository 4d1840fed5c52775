/*
 * Finds what can be done at a place in a room and carries it out through the Driver, as taps,
 * drags and restarts. Place_go brings the game to a place, Place_offer then lists the actions and
 * further places open from there, and Action_play goes to an action's place and performs it.
 * Place_offer and Action_do do not navigate, so the game must already stand at the place. Dead
 * ends inside the helpers are thrown as Stuck, which Place_go and Action_play turn into false.
 */
#include "app/solve_action.h"

#include <functional>
#include <regex>

#include "app/run_query.h"
#include "platform/stage.h"
#include "shell/main_class.h"

namespace escape::solve {

namespace {

constexpr const char* kLevel = "level.";

// Read from the live game at each call, so it changes as items are taken or used. Without a level
// controller, or when the field is no list, it is empty.
std::vector<int> inventory(Driver& d) {
  LevelController* c = d.session().app().shell().controller();
  std::optional<Json> v = c ? c->field("GME_ARRAY") : std::nullopt;
  return v && v->is_array() ? v->get<std::vector<int>>() : std::vector<int>{};
}

// Turns the Failure of a missing clip into null, for callers to whom absence is an ordinary
// answer.
ClipPtr clipAt(Driver& d, const std::string& path) {
  try {
    return run::Path_clip(d.session(), path);
  } catch (const run::Failure&) {
    return nullptr;
  }
}

// The path the scenarios use for a clip under the level clip: "level.Clip1.m9".
std::string levelPath(Driver& d, const Clip& c) {
  // The level clip's own full path and the dot after it are replaced by "level."; a clip outside
  // the level keeps its full path.
  std::string full = c.path(), level = clipAt(d, "level")->path() + ".";
  return full.starts_with(level) ? kLevel + full.substr(level.size()) : full;
}

std::string sceneClip(const Place& p) {
  return kLevel + std::string("Clip") + std::to_string(p.scene);
}

std::string spotClip(const Place& p) {
  return sceneClip(p) + ".m" + std::to_string(p.spot);
}

// The clip under which the place's controls lie.
std::string placeRoot(const Place& p) {
  // The item window wins over the spot, as a close-up lies in a window of its own and not under
  // the scene clip.
  if (p.closeUpItem) return std::string(kLevel) + "IN_WIN_PAN";
  return p.spot ? spotClip(p) : sceneClip(p);
}

// The panel scrolled until the icon of `item` shows (the panel's arrows, a page at a time).
void showIcon(Driver& d, int item) {
  std::string icon = std::string(kLevel) + "PAN_MC.CONT_MC.md" + std::to_string(item);
  for (const char* arrow : {"Up_Arr", "Down_Arr"})
    for (int i = 0; i < 10 && !d.shows(icon); ++i) {
      // Goes up first, then down, with at most 10 taps each way. A direction ends when its arrow
      // is hidden or when a tap leaves the content's whole-pixel y unchanged, which means the end
      // of the list.
      std::string path = std::string(kLevel) + "PAN_MC." + arrow;
      if (!d.shows(path)) break;
      int y = static_cast<int>(clipAt(d, std::string(kLevel) + "PAN_MC.CONT_MC")->y());
      d.tap(path);
      if (static_cast<int>(clipAt(d, std::string(kLevel) + "PAN_MC.CONT_MC")->y()) == y) break;
    }
  if (!d.shows(icon)) throw Stuck{"item " + std::to_string(item) + " not in the panel"};
}

// Every clip under `root` (itself included) for which `fn` holds, depth first.
void walk(const ClipPtr& root, const std::function<void(const ClipPtr&)>& fn) {
  // Parents come before their children. Returning early from fn skips only the rest of that one
  // call; the clip's children are still visited.
  fn(root);
  for (const ClipPtr& c : root->children()) walk(c, fn);
}

// Whether a control with a hand cursor is shown and a finger at its centre reaches it (the
// object hit there is the control or lies inside it).
bool takesInput(Stage& stage, const Clip& c) {
  if (!c.handCursor() || !c.visibleOnStage()) return false;
  Rect r = run::Clip_shownBox(c);
  if (r.empty()) return false;
  // Climbs from the object hit towards the root. If it never meets c, something else covers the
  // centre and a tap there would not reach the control.
  for (Clip* t = stage.hitTarget(r.x + r.w / 2, r.y + r.h / 2); t; t = t->parent())
    if (t == &c) return true;
  return false;
}

// The whole rest of the name must be digits: with prefix 'm', "m12" gives 12 while "m" and "m12a"
// are refused. n is written only on success.
bool numbered(const std::string& name, char prefix, int* n = nullptr) {
  static const std::regex digits("[0-9]+");
  if (name.size() < 2 || name[0] != prefix || !std::regex_match(name.substr(1), digits))
    return false;
  if (n) *n = std::stoi(name.substr(1));
  return true;
}

// The wheel or order puzzle of spot n in the level file, or null.
const Json* puzzle(const Driver& d, const char* section, int spot) {
  // Looks up scripts, section and spot in turn, with the spot number as a text key. The result
  // points into the room's data and is not a copy.
  auto scripts = d.room().data.find("scripts");
  if (scripts == d.room().data.end()) return nullptr;
  auto it = scripts->find(section);
  if (it == scripts->end()) return nullptr;
  auto p = it->find(std::to_string(spot));
  return p == it->end() ? nullptr : &*p;
}

// The path of the first clip named `name` under `root`, or "".
std::string findUnder(Driver& d, const std::string& root, const std::string& name) {
  ClipPtr r = clipAt(d, root);
  std::string found;
  if (r)
    walk(r, [&](const ClipPtr& c) {
      // The walk cannot be stopped, so found.empty() keeps the first match. Hidden clips of the
      // same name are passed over.
      if (found.empty() && c->name() == name && c->visibleOnStage()) found = levelPath(d, *c);
    });
  return found;
}

void enterWheels(Driver& d, const Action& a, const Json& w) {
  int wrap = w.at("wrap").get<int>();
  std::vector<int> answer = w.at("answer").get<std::vector<int>>();
  // Makes the first wheel wrong but still within 1 to wrap - 1: with wrap 10, 3 becomes 4 and 9
  // becomes 1. The result differs from the answer only when wrap is above 2.
  if (!a.right) answer[0] = answer[0] % (wrap - 1) + 1;
  std::string lines;
  for (size_t k = 0; k < answer.size(); ++k) {
    std::string wheel = findUnder(d, spotClip(a.place), "c" + std::to_string(k + 1));
    if (wheel.empty()) throw Stuck{"no wheel c" + std::to_string(k + 1)};
    // Counts from position 1, so an answer of 4 takes three clicks and an answer of 1 takes none.
    for (int i = 1; i < answer[k]; ++i) lines += "click " + wheel + "\n";
  }
  d.play(lines);
}

void enterOrder(Driver& d, const Action& a, const Json& o) {
  std::vector<int> answer = o.at("answer").get<std::vector<int>>();
  int buttons = o.at("buttons").get<int>();
  // Shifts the first press to the next button, wrapping round: with 4 buttons, 4 becomes 1. With a
  // single button it would stay right.
  if (!a.right) answer[0] = answer[0] % buttons + 1;
  for (size_t k = 0; k < answer.size(); ++k) {
    std::string button = findUnder(d, spotClip(a.place), "c" + std::to_string(answer[k]));
    if (button.empty()) throw Stuck{"no button c" + std::to_string(answer[k])};
    d.play("click " + button + "\n");
    // each press but the last waits for its glow, as a player waits for the buttons to answer
    if (k + 1 < answer.size()) d.rest();
  }
}

void closeView(Driver& d) {
  std::string window = std::string(kLevel) + "IN_WIN_PAN";
  // The item window is closed first, then up to two levels of opened spot, until GME_TOPCOUNT is
  // 0. If a button is not shown its step is passed over, so callers check for themselves where
  // they ended up.
  if (clipAt(d, window)->currentLabel() != "empty" && d.shows("level.CloseBtn"))
    d.play("click level.CloseBtn\n");
  for (int i = 0; i < 2 && d.field("GME_TOPCOUNT") != 0 && d.shows("level.DownBtn"); ++i)
    d.play("click level.DownBtn\n");
}

}  // namespace

// Kind and cut are stored as enum numbers, so reordering either enum changes the meaning of JSON
// already written. Action_fromJson reads the same keys and throws if one is missing.
Json Action_json(const Action& a) {
  return {{"scene", a.place.scene},
          {"spot", a.place.spot},
          {"closeUp", a.place.closeUpItem},
          {"taps", a.place.taps},
          {"kind", static_cast<int>(a.kind)},
          {"path", a.path},
          {"item", a.item},
          {"right", a.right},
          {"cut", static_cast<int>(a.cut)},
          {"eventUs", a.eventUs}};
}

Action Action_fromJson(const Json& j) {
  Action a;
  a.place.scene = j.at("scene");
  a.place.spot = j.at("spot");
  a.place.closeUpItem = j.at("closeUp");
  a.place.taps = j.at("taps").get<std::vector<std::string>>();
  a.kind = static_cast<Action::Kind>(j.at("kind").get<int>());
  a.path = j.at("path");
  a.item = j.at("item");
  a.right = j.at("right");
  a.cut = static_cast<Cut>(j.at("cut").get<int>());
  a.eventUs = j.at("eventUs");
  return a;
}

std::string Action_describe(const Action& a) {
  std::vector<std::string> parts{"In scene " + std::to_string(a.place.scene)};
  if (a.place.spot) parts.push_back("open spot " + std::to_string(a.place.spot));
  if (a.place.closeUpItem)
    parts.push_back("open the close-up of item " + std::to_string(a.place.closeUpItem));
  for (const std::string& t : a.place.taps) parts.push_back("tap " + t.substr(t.rfind('.') + 1));
  std::string control = a.path.substr(a.path.rfind('.') + 1);
  switch (a.kind) {
    case Action::Kind::Look:
      if (!a.place.spot && !a.place.closeUpItem) parts.push_back("look around");
      break;
    case Action::Kind::Tap:
      // Keeps what lies between "obj" and the underscore: "obj12_3" reads as item 12. Without an
      // underscore the rest of the name is used.
      parts.push_back(control.starts_with("obj")
                          ? "take item " + control.substr(3, control.find('_') - 3)
                          : "tap " + control);
      break;
    case Action::Kind::Drop:
      parts.push_back("drop item " + std::to_string(a.item) + " on it");
      break;
    case Action::Kind::Wheels:
      parts.push_back(a.right ? "set its wheels to the code" : "set its wheels to a wrong code");
      break;
    case Action::Kind::Order:
      parts.push_back(a.right ? "press its buttons in the right order"
                              : "press its buttons in a wrong order");
      break;
    case Action::Kind::HomeContinue:
      parts.push_back("leave with Home and continue");
      break;
    case Action::Kind::RelaunchContinue:
      parts.push_back("let the app be closed, start it again and continue");
      break;
  }
  // Indexed by the value of Cut, so the order here must follow the enum; the first entry stands
  // for no cut and is not printed.
  static const char* const kCutWords[] = {
      "", "then close the view at once", "then close the view at once and let the app be closed",
      "then leave with Home at once", "then let the app be closed at once"};
  if (a.cut != Cut::None)
    parts.push_back(kCutWords[static_cast<int>(a.cut)] + std::string(" (within ") +
                    std::to_string(a.eventUs / 1000) + " ms)");
  std::string line;
  for (const std::string& p : parts) line += (line.empty() ? "" : ", ") + p;
  return line + ".";
}

bool Place_go(Driver& d, const Place& p) {
  try {
    closeView(d);
    d.rest();
    // GME_FRAME is one more than the scene number: at 4 the game shows scene 3. The loop makes at
    // most one step per scene, so an arrow that changes nothing cannot keep it running; the test
    // after it decides whether the scene was reached.
    for (int i = 0; i < d.room().tables.sceneCount() && d.field("GME_FRAME") - 1 != p.scene; ++i) {
      bool right = d.field("GME_FRAME") - 1 < p.scene;
      std::string arrow = right ? "level.RightBtn" : "level.LeftBtn";
      if (!d.shows(arrow)) return false;
      d.tap(arrow);
    }
    if (d.field("GME_FRAME") - 1 != p.scene) return false;
    if (p.spot) {
      if (!d.shows(spotClip(p))) return false;
      d.tap(spotClip(p));
      // While a spot is open GME_TOPCOUNT holds its number, so another value means the tap opened
      // nothing or something else. The place's further taps make sense only after this.
      if (d.field("GME_TOPCOUNT") != p.spot) return false;
      for (const std::string& t : p.taps) d.tap(t);
    }
    if (p.closeUpItem) {
      showIcon(d, p.closeUpItem);
      d.tap(std::string(kLevel) + "PAN_MC.CONT_MC.md" + std::to_string(p.closeUpItem));
      // The window's label is "empty" while it shows no item, so this catches a tap on the icon
      // that opened nothing.
      if (clipAt(d, placeRoot(p))->currentLabel() == "empty") return false;
    }
    return true;
  } catch (const Stuck&) {
    return false;
  }
}

Offer Place_offer(Driver& d, const Place& p) {
  Offer offer;
  ClipPtr root = clipAt(d, placeRoot(p));
  if (!root) return offer;
  Stage& stage = d.session().app().stage();
  // Scenes count from 1, the table from 0.
  const SceneTable& scene = d.room().tables.scenes[p.scene - 1];
  bool wheels = p.spot && puzzle(d, "wheels", p.spot),
       order = p.spot && puzzle(d, "orders", p.spot);
  bool puzzleShows = false;
  std::vector<std::string> targets;
  walk(root, [&](const ClipPtr& c) {
    // Drop targets are collected before the input test, since they need no hand cursor; a shown
    // parent and some area on the stage are enough.
    if (c->name() == "hitMc" && c->parent() && c->parent()->visibleOnStage() &&
        !c->stageBounds().empty())
      targets.push_back(levelPath(d, *c));
    if (c == root || !takesInput(stage, *c)) return;
    int n = 0;
    // In the scene itself, a direct child whose number lies in the scene's range is a spot to
    // open, not a control to tap. With a range of 5 to 9, "m7" becomes a place and "m12" stays a
    // tap.
    if (!p.spot && !p.closeUpItem && c->parent() == root.get() && numbered(c->name(), 'm', &n) &&
        n >= scene.first && n <= scene.last) {
      offer.places.push_back(Place{p.scene, n, 0, {}});
      return;
    }
    if ((wheels || order) && numbered(c->name(), 'c')) {
      // The single wheels or buttons are not offered as taps. They are replaced by two whole
      // entries below, one right and one wrong.
      puzzleShows = true;
      return;
    }
    Action a;
    a.place = p;
    a.kind = Action::Kind::Tap;
    a.path = levelPath(d, *c);
    offer.actions.push_back(a);
  });
  // Each target is paired with each item held: 2 targets and 3 items give 6 drops, whether or not
  // the item fits.
  for (const std::string& t : targets)
    for (int item : inventory(d)) {
      Action a;
      a.place = p, a.kind = Action::Kind::Drop, a.path = t, a.item = item;
      offer.actions.push_back(a);
    }
  if (puzzleShows)
    for (bool right : {true, false}) {
      Action a;
      a.place = p, a.kind = wheels ? Action::Kind::Wheels : Action::Kind::Order, a.right = right;
      offer.actions.push_back(a);
    }
  // Leaving and restarting are offered once per opened spot, not again for each state that its
  // taps lead to.
  if (p.spot && p.taps.empty())
    for (Action::Kind k : {Action::Kind::HomeContinue, Action::Kind::RelaunchContinue}) {
      Action a;
      a.place = p, a.kind = k;
      offer.actions.push_back(a);
    }
  // The close-ups open from the panel, in the first scene.
  if (!p.spot && !p.closeUpItem && p.scene == 1) {
    // Only items that are both held and listed as having a close-up become places.
    const std::vector<int>& opens = d.room().tables.GME_IN_WIN_ARR;
    for (int item : inventory(d))
      if (std::find(opens.begin(), opens.end(), item) != opens.end())
        offer.places.push_back(Place{1, 0, item, {}});
  }
  return offer;
}

// Sums up the place's state in one string for comparison: each clip's name, ":" if visible or "!"
// if hidden, and its frame, as in "m3:1 c1!2 ". It is empty when the place's clip does not exist.
std::string Place_look(Driver& d, const Place& p) {
  std::string look;
  if (ClipPtr root = clipAt(d, placeRoot(p)))
    walk(root, [&](const ClipPtr& c) {
      look += c->name() + (c->visible() ? ":" : "!") + std::to_string(c->currentFrame()) + " ";
    });
  return look;
}

// Performs the action and then either waits for the game to come to rest or interrupts it just
// ahead of an expected event. Stuck passes through to the caller.
void Action_do(Driver& d, const Action& a, std::vector<Pending>* pending) {
  switch (a.kind) {
    case Action::Kind::Look:
      break;
    case Action::Kind::Tap:
      d.play("click " + a.path + "\n");
      break;
    case Action::Kind::Drop: {
      // The icon has to be scrolled into view before the drag, which starts from it.
      showIcon(d, a.item);
      d.play("drag level.PAN_MC.CONT_MC.md" + std::to_string(a.item) + " " + a.path + "\n");
      break;
    }
    case Action::Kind::Wheels:
      // Needs a puzzle entry for the spot in the level file; Place_offer offers this kind only
      // where there is one.
      enterWheels(d, a, *puzzle(d, "wheels", a.place.spot));
      break;
    case Action::Kind::Order:
      enterOrder(d, a, *puzzle(d, "orders", a.place.spot));
      break;
    case Action::Kind::HomeContinue:
      d.homeContinue();
      break;
    case Action::Kind::RelaunchContinue:
      d.relaunchContinue();
      break;
  }
  // Taken right after the input and before any waiting, as both the pending times and eventUs
  // count from this moment.
  int64_t end = d.nowUs();
  if (a.cut == Cut::None) {
    d.rest(pending);
    // Turns clock times into delays from the end of the action, the form in which eventUs is used
    // below.
    if (pending)
      for (Pending& p : *pending) p.at -= end;
    return;
  }
  // The cut comes before the pending event, with time for its taps.
  int taps = a.cut == Cut::Relaunch ? 0 : 2;
  // Two frames are held back for the taps of closing or leaving; a plain relaunch needs none. With
  // eventUs 500000 and frames of 20000, the target is 460000 after the end.
  d.advanceBefore(end + a.eventUs - taps * d.frameUs());
  switch (a.cut) {
    case Cut::Close:
      closeView(d);
      break;
    case Cut::CloseRelaunch:
      closeView(d);
      d.relaunchContinue();
      break;
    case Cut::HomeYes:
      d.homeContinue();
      break;
    case Cut::Relaunch:
      d.relaunchContinue();
      break;
    case Cut::None:
      break;
  }
  d.rest();
}

// False means the place was not reached or the action got stuck halfway, so the game may be left
// in between. Only a completed action is followed by settle.
bool Action_play(Driver& d, const Action& a) {
  if (!Place_go(d, a.place)) return false;
  try {
    Action_do(d, a, nullptr);
  } catch (const Stuck&) {
    return false;
  }
  d.settle();
  return true;
}

}  // namespace escape::solve
