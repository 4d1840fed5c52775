/*
 * Turns scenario text into steps and gives up at the first line it cannot read. Scenario_parse
 * cuts the text into lines, Scenario_parseLine drops blank lines and comments, and step picks the
 * command by its first word, then takes the arguments in order from a Words cursor. `until` and
 * `expect` go through condition, which reads its left side with the same query function as
 * `print`. The helpers report trouble by throwing Bad with a finished message, and it leaves here
 * as a ParseError with the line number.
 */
#include "app/run_script.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>

#include "platform/json_limits.h"

namespace escape::run {

namespace {

// A failure to read the line; caught once in Scenario_parseLine.
struct Bad {
  std::string message;
};

// The result is a view into the caller's text, so it must not outlive it. The casts matter:
// isspace is undefined for a negative char, which UTF-8 bytes can be.
std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Whitespace-separated words of a line, with the rest of the line on demand (values hold spaces).
class Words {
 public:
  // rest_ is kept trimmed at both ends here and in next, so an empty rest_ means that no word is
  // left, not just no text.
  explicit Words(std::string_view s) : rest_(trim(s)) {}
  bool done() const { return rest_.empty(); }
  std::string_view rest() const { return rest_; }
  /// The next word; `what` names it in the message when the line has ended.
  std::string next(const char* what) {
    if (rest_.empty()) throw Bad{std::string("missing ") + what};
    size_t end = 0;
    while (end < rest_.size() && !std::isspace(static_cast<unsigned char>(rest_[end]))) ++end;
    std::string word(rest_.substr(0, end));
    rest_ = trim(rest_.substr(end));
    return word;
  }
  // Refuses leftover words, so that "background now" is an error instead of a command with an
  // ignored tail.
  void end(const std::string& after) const {
    if (!rest_.empty()) throw Bad{"unexpected '" + std::string(rest_) + "' after " + after};
  }

 private:
  std::string_view rest_;
};

bool isDigit(char c) {
  return std::isdigit(static_cast<unsigned char>(c));
}

// A decimal number as people write it: "12", "-3", "0.5".
double number(const std::string& word, const char* what) {
  // The integer digits start after an optional minus sign; whole marks that place so that "-"
  // alone is seen to have no digits.
  size_t i = word.starts_with("-") ? 1 : 0, whole = i;
  while (i < word.size() && isDigit(word[i])) ++i;
  // At least one digit and at most 15 before the point: any whole number of that length is exact
  // in a double.
  bool ok = i > whole && i - whole <= 15;
  if (ok && i < word.size() && word[i] == '.') {
    size_t fraction = ++i;
    while (i < word.size() && isDigit(word[i])) ++i;
    // A point needs digits on both sides, so "0.5" passes while "5." and ".5" do not. Exponents
    // fail the end-of-word test below.
    ok = i > fraction;
  }
  if (!ok || i != word.size())
    throw Bad{std::string(what) + " must be a number, found '" + word + "'"};
  return std::strtod(word.c_str(), nullptr);
}

double milliseconds(const std::string& word) {
  double v = number(word, "the time in milliseconds");
  if (v < 0) throw Bad{"the time in milliseconds must not be negative, found '" + word + "'"};
  if (v > kMaxWaitMs)
    throw Bad{"the time in milliseconds must be at most " + std::to_string(kMaxWaitMs) +
              " (one day), found '" + word + "'"};
  return v;
}

bool isNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Instance names joined by dots: "level.Clip1.m6".
std::string clipPath(const std::string& word) {
  // Empty names are refused wherever they could arise: at the front, at the end, or between two
  // dots as in "level..Clip1".
  bool ok = !word.empty() && word.front() != '.' && word.back() != '.' &&
            word.find("..") == std::string::npos;
  for (char c : word) ok = ok && (isNameChar(c) || c == '.');
  if (!ok) throw Bad{"'" + word + "' is not a clip path (instance names joined by dots)"};
  return word;
}

// "NAME", "NAME[3]", "NAME[3][1]" after "shell." or "level.".
void fieldWithIndex(const std::string& word, size_t from, Query& q) {
  // With "level.GRID[3][1]" and from = 6, the path becomes "GRID" and the loop below appends 3,
  // then 1, each turn starting just behind the last bracket.
  size_t i = from;
  while (i < word.size() && isNameChar(word[i])) ++i;
  q.path = word.substr(from, i - from);
  if (q.path.empty()) throw Bad{"'" + word + "' names no field"};
  while (i < word.size()) {
    size_t close = word.find(']', i);
    // The third test catches "[]", whose closing bracket comes right after the opening one. Text
    // after a bracket that does not open a new index, as in "A[1]b", fails the first.
    if (word[i] != '[' || close == std::string::npos || close == i + 1)
      throw Bad{"'" + word + "': an index is written [n]"};
    std::string digits = word.substr(i + 1, close - i - 1);
    for (char c : digits)
      if (!std::isdigit(static_cast<unsigned char>(c)))
        throw Bad{"'" + word + "': an index must be a whole number, found '" + digits + "'"};
    // Nine digits, at most 999999999, fit an int, so std::stoi below cannot throw out_of_range.
    if (digits.size() > 9) throw Bad{"'" + word + "': index " + digits + " is too large"};
    q.index.push_back(std::stoi(digits));
    i = close + 1;
  }
}

const std::map<std::string, QueryKind>& clipQueries() {
  static const std::map<std::string, QueryKind> m{{"label", QueryKind::Label},
                                                  {"frame", QueryKind::Frame},
                                                  {"exists", QueryKind::Exists},
                                                  {"visible", QueryKind::Visible},
                                                  {"playing", QueryKind::Playing},
                                                  {"x", QueryKind::X},
                                                  {"y", QueryKind::Y},
                                                  {"rotation", QueryKind::Rotation},
                                                  {"text", QueryKind::Text},
                                                  {"box", QueryKind::Box}};
  return m;
}

const std::map<std::string, QueryKind>& plainQueries() {
  static const std::map<std::string, QueryKind> m{{"input", QueryKind::Input},
                                                  {"browser", QueryKind::Browser},
                                                  {"sounds", QueryKind::Sounds},
                                                  {"exited", QueryKind::Exited},
                                                  {"ads", QueryKind::Ads}};
  return m;
}

// Takes just the words that belong to the query and leaves the rest in w: condition goes on to
// read the operator there, while for `print` step insists that nothing is left.
Query query(Words& w) {
  std::string_view start = w.rest();
  Query q;
  std::string head = w.next("query");
  if (auto it = clipQueries().find(head); it != clipQueries().end()) {
    q.kind = it->second;
    q.path = clipPath(w.next("clip path"));
  } else if (auto p = plainQueries().find(head); p != plainQueries().end()) {
    q.kind = p->second;
  } else if (head == "store") {
    q.path = w.next("store name");
    std::string key = w.next("store key (or 'size')");
    // The word "size" is taken for the entry count, so an entry stored under that very key cannot
    // be queried.
    q.kind = key == "size" ? QueryKind::StoreSize : QueryKind::StoreKey;
    q.key = key;
  } else if (head.starts_with("shell.")) {
    q.kind = QueryKind::Shell;
    // 6 is the length of "shell." and equally of "level." below; a longer prefix would need its
    // own number.
    fieldWithIndex(head, 6, q);
  } else if (head.starts_with("level.")) {
    q.kind = QueryKind::Level;
    fieldWithIndex(head, 6, q);
  } else {
    throw Bad{"unknown query '" + head + "'"};
  }
  // What was consumed is the start minus what remains. From "x level.Clip1 > 5", 17 characters
  // with "> 5" remaining, the first 14 are kept and trimmed to "x level.Clip1"; spacing between
  // the words stays as written.
  q.text = std::string(trim(start.substr(0, start.size() - w.rest().size())));
  return q;
}

const std::map<std::string, Op>& operators() {
  static const std::map<std::string, Op> m{{"==", Op::Eq}, {"!=", Op::Ne}, {"<", Op::Lt},
                                           {"<=", Op::Le}, {">", Op::Gt},  {">=", Op::Ge}};
  return m;
}

// A number, true/false, "text", or a list of those.
bool valueShape(const Json& v) {
  if (v.is_number()) return std::isfinite(v.get<double>());
  if (v.is_boolean() || v.is_string()) return true;
  // Null and objects end up here and are refused, also when they sit inside a list.
  if (!v.is_array()) return false;
  for (const Json& e : v)
    if (!valueShape(e)) return false;
  return true;
}

constexpr int kMaxNesting = 16;

Json value(std::string_view text) {
  // Checked on the raw text before parsing, because valueShape and later comparisons recurse once
  // per list level.
  if (!Json_depthWithin(text, kMaxNesting))
    throw Bad{"bad value: lists nest more than " + std::to_string(kMaxNesting) + " deep"};
  // The false turns off exceptions: bad JSON comes back as a discarded value, which is tested
  // together with the shape.
  Json v = Json::parse(text, nullptr, false);
  if (v.is_discarded() || !valueShape(v))
    throw Bad{"bad value '" + std::string(text) +
              "': write a number, true or false, \"text\" or a list [1, 2, 3]"};
  return v;
}

// QUERY OP VALUE; for `until`, a trailing "within MS" is taken off first.
Condition condition(Words& w, double* within) {
  Condition c;
  c.query = query(w);
  // The operator must stand as a word of its own; "==3" is read as one word and is not found in
  // the table.
  std::string op = w.next("operator (== != < <= > >=)");
  auto it = operators().find(op);
  if (it == operators().end())
    throw Bad{"expected an operator (== != < <= > >=), found '" + op + "'"};
  c.op = it->second;
  std::string rest(w.rest());
  // A value may itself end in "within 5" ("a within 5" in quotes); only what is not a value is
  // taken for the limit.
  if (within && Json::parse(rest, nullptr, false).is_discarded()) {
    // Gives an empty view when there is no space, so a lone word never counts as the last one.
    // With "within 500" and no value before it, nothing is cut off and the whole text is refused
    // as a bad value.
    auto lastWord = [](std::string_view t) {
      size_t space = t.find_last_of(" \t");
      return space == std::string_view::npos ? std::string_view{} : t.substr(space + 1);
    };
    std::string_view limit = lastWord(rest);
    // For "3 within 500" limit is "500" and before is "3 within"; its last word matches, 500 goes
    // to *within, and cutting the 6 letters of "within" leaves "3" as the value.
    std::string_view before = trim(std::string_view(rest).substr(0, rest.size() - limit.size()));
    if (!limit.empty() && lastWord(before) == "within") {
      *within = milliseconds(std::string(limit));
      rest = trim(before.substr(0, before.size() - 6));
    }
  }
  if (rest.empty()) throw Bad{"missing value after '" + op + "'"};
  c.value = value(rest);
  // Ordering is settled at reading time for the written value; what the query finds can still be
  // something other than a number, and Value_holds then answers false.
  if (c.op != Op::Eq && c.op != Op::Ne && !c.value.is_number())
    throw Bad{"'" + op + "' compares numbers, the value is " + rest};
  // A time limit has already been taken out of rest, so the condition's text does not show it.
  c.text = c.query.text + " " + op + " " + rest;
  return c;
}

Step step(std::string_view line, int lineNo) {
  Words w(line);
  Step s;
  s.line = lineNo;
  s.text = std::string(trim(line));
  std::string cmd = w.next("command");
  auto point = [&] {
    s.x = number(w.next("X"), "X");
    s.y = number(w.next("Y"), "Y");
  };
  if (cmd == "wait") {
    s.kind = CommandKind::Wait;
    s.ms = milliseconds(w.next("time in milliseconds"));
  } else if (cmd == "until") {
    s.kind = CommandKind::Until;
    // Set before condition runs, which overwrites it only when the line ends in a limit.
    s.ms = kUntilDefaultMs;
    s.condition = condition(w, &s.ms);
    // Returns ahead of the leftover check at the end: condition copies the remaining text as the
    // value without advancing w, so that check would reject each valid condition.
    return s;
  } else if (cmd == "expect") {
    s.kind = CommandKind::Expect;
    s.condition = condition(w, nullptr);
    return s;
  } else if (cmd == "print") {
    s.kind = CommandKind::Print;
    s.query = query(w);
  } else if (cmd == "click") {
    s.kind = CommandKind::Click;
    s.path = clipPath(w.next("clip path"));
  } else if (cmd == "drag") {
    s.kind = CommandKind::Drag;
    s.path = clipPath(w.next("clip path"));
    s.toPath = clipPath(w.next("clip path to drag to"));
  } else if (cmd == "press" || cmd == "move" || cmd == "release" || cmd == "tap") {
    s.kind = cmd == "press"     ? CommandKind::Press
             : cmd == "move"    ? CommandKind::Move
             : cmd == "release" ? CommandKind::Release
                                : CommandKind::Tap;
    point();
  } else if (cmd == "key") {
    s.kind = CommandKind::Key;
    std::string k = w.next("key (back, menu or search)");
    if (k == "back")
      s.key = DeviceKey::Back;
    else if (k == "menu")
      s.key = DeviceKey::Menu;
    else if (k == "search")
      s.key = DeviceKey::Search;
    else
      throw Bad{"unknown key '" + k + "' (back, menu or search)"};
  } else if (cmd == "network") {
    s.kind = CommandKind::Network;
    std::string v = w.next("'on' or 'off'");
    if (v != "on" && v != "off") throw Bad{"network takes 'on' or 'off', found '" + v + "'"};
    s.on = v == "on";
  } else if (cmd == "background") {
    s.kind = CommandKind::Background;
  } else if (cmd == "foreground") {
    s.kind = CommandKind::Foreground;
  } else if (cmd == "relaunch") {
    s.kind = CommandKind::Relaunch;
  } else if (cmd == "screenshot") {
    s.kind = CommandKind::Screenshot;
    if (w.done()) throw Bad{"missing file"};
    // The whole remainder is the file name, so it may hold spaces; this too must skip the leftover
    // check.
    s.path = std::string(w.rest());
    return s;
  } else {
    throw Bad{"unknown command '" + cmd + "'"};
  }
  w.end("'" + cmd + "'");
  return s;
}

}  // namespace

ParsedLine Scenario_parseLine(std::string_view text, int line) {
  std::string_view t = trim(text);
  // A '#' starts a comment only as the first character of the trimmed line. Further on it belongs
  // to the command, for example inside a quoted value.
  if (t.empty() || t.front() == '#') return {};
  try {
    return {step(t, line), std::nullopt};
  } catch (const Bad& b) {
    return {std::nullopt, ParseError{line, b.message}};
  }
}

Scenario Scenario_parse(std::string_view text) {
  Scenario sc;
  int line = 0;
  // Blank lines and comments still count in line, so messages match an editor's numbering. A final
  // newline adds no extra line, and the '\r' of a Windows line ending is trimmed as space.
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view one = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    ParsedLine p = Scenario_parseLine(one, ++line);
    if (p.error) {
      // The steps read so far stay in the result, so a caller must look at error before playing
      // them.
      sc.error = p.error;
      return sc;
    }
    if (p.step) sc.steps.push_back(std::move(*p.step));
  }
  return sc;
}

}  // namespace escape::run
