// The state tables of a level as data: what the loader makes of the "scripts" section of a
// level file (see FORMAT.md) and what the runner executes.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/store.h"

namespace escape {

/// A condition on the flags: every listed hit flag is 1, or the item is taken.
struct Condition {
  enum class Kind { Flags, ItemTaken } kind = Kind::Flags;
  std::vector<int> numbers;
};

enum class Verb {
  Rest,
  GoTo,  // with a condition: a guard that ends the row when it holds
  Play,
  Lock,
  Unlock,
  Set,
  Spawn,
  ArmClick,
  If,
  SubView,
  EndSubView,
  AutoClose,
  Wheels,
  Order,
  UseUp,
  ShowIcon,
  ShowArrow,
  ReopenSpot,
  Bind,
  ToScene,
  Escape,
  AdSequence,
  FinalPage,
  Call,
};

struct Step {
  Verb verb = Verb::Rest;
  std::optional<Condition> condition;  // GoTo guard, If
  bool when = true;                    // If: the condition must hold (true) or not (false)
  std::string name;                    // label, child, function or click-action name
  std::vector<int> numbers;            // flags, items, delay and guard, frame and column
  std::vector<Step> then;              // ArmClick action, If body
  std::string text;                    // as written, for messages
};

/// Whose clip a table drives; how the runner finds that clip when a script runs.
struct Holder {
  enum class Kind { Spot, View, SceneView, SubClip, CloseUp } kind = Kind::Spot;
  int number = 0;       // spot n or close-up k
  std::string subClip;  // "door", "statue"
};

struct Row {
  std::string label;  // "a<k>"
  int index = 0;      // k
  bool rest = false;  // kind rest (else run)
  std::vector<Step> steps;
  std::string wayOut;
  std::string name;  // Z_12_CLIP_SUB_FUN_3, IN_WIN_1_FUN_2, ...
};

struct Table {
  Holder holder;
  std::vector<Row> rows;
};

/// One clause of a scene-view rule.
struct SceneClause {
  std::optional<Condition> condition;  // none for the else clause
  std::optional<std::string> show;     // the label for m<n>_2; none leaves it
  std::vector<int> hide;
  std::vector<Step> then;
};

struct ZoomScripts {
  std::vector<SceneClause> sceneView;
  Table view;
  std::map<std::string, Table> subClips;
};

struct WheelSet {
  int wheels = 0, wrap = 0, clue = 0, useUp = 0;
  std::vector<int> answer;  // entries for wheels 1..K
};

struct OrderPuzzle {
  enum class Variant { Glow, Mark, Rotating } variant = Variant::Glow;
  int buttons = 0, clue = 0, result = 0, useUp = 0;
  double delay = 300;
  std::vector<int> answer;  // steps 1..L
  std::string glowEnd;
};

struct LevelFunction {
  enum class Kind { Tool, Combination } kind = Kind::Tool;
  // tool: the item, its target flags and the used-up flag
  int tool = 0, usedUp = 0;
  std::vector<int> targets;
  // combination: result flag, condition flags, the spot reopened and its new scene-view label
  int result = 0, spot = 0;
  std::vector<int> conditions;
  std::string show;
};

struct LevelScripts {
  std::map<int, ZoomScripts> zooms;
  std::map<int, Table> clips;  // events and scene targets, bound alike
  std::map<int, Table> closeUps;
  std::map<int, WheelSet> wheels;
  std::map<int, OrderPuzzle> orders;
  std::map<std::string, LevelFunction> functions;
};

/// Reads the "scripts" section; throws LevelDataError naming the file, table, label and step.
LevelScripts LevelScripts_load(const Json& scripts, const std::string& file);

/// Parses the steps of one "On arrival" text; throws std::invalid_argument naming the bad step.
std::vector<Step> Steps_parse(const std::string& text);
/// Parses a condition ("flag 7", "flags 31, 34 and 28", "item 3 taken"); throws
/// std::invalid_argument.
Condition Condition_parse(const std::string& text);

}  // namespace escape
