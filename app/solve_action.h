// What a player can do in a room, as the solver tries it: macro actions that fold the walk to a
// place (a scene, a zoom spot's view, an item's close-up) into one step, then one thing done
// there (a tap, a drop, a wheel lock or order puzzle entered), optionally cut short before a
// pending event by closing the view, Home or a relaunch. Each is played through the Driver as
// scenario lines, found on the stage as it stands, so the same action is replayed the same way.
#pragma once

#include <string>
#include <vector>

#include "app/solve_drive.h"

namespace escape::solve {

/// Where an action happens: scene k, with spot n's view open (and the taps that lead into its
/// sub-view), or with the close-up of an item open.
struct Place {
  int scene = 1;
  int spot = 0;
  int closeUpItem = 0;
  std::vector<std::string> taps;  // paths tapped after opening, to reach a sub-view
  bool operator==(const Place&) const = default;
};

/// How an action's pending animation is cut short, just before one of its pending events.
enum class Cut { None, Close, CloseRelaunch, HomeYes, Relaunch };

struct Action {
  enum class Kind { Look, Tap, Drop, Wheels, Order, HomeContinue, RelaunchContinue };
  Place place;
  Kind kind = Kind::Look;
  std::string path;   // Tap: the control; Drop: the drop area
  int item = 0;       // Drop: the item
  bool right = true;  // Wheels, Order: the answer, or one wrong entry
  Cut cut = Cut::None;
  int64_t eventUs = 0;  // with a cut: when the pending event falls, after the last input
};

/// The action as JSON and back (the explorer's workers hand them over so).
Json Action_json(const Action& a);
Action Action_fromJson(const Json& j);

/// One line a player understands: "Scene 2, spot 14: drop item 3 on it".
std::string Action_describe(const Action& a);

/// Walks from wherever the app stands to `place`; false when the way is not there now.
bool Place_go(Driver& d, const Place& place);

/// What can be done at `place` as the stage shows it now (Driver at the place, at rest): taps
/// on the controls that take input, drops of each panel item on each drop area, the wheel and
/// order puzzles from the room's tables; and, in a scene, the spots and close-ups to go to.
struct Offer {
  std::vector<Action> actions;
  std::vector<Place> places;
};
Offer Place_offer(Driver& d, const Place& place);

/// What the place shows now: the frame of every clip under it, for telling whether a tap changed
/// the view.
std::string Place_look(Driver& d, const Place& place);

/// Does `a` at its place (the Driver already there) and lets it rest; the events left pending
/// go into `pending`, timed from the last input. Throws Stuck when the stage does not take it.
void Action_do(Driver& d, const Action& a, std::vector<Pending>* pending);

/// The whole action: walk, do, cut (when it has one), let it rest and settle. False when the
/// place or the action is not there now.
bool Action_play(Driver& d, const Action& a);

}  // namespace escape::solve
