#include "app/run_play.h"

#include "app/run_drive.h"
#include "app/run_query.h"
#include "app/run_value.h"
#include "platform/render/render.h"

namespace escape::run {

namespace {

// A step that failed, with the whole message after "FILE:LINE: ".
struct Failed {
  std::string message;
};

// What a query gives now, as the message's "found" part.
std::string found(Session& s, const Query& q, std::optional<Json>* value) {
  try {
    *value = Query_value(s, q);
    return Value_format(**value);
  } catch (const Failure& f) {
    *value = std::nullopt;
    return f.found;
  }
}

void requireRunning(Session& s) {
  if (s.exited()) throw Failure{"the app exited"};
}

// A content or level-file fault met since the last check fails the step that met it.
void requireNoFault(Session& s) {
  if (std::optional<std::string> f = s.newFault())
    throw Failed{
        "expected the content and the level files to hold what the logic looks up, found " + *f};
}

void expect(Session& s, const Condition& c) {
  std::optional<Json> v;
  std::string f = found(s, c.query, &v);
  if (!v || !Value_holds(*v, c.op, c.value)) throw Failed{"expected " + c.text + ", found " + f};
}

void until(Session& s, const Condition& c, double withinMs) {
  Stage& stage = s.app().stage();
  int64_t deadline = stage.clock().nowUs() + static_cast<int64_t>(withinMs * 1000 + 0.5);
  for (;;) {
    std::optional<Json> v;
    std::string f = found(s, c.query, &v);
    if (v && Value_holds(*v, c.op, c.value)) return;
    if (s.exited() || stage.clock().nowUs() >= deadline)
      throw Failed{"expected " + c.text + " within " + Value_format(withinMs) + " ms, found " + f +
                   (s.exited() ? " (the app exited)" : "")};
    Drive_frame(s);
    requireNoFault(s);
  }
}

void carryOut(Session& s, const Step& step, std::ostream& out) {
  switch (step.kind) {
    case CommandKind::Wait:
      requireRunning(s);
      Drive_wait(s, step.ms);
      return;
    case CommandKind::Until:
      until(s, step.condition, step.ms);
      return;
    case CommandKind::Expect:
      expect(s, step.condition);
      return;
    case CommandKind::Print: {
      std::optional<Json> v;
      std::string f = found(s, step.query, &v);
      if (!v) throw Failed{"expected a value of " + step.query.text + ", found " + f};
      out << step.query.text << " = " << f << "\n";
      return;
    }
    case CommandKind::Relaunch:
      s.relaunch();
      return;
    case CommandKind::Screenshot: {
      std::string problem = Render_screenshot(s.app().stage(), step.path);
      if (!problem.empty()) throw Failure{problem};
      return;
    }
    default:
      requireRunning(s);
      Drive_input(s, step);
  }
}

}  // namespace

Status Scenario_play(Session& s, const std::vector<Step>& steps, const std::string& file,
                     std::ostream& out, std::ostream& err) {
  for (const Step& step : steps) {
    std::string where = file + ":" + std::to_string(step.line) + ": ";
    try {
      requireNoFault(s);  // before the first step: what the launch met
      carryOut(s, step, out);
      // what follows sees the stage as a window would draw it now
      if (!s.exited()) s.app().stage().settle();
      requireNoFault(s);
    } catch (const Failed& f) {
      err << where << f.message << "\n";
      return kFailed;
    } catch (const Failure& f) {
      err << where << "expected '" << step.text << "' to be carried out, found " << f.found << "\n";
      return kFailed;
    } catch (const ContentError& e) {
      err << where << e.what() << "\n";
      return kUnreadable;
    } catch (const std::exception& e) {
      err << where << "expected '" << step.text
          << "' to be carried out, found the app failed: " << e.what() << "\n";
      return kFailed;
    }
  }
  return kPassed;
}

}  // namespace escape::run
