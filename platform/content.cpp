#include "platform/content.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <future>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/json_limits.h"

namespace escape {
namespace fs = std::filesystem;
using nlohmann::json;

std::string Symbol::labelAt(int frame) const {
  std::string best;
  int bestFrame = 0;
  for (const auto& [label, f] : labels)
    if (f <= frame && f > bestFrame) best = label, bestFrame = f;
  return best;
}

std::optional<int> Symbol::frameOf(const std::string& label) const {
  auto it = labels.find(label);
  if (it == labels.end()) return std::nullopt;
  return it->second;
}

const Symbol* Library::find(const std::string& name) const {
  auto it = symbols.find(name);
  if (it == symbols.end() && loadRest) {
    auto load = std::move(loadRest);
    loadRest = nullptr;
    load();
    it = symbols.find(name);
  }
  return it == symbols.end() ? nullptr : &it->second;
}

const Symbol& Library::at(const std::string& name) const {
  if (const Symbol* s = find(name)) return *s;
  throw ContentError("content: no symbol '" + name + "'");
}

namespace {

// Bounds on what content may hold, so that no number converts out of range and no symbol
// makes more clips than a device can hold.
constexpr double kMaxNumber = 1e6;      // any number: coordinates, sizes, scales, frames
constexpr int kMaxFrames = 100000;      // frames of one symbol
constexpr double kMaxInstances = 1e5;   // clips one instance of a symbol makes, itself included
constexpr int kMaxSymbolNesting = 100;  // symbols inside symbols

// Reads the parts of one file; every error names the file and the symbol.
class Reader {
 public:
  Reader(std::string file, std::string dir) : file_(std::move(file)), dir_(std::move(dir)) {}

  [[noreturn]] void fail(const std::string& what) const {
    std::string where = file_;
    if (!symbol_.empty()) where += ": symbol '" + symbol_ + "'";
    throw ContentError(where + ": " + what);
  }

  void setSymbol(std::string s) { symbol_ = std::move(s); }

  // The member `key` of `o`, or null when absent: one lookup per key read.
  static const json* member(const json& o, const char* key) {
    auto it = o.find(key);
    return it == o.end() ? nullptr : &*it;
  }

  double number(const json& o, const char* key, double fallback) const {
    const json* v = member(o, key);
    if (!v) return fallback;
    if (!v->is_number()) fail(std::string("'") + key + "' must be a number");
    return bounded(v->get<double>(), key);
  }

  double bounded(double v, const std::string& what) const {
    if (!std::isfinite(v) || std::fabs(v) > kMaxNumber)
      fail("'" + what + "' must lie between -1000000 and 1000000");
    return v;
  }

  // A whole number from json (an integer, or a number with no fraction) within [lo, hi].
  std::optional<int> whole(const json& v, int lo, int hi) const {
    if (!v.is_number()) return std::nullopt;
    double d = v.get<double>();
    if (!std::isfinite(d) || d != std::floor(d) || d < lo || d > hi) return std::nullopt;
    return static_cast<int>(d);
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

  std::string text(const json& o, const char* key, const std::string& fallback = "") const {
    const json* v = member(o, key);
    if (!v) return fallback;
    if (!v->is_string()) fail(std::string("'") + key + "' must be a text");
    return v->get<std::string>();
  }

  bool boolean(const json& o, const char* key, bool fallback) const {
    const json* v = member(o, key);
    if (!v) return fallback;
    if (!v->is_boolean()) fail(std::string("'") + key + "' must be true or false");
    return v->get<bool>();
  }

  Color color(const json& o, const char* key, Color fallback) const {
    const json* v = member(o, key);
    return v ? parseColor(*v, key) : fallback;
  }

  std::optional<Color> optColor(const json& o, const char* key) const {
    const json* v = member(o, key);
    if (!v) return std::nullopt;
    return parseColor(*v, key);
  }

  Color parseColor(const json& v, const char* key) const {
    auto bad = [&] {
      fail(std::string("'") + key + "' must be a colour \"#rrggbb\" or \"#rrggbbaa\"");
    };
    if (!v.is_string()) bad();
    const std::string& s = v.get_ref<const std::string&>();
    if (s.size() != 7 && s.size() != 9) bad();
    if (s[0] != '#') bad();
    auto hex = [&](size_t i) {
      unsigned value = 0;
      for (size_t k = i; k < i + 2; ++k) {
        char c = s[k];
        value *= 16;
        if (c >= '0' && c <= '9')
          value += c - '0';
        else if (c >= 'a' && c <= 'f')
          value += c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
          value += c - 'A' + 10;
        else
          bad();
      }
      return static_cast<uint8_t>(value);
    };
    Color c{hex(1), hex(3), hex(5), 255};
    if (s.size() == 9) c.a = hex(7);
    return c;
  }

  Align align(const json& o, Align fallback) const {
    std::string a = text(o, "align", "");
    if (a.empty()) return fallback;
    if (a == "left") return Align::Left;
    if (a == "center") return Align::Center;
    if (a == "right") return Align::Right;
    fail("'align' must be \"left\", \"center\" or \"right\"");
  }

  FrameSpan span(const json& o, int frames) const {
    const json* given = member(o, "frames");
    if (!given) return {1, frames};
    const json& f = *given;
    auto frame = [&](const json& v) {
      std::optional<int> n =
          v.is_number_integer() ? whole(v, -kMaxFrames, kMaxFrames) : std::nullopt;
      if (!n) fail("'frames' must be a frame number or [first, last]");
      return *n;
    };
    if (f.is_number_integer()) return {frame(f), frame(f)};
    if (!f.is_array() || f.size() != 2) fail("'frames' must be a frame number or [first, last]");
    return {frame(f[0]), frame(f[1])};
  }

  std::vector<Point> points(const json& o) const {
    std::vector<Point> pts;
    const json* list = member(o, "points");
    if (!list || !list->is_array()) fail("a polygon or line needs 'points'");
    pts.reserve(list->size());
    for (const json& p : *list) {
      if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
        fail("'points' must be a list of [x, y]");
      pts.push_back({bounded(p[0].get<double>(), "points"), bounded(p[1].get<double>(), "points")});
    }
    return pts;
  }

  Shape shape(const json& o, int frames) const {
    if (!o.is_object()) fail("a drawing must be an object");
    Shape s;
    std::string kind = text(o, "shape", "");
    static const std::map<std::string, ShapeKind> kinds = {{"rect", ShapeKind::Rect},
                                                           {"ellipse", ShapeKind::Ellipse},
                                                           {"polygon", ShapeKind::Polygon},
                                                           {"line", ShapeKind::Line},
                                                           {"text", ShapeKind::Text}};
    auto it = kinds.find(kind);
    if (it == kinds.end())
      fail("drawing has unknown shape '" + kind + "' (rect, ellipse, polygon, line, text)");
    s.kind = it->second;
    s.frames = span(o, frames);
    s.x = number(o, "x", 0);
    s.y = number(o, "y", 0);
    s.w = number(o, "w", 0);
    s.h = number(o, "h", 0);
    s.fill = optColor(o, "fill");
    s.line = optColor(o, "line");
    s.lineWidth = number(o, "lineWidth", 1);
    s.radius = number(o, "radius", 0);
    if (s.kind == ShapeKind::Polygon || s.kind == ShapeKind::Line) s.points = points(o);
    if (s.kind == ShapeKind::Text) {
      s.text = text(o, "text", "");
      s.size = number(o, "size", 18);
      s.align = align(o, Align::Center);
      s.color = color(o, "color", Color{255, 255, 255, 255});
    }
    if ((s.kind == ShapeKind::Rect || s.kind == ShapeKind::Ellipse) && (s.w < 0 || s.h < 0))
      fail("a drawing's 'w' and 'h' must not be negative");
    return s;
  }

  Placement placement(const json& o, int frames) const {
    if (!o.is_object()) fail("a child must be an object");
    Placement p;
    p.name = text(o, "name", "");
    if (p.name.empty()) fail("a child needs a 'name'");
    if (p.name.find('.') != std::string::npos) fail("child name '" + p.name + "' contains a dot");
    p.frames = span(o, frames);
    p.x = number(o, "x", 0);
    p.y = number(o, "y", 0);
    p.rotation = number(o, "rotation", 0);
    p.scaleX = number(o, "scaleX", 1);
    p.scaleY = number(o, "scaleY", 1);
    p.visible = boolean(o, "visible", true);
    if (const json* field = member(o, "text")) {
      const json& t = *field;
      if (!t.is_object()) fail("child '" + p.name + "': 'text' must be an object");
      TextFieldSpec tf;
      tf.w = number(t, "w", 100);
      tf.h = number(t, "h", 24);
      tf.text = text(t, "value", "");
      tf.size = number(t, "size", 18);
      tf.color = color(t, "color", Color{255, 255, 255, 255});
      tf.align = align(t, Align::Left);
      p.textField = tf;
    } else {
      p.symbol = text(o, "symbol", "");
      if (p.symbol.empty()) fail("child '" + p.name + "' needs a 'symbol' or a 'text'");
    }
    return p;
  }

  Symbol symbol(const std::string& name, const json& o) {
    setSymbol(name);
    if (!o.is_object()) fail("must be an object");
    Symbol s;
    s.name = name;
    s.file = file_;
    const json* given = member(o, "frames");
    std::optional<int> frames = given ? whole(*given, 1, kMaxFrames) : 1;
    if (!frames) fail("'frames' must be a whole number from 1 to " + std::to_string(kMaxFrames));
    s.frames = *frames;
    s.autoplay = boolean(o, "autoplay", false);
    s.pointer = boolean(o, "pointer", true);
    if (const json* clip = member(o, "clip")) {
      const json& c = *clip;
      if (!c.is_array() || c.size() != 4 ||
          !std::all_of(c.begin(), c.end(), [](const json& v) { return v.is_number(); }))
        fail("'clip' must be [x, y, w, h]");
      s.clip = std::array<double, 4>{
          bounded(c[0].get<double>(), "clip"), bounded(c[1].get<double>(), "clip"),
          bounded(c[2].get<double>(), "clip"), bounded(c[3].get<double>(), "clip")};
    }
    if (const json* labels = member(o, "labels")) {
      if (!labels->is_object()) fail("'labels' must map label names to frame numbers");
      std::set<int> used;
      for (const auto& [label, f] : labels->items()) {
        if (!f.is_number_integer()) fail("label '" + label + "' must name a frame number");
        int frame = whole(f, 1, s.frames).value_or(0);
        if (frame < 1)
          fail("label '" + label + "' is on frame " + f.dump() + ", outside frames 1.." +
               std::to_string(s.frames));
        if (!used.insert(frame).second)
          fail("frame " + std::to_string(frame) + " carries two labels");
        s.labels[label] = frame;
      }
    }
    if (const json* draw = member(o, "draw")) {
      if (!draw->is_array()) fail("'draw' must be a list");
      s.shapes.reserve(draw->size());
      for (const json& d : *draw) s.shapes.push_back(shape(d, s.frames));
    }
    if (const json* children = member(o, "children")) {
      if (!children->is_array()) fail("'children' must be a list");
      s.children.reserve(children->size());
      for (const json& c : *children) s.children.push_back(placement(c, s.frames));
    }
    for (const Shape& sh : s.shapes) checkSpan(sh.frames, s.frames, "a drawing");
    for (const Placement& p : s.children) checkSpan(p.frames, s.frames, "child '" + p.name + "'");
    for (size_t i = 0; i < s.children.size(); ++i)
      for (size_t j = i + 1; j < s.children.size(); ++j) {
        const Placement& a = s.children[i];
        const Placement& b = s.children[j];
        if (a.name == b.name && a.frames.first <= b.frames.last && b.frames.first <= a.frames.last)
          fail("child '" + a.name + "' is placed twice on the same frame");
      }
    setSymbol("");
    return s;
  }

  void checkSpan(const FrameSpan& f, int frames, const std::string& what) const {
    if (f.first < 1 || f.last > frames || f.first > f.last)
      fail(what + " is placed on frames " + std::to_string(f.first) + ".." +
           std::to_string(f.last) + ", outside frames 1.." + std::to_string(frames));
  }

  std::string dir() const { return dir_; }

 private:
  std::string file_;
  std::string dir_;
  std::string symbol_;
};

// Walks the symbols' children without recursion (a chain of symbols can be long): a symbol that
// contains itself would be instantiated without end, and one that makes too many clips or nests
// too deep would exhaust the device.
// `whole`: every symbol a child names must be in `lib`; otherwise one it lacks counts as a leaf.
void checkExpansion(const Library& lib, bool whole) {
  struct Count {
    double instances = 0;
    int depth = 0;
  };
  std::map<std::string, Count> done;
  std::set<std::string> onPath;
  struct Frame {
    const Symbol* symbol;
    size_t next = 0;
  };
  for (const auto& [name, first] : lib.symbols) {
    if (done.count(name)) continue;
    std::vector<Frame> path{{&first}};
    onPath.insert(name);
    while (!path.empty()) {
      Frame& top = path.back();
      const Symbol& s = *top.symbol;
      if (top.next < s.children.size()) {
        const Placement& p = s.children[top.next++];
        if (p.symbol.empty() || done.count(p.symbol)) continue;
        if (!whole && !lib.symbols.count(p.symbol)) continue;
        if (onPath.count(p.symbol))
          throw ContentError(s.file + ": symbol '" + s.name + "': child '" + p.name +
                             "' contains its own ancestor '" + p.symbol + "'");
        onPath.insert(p.symbol);
        path.push_back({&lib.symbols.at(p.symbol)});
        continue;
      }
      Count c{1, 1};
      for (const Placement& p : s.children) {
        auto known = p.symbol.empty() ? done.end() : done.find(p.symbol);
        const Count child = known == done.end() ? Count{1, 1} : known->second;
        c.instances += child.instances;
        c.depth = std::max(c.depth, child.depth + 1);
      }
      auto fail = [&](const std::string& what) {
        throw ContentError(s.file + ": symbol '" + s.name + "': " + what);
      };
      if (c.instances > kMaxInstances)
        fail("one instance makes more than " + std::to_string(static_cast<int>(kMaxInstances)) +
             " clips");
      if (c.depth > kMaxSymbolNesting)
        fail("symbols nest more than " + std::to_string(kMaxSymbolNesting) + " deep in it");
      done[s.name] = c;
      onPath.erase(s.name);
      path.pop_back();
    }
  }
}

void readDocument(Library& into, const json& doc, Reader& r) {
  if (!doc.is_object()) r.fail("the file must hold one JSON object");
  if (doc.contains("frameRate")) {
    double fr = r.number(doc, "frameRate", 24);
    if (fr < 1 || fr > 240) r.fail("'frameRate' must be between 1 and 240");
    into.frameRate = static_cast<int>(fr);
  }
  if (doc.contains("stage")) {
    into.stageWidth = r.number(doc["stage"], "width", 800);
    into.stageHeight = r.number(doc["stage"], "height", 480);
    if (into.stageWidth < 1 || into.stageHeight < 1)
      r.fail("the stage's 'width' and 'height' must be at least 1");
  }
  if (doc.contains("root")) into.root = r.text(doc, "root");
  if (doc.contains("font")) into.fontPath = r.contentPath(r.text(doc, "font"), "'font'");
  if (doc.contains("sounds")) {
    if (!doc["sounds"].is_object()) r.fail("'sounds' must map sound names to files");
    for (const auto& [name, file] : doc["sounds"].items()) {
      if (!file.is_string()) r.fail("sound '" + name + "' must name a file");
      std::string p = r.contentPath(file.get<std::string>(), "sound '" + name + "'");
      if (!fs::exists(p)) r.fail("sound '" + name + "': file " + p + " does not exist");
      into.sounds[name] = {name, p};
    }
  }
  if (doc.contains("symbols")) {
    if (!doc["symbols"].is_object()) r.fail("'symbols' must map symbol names to symbols");
    for (const auto& [name, body] : doc["symbols"].items()) {
      if (auto old = into.symbols.find(name); old != into.symbols.end())
        r.fail("symbol '" + name + "' is also defined in " + old->second.file);
      into.symbols[name] = r.symbol(name, body);
    }
  }
}

// A text past the bounds of any text the game shows is refused with its size.
void checkTextSize(const std::string& text, const Symbol& s, const std::string& what) {
  size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  if (text.size() > kTextMaxBytes || lines > kTextMaxLines)
    throw ContentError(s.file + ": symbol '" + s.name + "': " + what + " of " +
                       std::to_string(text.size()) + " bytes on " + std::to_string(lines) +
                       " lines holds more than a text may (" + std::to_string(kTextMaxBytes) +
                       " bytes, " + std::to_string(kTextMaxLines) + " lines)");
}

// The text of the content file at `path`; throws ContentError.
std::string readContentFile(const std::string& path) {
  // Opened without blocking and read only when it is a regular file: a FIFO or a device named
  // as content would otherwise hang the load or never end.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw ContentError(path + ": cannot be read: " + std::strerror(errno));
  struct FdCloser {
    int fd;
    ~FdCloser() { close(fd); }
  } closer{fd};
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    throw ContentError(path + ": is not a regular file");
  // Read in blocks into a buffer of the file's size: no growing stream and no copy out of it.
  std::string text;
  text.reserve(static_cast<size_t>(st.st_size));
  char block[1 << 16];
  for (;;) {
    ssize_t n = read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw ContentError(path + ": cannot be read: " + std::strerror(errno));
    if (n == 0) break;
    text.append(block, static_cast<size_t>(n));
  }
  return text;
}

// Parses `text` and reads it into `into`, giving the document for a look at what it names.
json loadDocument(Library& into, const std::string& text, const std::string& path) {
  if (!Json_depthWithin(text))
    throw ContentError(path + ": lists and objects nest more than " +
                       std::to_string(kJsonMaxDepth) + " deep");
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::exception& e) {  // not JSON, or a number out of range (1e400)
    throw ContentError(path + ": not valid JSON: " + e.what());
  }
  Reader r(path, fs::path(path).parent_path().string());
  try {
    readDocument(into, doc, r);
  } catch (const json::exception& e) {  // a value of an unexpected type the reader missed
    r.fail(e.what());
  }
  return doc;
}

// One file read on its own into a library of its own, with the settings it names; or the fact
// that it could not be read so.
struct Part {
  Library lib;
  bool frameRate = false, stage = false, root = false, font = false;
  bool failed = false;
};

Part readPart(const std::string& path) {
  Part part;
  try {
    json doc = loadDocument(part.lib, readContentFile(path), path);
    part.frameRate = doc.contains("frameRate");
    part.stage = doc.contains("stage");
    part.root = doc.contains("root");
    part.font = doc.contains("font");
  } catch (const ContentError&) {
    part.failed = true;
  }
  return part;
}

// Joins `part`, read from `path` on its own, to `into` as loading the file into it would; false
// when that would fail (the file is faulty, or defines a symbol `into` holds).
bool joinPart(Library& into, Part& part) {
  if (part.failed) return false;
  for (const auto& [name, symbol] : part.lib.symbols)
    if (into.symbols.count(name)) return false;
  if (part.frameRate) into.frameRate = part.lib.frameRate;
  if (part.stage) into.stageWidth = part.lib.stageWidth, into.stageHeight = part.lib.stageHeight;
  if (part.root) into.root = part.lib.root;
  if (part.font) into.fontPath = part.lib.fontPath;
  for (auto& [name, sound] : part.lib.sounds) into.sounds[name] = std::move(sound);
  into.symbols.merge(part.lib.symbols);
  return true;
}

}  // namespace

void Library_loadFile(Library& into, const std::string& path) {
  loadDocument(into, readContentFile(path), path);
}

void Library_loadText(Library& into, const std::string& text, const std::string& path) {
  loadDocument(into, text, path);
}

void Library_loadFiles(Library& into, const std::vector<std::string>& paths) {
  // A few files ahead of the one being joined are read at a time. The browser build has no
  // threads: there each file is read when it is joined.
#ifdef __EMSCRIPTEN__
  constexpr std::launch kReading = std::launch::deferred;
#else
  constexpr std::launch kReading = std::launch::async;
#endif
  constexpr size_t kAhead = 4;
  std::vector<std::future<Part>> parts;
  for (size_t i = 0; i < paths.size(); ++i) {
    while (parts.size() < paths.size() && parts.size() < i + kAhead)
      parts.push_back(std::async(kReading, readPart, paths[parts.size()]));
    Part part = parts[i].get();
    // A file that does not join cleanly is loaded again the plain way, for its exact fault.
    if (!joinPart(into, part)) Library_loadFile(into, paths[i]);
  }
}

namespace {
void validate(const Library& lib, bool whole) {
  if (lib.root.empty()) throw ContentError("content: no file names the 'root' symbol");
  // The font and the sounds are opened by libraries that would block on a FIFO or read a device
  // without end: only regular files are taken.
  std::error_code ec;
  if (!lib.fontPath.empty() && fs::exists(lib.fontPath, ec) &&
      !fs::is_regular_file(lib.fontPath, ec))
    throw ContentError("content: the font " + lib.fontPath + " is not a regular file");
  for (const auto& [name, sound] : lib.sounds)
    if (!fs::is_regular_file(sound.path, ec))
      throw ContentError("content: sound '" + name + "': " + sound.path + " is not a regular file");
  if (!lib.symbols.count(lib.root))
    throw ContentError("content: the root symbol '" + lib.root + "' is not defined");
  for (const auto& [name, s] : lib.symbols) {
    for (const Shape& shape : s.shapes)
      if (shape.kind == ShapeKind::Text) checkTextSize(shape.text, s, "a drawn text");
    for (const Placement& p : s.children)
      if (p.textField) checkTextSize(p.textField->text, s, "text field '" + p.name + "'");
  }
  for (const auto& [name, s] : lib.symbols)
    for (const Placement& p : s.children)
      if (whole && p.symbol.size() && !lib.symbols.count(p.symbol))
        throw ContentError(s.file + ": symbol '" + name + "': child '" + p.name +
                           "' names unknown symbol '" + p.symbol + "'");
  checkExpansion(lib, whole);
}
}  // namespace

void Library_validate(const Library& lib) {
  validate(lib, true);
}

void Library_validatePart(const Library& lib) {
  validate(lib, false);
}

std::vector<std::string> Library_filesOf(const std::string& dir) {
  if (!fs::is_directory(dir)) throw ContentError(dir + ": the content directory does not exist");
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
  if (files.empty()) throw ContentError(dir + ": holds no content file (*.json)");
  std::sort(files.begin(), files.end());
  return {files.begin(), files.end()};
}

Library Library_loadDir(const std::string& dir) {
  Library lib;
  Library_loadFiles(lib, Library_filesOf(dir));
  Library_validate(lib);
  return lib;
}

}  // namespace escape
