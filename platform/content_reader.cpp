#include "platform/content_reader.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <filesystem>
#include <optional>
#include <set>
#include <tuple>

#include "platform/json_limits.h"
#include "platform/json_stream.h"

namespace escape {
namespace {

namespace fs = std::filesystem;
using Kind = JsonStream::Kind;
using Mark = JsonStream::Mark;

// Bounds on what content may hold, so that no number converts out of range.
constexpr double kMaxNumber = 1e6;  // any number: coordinates, sizes, scales, frames
constexpr int kMaxFrames = 100000;  // frames of one symbol

// The span of a drawing or child that names none: all its symbol's frames, known only once the
// whole symbol is read. No span given can hold it.
constexpr FrameSpan kAllFrames{INT_MIN, INT_MIN};

// Reads the text of one file; every error names the file and the symbol.
class Reader {
 public:
  Reader(std::string_view text, const std::string& file, const Library* existing)
      : in_(text), file_(file), dir_(fs::path(file).parent_path().string()), existing_(existing) {}

  ContentPart document() {
    ContentPart part;
    Library& lib = part.lib;
    if (in_.peek() != Kind::Object) fail("the file must hold one JSON object");
    members([&](std::string_view key) {
      if (key == "frameRate") {
        const double fr = number("frameRate");
        if (fr < 1 || fr > 240) fail("'frameRate' must be between 1 and 240");
        lib.frameRate = static_cast<int>(fr);
        part.frameRate = true;
      } else if (key == "stage") {
        std::tie(lib.stageWidth, lib.stageHeight) = stage();
        part.stage = true;
      } else if (key == "root") {
        lib.root = text("root");
        part.root = true;
      } else if (key == "font") {
        lib.fontPath = contentPath(text("font"), "'font'");
        part.font = true;
      } else if (key == "sounds") {
        lib.sounds = sounds();
      } else if (key == "symbols") {
        lib.symbols = symbols();
      } else {
        in_.skip();
      }
    });
    in_.end();
    return part;
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    std::string where = file_;
    if (!symbol_.empty()) where += ": symbol '" + symbol_ + "'";
    throw ContentError(where + ": " + what);
  }

  // Reads the members of the object that comes next: `read(key)` reads each value.
  template <class Read>
  void members(Read&& read) {
    in_.openObject();
    for (;;) {
      const Mark keyAt = in_.mark();
      std::string_view key;
      if (!in_.member(key)) return;
      try {
        read(key);
      } catch (const ContentError&) {
        if (!givenAgain(keyAt)) throw;  // a fault in a value a later one replaces is none
      }
    }
  }

  // Whether the key of the member at `keyAt` comes again later in its object; leaves the stream
  // after that member's value.
  bool givenAgain(const Mark& keyAt) {
    in_.reset(keyAt);
    std::string_view given;
    in_.member(given);
    const std::string key(given);
    in_.skip();
    const Mark after = in_.mark();
    bool again = false;
    for (std::string_view other; !again && in_.member(other); in_.skip()) again = other == key;
    in_.reset(after);
    return again;
  }

  // Reads the value at `m` with `read`, then goes on from where the stream was.
  template <class Read>
  void readAt(const Mark& m, Read&& read) {
    const Mark back = in_.mark();
    in_.reset(m);
    read();
    in_.reset(back);
  }

  // Where a value is to be read once its object is read: the later one of a key given twice.
  std::optional<Mark> later() {
    const Mark m = in_.mark();
    in_.skip();
    return m;
  }

  double number(std::string_view key) {
    if (in_.peek() != Kind::Number) fail("'" + std::string(key) + "' must be a number");
    return bounded(in_.number().value, key);
  }

  double bounded(double v, std::string_view what) const {
    if (!std::isfinite(v) || std::fabs(v) > kMaxNumber)
      fail("'" + std::string(what) + "' must lie between -1000000 and 1000000");
    return v;
  }

  // A whole number (an integer, or a number with no fraction) within [lo, hi].
  static std::optional<int> whole(double d, int lo, int hi) {
    if (!std::isfinite(d) || d != std::floor(d) || d < lo || d > hi) return std::nullopt;
    return static_cast<int>(d);
  }

  std::string text(std::string_view key) {
    if (in_.peek() != Kind::String) fail("'" + std::string(key) + "' must be a text");
    return std::string(in_.string());
  }

  bool boolean(std::string_view key) {
    if (in_.peek() != Kind::Boolean) fail("'" + std::string(key) + "' must be true or false");
    return in_.boolean();
  }

  Color color(std::string_view key) {
    auto bad = [&] {
      fail("'" + std::string(key) + "' must be a colour \"#rrggbb\" or \"#rrggbbaa\"");
    };
    if (in_.peek() != Kind::String) bad();
    const std::string_view s = in_.string();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') bad();
    auto hex = [&](size_t i) {
      const int high = Json_hexDigit(s[i]), low = Json_hexDigit(s[i + 1]);
      if (high < 0 || low < 0) bad();
      return static_cast<uint8_t>(high * 16 + low);
    };
    Color c{hex(1), hex(3), hex(5), 255};
    if (s.size() == 9) c.a = hex(7);
    return c;
  }

  Align align(Align fallback) {
    const std::string a = text("align");
    if (a.empty()) return fallback;
    if (a == "left") return Align::Left;
    if (a == "center") return Align::Center;
    if (a == "right") return Align::Right;
    fail("'align' must be \"left\", \"center\" or \"right\"");
  }

  // A path named by the content: relative, and inside the content's directory.
  std::string contentPath(const std::string& name, const std::string& what) const {
    fs::path rel(name);
    if (name.empty() || rel.is_absolute())
      fail(what + " must be a path relative to the content directory, found '" + name + "'");
    fs::path base = fs::weakly_canonical(fs::absolute(dir_.empty() ? "." : dir_));
    fs::path full = fs::weakly_canonical(base / rel);
    auto [b, f] = std::mismatch(base.begin(), base.end(), full.begin(), full.end());
    if (b != base.end())
      fail(what + " '" + name + "' lies outside the content directory " + base.string());
    return full.string();
  }

  // The stage's size; one that is no object keeps the default size.
  std::pair<double, double> stage() {
    double w = 800, h = 480;
    if (in_.peek() != Kind::Object) {
      in_.skip();
    } else {
      members([&](std::string_view key) {
        if (key == "width")
          w = number("width");
        else if (key == "height")
          h = number("height");
        else
          in_.skip();
      });
    }
    if (w < 1 || h < 1) fail("the stage's 'width' and 'height' must be at least 1");
    return {w, h};
  }

  // An object that maps names to what `readValue(name)` reads of each value.
  template <class T, class ReadValue>
  std::map<std::string, T> map(const char* notObject, ReadValue&& readValue) {
    if (in_.peek() != Kind::Object) fail(notObject);
    std::map<std::string, T> values;
    members([&](std::string_view key) {
      const std::string name(key);
      values.insert_or_assign(name, readValue(name));
    });
    return values;
  }

  std::map<std::string, SoundAsset> sounds() {
    return map<SoundAsset>("'sounds' must map sound names to files", [&](const std::string& name) {
      if (in_.peek() != Kind::String) fail("sound '" + name + "' must name a file");
      std::string p = contentPath(std::string(in_.string()), "sound '" + name + "'");
      if (!fs::exists(p)) fail("sound '" + name + "': file " + p + " does not exist");
      return SoundAsset{name, p};
    });
  }

  std::map<std::string, Symbol> symbols() {
    return map<Symbol>("'symbols' must map symbol names to symbols", [&](const std::string& name) {
      if (existing_)
        if (auto old = existing_->symbols.find(name); old != existing_->symbols.end())
          fail("symbol '" + name + "' is also defined in " + old->second.file);
      return symbol(name);
    });
  }

  // The symbol's name stands in every message while it is read.
  class InSymbol {
   public:
    InSymbol(std::string& current, const std::string& name) : current_(current) { current_ = name; }
    ~InSymbol() { current_.clear(); }

   private:
    std::string& current_;
  };

  Symbol symbol(const std::string& name) {
    InSymbol in(symbol_, name);
    if (in_.peek() != Kind::Object) fail("must be an object");
    Symbol s;
    s.name = name;
    s.file = file_;
    std::map<std::string, JsonNumber> labels;
    members([&](std::string_view key) {
      if (key == "frames") {
        std::optional<int> frames;
        if (in_.peek() == Kind::Number) frames = whole(in_.number().value, 1, kMaxFrames);
        if (!frames)
          fail("'frames' must be a whole number from 1 to " + std::to_string(kMaxFrames));
        s.frames = *frames;
      } else if (key == "autoplay") {
        s.autoplay = boolean("autoplay");
      } else if (key == "pointer") {
        s.pointer = boolean("pointer");
      } else if (key == "clip") {
        s.clip = clip();
      } else if (key == "labels") {
        labels = labelFrames();
      } else if (key == "draw") {
        s.shapes = list<Shape>("'draw' must be a list", [&] { return shape(); });
      } else if (key == "children") {
        s.children = list<Placement>("'children' must be a list", [&] { return placement(); });
      } else {
        in_.skip();
      }
    });
    // What depends on the frames, which may come after what it bounds.
    std::set<int> used;
    for (const auto& [label, f] : labels) {
      const int frame = whole(f.value, 1, s.frames).value_or(0);
      if (frame < 1)
        fail("label '" + label + "' is on frame " + std::string(f.text == "-0" ? "0" : f.text) +
             ", outside frames 1.." + std::to_string(s.frames));
      if (!used.insert(frame).second)
        fail("frame " + std::to_string(frame) + " carries two labels");
      s.labels[label] = frame;
    }
    for (Shape& sh : s.shapes) checkSpan(sh.frames, s.frames, "a drawing");
    for (Placement& p : s.children) checkSpan(p.frames, s.frames, "child '" + p.name + "'");
    for (size_t i = 0; i < s.children.size(); ++i)
      for (size_t j = i + 1; j < s.children.size(); ++j) {
        const Placement& a = s.children[i];
        const Placement& b = s.children[j];
        if (a.name == b.name && a.frames.first <= b.frames.last && b.frames.first <= a.frames.last)
          fail("child '" + a.name + "' is placed twice on the same frame");
      }
    return s;
  }

  // Gives a span that names none all `frames`, then checks it lies within them.
  void checkSpan(FrameSpan& f, int frames, const std::string& what) const {
    if (f.first == kAllFrames.first) f = {1, frames};
    if (f.first < 1 || f.last > frames || f.first > f.last)
      fail(what + " is placed on frames " + std::to_string(f.first) + ".." +
           std::to_string(f.last) + ", outside frames 1.." + std::to_string(frames));
  }

  template <class T, class ReadItem>
  std::vector<T> list(const char* notList, ReadItem&& readItem) {
    if (in_.peek() != Kind::List) fail(notList);
    std::vector<T> items;
    in_.openList();
    while (in_.item()) items.push_back(readItem());
    items.shrink_to_fit();  // held as long as the library: no room to grow
    return items;
  }

  // The labels and their frames as written: they are checked once the symbol's frames are known.
  std::map<std::string, JsonNumber> labelFrames() {
    return map<JsonNumber>("'labels' must map label names to frame numbers",
                           [&](const std::string& label) {
                             const bool number = in_.peek() == Kind::Number;
                             const JsonNumber f = number ? in_.number() : JsonNumber{};
                             if (!f.integer) fail("label '" + label + "' must name a frame number");
                             return f;
                           });
  }

  // A list of exactly N numbers, or `bad`.
  template <size_t N>
  std::array<double, N> numbers(const char* bad) {
    if (in_.peek() != Kind::List) fail(bad);
    std::array<double, N> values{};
    size_t n = 0;
    in_.openList();
    while (in_.item()) {
      if (n == N || in_.peek() != Kind::Number) fail(bad);
      values[n++] = in_.number().value;
    }
    if (n != N) fail(bad);
    return values;
  }

  std::array<double, 4> clip() {
    std::array<double, 4> box = numbers<4>("'clip' must be [x, y, w, h]");
    for (double& v : box) v = bounded(v, "clip");
    return box;
  }

  FrameSpan span() {
    auto bad = [&] { fail("'frames' must be a frame number or [first, last]"); };
    auto frame = [&] {
      if (in_.peek() != Kind::Number) bad();
      const JsonNumber n = in_.number();
      const std::optional<int> f =
          n.integer ? whole(n.value, -kMaxFrames, kMaxFrames) : std::nullopt;
      if (!f) bad();
      return *f;
    };
    if (in_.peek() == Kind::Number) {
      const int f = frame();
      return {f, f};
    }
    if (in_.peek() != Kind::List) bad();
    int f[2];
    size_t n = 0;
    in_.openList();
    while (in_.item()) {
      if (n == 2) bad();
      f[n++] = frame();
    }
    if (n != 2) bad();
    return {f[0], f[1]};
  }

  Point point() {
    const std::array<double, 2> xy = numbers<2>("'points' must be a list of [x, y]");
    return {bounded(xy[0], "points"), bounded(xy[1], "points")};
  }

  ShapeKind shapeKind(const std::string& kind) const {
    static const std::map<std::string, ShapeKind, std::less<>> kinds = {
        {"rect", ShapeKind::Rect},
        {"ellipse", ShapeKind::Ellipse},
        {"polygon", ShapeKind::Polygon},
        {"line", ShapeKind::Line},
        {"text", ShapeKind::Text}};
    auto it = kinds.find(kind);
    if (it == kinds.end())
      fail("drawing has unknown shape '" + kind + "' (rect, ellipse, polygon, line, text)");
    return it->second;
  }

  Shape shape() {
    if (in_.peek() != Kind::Object) fail("a drawing must be an object");
    Shape s;
    s.frames = kAllFrames;
    bool kindGiven = false;
    // What only some kinds read, read once the kind is known.
    std::optional<Mark> pointsAt, textAt, sizeAt, alignAt, colorAt;
    members([&](std::string_view key) {
      if (key == "shape") {
        s.kind = shapeKind(text("shape"));
        kindGiven = true;
      } else if (key == "frames") {
        s.frames = span();
      } else if (key == "x") {
        s.x = number("x");
      } else if (key == "y") {
        s.y = number("y");
      } else if (key == "w") {
        s.w = number("w");
      } else if (key == "h") {
        s.h = number("h");
      } else if (key == "fill") {
        s.fill = color("fill");
      } else if (key == "line") {
        s.line = color("line");
      } else if (key == "lineWidth") {
        s.lineWidth = number("lineWidth");
      } else if (key == "radius") {
        s.radius = number("radius");
      } else if (key == "points") {
        pointsAt = later();
      } else if (key == "text") {
        textAt = later();
      } else if (key == "size") {
        sizeAt = later();
      } else if (key == "align") {
        alignAt = later();
      } else if (key == "color") {
        colorAt = later();
      } else {
        in_.skip();
      }
    });
    if (!kindGiven) shapeKind("");
    if (s.kind == ShapeKind::Polygon || s.kind == ShapeKind::Line) {
      if (!pointsAt) fail("a polygon or line needs 'points'");
      readAt(*pointsAt, [&] {
        s.points = list<Point>("a polygon or line needs 'points'", [&] { return point(); });
      });
    }
    if (s.kind == ShapeKind::Text) {
      if (textAt) readAt(*textAt, [&] { s.text = text("text"); });
      if (sizeAt) readAt(*sizeAt, [&] { s.size = number("size"); });
      if (alignAt) readAt(*alignAt, [&] { s.align = align(Align::Center); });
      if (colorAt) readAt(*colorAt, [&] { s.color = color("color"); });
    }
    if ((s.kind == ShapeKind::Rect || s.kind == ShapeKind::Ellipse) && (s.w < 0 || s.h < 0))
      fail("a drawing's 'w' and 'h' must not be negative");
    return s;
  }

  Placement placement() {
    if (in_.peek() != Kind::Object) fail("a child must be an object");
    Placement p;
    p.frames = kAllFrames;
    // A text field or a symbol, read once the name is known (a text field wins).
    std::optional<Mark> fieldAt, symbolAt;
    members([&](std::string_view key) {
      if (key == "name") {
        p.name = text("name");
      } else if (key == "frames") {
        p.frames = span();
      } else if (key == "x") {
        p.x = number("x");
      } else if (key == "y") {
        p.y = number("y");
      } else if (key == "rotation") {
        p.rotation = number("rotation");
      } else if (key == "scaleX") {
        p.scaleX = number("scaleX");
      } else if (key == "scaleY") {
        p.scaleY = number("scaleY");
      } else if (key == "visible") {
        p.visible = boolean("visible");
      } else if (key == "text") {
        fieldAt = later();
      } else if (key == "symbol") {
        symbolAt = later();
      } else {
        in_.skip();
      }
    });
    if (p.name.empty()) fail("a child needs a 'name'");
    if (p.name.find('.') != std::string::npos) fail("child name '" + p.name + "' contains a dot");
    if (fieldAt) {
      readAt(*fieldAt, [&] { p.textField = textField(p.name); });
    } else {
      if (symbolAt) readAt(*symbolAt, [&] { p.symbol = text("symbol"); });
      if (p.symbol.empty()) fail("child '" + p.name + "' needs a 'symbol' or a 'text'");
    }
    return p;
  }

  TextFieldSpec textField(const std::string& child) {
    if (in_.peek() != Kind::Object) fail("child '" + child + "': 'text' must be an object");
    TextFieldSpec tf;
    members([&](std::string_view key) {
      if (key == "w")
        tf.w = number("w");
      else if (key == "h")
        tf.h = number("h");
      else if (key == "value")
        tf.text = text("value");
      else if (key == "size")
        tf.size = number("size");
      else if (key == "color")
        tf.color = color("color");
      else if (key == "align")
        tf.align = align(Align::Left);
      else
        in_.skip();
    });
    return tf;
  }

  JsonStream in_;
  std::string file_;
  std::string dir_;
  const Library* existing_;
  std::string symbol_;  // the symbol being read, for messages
};

}  // namespace

ContentPart ContentPart_read(std::string_view text, const std::string& path,
                             const Library* existing) {
  std::optional<ContentError> fault;
  try {
    ContentPart part = Reader(text, path, existing).document();
    // What follows a NUL byte, which ends the text, is still held to the depth every file is.
    if (text.find('\0') == std::string_view::npos || Json_depthWithin(text)) return part;
  } catch (const ContentError& e) {
    fault = e;
  } catch (const JsonSyntaxError& e) {
    fault = ContentError(path + ": not valid JSON: " + e.what());
  }
  // A fault in the form of the text comes first, wherever it lies, then the first fault of
  // content; the reader stops at whichever it meets first.
  if (!Json_depthWithin(text))
    throw ContentError(path + ": lists and objects nest more than " +
                       std::to_string(kJsonMaxDepth) + " deep");
  try {
    Json_check(text);
  } catch (const JsonSyntaxError& e) {
    throw ContentError(path + ": not valid JSON: " + e.what());
  }
  throw *fault;
}

}  // namespace escape
