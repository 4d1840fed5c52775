// The step language of the "On arrival" column: guards, verbs and their arguments.
#include <cctype>
#include <stdexcept>
#include <string_view>

#include "engine/interpreter/script_data.h"

namespace escape {
namespace {

std::string trim(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return std::string(s.substr(a, b - a));
}

// The prefix test holds for a shorter s too, because substr cuts the length to what is there and
// the comparison then fails.
bool startsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// The size test has to come first: without it the unsigned subtraction would wrap for an s shorter
// than the suffix, and substr would throw.
bool endsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

[[noreturn]] void bad(const std::string& step, const std::string& what) {
  throw std::invalid_argument("step \"" + step + "\": " + what);
}

// Accepts digits alone, so a sign, a blank or a decimal point is an error. The six-character limit
// keeps the value at 999999 or less, which stoi can hold; leading zeros count towards it.
int number(const std::string& text, const std::string& step) {
  if (text.empty()) bad(step, "a number is missing");
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) bad(step, "\"" + text + "\" is not a number");
  if (text.size() > 6) bad(step, "\"" + text + "\" is out of range");
  return std::stoi(text);
}

// "14, 19", "31, 34, 28 and 29"
std::vector<int> numbers(const std::string& text, const std::string& step) {
  std::string flat;
  for (size_t i = 0; i < text.size(); ++i) {
    // Turns " and " into a comma, so "31, 34, 28 and 29" becomes "31, 34, 28,29". The 4 added here
    // and the loop's own ++i skip the five characters. A comma before "and" leaves an empty part,
    // which number() refuses.
    if (text.compare(i, 5, " and ") == 0) {
      flat += ',';
      i += 4;
    } else {
      flat += text[i];
    }
  }
  std::vector<int> out;
  size_t start = 0;
  // The <= gives an empty text or a trailing comma one last empty part, so number() reports it; a
  // list that is returned has at least one entry.
  while (start <= flat.size()) {
    size_t comma = flat.find(',', start);
    std::string part =
        trim(flat.substr(start, comma == std::string::npos ? flat.npos : comma - start));
    out.push_back(number(part, step));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

// A label is a single word: surrounding blanks go, an inner space is an error.
std::string label(const std::string& text, const std::string& step) {
  std::string l = trim(text);
  if (l.empty() || l.find(' ') != std::string::npos) bad(step, "\"" + l + "\" is not a label");
  return l;
}

// Reads the three condition forms. The step is passed along only so that an error can quote the
// whole piece, not just the condition.
Condition condition(const std::string& text, const std::string& step) {
  std::string t = trim(text);
  Condition c;
  if (startsWith(t, "flags ")) {
    c.numbers = numbers(t.substr(6), step);
  } else if (startsWith(t, "flag ")) {
    c.numbers = {number(trim(t.substr(5)), step)};
  } else if (startsWith(t, "item ") && endsWith(t, " taken")) {
    c.kind = Condition::Kind::ItemTaken;
    // The 5 and the 6 are the lengths of "item " and " taken": "item 3 taken" has 12 characters,
    // which leaves 1, the "3".
    c.numbers = {number(trim(t.substr(5, t.size() - 5 - 6)), step)};
  } else {
    bad(step, "\"" + t + "\" is not a condition (flag F, flags A, B, item I taken)");
  }
  return c;
}

// Verbs without arguments.
const std::pair<const char*, Verb> kPlainVerbs[] = {
    {"rest", Verb::Rest},
    {"lock", Verb::Lock},
    {"unlock", Verb::Unlock},
    {"sub-view", Verb::SubView},
    {"end sub-view", Verb::EndSubView},
    {"wheels", Verb::Wheels},
    {"order", Verb::Order},
    {"ad sequence", Verb::AdSequence},
    {"final page", Verb::FinalPage},
};

// Verbs with one argument text after the prefix, and how the argument is read.
enum class Arg { Word, Number, Numbers };
struct ArgVerb {
  const char* prefix;
  Verb verb;
  Arg arg;
};
// The prefixes end in a space, and pieces arrive trimmed, so a verb written without its argument
// matches no entry and ends as an unknown verb.
const ArgVerb kArgVerbs[] = {
    {"play ", Verb::Play, Arg::Word},
    {"set ", Verb::Set, Arg::Number},
    {"spawn ", Verb::Spawn, Arg::Numbers},
    {"use up ", Verb::UseUp, Arg::Number},
    {"show icon ", Verb::ShowIcon, Arg::Number},
    {"show arrow ", Verb::ShowArrow, Arg::Numbers},
    {"reopen spot ", Verb::ReopenSpot, Arg::Number},
    {"bind ", Verb::Bind, Arg::Word},
    {"to scene ", Verb::ToScene, Arg::Word},
    {"escape ", Verb::Escape, Arg::Number},
    {"call ", Verb::Call, Arg::Word},
};

// How deep guards and arms may nest in one row; deeper is an error, so that neither reading nor
// running a row recurses without bound.
constexpr int kMaxNesting = 32;

// Builds the step tree from trimmed pieces. "lock; if flag 7: play a2; rest" gives two steps, Lock
// and If, and the If holds both Play and Rest. No syntax closes a body before the end of the row.
class Parser {
 public:
  explicit Parser(std::vector<std::string> pieces) : pieces_(std::move(pieces)) {}

  // Parses the pieces in one pass. A verb that takes the rest of the row (an arm or an if) holds
  // every later step as its own, so the row is a list whose last step may hold the next list.
  std::vector<Step> list() {
    std::vector<Step> top;
    std::vector<Step>* out = &top;  // the list being filled; only its last step may nest
    int depth = 0;
    std::string carried;  // what follows an if's colon in the same piece
    size_t i = 0;
    while (!carried.empty() || i < pieces_.size()) {
      std::string p = carried.empty() ? pieces_[i++] : std::move(carried);
      // A moved-from string has no guaranteed content, and the loop condition tests this one for
      // emptiness, so it must be cleared explicitly.
      carried.clear();
      Step s;
      s.text = p;
      std::string rest;
      if (startsWith(p, "arm clickmc:")) {
        s.verb = Verb::ArmClick;
        rest = p.substr(12);
      } else if (startsWith(p, "if ")) {
        size_t colon = p.find(':');
        if (colon == std::string::npos) bad(p, "an if needs a colon before its steps");
        std::string cond = trim(p.substr(3, colon - 3));
        s.verb = Verb::If;
        // The suffix is five characters long and is cut before the condition is read: "flag 7 is
        // 0" becomes "flag 7" with when false. Without a suffix the meaning is "is 1". For several
        // flags, "is 0" means that they are not all 1.
        if (endsWith(cond, " is 0")) {
          s.when = false;
          cond.resize(cond.size() - 5);
        } else if (endsWith(cond, " is 1")) {
          cond.resize(cond.size() - 5);
        }
        s.condition = condition(cond, p);
        rest = p.substr(colon + 1);
      } else {
        out->push_back(single(p));
        continue;
      }
      carried = trim(rest);
      // An empty rest is an error only at the end of the row; otherwise the next piece becomes the
      // first step of the body.
      if (carried.empty() && i == pieces_.size()) bad(p, "no steps after the colon");
      // Counts arms and ifs together: the 32nd level is accepted, the 33rd throws.
      if (++depth > kMaxNesting)
        bad(p, "steps nest more than " + std::to_string(kMaxNesting) + " deep");
      out->push_back(std::move(s));
      // The pointer into the last element stays valid because nothing is appended to the outer
      // list after this, so that vector cannot reallocate.
      out = &out->back().then;
    }
    return top;
  }

 private:
  Step single(const std::string& p) {
    Step s;
    s.text = p;
    // The arrow is looked for before the verbs, so a piece that contains one is read as a jump
    // whatever its first word. "flag 7 -> a3" gets a condition, "-> a3" gets none.
    if (size_t arrow = p.find("->"); arrow != std::string::npos) {
      s.verb = Verb::GoTo;
      std::string cond = trim(p.substr(0, arrow));
      if (!cond.empty()) s.condition = condition(cond, p);
      s.name = label(p.substr(arrow + 2), p);
      return s;
    }
    for (const auto& [word, verb] : kPlainVerbs)
      if (p == word) {
        s.verb = verb;
        return s;
      }
    if (startsWith(p, "auto-close ")) {
      size_t comma = p.find(',');
      std::string guard = comma == std::string::npos ? "" : trim(p.substr(comma + 1));
      if (!startsWith(guard, "guard ")) bad(p, "write it as: auto-close N, guard G");
      s.verb = Verb::AutoClose;
      // The comma exists here, since without one the guard text is empty and was refused above.
      // "auto-close 2000, guard 12" gives {2000, 12}, the order in which the runner reads delay
      // and flag.
      s.numbers = {number(trim(p.substr(11, comma - 11)), p), number(trim(guard.substr(6)), p)};
      return s;
    }
    for (const ArgVerb& v : kArgVerbs) {
      if (!startsWith(p, v.prefix)) continue;
      std::string arg = trim(p.substr(std::string_view(v.prefix).size()));
      s.verb = v.verb;
      switch (v.arg) {
        case Arg::Word:
          s.name = label(arg, p);
          break;
        case Arg::Number:
          s.numbers = {number(arg, p)};
          break;
        case Arg::Numbers:
          s.numbers = numbers(arg, p);
          break;
      }
      // Runner::step reads both entries by index without a check, so the count is settled here.
      if (s.verb == Verb::ShowArrow && s.numbers.size() != 2)
        bad(p, "write it as: show arrow FRAME, COLUMN");
      return s;
    }
    // bad() does not return, which is why no return statement follows.
    bad(p, "unknown verb");
  }

  std::vector<std::string> pieces_;
};

// Splits at ';' and '.', drops a leading "Else", and writes the arrow one way.
std::vector<std::string> pieces(const std::string& text) {
  std::string t;
  for (size_t i = 0; i < text.size(); ++i) {
    // The arrow is three bytes in UTF-8; compare looks at all three, and i += 2 with the loop's
    // ++i steps over them.
    if (text.compare(i, 3, "\xE2\x86\x92") == 0) {  // U+2192 RIGHTWARDS ARROW
      t += "->";
      i += 2;
    } else {
      t += text[i];
    }
  }
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= t.size()) {
    size_t end = t.find_first_of(";.", start);
    std::string p = trim(t.substr(start, end == std::string::npos ? t.npos : end - start));
    // "Else" goes only as a whole word, with a comma after it if there is one: "Else, lock"
    // becomes "lock", while "Elsewhere" is left alone.
    for (const char* word : {"Else", "else"})
      if (startsWith(p, word) && (p.size() == 4 || p[4] == ' ' || p[4] == ',')) {
        p = trim(p.substr(4));
        if (!p.empty() && p[0] == ',') p = trim(p.substr(1));
      }
    // Empty pieces are dropped, so a closing full stop or a doubled separator adds no step, and an
    // empty text gives an empty list.
    if (!p.empty()) out.push_back(p);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

}  // namespace

std::vector<Step> Steps_parse(const std::string& text) {
  return Parser(pieces(text)).list();
}

// Passes the text as its own step for the error message. The " is 0" and " is 1" endings belong to
// Parser::list and are refused here.
Condition Condition_parse(const std::string& text) {
  return condition(text, text);
}

}  // namespace escape
