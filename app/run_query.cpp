#include "app/run_query.h"

#include "shell/main_class.h"

namespace escape::run {

namespace {

Json jsonOf(const std::vector<std::string>& list) {
  Json a = Json::array();
  for (const std::string& s : list) a.push_back(s);
  return a;
}

// The level clip's path, `StartGameMc.MainGameMc<LEVEL_NUM>`.
std::string levelPath(Session& s) {
  std::optional<Json> n = s.app().shell().field("LEVEL_NUM");
  if (!n || !n->is_number_integer() || n->get<int>() <= 0)
    throw Failure{"no level is being played"};
  return "StartGameMc.MainGameMc" + std::to_string(n->get<int>());
}

Json indexed(Json v, const Query& q) {
  std::string where = q.text.substr(0, q.text.find('['));
  for (int i : q.index) {
    if (!v.is_array()) throw Failure{where + " is not a list but " + v.dump()};
    if (i >= static_cast<int>(v.size()))
      throw Failure{"no element [" + std::to_string(i) + "] in " + where + ", a list of " +
                    std::to_string(v.size())};
    Json e = v[i];
    v = std::move(e);
    where += "[" + std::to_string(i) + "]";
  }
  return v;
}

Json field(Session& s, const Query& q) {
  MainClass& shell = s.app().shell();
  std::optional<Json> v;
  if (q.kind == QueryKind::Shell) {
    v = shell.field(q.path);
    if (!v) throw Failure{"no field '" + q.path + "' in the shell"};
  } else {
    LevelController* c = shell.controller();
    if (!c) throw Failure{"no level is being played"};
    v = c->field(q.path);
    if (!v) throw Failure{"no field '" + q.path + "' in the level controller"};
  }
  return indexed(std::move(*v), q);
}

}  // namespace

ClipPtr Path_clip(Session& s, const std::string& path) {
  std::string full = path;
  if (path == "level" || path.starts_with("level.")) full = levelPath(s) + path.substr(5);
  ClipPtr c = s.app().stage().find(full);
  if (!c || !c->alive()) throw Failure{"no clip at " + path};
  return c;
}

Json Query_value(Session& s, const Query& q) {
  switch (q.kind) {
    case QueryKind::Exists:
      try {
        Path_clip(s, q.path);
        return true;
      } catch (const Failure&) {
        return false;
      }
    case QueryKind::Label:
      return Path_clip(s, q.path)->currentLabel();
    case QueryKind::Frame:
      return Path_clip(s, q.path)->currentFrame();
    case QueryKind::Visible:
      return Path_clip(s, q.path)->visibleOnStage();
    case QueryKind::Playing:
      return Path_clip(s, q.path)->isPlaying();
    case QueryKind::X:
      return Path_clip(s, q.path)->x();
    case QueryKind::Y:
      return Path_clip(s, q.path)->y();
    case QueryKind::Rotation:
      return Path_clip(s, q.path)->rotation();
    case QueryKind::Text: {
      ClipPtr c = Path_clip(s, q.path);
      if (!c->isTextField()) throw Failure{q.path + " is not a text field"};
      return c->text();
    }
    case QueryKind::Input: {
      ClipPtr root = s.app().stage().root();
      if (!root) throw Failure{"no root clip"};
      return root->pointerEnabled() && root->childrenPointerEnabled() ? "unlocked" : "locked";
    }
    case QueryKind::Shell:
    case QueryKind::Level:
      return field(s, q);
    case QueryKind::StoreSize:
      return s.stores().open(q.path).size();
    case QueryKind::StoreKey: {
      std::optional<Json> v = s.stores().open(q.path).get(q.key);
      if (!v) throw Failure{"no key '" + q.key + "' in store " + q.path};
      return *v;
    }
    case QueryKind::Browser:
      return jsonOf(s.services().browser.opened());
    case QueryKind::Sounds:
      return s.services().sound.played();
    case QueryKind::Exited:
      return s.exited();
    case QueryKind::Ads:
      return jsonOf(s.services().adCalls());
  }
  throw Failure{"an unknown query"};
}

}  // namespace escape::run
