// What the scenario runner reads of the running app: clips by path and the values of queries.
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

/// The clip a PATH names ("root", "level", "level.Clip1", "L2"); throws Failure when none lives.
ClipPtr Path_clip(Session& session, const std::string& path);

/// The value of a query now; throws Failure.
Json Query_value(Session& session, const Query& query);

}  // namespace escape::run
