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

// What a query gives now: its value, or nothing with what was found instead in `why`.
std::optional<Json> valueOf(Session& s, const Query& q, std::string& why) {
  try {
    return Query_value(s, q);
  } catch (const Failure& f) {
    why = f.found;
    return std::nullopt;
  }
}

// The message's "found" part for what a query gave.
std::string foundText(const std::optional<Json>& value, const std::string& why) {
  return value ? Value_format(*value) : why;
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
  std::string why;
  std::optional<Json> v = valueOf(s, c.query, why);
  if (!v || !Value_holds(*v, c.op, c.value))
    throw Failed{"expected " + c.text + ", found " + foundText(v, why)};
}

void until(Session& s, const Condition& c, double withinMs) {
  Stage& stage = s.app().stage();
  int64_t deadline = stage.clock().nowUs() + static_cast<int64_t>(withinMs * 1000 + 0.5);
  for (;;) {
    std::string why;
    std::optional<Json> v = valueOf(s, c.query, why);
    if (v && Value_holds(*v, c.op, c.value)) return;
    if (s.exited() || stage.clock().nowUs() >= deadline)
      throw Failed{"expected " + c.text + " within " + Value_format(withinMs) + " ms, found " +
                   foundText(v, why) + (s.exited() ? " (the app exited)" : "")};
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
      std::string why;
      std::optional<Json> v = valueOf(s, step.query, why);
      if (!v) throw Failed{"expected a value of " + step.query.text + ", found " + why};
      out << step.query.text << " = " << Value_format(*v) << "\n";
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
    auto where = [&] { return file + ":" + std::to_string(step.line) + ": "; };
    try {
      requireNoFault(s);  // before the first step: what the launch met
      carryOut(s, step, out);
      // what follows sees the stage as a window would draw it now
      if (!s.exited()) s.app().stage().settle();
      requireNoFault(s);
    } catch (const Failed& f) {
      err << where() << f.message << "\n";
      return kFailed;
    } catch (const Failure& f) {
      err << where() << "expected '" << step.text << "' to be carried out, found " << f.found
          << "\n";
      return kFailed;
    } catch (const ContentError& e) {
      err << where() << e.what() << "\n";
      return kUnreadable;
    } catch (const std::exception& e) {
      err << where() << "expected '" << step.text
          << "' to be carried out, found the app failed: " << e.what() << "\n";
      return kFailed;
    }
  }
  return kPassed;
}

}  // namespace escape::run
