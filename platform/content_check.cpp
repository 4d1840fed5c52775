/*
 * Tests each need against the content library and gathers the failures as messages, in the order
 * of the needs. A need's path is split into steps, which a recursive walk follows from the root
 * symbol down through the placements. Where the steps run out, the clip reached is tested for
 * labels, frames and kind. An empty fault string means success at every level, and the library is
 * only read.
 */
#include "platform/content_check.h"

#include <algorithm>

namespace escape {

namespace {

struct Step {
  std::string name;
  std::string label;  // "" when the step does not name the parent's frame
};

std::vector<Step> stepsOf(const std::string& path) {
  std::vector<Step> steps;
  if (path.empty()) return steps;
  size_t start = 0;
  for (;;) {
    size_t dot = path.find('.', start);
    std::string part =
        path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    size_t at = part.find('@');
    if (at == std::string::npos)
      steps.push_back({part, ""});
    else
      steps.push_back({part.substr(0, at), part.substr(at + 1)});
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return steps;
}

std::string quoted(const std::string& s) {
  return "'" + s + "'";
}

// What the clip at the end of the path lacks; "" when it has everything.
std::string checkEnd(const Symbol* symbol, const std::string& name, const ContentNeed& need) {
  std::string fault;
  auto add = [&](const std::string& f) { fault += (fault.empty() ? "" : "; ") + f; };
  // A null symbol stands for a text field, which counts as having one frame, so a need of 0 or 1
  // frames is met.
  if (!symbol) {  // a text field
    if (!need.labels.empty() || need.frames > 1)
      add(quoted(name) + " is a text field, it has no frames or labels");
    return fault;
  }
  if (need.textField) add(quoted(name) + " is not a text field but symbol " + quoted(symbol->name));
  std::string missing;
  int count = 0;
  for (const std::string& l : need.labels)
    if (!symbol->labels.count(l)) missing += (count++ ? ", " : "") + quoted(l);
  if (count)
    add("symbol " + quoted(symbol->name) + " has no label" + (count > 1 ? "s " : " ") + missing);
  if (symbol->frames < need.frames)
    add("symbol " + quoted(symbol->name) + " has " + std::to_string(symbol->frames) +
        " frames, needs " + std::to_string(need.frames));
  return fault;
}

// Walks the steps from `symbol`; every placement a step may name must meet the rest of the need,
// since the logic meets whichever of them stands there.
std::string walk(const Library& lib, const Symbol* symbol, const std::string& name,
                 const std::vector<Step>& steps, size_t i, const ContentNeed& need) {
  if (i == steps.size()) return checkEnd(symbol, name, need);
  const Step& step = steps[i];
  if (!symbol) return quoted(name) + " is a text field, it has no child " + quoted(step.name);
  // 0 means the step names no frame, so placements on any frame match.
  int frame = 0;
  if (!step.label.empty()) {
    auto it = symbol->labels.find(step.label);
    if (it == symbol->labels.end())
      return "symbol " + quoted(symbol->name) + " has no label " + quoted(step.label);
    frame = it->second;
  }
  bool found = false;
  for (const Placement& p : symbol->children) {
    // With 'btn' placed on frames 1..4 and again on 5..9, a label on frame 5 selects the second
    // alone; without a label both are walked.
    if (p.name != step.name || (frame && !p.frames.contains(frame))) continue;
    found = true;
    const Symbol* child = p.symbol.empty() ? nullptr : lib.find(p.symbol);
    // Must come before the recursion, where a null child would pass for a text field.
    if (!p.symbol.empty() && !child)
      return "child " + quoted(p.name) + " names unknown symbol " + quoted(p.symbol);
    std::string fault = walk(lib, child, p.name, steps, i + 1, need);
    // The first placement with a fault ends the walk, so a need yields one message at most.
    if (!fault.empty()) return fault;
  }
  if (!found)
    return "symbol " + quoted(symbol->name) + " has no child " + quoted(step.name) +
           (frame ? " on frame " + quoted(step.label) : "");
  return "";
}

}  // namespace

std::vector<std::string> Content_check(const Library& lib, const std::vector<ContentNeed>& needs) {
  std::vector<std::string> unmet;
  const Symbol* root = lib.find(lib.root);
  for (const ContentNeed& need : needs) {
    std::string fault = root ? walk(lib, root, "root", stepsOf(need.path), 0, need)
                             : "the root symbol " + quoted(lib.root) + " is not defined";
    if (fault.empty()) continue;
    // Two modules may need the same clip; its fault is told once.
    std::string message = need.who + ": " + (need.path.empty() ? "root" : need.path) + ": " + fault;
    if (std::find(unmet.begin(), unmet.end(), message) == unmet.end()) unmet.push_back(message);
  }
  return unmet;
}

}  // namespace escape
