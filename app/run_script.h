// Scenario files of `escape run`: one command a line, read into steps before anything plays,
// so a line that cannot be read stops the run before the app starts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services.h"

namespace escape::run {

enum class QueryKind {
  Label,
  Frame,
  Exists,
  Visible,
  Playing,
  X,
  Y,
  Rotation,
  Box,  // [x, y, w, h] of what the stage shows of the clip
  Text,
  Input,
  Shell,      // shell.FIELD
  Level,      // level.FIELD[i]...
  StoreSize,  // store NAME size
  StoreKey,   // store NAME KEY
  Browser,
  Sounds,
  Exited,
  Ads
};

struct Query {
  QueryKind kind = QueryKind::Input;
  std::string path;        // clip path, field name or store name
  std::string key;         // store key
  std::vector<int> index;  // list indices after a field name
  std::string text;        // as written, for messages and `print`
};

enum class Op { Eq, Ne, Lt, Le, Gt, Ge };

struct Condition {
  Query query;
  Op op = Op::Eq;
  Json value;
  std::string text;  // "QUERY OP VALUE" as written
};

enum class CommandKind {
  Wait,
  Until,
  Click,
  Press,
  Move,
  Release,
  Tap,
  Drag,
  Key,
  Background,
  Foreground,
  Network,
  Relaunch,
  Expect,
  Print,
  Screenshot
};

struct Step {
  int line = 0;
  CommandKind kind = CommandKind::Wait;
  std::string text;          // the command as written, for messages
  double ms = 0;             // wait MS, until ... within MS
  double x = 0, y = 0;       // press, move, release, tap
  std::string path, toPath;  // click, drag; the file of screenshot
  DeviceKey key = DeviceKey::Back;
  bool on = true;       // network
  Condition condition;  // until, expect
  Query query;          // print
};

/// How long `until` waits when the line does not say.
inline constexpr double kUntilDefaultMs = 10000;
/// The longest time a `wait` or an `until ... within` may name: one day of game time.
inline constexpr long kMaxWaitMs = 86400000;

/// A line that could not be read.
struct ParseError {
  int line = 0;
  std::string message;
};

/// One line: a step, nothing (blank or comment), or a ParseError naming what is wrong.
struct ParsedLine {
  std::optional<Step> step;
  std::optional<ParseError> error;
};

/// Reads one line (numbered `line` in messages).
ParsedLine Scenario_parseLine(std::string_view text, int line);

struct Scenario {
  std::vector<Step> steps;
  std::optional<ParseError> error;  // the first line that could not be read
};

/// Reads a whole scenario; stops at the first line that cannot be read.
Scenario Scenario_parse(std::string_view text);

}  // namespace escape::run
