#include "platform/content_band.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>

#include "platform/clip.h"

namespace escape {

namespace {

// How wide a letter of the bundled font is, and how high a line, for a size of 1.
constexpr double kLetterWidth = 0.6;
constexpr double kLineHeight = 1.2;

Transform placed(const Placement& p) {
  return Transform_placed(p.x, p.y, p.rotation, p.scaleX, p.scaleY);
}

bool overlap(FrameSpan a, FrameSpan b) {
  return a.first <= b.last && b.first <= a.last;
}

// `window` cut to the window of `symbol` placed by `t`, when it has one.
std::optional<Rect> cut(std::optional<Rect> window, const Symbol& symbol, const Transform& t) {
  if (!symbol.clip) return window;
  Rect own;
  bool any = false;
  const auto& [x, y, w, h] = *symbol.clip;
  Rect_growBox(own, any, t, x, y, w, h);
  return window ? window->intersection(own) : own;
}

Rect seen(const Rect& box, const std::optional<Rect>& window) {
  return window ? box.intersection(*window) : box;
}

bool hasLetters(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c != ' ' && c != '\n'; });
}

// The box the letters of a text drawing take in its symbol, as it is drawn: lines aligned across
// its box and the whole centred down it.
Rect letterBox(const Shape& s) {
  size_t lines = 1, longest = 0, letters = 0;
  for (unsigned char c : s.text) {
    if (c == '\n') {
      ++lines;
      letters = 0;
    } else if ((c & 0xC0) != 0x80) {  // a letter starts here (UTF-8)
      longest = std::max(longest, ++letters);
    }
  }
  double w = static_cast<double>(longest) * kLetterWidth * s.size;
  double h = static_cast<double>(lines) * kLineHeight * s.size;
  double x = s.align == Align::Left     ? s.x
             : s.align == Align::Center ? s.x + (s.w - w) / 2
                                        : s.x + s.w - w;
  return {x, s.y + (s.h - h) / 2, w, h};
}

// Calls `each` with the stage box of every drawing `symbol` shows on `frame` under `t`, its
// visible children's as created, on their frame 1, included. A text's box is the one its
// letters take when `letters` is set, else the box it is given.
void eachDrawing(const Library& lib, const Symbol& symbol, int frame, const Transform& t,
                 bool letters, const std::function<void(const Rect&)>& each) {
  auto box = [&](const Transform& on, double x, double y, double w, double h) {
    Rect r;
    bool any = false;
    Rect_growBox(r, any, on, x, y, w, h);
    each(r);
  };
  for (const Shape& s : symbol.shapes) {
    if (!s.frames.contains(frame)) continue;
    if (s.kind == ShapeKind::Text && letters) {
      Rect l = letterBox(s);
      box(t, l.x, l.y, l.w, l.h);
    } else {
      Rect r;
      bool any = false;
      Rect_growShape(r, any, t, s);
      each(r);
    }
  }
  for (const Placement& c : symbol.children) {
    if (!c.frames.contains(frame) || !c.visible) continue;
    Transform ct = t * placed(c);
    if (c.textField)
      box(ct, 0, 0, c.textField->w, c.textField->h);
    else if (const Symbol* s = lib.find(c.symbol))
      eachDrawing(lib, *s, 1, ct, letters, each);
  }
}

// The box of all that `symbol` shows on `frame` under `t`, as it takes pointer input; none when
// it shows nothing.
std::optional<Rect> shownOn(const Library& lib, const Symbol& symbol, int frame,
                            const Transform& t) {
  Rect all;
  bool any = false;
  eachDrawing(lib, symbol, frame, t, false,
              [&](const Rect& r) { Rect_growBox(all, any, Transform{}, r.x, r.y, r.w, r.h); });
  if (!any) return std::nullopt;
  return all;
}

// A number as a message shows it: whole, or to a tenth.
std::string number(double v) {
  char out[32];
  double tenth = std::round(v * 10) / 10;
  if (tenth == std::floor(tenth))
    std::snprintf(out, sizeof out, "%.0f", tenth);
  else
    std::snprintf(out, sizeof out, "%.1f", tenth);
  return out;
}

std::string quoted(const std::string& text) {
  std::string q = "\"";
  for (char c : text) q += c == '\n' ? ' ' : c;
  return q + "\"";
}

// A later sibling that covers what lies beneath it in its box.
struct Cover {
  Rect box;
  std::string path;
};
using Covers = std::vector<Cover>;

// One kind of fault, told once for each path and fault, with the frames of a clip it is met on
// joined into one span: "PATH: SUBJECT on frames 2..14 REST".
class Told {
 public:
  void add(const std::string& path, const std::string& subject, const std::string& rest,
           std::optional<FrameSpan> on = {}) {
    auto [it, fresh] = index_.try_emplace(path + '\n' + subject + '\n' + rest, entries_.size());
    if (fresh) {
      entries_.push_back({path.empty() ? "root" : path, subject, rest, on});
    } else if (on && entries_[it->second].on) {
      FrameSpan& s = *entries_[it->second].on;
      s = {std::min(s.first, on->first), std::max(s.last, on->last)};
    }
  }
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const Entry& e : entries_) {
      std::string frames;
      if (e.on)
        frames = e.on->first == e.on->last ? " on frame " + std::to_string(e.on->first)
                                           : " on frames " + std::to_string(e.on->first) + ".." +
                                                 std::to_string(e.on->last);
      out.push_back(e.path + ": " + e.subject + frames + e.rest);
    }
    return out;
  }

 private:
  struct Entry {
    std::string path, subject, rest;
    std::optional<FrameSpan> on;
  };
  std::map<std::string, size_t> index_;
  std::vector<Entry> entries_;
};

struct Walk {
  const Library& lib;
  const LayoutRules& rules;
  Told inBand, smallControl, smallText, covered, emptyView;

  Rect stage() const { return {0, 0, lib.stageWidth, lib.stageHeight}; }
  bool fillsStage(const Rect& box) const {
    return box.x <= 0 && box.y <= 0 && box.x + box.w >= lib.stageWidth &&
           box.y + box.h >= lib.stageHeight;
  }

  bool raised(const std::string& name, int frame) const {
    return rules.raised && !name.empty() && rules.raised(name, frame);
  }

  // What the drawings of the child `c` cover once placed by `ct` and seen through `window`,
  // into `into` under `path`; nothing when it is hidden.
  void coverOf(const Placement& c, const Transform& ct, const std::optional<Rect>& window,
               const std::string& path, Covers& into) const {
    if (!c.visible) return;
    auto add = [&](const std::optional<Rect>& through) {
      return [&, through](const Rect& r) {
        if (Rect b = seen(r, through); !b.empty()) into.push_back({b, path});
      };
    };
    if (c.textField) {
      Rect box;
      bool any = false;
      Rect_growBox(box, any, ct, 0, 0, c.textField->w, c.textField->h);
      add(window)(box);
    } else if (const Symbol* s = lib.find(c.symbol)) {
      std::string rest = rules.restLabel ? rules.restLabel(c.name) : "";
      std::optional<int> frame = rest.empty() ? std::optional<int>(1) : s->frameOf(rest);
      eachDrawing(lib, *s, frame.value_or(1), ct, true, add(cut(window, *s, ct)));
    }
  }

  // Every placement under `symbol` (the clip `name` at `path`), placed by `t` and seen through
  // `window`. `above` covers it from its parents' levels, `level` from its own siblings.
  void visit(const Symbol& symbol, const Transform& t, std::optional<Rect> window,
             const std::string& path, const std::string& name, const Covers& above,
             const Covers& level) {
    window = cut(window, symbol, t);
    auto coversFrom = [&](int frame) {
      Covers all = above;
      if (!raised(name, frame)) all.insert(all.end(), level.begin(), level.end());
      return all;
    };
    std::vector<std::string> paths;
    std::vector<Covers> drawn;  // each child's drawings
    for (const Placement& c : symbol.children) {
      std::string label = symbol.labelAt(c.frames.first);
      paths.push_back((path.empty() ? "" : path + ".") + c.name +
                      (label.empty() ? "" : "@" + label));
      coverOf(c, t * placed(c), window, paths.back(), drawn.emplace_back());
    }
    // The later children over what is shown on `on`, up to a page over it all.
    auto childrenOver = [&](FrameSpan on, size_t from, Covers& into) {
      for (size_t j = from; j < symbol.children.size(); ++j) {
        if (!overlap(symbol.children[j].frames, on)) continue;
        const Covers& d = drawn[j];
        if (std::any_of(d.begin(), d.end(), [&](const Cover& c) { return fillsStage(c.box); }))
          return;
        into.insert(into.end(), d.begin(), d.end());
      }
    };
    for (const Shape& s : symbol.shapes) {
      if (s.kind != ShapeKind::Text || !hasLetters(s.text) || s.color.a == 0) continue;
      std::optional<FrameSpan> on;  // named where the clip has more than one
      if (symbol.frames > 1) on = s.frames;
      double high = s.size * std::hypot(t.c, t.d);
      text(s.text, high, path, on);
      Rect letters;
      bool any = false;
      Rect box = letterBox(s);
      Rect_growBox(letters, any, t, box.x, box.y, box.w, box.h);
      Covers covers = coversFrom(s.frames.first);
      childrenOver(s.frames, 0, covers);
      cover(quoted(s.text), high, seen(letters, window), covers, path, on);
    }
    for (size_t i = 0; i < symbol.children.size(); ++i) {
      const Placement& c = symbol.children[i];
      Transform ct = t * placed(c);
      Covers childAbove = coversFrom(c.frames.first), childLevel;
      childrenOver(c.frames, i + 1, childLevel);
      if (c.textField) {
        double high = c.textField->size * std::hypot(ct.c, ct.d);
        text("", high, paths[i], std::nullopt);
        Rect box;
        bool any = false;
        Rect_growBox(box, any, ct, 0, 0, c.textField->w, c.textField->h);
        childAbove.insert(childAbove.end(), childLevel.begin(), childLevel.end());
        cover("", high, seen(box, window), childAbove, paths[i], std::nullopt);
        continue;
      }
      const Symbol* child = lib.find(c.symbol);
      if (!child) continue;
      if (rules.isControl && rules.isControl(c.name))
        control(*child, ct, cut(window, *child, ct), paths[i]);
      if (rules.isView && rules.isView(c.name)) view(*child, paths[i]);
      visit(*child, ct, window, paths[i], c.name, childAbove, childLevel);
    }
  }

  void control(const Symbol& symbol, const Transform& t, std::optional<Rect> window,
               const std::string& path) {
    std::optional<Rect> shown = shownOn(lib, symbol, 1, t);
    if (!shown) return;
    Rect box = seen(*shown, window);
    if (box.empty()) return;
    double top = rules.bandTop, bottom = rules.bandBottom;
    if (box.y < bottom && box.y + box.h > top) {
      auto y = [](double v) { return std::to_string(std::lround(v)); };
      inBand.add(path, "a control at y " + y(box.y) + ".." + y(box.y + box.h),
                 " reaches into the banner band y " + y(top) + ".." + y(bottom));
    }
    double least = rules.leastControl;
    if (box.w < least || box.h < least)
      smallControl.add(path, "a control of " + number(box.w) + " x " + number(box.h),
                       " is under " + number(least) + " x " + number(least));
  }

  // A text `high` px high on the stage (its size times the vertical scale, as it is drawn).
  void text(const std::string& letters, double high, const std::string& path,
            std::optional<FrameSpan> on) {
    if (high >= rules.leastText) return;
    std::string subject = letters.empty() ? "the text field" : "the text " + quoted(letters);
    smallText.add(path, subject,
                  " is " + number(high) + " px high, under " + number(rules.leastText) + " px", on);
  }

  // A cover counts when it reaches a quarter of a letter into the box: the box holds the
  // spacing of the lines too.
  void cover(const std::string& letters, double high, const Rect& box, const Covers& covers,
             const std::string& path, std::optional<FrameSpan> on) {
    Rect shown = box.intersection(stage());
    if (shown.empty()) return;
    std::string subject = letters.empty() ? "the text field" : "the text " + letters;
    double reach = high / 4;
    for (const Cover& c : covers)
      if (Rect o = c.box.intersection(shown); !o.empty() && o.w >= reach && o.h >= reach)
        covered.add(path, subject, " is covered by " + c.path, on);
  }

  // A view shows something on its frame 1 beyond rectangles and texts.
  void view(const Symbol& symbol, const std::string& path) {
    auto hidden = [&](size_t i) {  // beneath a later opaque rectangle of the view
      Rect box;
      bool any = false;
      Rect_growShape(box, any, Transform{}, symbol.shapes[i]);
      for (size_t j = i + 1; j < symbol.shapes.size(); ++j) {
        const Shape& s = symbol.shapes[j];
        if (s.kind != ShapeKind::Rect || !s.frames.contains(1) || !s.fill || s.fill->a != 255)
          continue;
        if (box.x >= s.x && box.y >= s.y && box.x + box.w <= s.x + s.w &&
            box.y + box.h <= s.y + s.h)
          return true;
      }
      return false;
    };
    for (size_t i = 0; i < symbol.shapes.size(); ++i) {
      const Shape& s = symbol.shapes[i];
      if (s.frames.contains(1) && s.kind != ShapeKind::Rect && s.kind != ShapeKind::Text &&
          !hidden(i))
        return;
    }
    for (const Placement& c : symbol.children) {
      if (!c.frames.contains(1) || !c.visible || (rules.isDropArea && rules.isDropArea(c.name)))
        continue;
      const Symbol* s = c.textField ? nullptr : lib.find(c.symbol);
      if (s && shownOn(lib, *s, 1, placed(c))) return;
    }
    emptyView.add(path, "the view", " shows nothing but its background (rectangles and texts)",
                  FrameSpan{1, 1});
  }
};

}  // namespace

bool LayoutFaults::empty() const {
  return inBand.empty() && smallControl.empty() && smallText.empty() && coveredText.empty() &&
         emptyView.empty();
}

bool Name_numbered(std::string_view name, std::string_view prefix, std::string_view suffix) {
  if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) ||
      !name.ends_with(suffix))
    return false;
  std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

LayoutFaults Content_layoutFaults(const Library& lib, const LayoutRules& rules) {
  Walk walk{lib, rules, {}, {}, {}, {}, {}};
  if (const Symbol* root = lib.find(lib.root))
    walk.visit(*root, Transform{}, std::nullopt, "", "", {}, {});
  return {walk.inBand.messages(), walk.smallControl.messages(), walk.smallText.messages(),
          walk.covered.messages(), walk.emptyView.messages()};
}

}  // namespace escape
