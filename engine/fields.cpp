// The controller's fields by their own names, as JSON: what the runner's `level.FIELD` queries
// and the tests read. Tables carry the placeholder "" at element 0 as they are stored.
#include <functional>
#include <map>

#include "engine/level_engine.h"

namespace escape {

namespace {
// Answers a query for one piece of level state by its name, as JSON. The lookup has three stages:
// the values that SaveRecord_value finds, then a map from names to getters, and last the script
// runner when there is one. The first stage that knows the name answers. A name that none of them
// knows gives nullopt, which is not the same as a JSON null: null stands for a known clip field
// that holds no clip at the moment.
Json pathOf(const ClipPtr& clip) {
  return clip ? Json(clip->path()) : Json(nullptr);
}
}  // namespace

std::optional<Json> LevelEngine::field(const std::string& name) const {
  if (std::optional<Json> saved = SaveRecord_value(st, name, tables_.sameHitKey)) return saved;

  using Getter = std::function<Json(const LevelEngine&)>;
  // Built once, by the first query that gets past the saved values, and shared by every engine.
  // The getters capture nothing and take the engine as an argument, so this is sound with several
  // levels alive.
  static const std::map<std::string, Getter> others = {
      {"GME_LBLARR",
       [](const LevelEngine& e) {
         // Two placeholders here, so the first stored row lands at index 2, while the targets
         // within a row start at 1. A stored row {"x", ""} comes out as ["", "x", 0].
         Json t = Json::array({"", ""});
         for (const auto& row : e.tables_.GME_LBLARR) {
           Json r = Json::array({""});
           for (const std::string& target : row)
             r.push_back(target.empty() ? Json(0) : Json(target));
           t.push_back(r);
         }
         return t;
       }},
      {"OBJECT_PROC_ARR",
       [](const LevelEngine& e) {
         Json t = Json::array();
         for (const Json& rule : e.tables_.OBJECT_PROC_ARR) t.push_back(rule);
         return t;
       }},
      {"GME_IN_WIN_ARR", [](const LevelEngine& e) { return Table_json(e.tables_.GME_IN_WIN_ARR); }},
      {"GME_IN_WIN_OBJ_ARR",
       [](const LevelEngine& e) {
         Json t = Json::array({""});
         // Starts at 1 because the placeholder already fills element 0, which keeps the JSON
         // indexes equal to the table's.
         for (size_t k = 1; k < e.tables_.GME_IN_WIN_OBJ_ARR.size(); ++k) {
           const CloseUpContents& c = e.tables_.GME_IN_WIN_OBJ_ARR[k];
           t.push_back(Json::array({c.kinds, c.contents}));
         }
         return t;
       }},
      {"GME_IN_WIN_NUM", [](const LevelEngine& e) { return Json(e.GME_IN_WIN_NUM); }},
      {"GME_IN_WIN_PRESSED", [](const LevelEngine& e) { return Json(e.GME_IN_WIN_PRESSED); }},
      {"PAN_PRESSED", [](const LevelEngine& e) { return Json(e.PAN_PRESSED); }},
      {"GAME_LEVEL", [](const LevelEngine& e) { return pathOf(e.GAME_LEVEL); }},
      {"GME_CLIP", [](const LevelEngine& e) { return pathOf(e.GME_CLIP); }},
      {"DOWN_CLIP", [](const LevelEngine& e) { return pathOf(e.DOWN_CLIP_); }},
      {"GME_DRAG_CLIP", [](const LevelEngine& e) { return pathOf(e.GME_DRAG_CLIP); }},
      {"GME_PAN_CLIP", [](const LevelEngine& e) { return pathOf(e.GME_PAN_CLIP); }},
      {"GME_CAL_CLIP", [](const LevelEngine& e) { return pathOf(e.GME_CAL_CLIP); }},
      {"GME_IW_CLIP", [](const LevelEngine& e) { return pathOf(e.GME_IW_CLIP); }},
      {"Z_IN_WIN_CLIP", [](const LevelEngine& e) { return pathOf(e.Z_IN_WIN_CLIP); }},
      {"GME_VIS_BTNARR",
       [](const LevelEngine& e) {
         Json t = Json::array({""});
         for (Arrow a : kArrows) t.push_back(pathOf(e.GME_VIS_BTNARR[Arrow_number(a)]));
         return t;
       }},
  };
  if (auto it = others.find(name); it != others.end()) return it->second(*this);
  return runner_ ? runner_->field(name) : std::nullopt;
}

}  // namespace escape
