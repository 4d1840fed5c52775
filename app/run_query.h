// What the scenario runner reads of the running app: clips by path and the values of queries.
// The same queries are answered by the browser page (app/web_main.cpp), on its own services.
#pragma once

#include <string>

#include "app/run_script.h"
#include "app/run_session.h"

namespace escape::run {

/// A query or command that cannot be carried out; the text says what was found instead
/// ("no clip at level.Clip1").
struct Failure {
  std::string found;
};

/// What the queries read: the running app, its local stores, and what its services have done.
class QueryScope {
 public:
  virtual ~QueryScope() = default;
  virtual App& app() = 0;
  virtual StoreProvider& stores() = 0;
  /// The value of `browser`, `sounds`, `exited` or `ads`; throws Failure when the services do
  /// not keep it.
  virtual Json services(QueryKind kind) = 0;
};

/// The clip a PATH names ("root", "level", "level.Clip1", "L2"); throws Failure when none lives.
ClipPtr Path_clip(App& app, const std::string& path);
ClipPtr Path_clip(Session& session, const std::string& path);

/// What of the clip the stage shows: its stage bounds cut to the stage and to the clip boxes of
/// its ancestors; empty when it or an ancestor is hidden or nothing of it is on the stage.
Rect Clip_shownBox(const Clip& clip);

/// The value of a query now; throws Failure.
Json Query_value(QueryScope& scope, const Query& query);
Json Query_value(Session& session, const Query& query);

}  // namespace escape::run
