#include "engine/content_needs.h"

#include <algorithm>

#include "engine/clip_names.h"
#include "engine/use_rule.h"
#include "platform/content_band.h"

namespace escape {

namespace {

// `name` standing on the parent's frame labelled `label`; anywhere in the parent when "".
std::string placed(const std::string& name, const std::string& label) {
  return label.empty() ? name : name + "@" + label;
}

// What the state tables address: for each row (and scene-view clause), the labels its clip goes
// to and the children it drives on the frame it stands on, named after the row.
class TableNeeds {
 public:
  TableNeeds(const LevelTables& t, const LevelScripts& s, const std::string& levelPath,
             std::vector<ContentNeed>& out)
      : t_(t), s_(s), level_(levelPath), out_(out) {}

  void all() {
    using namespace engine_clip;
    for (const auto& [n, zoom] : s_.zooms) {
      std::string spot = spotPath(n);
      if (spot.empty()) continue;  // in no scene: nothing ever binds it
      sceneView(n, spot, zoom.sceneView);
      table(zoom.view, spot + "." + placed(ZoomView_name(n), Label_name(2)), n);
    }
    for (const auto& [n, clip] : s_.clips)
      if (std::string spot = spotPath(n); !spot.empty()) table(clip, spot, n);
    std::string window = level_ + "." + placed(kWindow, Label_name(1));
    for (const auto& [k, closeUp] : s_.closeUps)
      table(closeUp, window + "." + placed(CloseUp_name(k), Label_name(k)), k);
  }

 private:
  // The clip of spot, event or target n in the scene that holds it; "" when none does.
  std::string spotPath(int n) const {
    using namespace engine_clip;
    for (int k = 1; k <= t_.sceneCount(); ++k) {
      const SceneTable& scene = FromOne_at(t_.scenes, k);
      bool shot = std::find(scene.shots.begin(), scene.shots.end(), n) != scene.shots.end();
      if ((n >= scene.first && n <= scene.last) || shot)
        return level_ + "." + placed(SceneClip_name(k), Label_name(k)) + "." + Spot_name(n);
    }
    return "";
  }

  void need(const std::string& path, std::vector<std::string> labels, int frames,
            const std::string& who) {
    out_.push_back(
        {path, std::move(labels), frames, false, "level engine (" + t_.file + "), " + who});
  }

  // The scene-view rule: the scene-view clip on each label it shows, with the pictures it hides
  // and what its clauses do there. A spot none of whose clauses shows a label has no scene-view
  // clip: the clauses act on the spot itself, on its frame 1.
  void sceneView(int n, const std::string& spot, const std::vector<SceneClause>& clauses) {
    using namespace engine_clip;
    bool hasClip = std::any_of(clauses.begin(), clauses.end(),
                               [](const SceneClause& c) { return c.show.has_value(); });
    std::string clip = hasClip ? spot + "." + placed(SceneView_name(n), Label_name(1)) : spot;
    std::string who = "Z_" + std::to_string(n) + "_CLIP_FUN_1";  // the spot's script on a1
    for (const SceneClause& c : clauses) {
      std::string label = hasClip ? c.show.value_or("") : Label_name(1);
      if (hasClip && c.show) need(clip, {*c.show}, 0, who);
      for (int item : c.hide) need(clip + "." + placed(PickUp_name(item), label), {}, 0, who);
      steps(c.then, {clip, n, who}, label);
    }
  }

  void table(const Table& table, const std::string& clip, int n) {
    for (const Row& row : table.rows) {
      std::vector<std::string> labels{row.label};
      gone(row.steps, labels);
      need(clip, labels, 0, row.name);
      steps(row.steps, {clip, n, row.name}, row.label);
    }
  }

  // The labels a row's guards, go-tos and plays send its clip to.
  static void gone(const std::vector<Step>& steps, std::vector<std::string>& labels) {
    for (const Step& s : steps) {
      if ((s.verb == Verb::GoTo || s.verb == Verb::Play) &&
          std::find(labels.begin(), labels.end(), s.name) == labels.end())
        labels.push_back(s.name);
      gone(s.then, labels);
    }
  }

  struct At {
    std::string clip;  // the table's clip
    int number;        // its spot or close-up
    std::string who;   // the row
  };

  // The children the steps drive, on the frame labelled `label` (the row's, until a go-to moves
  // the clip on).
  void steps(const std::vector<Step>& steps, const At& at, std::string label) {
    using namespace engine_clip;
    auto child = [&](const std::string& name, int frames = 0) {
      need(at.clip + "." + placed(name, label), {}, frames, at.who);
    };
    for (const Step& s : steps) {
      switch (s.verb) {
        case Verb::GoTo:
        case Verb::Play:
          if (!s.condition) label = s.name;
          break;
        case Verb::If:
          this->steps(s.then, at, label);
          break;
        case Verb::ArmClick:
          child(kClickArea);
          this->steps(s.then, at, label);
          break;
        case Verb::Spawn:
          for (int item : s.numbers) child(PickUp_name(item));
          break;
        case Verb::Wheels:
          if (auto it = s_.wheels.find(at.number); it != s_.wheels.end()) {
            for (int k = 1; k <= it->second.wheels; ++k) child(Button_name(k), it->second.wrap);
            need(at.clip, {kSolveLabel}, 0, at.who);
          }
          break;
        case Verb::Order:
          if (auto it = s_.orders.find(at.number); it != s_.orders.end()) {
            const OrderPuzzle& p = it->second;
            int frames = p.variant == OrderPuzzle::Variant::Mark ? 2 : 0;
            for (int k = 1; k <= p.buttons; ++k) child(Button_name(k), frames);
            if (p.variant == OrderPuzzle::Variant::Rotating) child(kTurningPart);
            need(at.clip, {kSolveLabel}, 0, at.who);
          }
          break;
        case Verb::Bind:
          if (auto zoom = s_.zooms.find(at.number); zoom != s_.zooms.end())
            if (auto sub = zoom->second.subClips.find(s.name); sub != zoom->second.subClips.end())
              table(sub->second, at.clip + "." + placed(s.name, label), at.number);
          break;
        case Verb::ToScene:
          need(level_, {s.name}, 0, at.who);
          break;
        case Verb::Call:
          if (auto f = s_.functions.find(s.name);
              f != s_.functions.end() && f->second.kind == LevelFunction::Kind::Combination)
            if (std::string spot = spotPath(f->second.spot); !spot.empty())
              need(spot + "." + placed(SceneView_name(f->second.spot), Label_name(1)),
                   {f->second.show}, 0, at.who + ", " + s.name);
          break;
        default:
          break;
      }
    }
  }

  const LevelTables& t_;
  const LevelScripts& s_;
  std::string level_;
  std::vector<ContentNeed>& out_;
};

}  // namespace

std::vector<ContentNeed> Engine_contentNeeds(const LevelTables& t, const LevelScripts& scripts,
                                             const std::string& L) {
  std::vector<ContentNeed> needs;
  std::string who = "level engine (" + t.file + ")";
  auto need = [&](const std::string& path, std::vector<std::string> labels = {}, int frames = 0,
                  bool text = false) {
    needs.push_back({L + (path.empty() ? "" : "." + path), std::move(labels), frames, text, who});
  };
  using namespace engine_clip;
  // `on(name, frame)` is the path of a clip named `name` standing on the frame labelled "a<frame>".
  auto on = [&](const std::string& name, int frame) { return placed(name, Label_name(frame)); };

  std::vector<std::string> levelLabels{kStartPage, kFinalPage};
  for (int k = 1; k <= t.sceneCount(); ++k) levelLabels.push_back(Label_name(k));
  needs.push_back({L, levelLabels, 0, false, who});

  // start page and final page
  need(placed(kLoad, kStartPage), {}, 2);
  need(placed(kPlay, kStartPage));
  need(placed(kRate, kStartPage));
  need(placed(kRate, kFinalPage));
  need(placed(kTotal, kFinalPage), {}, 0, true);
  need(placed(kAgain, kFinalPage));
  need(placed(kNextLevel, kFinalPage));
  need(placed(kPopUp, kFinalPage));
  need(placed(kPopUp, kFinalPage) + "." + kOk);

  std::vector<std::string> windowLabels{kWindowEmpty};
  for (int k = 1; k <= t.closeUpCount(); ++k) windowLabels.push_back(Label_name(k));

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
      need(clip + "." + Spot_name(m), {Label_name(1), Label_name(2)}, 2);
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
      need(target + "." + placed(kDropArea, u.label));
    }
  }
  TableNeeds(t, scripts, L, needs).all();
  return needs;
}

bool Engine_isControl(const std::string& name) {
  using namespace engine_clip;
  for (const char* c : {kLoad, kPlay, kRate, kAgain, kNextLevel, kOk, kClose, kHint, kWatch, kHome,
                        kHomeYes, kHomeNo, kPanelUp, kPanelDown, kDropArea, kClickArea})
    if (name == c) return true;
  for (Arrow a : kArrows)
    if (name == Arrow_name(a)) return true;
  return Name_numbered(name, kIconPrefix) || Name_numbered(name, kSlotPrefix) ||
         Name_numbered(name, kSpotPrefix) || Name_numbered(name, kButtonPrefix) ||
         Name_numbered(name, kPickUpPrefix, kPickUpSuffix);
}

}  // namespace escape
