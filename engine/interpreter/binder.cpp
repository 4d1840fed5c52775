// Binding: which scripts go on which labels of which clip, and how a script finds its clip.
#include "engine/clip_names.h"
#include "engine/interpreter/runner.h"

namespace escape {
namespace {
// Ties the scripts of a level to the clips they drive. Binding only installs frame scripts; when
// one runs, it finds its clip again through resolve, spotClip and need. A zoom spot is bound in
// two stages: bindSpot sets handlers on its two frames, and arriving on frame 2 then binds the
// table of the view clip found there. Other spots and close-ups get their table at once. bindSpot
// has to store the clip first, since the later lookups start from that entry.
std::string spotName(int n) {
  return "Z_" + std::to_string(n);
}
}  // namespace

// Member order matters here: shared_ is declared before scripts_, so it is already set when the
// reference is taken from it, and it keeps the tables alive for as long as the runner.
Runner::Runner(std::shared_ptr<const LevelScripts> scripts, ScriptHost& host)
    : shared_(std::move(scripts)), scripts_(*shared_), host_(host) {}

std::unique_ptr<ScriptRunner> ScriptRunner_create(const Json& scripts, const std::string& file,
                                                  ScriptHost& host) {
  return std::make_unique<Runner>(
      std::make_shared<const LevelScripts>(LevelScripts_load(scripts, file)), host);
}

std::unique_ptr<ScriptRunner> ScriptRunner_create(std::shared_ptr<const LevelScripts> scripts,
                                                  ScriptHost& host) {
  return std::make_unique<Runner>(std::move(scripts), host);
}

void Interpreter_setTrace(ScriptRunner& runner, ScriptTrace trace) {
  if (auto* r = dynamic_cast<Runner*>(&runner)) r->setTrace(std::move(trace));
}

void Runner::bindSpot(int n, const ClipPtr& clip) {
  trace(spotName(n) + "_FUN");
  // Stored even when null, so that a spot without a clip no longer resolves to the one bound
  // before.
  spots_[n] = clip;
  if (!clip) return;
  if (scripts_.zooms.count(n)) {
    // A zoom spot's labels are fixed to its frames: closed on 1, open on 2.
    clip->setFrameScript(1, host_.guard([this, n] { spotArrived(n); }));
    clip->setFrameScript(2, host_.guard([this, n] { spotOpened(n); }));
    return;
  }
  if (auto it = scripts_.clips.find(n); it != scripts_.clips.end()) {
    bindTable(it->second, clip);
    return;
  }
  clip->stage().fault(spotName(n) + "_FUN: the level's scripts have no table for " + clip->path());
}

void Runner::bindCloseUp(int k) {
  std::string ks = std::to_string(k);
  trace("IN_WIN_" + ks + "_FUN");
  ClipPtr window = host_.closeUpWindow();
  if (!window) return;
  window->stopAt(engine_clip::Label_name(k));
  auto it = scripts_.closeUps.find(k);
  if (it == scripts_.closeUps.end()) {
    window->stage().fault("IN_WIN_" + ks + "_FUN: the level's scripts have no close-up " + ks);
    return;
  }
  if (ClipPtr view = need(window, engine_clip::CloseUp_name(k))) bindTable(it->second, view);
}

// The stored spot clips stay: every binder stores its clip anew when its scene is shown.
void Runner::reset() {
  orders_.clear();
  turns_.clear();
}

// Z_<n>_CLIP_FUN_1: the spot as seen in the scene, chosen by the scene-view rule.
void Runner::spotArrived(int n) {
  trace(spotName(n) + "_CLIP_FUN_1");
  ClipPtr spot = spotClip(n);
  if (!spot) return;
  spot->stopAt(1);
  Holder sceneView{Holder::Kind::SceneView, n, ""};
  // The first clause that applies is the only one carried out. A clause without a condition is the
  // loaded "else" and applies whenever it is reached. If none applies, the spot just stays on
  // frame 1.
  for (const SceneClause& c : scripts_.zooms.at(n).sceneView) {
    if (c.condition && !holds(*c.condition)) continue;
    if (c.show)
      if (ClipPtr shown = need(spot, engine_clip::SceneView_name(n))) shown->stopAt(*c.show);
    ClipPtr holder = resolve(sceneView);
    for (int item : c.hide)
      if (host_.itemTaken(item))
        if (ClipPtr pic = need(holder, engine_clip::PickUp_name(item))) pic->setVisible(false);
    run(c.then, sceneView);
    return;
  }
}

// Z_<n>_CLIP_FUN_2: the zoom view, whose view clip is bound by its label table.
void Runner::spotOpened(int n) {
  trace(spotName(n) + "_CLIP_FUN_2");
  ClipPtr spot = spotClip(n);
  if (!spot) return;
  spot->stopAt(2);
  if (ClipPtr view = need(spot, engine_clip::ZoomView_name(n)))
    bindTable(scripts_.zooms.at(n).view, view);
}

void Runner::bindTable(const Table& table, const ClipPtr& clip) {
  for (const Row& row : table.rows) {
    // The scripts keep pointers into the tables, which stay valid because the tables are const and
    // owned through shared_. The row gives the steps, and the holder tells where to find the clip
    // later.
    const Row* r = &row;
    const Holder* h = &table.holder;
    clip->setFrameScript(row.label, host_.guard([this, r, h] {
      trace(r->name);
      run(r->steps, *h);
    }));
  }
}

void Runner::bindSubClip(int n, const std::string& name) {
  // An unbound spot ends here without a fault, because need passes a null parent through. The `at`
  // for the table relies on the loader, which refuses a bind step whose name is not among the
  // zoom's sub-clips.
  ClipPtr shown = need(spotClip(n), engine_clip::SceneView_name(n));
  if (ClipPtr sub = shown ? need(shown, name) : nullptr)
    bindTable(scripts_.zooms.at(n).subClips.at(name), sub);
}

ClipPtr Runner::resolve(const Holder& h) const {
  // Close-ups are settled before the spot lookup because their numbers are counted apart from the
  // spots': close-up 3 must not resolve to spot 3.
  if (h.kind == Holder::Kind::CloseUp) {
    ClipPtr window = host_.closeUpWindow();
    return window ? need(window, engine_clip::CloseUp_name(h.number)) : nullptr;
  }
  ClipPtr spot = spotClip(h.number);
  if (!spot) return nullptr;
  switch (h.kind) {
    case Holder::Kind::Spot:
      return spot;
    case Holder::Kind::View:
      return need(spot, engine_clip::ZoomView_name(h.number));
    case Holder::Kind::SceneView:
      // Spots without a scene-view clip hold their pictures on their own frame 1.
      if (ClipPtr shown = spot->child(engine_clip::SceneView_name(h.number))) return shown;
      return spot;
    case Holder::Kind::SubClip: {
      ClipPtr shown = need(spot, engine_clip::SceneView_name(h.number));
      return shown ? need(shown, h.subClip) : nullptr;
    }
    case Holder::Kind::CloseUp:
      break;
  }
  return nullptr;
}

ClipPtr Runner::spotClip(int n) const {
  auto it = spots_.find(n);
  return it == spots_.end() ? nullptr : it->second;
}

ClipPtr Runner::need(const ClipPtr& parent, const std::string& name) {
  // A null parent gives null without a fault, so in a chain of lookups only the first missing
  // child is reported.
  if (!parent) return nullptr;
  ClipPtr c = parent->child(name);
  if (!c)
    parent->stage().fault(parent->path() + "." + name +
                          ": no such clip in the content; the level's scripts look it up");
  return c;
}

}  // namespace escape
