#include "platform/content_band.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "platform/clip.h"

namespace escape {

namespace {

Transform placed(const Placement& p) {
  return Transform_placed(p.x, p.y, p.rotation, p.scaleX, p.scaleY);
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

// Grows `box` by what `symbol` shows on frame 1 under `t`, its children included.
void firstFrame(const Library& lib, const Symbol& symbol, const Transform& t, Rect& box,
                bool& any) {
  for (const Shape& s : symbol.shapes)
    if (s.frames.contains(1)) Rect_growShape(box, any, t, s);
  for (const Placement& c : symbol.children) {
    if (!c.frames.contains(1) || !c.visible) continue;
    Transform ct = t * placed(c);
    if (c.textField)
      Rect_growBox(box, any, ct, 0, 0, c.textField->w, c.textField->h);
    else if (const Symbol* s = lib.find(c.symbol))
      firstFrame(lib, *s, ct, box, any);
  }
}

struct Walk {
  const Library& lib;
  const ControlTest& isControl;
  double top, bottom;
  std::vector<std::string> found;
  std::set<std::string> told;

  // Every placement under `symbol`, placed by `t` and seen through `window`.
  void visit(const Symbol& symbol, const Transform& t, std::optional<Rect> window,
             const std::string& path) {
    window = cut(window, symbol, t);
    for (const Placement& c : symbol.children) {
      const Symbol* child = c.textField ? nullptr : lib.find(c.symbol);
      if (!child) continue;
      std::string label = symbol.labelAt(c.frames.first);
      std::string at =
          (path.empty() ? "" : path + ".") + c.name + (label.empty() ? "" : "@" + label);
      Transform ct = t * placed(c);
      if (isControl(c.name)) check(*child, ct, cut(window, *child, ct), at);
      visit(*child, ct, window, at);
    }
  }

  void check(const Symbol& symbol, const Transform& t, std::optional<Rect> window,
             const std::string& path) {
    Rect box;
    bool any = false;
    firstFrame(lib, symbol, t, box, any);
    if (!any) return;
    if (window) box = box.intersection(*window);
    if (box.empty() || box.y >= bottom || box.y + box.h <= top) return;
    auto y = [](double v) { return std::to_string(std::lround(v)); };
    std::string message = path + ": a control at y " + y(box.y) + ".." + y(box.y + box.h) +
                          " reaches into the banner band y " + y(top) + ".." + y(bottom);
    if (told.insert(message).second) found.push_back(message);
  }
};

}  // namespace

bool Name_numbered(std::string_view name, std::string_view prefix, std::string_view suffix) {
  if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) ||
      !name.ends_with(suffix))
    return false;
  std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<std::string> Content_controlsInBand(const Library& lib, const ControlTest& isControl,
                                                double top, double bottom) {
  Walk walk{lib, isControl, top, bottom, {}, {}};
  if (const Symbol* root = lib.find(lib.root)) walk.visit(*root, Transform{}, std::nullopt, "");
  return walk.found;
}

}  // namespace escape
