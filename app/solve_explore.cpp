#include "app/solve_explore.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <fstream>
#include <optional>
#include <unordered_map>

#include "platform/temp_dir.h"

namespace escape::solve {

namespace {

// The cuts tried before a pending event; those that tap need input open then.
constexpr Cut kCuts[] = {Cut::Close, Cut::CloseRelaunch, Cut::HomeYes, Cut::Relaunch};

// A state to expand, with the place of the action that led to it.
struct Task {
  Record state;
  std::optional<Place> hint;
};

// What one state's actions lead to: each action with the record it ends in (null: the final
// page), and the spots whose view opened.
struct Expansion {
  std::vector<std::pair<Action, Json>> results;
  std::set<int> spots, flags;
  std::map<std::string, Action> faults;  // each content fault met, with the action that met it
  long tried = 0;
};

Json outcome(Driver& d) {
  if (d.won()) return nullptr;
  return Json(d.record());
}

// The actions of the state `s`, each tried on the app from `s` as Continue restores it. Not all
// of them: the search is reduced so that independent steps are not tried in every order.
//  - An item shown is taken before anything else: when an action only takes items, it is the
//    state's one way on (taking more never closes a way).
//  - Otherwise the places are tried in a fixed order, and the first place where something moves
//    the room on gives the state's ways on: everything there, with its cuts; elsewhere only the
//    drops of the items that those ways use up or drop, since using an item here or there is
//    the choice that can close a way. Leaving with Home or a relaunch and continuing is tried
//    at that place too.
//  - Unless a way there drops an item whose use is a choice (Room::contested): then every
//    action of the state is tried, so that the item may also be kept for another target.
class Expander {
 public:
  /// `hint`: the place of the action that led here, tried first (what moves the room on next
  /// is most often where it last moved).
  Expander(Driver& d, const Task& t) : d_(d), s_(t.state), key_(Record_key(t.state)) {
    if (t.hint) places_.push_back(*t.hint);
  }

  Expansion run() {
    d_.restore(s_);
    fresh_ = true;
    for (int k = 1; k <= d_.room().tables.sceneCount(); ++k) addPlace(Place{k, 0, 0, {}});
    for (current_ = 0; current_ < places_.size() && !taken_; ++current_) {
      if (chosen_ >= 0 && items_.empty() && !full_) break;
      visit(places_[current_]);
    }
    out_.flags = d_.flagsSeen();
    return std::move(out_);
  }

 private:
  void back() {
    if (!dirty_) return;
    d_.restore(s_);
    dirty_ = false;
    fresh_ = true;
  }

  // Whether the app stands as Continue restored the state, no action tried since; afterwards it
  // does not.
  bool takeFresh() { return std::exchange(fresh_, false); }

  // A way on found after other actions was tried is taken again from the state as Continue
  // restores it, as its scenario will take it; false when it then does not move the room on.
  bool again(const Place& p, const std::function<void()>& act) {
    d_.restore(s_);
    fresh_ = false;
    dirty_ = true;
    if (!Place_go(d_, p)) return false;
    act();
    dirty_ = !same();
    return dirty_;
  }

  bool same() { return !d_.won() && Record_key(d_.record()) == key_; }

  // Whether the room only moved on by items taken: no flag and no arrow changed, and the
  // inventory grew.
  bool onlyTaken(const Json& to) const {
    if (to.is_null()) return false;
    for (const char* k : {"HIT_ID_ARR", "GME_BTNARR"})
      if (to.at(k) != s_.at(k)) return false;
    return to.at("GME_ARRAY").size() > s_.at("GME_ARRAY").size();
  }

  // The action has moved the room on: where it settles is the result. An action that only took
  // items is the state's one way on.
  void moved(const Action& a) {
    d_.settle();
    Json to = outcome(d_);
    dirty_ = true;
    if (a.cut == Cut::None && onlyTaken(to)) {
      out_.results.clear();
      taken_ = true;
    }
    if (chosen_ < 0) chosen_ = static_cast<int>(current_);
    if (chosen_ == static_cast<int>(current_)) {
      if (a.kind == Action::Kind::Drop) items_.insert(a.item);
      if (a.kind == Action::Kind::Drop && d_.room().contested.count(a.item)) full_ = true;
      if (!to.is_null())
        for (int item : s_.at("GME_ARRAY"))
          if (!std::count(to.at("GME_ARRAY").begin(), to.at("GME_ARRAY").end(), item))
            items_.insert(item);
    }
    out_.results.emplace_back(a, std::move(to));
  }

  // Whether `a` is tried here: everything before a place has moved the room on; after it only
  // the drops of its items.
  bool wanted(const Action& a) const {
    if (taken_) return false;
    // Leaving and continuing is tried where the room moves on, with the view that holds it.
    if (a.kind == Action::Kind::HomeContinue || a.kind == Action::Kind::RelaunchContinue)
      return chosen_ == static_cast<int>(current_);
    if (full_ || chosen_ < 0 || chosen_ == static_cast<int>(current_)) return true;
    return a.kind == Action::Kind::Drop && items_.count(a.item);
  }

  void addPlace(const Place& p) {
    if (std::find(places_.begin(), places_.end(), p) == places_.end()) places_.push_back(p);
  }

  void visit(Place p) {
    attempt(Action{p}, [&] {
      back();
      bool fresh = takeFresh();
      if (!Place_go(d_, p)) return;
      if (p.spot) out_.spots.insert(p.spot);
      Action look;
      look.place = p;
      ++out_.tried;
      // Opening the place moved the room on, unless only the walk there from the places tried
      // before did.
      if (!same() && (fresh || again(p, [] {}))) {
        if (wanted(look)) moved(look);
        dirty_ = true;
        return;
      }
      if (dirty_) return;
      Offer offer = Place_offer(d_, p);
      for (const Place& q : offer.places) addPlace(q);
      for (const Action& a : offer.actions)
        if (wanted(a)) attempt(a, [&] { tryAction(p, a); });
    });
  }

  // Runs one trial; a step the app does not take ends it, and the content faults it met are
  // kept with the action that met them.
  template <class F>
  void attempt(const Action& a, F trial) {
    try {
      trial();
    } catch (const Stuck&) {
      dirty_ = true;
    }
    for (std::string& f : d_.newFaults()) out_.faults.emplace(std::move(f), a);
  }

  void tryAction(const Place& p, const Action& a) {
    back();
    bool fresh = takeFresh();
    if (!Place_go(d_, p)) return;
    std::string look = Place_look(d_, p);
    ++out_.tried;
    std::vector<Pending> pending;
    Action_do(d_, a, &pending);
    bool sameLook = Place_look(d_, p) == look;
    if (!same()) {
      if (!fresh && !again(p, [&] { Action_do(d_, a, &(pending = {})); })) return;
      moved(a);
    } else if (a.kind == Action::Kind::Tap && p.spot && p.taps.size() < 2 && !sameLook) {
      // A tap that changes only the view (a lid, a sub-view) leads to a place of its own.
      Place inner = p;
      inner.taps.push_back(a.path);
      addPlace(inner);
    }
    for (const Pending& e : pending)
      for (Cut cut : kCuts) {
        if (taken_ || !e.changes || (cut != Cut::Relaunch && !e.open)) continue;
        Action c = a;
        c.cut = cut;
        c.eventUs = e.at;
        attempt(c, [&] {
          d_.restore(s_);
          dirty_ = true;
          ++out_.tried;
          if (!Place_go(d_, p)) return;
          Action_do(d_, c, nullptr);
          moved(c);
        });
      }
  }

  Driver& d_;
  const Record& s_;
  std::string key_;
  bool dirty_ = false;
  bool fresh_ = false;
  bool taken_ = false;  // an action took an item and nothing else: the one result
  std::vector<Place> places_;
  size_t current_ = 0;   // the place being visited
  int chosen_ = -1;      // the first place where something moved the room on
  std::set<int> items_;  // the items its ways drop or use up
  bool full_ = false;    // a way drops a contested item: every action is tried
  Expansion out_;
};

Json expansionJson(const Expansion& e) {
  Json r = Json::array(), faults = Json::array();
  for (const auto& [a, to] : e.results) r.push_back({Action_json(a), to});
  for (const auto& [f, a] : e.faults) faults.push_back({f, Action_json(a)});
  return {{"results", r},
          {"spots", e.spots},
          {"flags", e.flags},
          {"faults", faults},
          {"tried", e.tried}};
}

Expansion expansionFrom(const Json& j) {
  Expansion e;
  for (const Json& r : j.at("results")) e.results.emplace_back(Action_fromJson(r[0]), r[1]);
  e.spots = j.at("spots").get<std::set<int>>();
  e.flags = j.at("flags").get<std::set<int>>();
  for (const Json& f : j.at("faults")) e.faults.emplace(f[0], Action_fromJson(f[1]));
  e.tried = j.at("tried");
  return e;
}

// The expansions of `batch`, by `jobs` forked workers (each with an app of its own), in order.
std::vector<Expansion> expandAll(const Library& library, const run::RunOptions& run,
                                 const Room& room, const std::vector<Task>& batch, int jobs,
                                 Driver& local) {
  std::vector<Expansion> out;
  if (jobs <= 1 || batch.size() < 2) {
    for (const Task& t : batch) out.push_back(Expander(local, t).run());
    return out;
  }
  TempDir dir;
  std::vector<pid_t> workers;
  int n = std::min<int>(jobs, static_cast<int>(batch.size()));
  for (int w = 0; w < n; ++w) {
    pid_t pid = fork();
    if (pid == 0) {
      int status = 0;
      try {
        Driver d(library, run, room);
        std::ofstream file(dir.path() / ("part" + std::to_string(w)));
        for (size_t i = w; i < batch.size(); i += n)
          file << expansionJson(Expander(d, batch[i]).run()).dump() << "\n";
        if (!file) status = 1;
      } catch (...) {
        status = 1;
      }
      _exit(status);
    }
    workers.push_back(pid);
  }
  bool failed = false;
  for (pid_t pid : workers) {
    int status = 0;
    waitpid(pid, &status, 0);
    failed |= !WIFEXITED(status) || WEXITSTATUS(status) != 0;
  }
  if (failed) throw Stuck{"a worker of the search failed"};
  std::vector<std::ifstream> parts;
  for (int w = 0; w < n; ++w) parts.emplace_back(dir.path() / ("part" + std::to_string(w)));
  for (size_t i = 0; i < batch.size(); ++i) {
    std::string line;
    std::getline(parts[i % n], line);
    out.push_back(expansionFrom(Json::parse(line)));
  }
  return out;
}

}  // namespace

Graph Explore(const Library& library, const run::RunOptions& run, const Room& room,
              const Record& from, const ExploreOptions& options) {
  auto t0 = std::chrono::steady_clock::now();
  Graph g;
  g.states.push_back({});  // kWon
  std::unordered_map<std::string, int> index;
  auto add = [&](const Json& r, std::vector<int>& frontier) {
    if (r.is_null()) return Graph::kWon;
    Record rec = r.get<Record>();
    auto [it, fresh] = index.emplace(Record_key(rec), static_cast<int>(g.states.size()));
    if (fresh) {
      g.states.push_back(std::move(rec));
      frontier.push_back(it->second);
    }
    return it->second;
  };
  Driver local(library, run, room);
  if (from.empty())
    local.newGame();
  else
    local.restore(from);
  local.settle();
  std::vector<int> frontier;
  g.start = add(outcome(local), frontier);
  std::vector<std::optional<Place>> hints(g.states.size());
  while (!frontier.empty()) {
    if (options.maxStates && static_cast<long>(g.states.size()) > options.maxStates) {
      g.complete = false;
      break;
    }
    std::vector<Task> batch;
    for (int s : frontier) batch.push_back({g.states[s], hints[s]});
    std::vector<Expansion> done = expandAll(library, run, room, batch, options.jobs, local);
    std::vector<int> next;
    for (size_t i = 0; i < done.size(); ++i) {
      g.actionsTried += done[i].tried;
      g.spotsOpened.insert(done[i].spots.begin(), done[i].spots.end());
      g.flagsSeen.insert(done[i].flags.begin(), done[i].flags.end());
      g.faults.insert(done[i].faults.begin(), done[i].faults.end());
      for (auto& [a, to] : done[i].results) {
        int t = add(to, next);
        if (t != frontier[i]) g.edges.push_back({frontier[i], a, t});
        if (t >= static_cast<int>(hints.size())) hints.resize(t + 1);
        if (!hints[t]) hints[t] = a.place;
      }
    }
    frontier = std::move(next);
    bool won = std::any_of(g.edges.begin(), g.edges.end(),
                           [](const Edge& e) { return e.to == Graph::kWon; });
    if (options.stopAtWin && won && !frontier.empty()) {
      g.complete = false;
      frontier.clear();
    }
    if (options.progress)
      options.progress(
          g.states.size(),
          std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return g;
}

std::vector<int> Graph_parents(const Graph& g) {
  std::vector<int> parent(g.states.size(), -1);
  std::vector<bool> seen(g.states.size(), false);
  std::vector<std::vector<int>> out(g.states.size());
  for (size_t e = 0; e < g.edges.size(); ++e) out[g.edges[e].from].push_back(static_cast<int>(e));
  std::deque<int> queue{g.start};
  seen[g.start] = true;
  while (!queue.empty()) {
    int s = queue.front();
    queue.pop_front();
    for (int e : out[s]) {
      int t = g.edges[e].to;
      if (seen[t]) continue;
      seen[t] = true;
      parent[t] = e;
      queue.push_back(t);
    }
  }
  return parent;
}

std::vector<int> Graph_way(const std::vector<int>& parents, const Graph& g, int state) {
  std::vector<int> way;
  for (int s = state; parents[s] >= 0; s = g.edges[parents[s]].from) way.push_back(parents[s]);
  std::reverse(way.begin(), way.end());
  return way;
}

std::vector<bool> Graph_canWin(const Graph& g) {
  std::vector<std::vector<int>> in(g.states.size());
  for (const Edge& e : g.edges) in[e.to].push_back(e.from);
  std::vector<bool> can(g.states.size(), false);
  std::deque<int> queue{Graph::kWon};
  can[Graph::kWon] = true;
  while (!queue.empty()) {
    int s = queue.front();
    queue.pop_front();
    for (int f : in[s])
      if (!can[f]) {
        can[f] = true;
        queue.push_back(f);
      }
  }
  return can;
}

}  // namespace escape::solve
