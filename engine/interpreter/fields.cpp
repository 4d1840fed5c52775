// The scripts' fields under their own names, for the scenario runner's queries.
#include <regex>

#include "engine/interpreter/runner.h"

namespace escape {
namespace {
// A table indexed from 1, with the placeholder "" at 0.
Json fromOne(const std::vector<int>& entries) {
  Json out = Json::array({""});
  for (int v : entries) out.push_back(v);
  return out;
}

Json pathOf(const ClipPtr& c) {
  return c ? Json(c->path()) : Json(nullptr);
}
}  // namespace

std::optional<Json> Runner::field(const std::string& name) const {
  // regex_match has to cover the whole name, and the limit of four digits keeps stoi within range.
  static const std::regex spot(R"(Z_(\d{1,4})_CLIP)");
  static const std::regex widget(
      R"(Z(\d{1,4})_(FIN_ARR|ORDER_ARR|CLICK_COUNT|ORDER_COUNT|ORDER_CLIP))");
  std::smatch m;
  if (std::regex_match(name, m, spot)) {
    int n = std::stoi(m[1]);
    // A number the scripts do not have is an unknown field; one they have but whose spot is not
    // bound yet gives a JSON null.
    if (!scripts_.zooms.count(n) && !scripts_.clips.count(n)) return std::nullopt;
    return pathOf(spotClip(n));
  }
  if (!std::regex_match(name, m, widget)) return std::nullopt;
  int n = std::stoi(m[1]);
  std::string what = m[2];
  // The answer of a wheel set is the one field here read from `wheels`; the four others need an
  // order puzzle with that number.
  if (what == "FIN_ARR") {
    auto it = scripts_.wheels.find(n);
    if (it == scripts_.wheels.end()) return std::nullopt;
    return fromOne(it->second.answer);
  }
  auto it = scripts_.orders.find(n);
  if (it == scripts_.orders.end()) return std::nullopt;
  if (what == "ORDER_ARR") return fromOne(it->second.answer);
  // Looked up without creating an entry, so a puzzle not armed yet reads as zero clicks, zero
  // right and no clip.
  auto st = orders_.find(n);
  OrderState none;
  const OrderState& s = st == orders_.end() ? none : st->second;
  if (what == "CLICK_COUNT") return s.clicks;
  if (what == "ORDER_COUNT") return s.right;
  return pathOf(s.clip);
}

}  // namespace escape
