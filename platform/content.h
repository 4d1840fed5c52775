// The art content: clip libraries loaded from JSON files and validated.
//
// A library file holds symbols (timelines with frames, labels, drawings, text fields and
// named children placed on frame spans), sounds and, in the file that owns the stage, the
// frame rate and the root symbol. Every file of a content directory is merged into one
// `Library`; symbol names are unique across files. The format is documented in the README.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace escape {

/// A load or validation failure; the message names the file, the symbol and what is wrong.
class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Color {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Color&) const = default;
};

struct Point {
  double x = 0, y = 0;
};

/// Frames first..last (1-based, inclusive) of the owning symbol.
struct FrameSpan {
  int first = 1, last = 1;
  bool contains(int frame) const { return frame >= first && frame <= last; }
};

enum class ShapeKind { Rect, Ellipse, Polygon, Line, Text };
enum class Align { Left, Center, Right };

/// One drawing of a symbol, in the symbol's own coordinates.
struct Shape {
  ShapeKind kind = ShapeKind::Rect;
  FrameSpan frames;
  double x = 0, y = 0, w = 0, h = 0;  // Rect, Ellipse, Text box
  std::vector<Point> points;          // Polygon, Line
  std::optional<Color> fill;
  std::optional<Color> line;
  double lineWidth = 1;
  double radius = 0;  // rounded corners of a Rect
  std::string text;   // Text
  double size = 18;   // Text size in stage units
  Align align = Align::Center;
  Color color{255, 255, 255, 255};  // Text colour
};

/// A text field: a named child whose text the logic reads and sets.
struct TextFieldSpec {
  double w = 100, h = 24;
  std::string text;
  double size = 18;
  Color color{255, 255, 255, 255};
  Align align = Align::Left;
};

/// A named child placed on a span of its parent's frames.
struct Placement {
  std::string name;
  std::string symbol;  // empty for a text field
  std::optional<TextFieldSpec> textField;
  FrameSpan frames;
  double x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
  bool visible = true;
};

struct Symbol {
  std::string name;
  std::string file;  // the library file it came from, for messages
  int frames = 1;
  std::map<std::string, int> labels;  // label -> frame
  bool autoplay = false;              // whether a new instance plays from frame 1
  /// When set, what the clip draws and what takes input is cut to this box of its own
  /// coordinates (x, y, w, h): a window onto content larger than itself (the inventory panel).
  std::optional<std::array<double, 4>> clip;
  /// Whether the symbol's own drawings take pointer input; false for decoration that must not
  /// swallow taps meant for what lies beneath (a curtain sliding open). Children are unaffected.
  bool pointer = true;
  std::vector<Shape> shapes;        // drawn beneath the children
  std::vector<Placement> children;  // in stacking order, bottom first

  /// The label of `frame`, or of the nearest labelled frame before it; "" if none.
  std::string labelAt(int frame) const;
  std::optional<int> frameOf(const std::string& label) const;
};

struct SoundAsset {
  std::string name;
  std::string path;  // absolute path of the audio file
};

struct Library {
  int frameRate = 24;
  double stageWidth = 800, stageHeight = 480;
  std::string root;  // the symbol of the root clip
  std::map<std::string, Symbol> symbols;
  std::map<std::string, SoundAsset> sounds;
  std::string fontPath;  // the bundled font
  /// For a library whose later files are still being read: brings in (waiting for it) what
  /// defines a symbol that is looked up and that the library does not hold yet.
  mutable std::function<void(const std::string& name)> loadMissing;

  /// The symbol, or null; a lookup that misses asks `loadMissing` for it first.
  const Symbol* find(const std::string& name) const;
  /// The symbol or a ContentError naming it.
  const Symbol& at(const std::string& name) const;
};

/// The text of the content file at `path`, read only when it is a regular file (a FIFO or a
/// device would hang the read or never end); throws ContentError.
std::string Library_readFile(const std::string& path);
/// Loads one library file into `into` (no cross-file validation); throws ContentError.
void Library_loadFile(Library& into, const std::string& path);
/// The same for JSON text; `path` names it in messages and anchors relative sound files.
void Library_loadText(Library& into, const std::string& text, const std::string& path);
/// Loads the files in turn into `into`, as Library_loadFile on each would (the same library, or
/// the same ContentError), reading them side by side on threads of their own.
void Library_loadFiles(Library& into, const std::vector<std::string>& paths);

/// The content files of `dir`: its *.json files, sorted by name; throws ContentError when it is
/// not a directory or holds none.
std::vector<std::string> Library_filesOf(const std::string& dir);

/// Loads every *.json file of `dir` (sorted by name) and validates the whole; throws ContentError.
Library Library_loadDir(const std::string& dir);

/// The most a text of the content (a drawn text or a text field's first value) may hold: far
/// more than any label or message needs, little enough to lay out at once.
inline constexpr size_t kTextMaxBytes = 2000;
inline constexpr size_t kTextMaxLines = 50;

/// Checks references between symbols (unknown symbols, cycles, spans outside the frames,
/// labels outside the frames, a root), that the font and the sounds are regular files, and that
/// no text holds more than kTextMaxBytes or kTextMaxLines; throws ContentError.
void Library_validate(const Library& lib);
/// The same for the first part of a library whose other files are read later: a child may name
/// a symbol it does not hold yet (one of the later files must define it).
void Library_validatePart(const Library& lib);

}  // namespace escape
