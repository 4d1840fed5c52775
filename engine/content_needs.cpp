#include "engine/content_needs.h"

#include "engine/use_rule.h"
#include "platform/content_band.h"

namespace escape {

std::vector<ContentNeed> Engine_contentNeeds(const LevelTables& t, const std::string& L) {
  std::vector<ContentNeed> needs;
  std::string who = "level engine (" + t.file + ")";
  auto need = [&](const std::string& path, std::vector<std::string> labels = {}, int frames = 0,
                  bool text = false) {
    needs.push_back({L + (path.empty() ? "" : "." + path), std::move(labels), frames, text, who});
  };
  auto n = [](int v) { return std::to_string(v); };

  std::vector<std::string> levelLabels{"PLAYPAGE", "FinalPage"};
  for (int k = 1; k <= t.sceneCount(); ++k) levelLabels.push_back("a" + n(k));
  needs.push_back({L, levelLabels, 0, false, who});

  // start page and final page
  need("LOADBTN@PLAYPAGE", {}, 2);
  need("Play_level@PLAYPAGE");
  need("rateBtn@PLAYPAGE");
  need("rateBtn@FinalPage");
  need("total_txt@FinalPage", {}, 0, true);
  need("again_btn@FinalPage");
  need("NextLevel@FinalPage");
  need("popUp@FinalPage");
  need("popUp@FinalPage.okBtn");

  std::vector<std::string> windowLabels{"empty"};
  for (int k = 1; k <= t.closeUpCount(); ++k) windowLabels.push_back("a" + n(k));

  for (int k = 1; k <= t.sceneCount(); ++k) {
    std::string at = "@a" + n(k);
    for (const char* c : {"RightBtn", "LeftBtn", "UpBtn", "DownBtn", "CloseBtn", "HINT_BTN",
                          "watch_vid", "HOME_BTN", "HomeMc", "popUp"})
      need(c + at);
    need("Scoretxt" + at, {}, 0, true);
    need("TimeTxt" + at, {}, 0, true);
    need("HomeMc" + at + ".hmeYesBtn");
    need("HomeMc" + at + ".hmeNoBtn");
    need("popUp" + at + ".okBtn");
    need("called" + at, {}, t.GME_TOTAL);
    need("IN_WIN_PAN" + at, windowLabels);
    for (int j = 1; j <= t.closeUpCount(); ++j)
      need("IN_WIN_PAN" + at + ".in_" + n(j) + "@a" + n(j));
    std::string panel = "PAN_MC" + at;
    need(panel + ".Up_Arr");
    need(panel + ".Down_Arr");
    for (int i = 1; i <= t.GME_TOTAL; ++i) need(panel + ".CONT_MC.md" + n(i));
    for (int s = 0; s < t.GME_TOTAL; ++s) need(panel + ".CONT_MC.nn" + n(s));

    const SceneTable& scene = t.scenes[k - 1];
    std::string clip = "Clip" + n(k) + at;
    need(clip);
    for (int m = scene.first; m <= scene.last; ++m) need(clip + ".m" + n(m), {"a1", "a2"}, 2);
    for (int m : scene.shots) need(clip + ".m" + n(m));
    for (int i : scene.spawn) need(clip + ".obj" + n(i) + "_0");
  }

  // the targets of the use rules, standing on their labels with a drop area there
  for (size_t item = 1; item < t.OBJECT_PROC_ARR.size(); ++item) {
    UseRule rule = UseRule_decode(t.OBJECT_PROC_ARR[item]);
    for (const UseTarget& u : rule.targets) {
      std::string target;
      if (rule.form == UseForm::ZoomView) {
        for (int k = 1; k <= t.sceneCount(); ++k)
          if (u.place >= t.scenes[k - 1].first && u.place <= t.scenes[k - 1].last)
            target = "Clip" + n(k) + "@a" + n(k) + ".m" + n(u.place) + ".m" + n(u.place) + "_1@a2";
      } else if (rule.form == UseForm::Scene) {
        int k = u.frame - 1;
        target = "Clip" + n(k) + "@a" + n(k) + ".m" + n(u.place);
      } else if (rule.form == UseForm::CloseUp) {
        target = "IN_WIN_PAN@a1.in_" + n(u.place) + "@a" + n(u.place);
      }
      if (target.empty()) continue;
      need(target, {u.label});
      need(target + ".hitMc@" + u.label);
    }
  }
  return needs;
}

bool Engine_isControl(const std::string& name) {
  for (const char* c :
       {"LOADBTN",   "Play_level", "rateBtn", "again_btn", "NextLevel", "okBtn",     "RightBtn",
        "LeftBtn",   "UpBtn",      "DownBtn", "CloseBtn",  "HINT_BTN",  "watch_vid", "HOME_BTN",
        "hmeYesBtn", "hmeNoBtn",   "Up_Arr",  "Down_Arr",  "clickmc",   "hitMc"})
    if (name == c) return true;
  return Name_numbered(name, "md") || Name_numbered(name, "nn") || Name_numbered(name, "m") ||
         Name_numbered(name, "c") || Name_numbered(name, "obj", "_0");
}

}  // namespace escape
