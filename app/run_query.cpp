/*
 * Answers a scenario's queries by reading the running app's state as Json. `Query_value` chooses
 * by kind: clip queries resolve their path with `Path_clip`, shell and level fields go through
 * `field` and `indexed`, and stores and services come from the `QueryScope`, which `SessionScope`
 * implements for a session. A query without an answer throws `Failure`, whose text becomes the
 * "found" part of the step's message.
 */
#include "app/run_query.h"

#include "shell/main_class.h"

namespace escape::run {

namespace {

// Starting from an array makes an empty list `[]`.
Json jsonOf(const std::vector<std::string>& list) {
  Json a = Json::array();
  for (const std::string& s : list) a.push_back(s);
  return a;
}

// The level clip's path, `StartGameMc.MainGameMc<LEVEL_NUM>`, followed by `rest`.
std::string levelPath(App& app, std::string_view rest) {
  // Read anew on each call, so a `level` path follows the shell from one level to the next.
  std::optional<Json> n = app.shell().field("LEVEL_NUM");
  if (!n || !n->is_number_integer() || n->get<int>() <= 0)
    throw Failure{"no level is being played"};
  // With LEVEL_NUM 3 and `rest` ".door" this gives "StartGameMc.MainGameMc3.door".
  std::string path = "StartGameMc.MainGameMc";
  path += std::to_string(n->get<int>());
  path += rest;
  return path;
}

// Applies the indexes from left to right, extending `where` so that a failure names the depth
// reached. For `grid[1][4]` on [[7],[8,9]], the first step gives [8,9] and the second fails with
// "no element [4] in grid[1], a list of 2".
Json indexed(Json v, const Query& q) {
  std::string where = q.text.substr(0, q.text.find('['));
  for (int i : q.index) {
    if (!v.is_array()) throw Failure{where + " is not a list but " + v.dump()};
    if (i >= static_cast<int>(v.size()))
      throw Failure{"no element [" + std::to_string(i) + "] in " + where + ", a list of " +
                    std::to_string(v.size())};
    // The element is moved out first, because the assignment to `v` destroys the list that held
    // it.
    Json e = std::move(v[i]);
    v = std::move(e);
    where += "[" + std::to_string(i) + "]";
  }
  return v;
}

Json field(QueryScope& s, const Query& q) {
  MainClass& shell = s.app().shell();
  std::optional<Json> v;
  if (q.kind == QueryKind::Shell) {
    v = shell.field(q.path);
    if (!v) throw Failure{"no field '" + q.path + "' in the shell"};
  } else {
    // The controller is null when no level is being played.
    LevelController* c = shell.controller();
    if (!c) throw Failure{"no level is being played"};
    v = c->field(q.path);
    if (!v) throw Failure{"no field '" + q.path + "' in the level controller"};
  }
  return indexed(std::move(*v), q);
}

// The session of `escape run` as the queries read it.
class SessionScope : public QueryScope {
 public:
  explicit SessionScope(Session& s) : s_(s) {}
  App& app() override { return s_.app(); }
  StoreProvider& stores() override { return s_.stores(); }
  Json services(QueryKind kind) override {
    switch (kind) {
      case QueryKind::Browser:
        return jsonOf(s_.services().browser.opened());
      case QueryKind::Sounds:
        return s_.services().sound.played();
      case QueryKind::Exited:
        return s_.exited();
      case QueryKind::Ads:
        return jsonOf(s_.services().adCalls());
      default:
        throw Failure{"not a query of the services"};
    }
  }

 private:
  Session& s_;
};

}  // namespace

// A leading `level` stands for the current level's clip; cutting five characters leaves "" or
// ".door" for `levelPath`. The test includes the dot, so a name such as `levels` is looked up as
// it stands.
ClipPtr Path_clip(App& app, const std::string& path) {
  ClipPtr c = path == "level" || path.starts_with("level.")
                  ? app.stage().find(levelPath(app, std::string_view(path).substr(5)))
                  : app.stage().find(path);
  // A clip that is found but no longer alive counts as missing.
  if (!c || !c->alive()) throw Failure{"no clip at " + path};
  return c;
}

ClipPtr Path_clip(Session& s, const std::string& path) {
  return Path_clip(s.app(), path);
}

// Hidden clips and clips with nothing showing both give a default Rect, so callers need not tell
// them apart.
Rect Clip_shownBox(const Clip& clip) {
  if (!clip.visibleOnStage()) return {};
  Rect r = clip.shownStageBounds();
  return r.empty() ? Rect{} : r;
}

Json Query_value(Session& s, const Query& q) {
  SessionScope scope(s);
  return Query_value(scope, q);
}

Json Query_value(QueryScope& s, const Query& q) {
  switch (q.kind) {
    case QueryKind::Exists:
      // The Failure may also come from `levelPath`, so asking for `level` while none is played
      // gives false too.
      try {
        Path_clip(s.app(), q.path);
        return true;
      } catch (const Failure&) {
        return false;
      }
    case QueryKind::Label:
      return Path_clip(s.app(), q.path)->currentLabel();
    case QueryKind::Frame:
      return Path_clip(s.app(), q.path)->currentFrame();
    case QueryKind::Visible:
      // A missing clip is a Failure here, not false, so a condition that expects false does not
      // hold for it.
      return Path_clip(s.app(), q.path)->visibleOnStage();
    case QueryKind::Playing:
      return Path_clip(s.app(), q.path)->isPlaying();
    case QueryKind::X:
      return Path_clip(s.app(), q.path)->x();
    case QueryKind::Y:
      return Path_clip(s.app(), q.path)->y();
    case QueryKind::Rotation:
      return Path_clip(s.app(), q.path)->rotation();
    case QueryKind::Text: {
      ClipPtr c = Path_clip(s.app(), q.path);
      if (!c->isTextField()) throw Failure{q.path + " is not a text field"};
      return c->text();
    }
    case QueryKind::Input: {
      ClipPtr root = s.app().stage().root();
      if (!root) throw Failure{"no root clip"};
      // Either flag being off on the root is enough for "locked".
      return root->pointerEnabled() && root->childrenPointerEnabled() ? "unlocked" : "locked";
    }
    case QueryKind::Shell:
    case QueryKind::Level:
      return field(s, q);
    case QueryKind::StoreSize:
      return s.stores().open(q.path).size();
    case QueryKind::StoreKey: {
      std::optional<Json> v = s.stores().open(q.path).get(q.key);
      // `until` treats this as not yet holding and asks again after the next frame, so it can wait
      // for a key to be stored.
      if (!v) throw Failure{"no key '" + q.key + "' in store " + q.path};
      return *v;
    }
    case QueryKind::Box: {
      Rect r = Clip_shownBox(*Path_clip(s.app(), q.path));
      // An empty list means the clip exists but shows nothing; a missing clip has already thrown.
      if (r.empty()) return Json::array();
      return Json::array({r.x, r.y, r.w, r.h});
    }
    case QueryKind::Browser:
    case QueryKind::Sounds:
    case QueryKind::Exited:
    case QueryKind::Ads:
      // A kind added to this group also needs a case in `SessionScope::services`, whose default
      // throws.
      return s.services(q.kind);
  }
  throw Failure{"an unknown query"};
}

}  // namespace escape::run
