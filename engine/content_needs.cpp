#include "engine/content_needs.h"

#include "engine/clip_names.h"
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
  using namespace engine_clip;
  // `on(name, frame)` is the path of a clip named `name` standing on the frame labelled "a<frame>".
  auto on = [&](const std::string& name, int frame) { return name + "@a" + n(frame); };

  std::vector<std::string> levelLabels{"PLAYPAGE", "FinalPage"};
  for (int k = 1; k <= t.sceneCount(); ++k) levelLabels.push_back("a" + n(k));
  needs.push_back({L, levelLabels, 0, false, who});

  // start page and final page
  auto page = [](const char* name, const char* label) { return std::string(name) + "@" + label; };
  need(page(kLoad, "PLAYPAGE"), {}, 2);
  need(page(kPlay, "PLAYPAGE"));
  need(page(kRate, "PLAYPAGE"));
  need(page(kRate, "FinalPage"));
  need(page(kTotal, "FinalPage"), {}, 0, true);
  need(page(kAgain, "FinalPage"));
  need(page(kNextLevel, "FinalPage"));
  need(page(kPopUp, "FinalPage"));
  need(page(kPopUp, "FinalPage") + "." + kOk);

  std::vector<std::string> windowLabels{"empty"};
  for (int k = 1; k <= t.closeUpCount(); ++k) windowLabels.push_back("a" + n(k));

  for (int k = 1; k <= t.sceneCount(); ++k) {
    for (Arrow a : kArrows) need(on(Arrow_name(a), k));
    for (const char* c : {kClose, kHint, kWatch, kHome, kHomeDialog, kPopUp}) need(on(c, k));
    need(on(kScore, k), {}, 0, true);
    need(on(kTime, k), {}, 0, true);
    need(on(kHomeDialog, k) + "." + kHomeYes);
    need(on(kHomeDialog, k) + "." + kHomeNo);
    need(on(kPopUp, k) + "." + kOk);
    need(on(kCalled, k), {}, t.GME_TOTAL);
    need(on(kWindow, k), windowLabels);
    for (int j = 1; j <= t.closeUpCount(); ++j) need(on(kWindow, k) + "." + on(CloseUp_name(j), j));
    std::string panel = on(kPanel, k);
    need(panel + "." + kPanelUp);
    need(panel + "." + kPanelDown);
    std::string content = panel + "." + kPanelContent + ".";
    for (int i = 1; i <= t.GME_TOTAL; ++i) need(content + Icon_name(i));
    for (int s = 0; s < t.GME_TOTAL; ++s) need(content + Slot_name(s));

    const SceneTable& scene = FromOne_at(t.scenes, k);
    std::string clip = on(SceneClip_name(k), k);
    need(clip);
    for (int m = scene.first; m <= scene.last; ++m)
      need(clip + "." + Spot_name(m), {"a1", "a2"}, 2);
    for (int m : scene.shots) need(clip + "." + Spot_name(m));
    for (int i : scene.spawn) need(clip + "." + PickUp_name(i));
  }

  // the targets of the use rules, standing on their labels with a drop area there
  for (size_t item = 1; item < t.OBJECT_PROC_ARR.size(); ++item) {
    UseRule rule = UseRule_decode(t.OBJECT_PROC_ARR[item]);
    for (const UseTarget& u : rule.targets) {
      std::string target;
      if (rule.form == UseForm::ZoomView) {
        for (int k = 1; k <= t.sceneCount(); ++k)
          if (u.place >= FromOne_at(t.scenes, k).first && u.place <= FromOne_at(t.scenes, k).last)
            target = on(SceneClip_name(k), k) + "." + Spot_name(u.place) + "." +
                     on(ZoomTarget_name(u.place), 2);
      } else if (rule.form == UseForm::Scene) {
        int k = u.frame - 1;
        target = on(SceneClip_name(k), k) + "." + Spot_name(u.place);
      } else if (rule.form == UseForm::CloseUp) {
        target = on(kWindow, 1) + "." + on(CloseUp_name(u.place), u.place);
      }
      if (target.empty()) continue;
      need(target, {u.label});
      need(target + "." + kDropArea + "@" + u.label);
    }
  }
  return needs;
}

bool Engine_isControl(const std::string& name) {
  using namespace engine_clip;
  for (const char* c : {kLoad, kPlay, kRate, kAgain, kNextLevel, kOk, kClose, kHint, kWatch, kHome,
                        kHomeYes, kHomeNo, kPanelUp, kPanelDown, kDropArea, "clickmc"})
    if (name == c) return true;
  for (Arrow a : kArrows)
    if (name == Arrow_name(a)) return true;
  return Name_numbered(name, kIconPrefix) || Name_numbered(name, kSlotPrefix) ||
         Name_numbered(name, kSpotPrefix) || Name_numbered(name, "c") ||
         Name_numbered(name, kPickUpPrefix, kPickUpSuffix);
}

}  // namespace escape
