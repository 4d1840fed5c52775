#include "platform/content.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <future>
#include <set>

#include "platform/content_reader.h"

namespace escape {
namespace fs = std::filesystem;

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
  if (it == symbols.end() && loadMissing) {
    // Set aside while it runs: a lookup made while a file joins does not come back here.
    auto load = std::move(loadMissing);
    loadMissing = nullptr;
    load(name);
    if (!loadMissing) loadMissing = std::move(load);
    it = symbols.find(name);
  }
  return it == symbols.end() ? nullptr : &it->second;
}

const Symbol& Library::at(const std::string& name) const {
  if (const Symbol* s = find(name)) return *s;
  throw ContentError("content: no symbol '" + name + "'");
}

namespace {

// Bounds on what content may hold, so that no symbol makes more clips than a device can hold.
constexpr double kMaxInstances = 1e5;   // clips one instance of a symbol makes, itself included
constexpr int kMaxSymbolNesting = 100;  // symbols inside symbols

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

// A text past the bounds of any text the game shows is refused with its size.
void checkTextSize(const std::string& text, const Symbol& s, const std::string& what) {
  size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  if (text.size() > kTextMaxBytes || lines > kTextMaxLines)
    throw ContentError(s.file + ": symbol '" + s.name + "': " + what + " of " +
                       std::to_string(text.size()) + " bytes on " + std::to_string(lines) +
                       " lines holds more than a text may (" + std::to_string(kTextMaxBytes) +
                       " bytes, " + std::to_string(kTextMaxLines) + " lines)");
}

// The file at `path` read on its own, or nothing when it cannot be read so.
std::optional<ContentPart> readPart(const std::string& path) {
  try {
    return ContentPart_read(Library_readFile(path), path);
  } catch (const ContentError&) {
    return std::nullopt;
  }
}

// Whether `part`, read on its own, joins `into` as loading its file into it would: it defines
// no symbol `into` holds.
bool fits(const Library& into, const ContentPart& part) {
  return std::none_of(part.lib.symbols.begin(), part.lib.symbols.end(),
                      [&](const auto& s) { return into.symbols.count(s.first) > 0; });
}

void join(Library& into, ContentPart& part) {
  if (part.frameRate) into.frameRate = part.lib.frameRate;
  if (part.stage) into.stageWidth = part.lib.stageWidth, into.stageHeight = part.lib.stageHeight;
  if (part.root) into.root = part.lib.root;
  if (part.font) into.fontPath = part.lib.fontPath;
  for (auto& [name, sound] : part.lib.sounds) into.sounds[name] = std::move(sound);
  into.symbols.merge(part.lib.symbols);
}

}  // namespace

std::string Library_readFile(const std::string& path) {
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

void Library_loadFile(Library& into, const std::string& path) {
  Library_loadText(into, Library_readFile(path), path);
}

void Library_loadText(Library& into, const std::string& text, const std::string& path) {
  ContentPart part = ContentPart_read(text, path, &into);
  join(into, part);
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
  std::vector<std::future<std::optional<ContentPart>>> parts;
  for (size_t i = 0; i < paths.size(); ++i) {
    while (parts.size() < paths.size() && parts.size() < i + kAhead)
      parts.push_back(std::async(kReading, readPart, paths[parts.size()]));
    std::optional<ContentPart> part = parts[i].get();
    // A file that does not join cleanly is loaded again the plain way, for its exact fault.
    if (part && fits(into, *part))
      join(into, *part);
    else
      Library_loadFile(into, paths[i]);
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
