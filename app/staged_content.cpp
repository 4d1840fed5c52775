#include "app/staged_content.h"

#include <algorithm>
#include <chrono>

#include "app/app.h"
#include "platform/content_index.h"
#include "settings.h"

namespace escape {

namespace {

// Where threads are to be had, a file asked for ahead is read on one of its own; the browser
// build has none, and reads it when it joins.
#ifdef __EMSCRIPTEN__
constexpr std::launch kBackground = std::launch::deferred;
#else
constexpr std::launch kBackground = std::launch::async;
#endif

Library readFile(const std::string& path) {
  Library part;
  Library_loadFile(part, path);
  return part;
}

}  // namespace

StagedContent::StagedContent(const std::vector<std::string>& dirs, Reading reading)
    : reading_(reading), library_(std::make_unique<Library>()) {
  for (const std::string& dir :
       dirs.empty() ? std::vector<std::string>{settings::kAssetsDir} : dirs)
    loadDir(dir);
  // The root is made first of all.
  want(library_->root, true);
  Library_validatePart(*library_);
  std::vector<const Symbol*> all;
  for (const auto& [name, s] : library_->symbols) all.push_back(&s);
  checkChildren(all);
  library_->loadMissing = [this](const std::string& name) { want(name, true); };
}

StagedContent::~StagedContent() = default;

// The directory's files that hold only symbols, and none that an earlier directory's files
// already gave, are held back; the others load over what the earlier directories gave.
void StagedContent::loadDir(const std::string& dir) {
  struct File {
    std::string path, text;
  };
  std::vector<File> atOnce;
  std::map<std::string, std::string> definedBy;  // within this directory
  for (const std::string& path : Library_filesOf(dir)) {
    File f{path, Library_readFile(path)};
    std::optional<ContentOutline> outline;
    try {
      outline = ContentOutline_read(f.text, path);
    } catch (const ContentError&) {  // it is read whole, for its own fault
    }
    bool hold = outline && outline->symbolsOnly;
    for (const std::string& name : outline ? outline->symbols : std::vector<std::string>{}) {
      if (auto [it, fresh] = definedBy.emplace(name, path); !fresh)
        throw ContentError(path + ": symbol '" + name + "' is also defined in " + it->second);
      // Replacing a symbol that is loaded, and may be in use, is done before anything runs.
      hold = hold && !library_->symbols.count(name);
    }
    if (!hold) {
      atOnce.push_back(std::move(f));
      continue;
    }
    for (const std::string& name : outline->symbols) index_[name] = held_.size();
    held_.push_back({path, {}, false});
  }
  App_loadOver(*library_, [&](Library& layer) {
    for (const File& f : atOnce) Library_loadText(layer, f.text, f.path);
    for (const auto& [name, s] : layer.symbols) index_.erase(name);  // replaced
  });
}

void StagedContent::want(const std::string& symbol, bool now) {
  if (library_->symbols.count(symbol)) return;
  if (auto it = index_.find(symbol); it != index_.end()) request(it->second, now);
}

void StagedContent::request(size_t file, bool now) {
  Held& h = held_[file];
  if (h.joined) return;
  if (!now && reading_ == Reading::Background) {
    if (!h.reading.valid()) h.reading = std::async(kBackground, readFile, h.path);
    return;
  }
  join(file, h.reading.valid() ? h.reading.get() : readFile(h.path));
}

void StagedContent::join(size_t file, Library part) {
  held_[file].joined = true;
  std::vector<const Symbol*> joined;
  for (auto it = part.symbols.begin(); it != part.symbols.end();) {
    auto next = std::next(it);
    auto entry = index_.find(it->first);
    // A symbol a later directory replaces stays out. Map nodes move over whole: what the game
    // holds of the library stays where it is.
    if (entry != index_.end() && entry->second == file) {
      index_.erase(entry);
      joined.push_back(&library_->symbols.insert(part.symbols.extract(it)).position->second);
    }
    it = next;
  }
  Library_validatePart(*library_);
  checkChildren(joined);
  if (onJoin_) onJoin_(*library_);
}

// A child naming a symbol that neither the library nor a held-back file defines can never be made.
void StagedContent::checkChildren(const std::vector<const Symbol*>& symbols) const {
  for (const Symbol* s : symbols)
    for (const Placement& p : s->children)
      if (!p.symbol.empty() && !library_->symbols.count(p.symbol) && !index_.count(p.symbol))
        throw ContentError(s->file + ": symbol '" + s->name + "': child '" + p.name +
                           "' names unknown symbol '" + p.symbol + "'");
}

void StagedContent::ahead(const std::string& path, bool now) {
  // Making a clip makes the children its symbol places on frame 1; the clip at the path is made
  // when each clip on its way stands where the next is placed.
  auto withFirstFrame = [&](const Symbol& s) {
    for (const Placement& p : s.children)
      if (!p.symbol.empty() && p.frames.contains(1)) want(p.symbol, now);
  };
  auto loaded = [&](const std::string& name) -> const Symbol* {
    auto it = library_->symbols.find(name);  // not a lookup, which would bring it in
    return it == library_->symbols.end() ? nullptr : &it->second;
  };
  const Symbol* at = loaded(library_->root);
  size_t start = 0;
  while (at) {
    withFirstFrame(*at);
    if (start > path.size()) return;
    size_t dot = std::min(path.find('.', start), path.size());
    std::string step = path.substr(start, dot - start);
    start = dot + 1;
    auto p = std::find_if(at->children.begin(), at->children.end(),
                          [&](const Placement& c) { return c.name == step && !c.symbol.empty(); });
    if (p == at->children.end()) return;
    want(p->symbol, now);
    at = loaded(p->symbol);
  }
}

void StagedContent::poll() {
  for (size_t i = 0; i < held_.size(); ++i) {
    Held& h = held_[i];
    if (!h.joined && h.reading.valid() &&
        h.reading.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
      join(i, h.reading.get());
  }
}

void StagedContent::onJoin(std::function<void(Library&)> f) {
  onJoin_ = std::move(f);
  onJoin_(*library_);
}

}  // namespace escape
