// The steps of a row, run in order on the table's clip.
#include "engine/clip_names.h"
#include "engine/interpreter/runner.h"
#include "engine/level_tables.h"

namespace escape {

// Stops at the first step that returns false, which only a guard that held does. Inside an If body
// this ends the body alone; the parser puts the whole remainder of the row in that body, so
// nothing is left to run after it.
void Runner::run(const std::vector<Step>& steps, const Holder& h) {
  for (const Step& s : steps)
    if (!step(s, h)) return;
}

// All listed flags must be 1, so an empty flag list holds. For an item only the first number is
// read, and at() throws if there is none.
bool Runner::holds(const Condition& c) const {
  if (c.kind == Condition::Kind::ItemTaken) return host_.itemTaken(c.numbers.at(0));
  for (int f : c.numbers)
    if (host_.hitFlag(f) != 1) return false;
  return true;
}

bool Runner::step(const Step& s, const Holder& h) {
  switch (s.verb) {
    case Verb::GoTo: {
      if (s.condition && !holds(*s.condition)) return true;
      // With "flag 7 -> a3; lock", flag 7 at 1 moves the clip to a3 and the lock is skipped; at 0
      // the clip stays and the lock runs. A jump without a condition moves the clip and lets the
      // later steps run.
      if (ClipPtr c = resolve(h)) c->stopAt(s.name);
      return !s.condition;  // a guard that held leaves the rest of the row to the target's row
    }
    case Verb::If:
      // Comparing with when covers both forms: for "is 0" when is false, so the body runs if the
      // condition does not hold. An If must carry a condition, as it is dereferenced unchecked.
      if (holds(*s.condition) == s.when) run(s.then, h);
      return true;
    case Verb::Rest:
      if (ClipPtr c = resolve(h)) c->stop();
      return true;
    case Verb::Play:
      if (ClipPtr c = resolve(h)) c->playFrom(s.name);
      return true;
    case Verb::Lock:
      host_.DisabledFunc();
      return true;
    case Verb::Unlock:
      host_.EnabledFunc();
      return true;
    case Verb::Set:
      host_.setHitFlag(s.numbers[0]);
      return true;
    case Verb::Spawn:
      if (ClipPtr c = resolve(h)) host_.SINGLE_OBJECT_PROC_FUN(c, s.numbers);
      return true;
    case Verb::ArmClick:
      armClick(s, h);
      return true;
    case Verb::SubView:
      host_.setDOWN_CLIP(resolve(h));
      return true;
    case Verb::EndSubView:
      host_.setDOWN_CLIP(nullptr);
      return true;
    case Verb::AutoClose:
      autoClose(s.numbers[0], s.numbers[1], h);
      return true;
    case Verb::Wheels:
      // The step text has no argument for this verb or for Order; the holder's number selects the
      // puzzle.
      armWheels(h.number, h);
      return true;
    case Verb::Order:
      armOrder(h.number, h);
      return true;
    case Verb::UseUp:
      host_.OBJECT_SPLICE_FUN(s.numbers[0]);
      return true;
    case Verb::ShowIcon:
      host_.showIcon(s.numbers[0]);
      return true;
    case Verb::ShowArrow:
      host_.showArrow(s.numbers[0], s.numbers[1]);
      return true;
    case Verb::ReopenSpot:
      host_.setCompleteFlag(s.numbers[0], 0);
      host_.rearmScene();
      return true;
    case Verb::Bind:
      bindSubClip(h.number, s.name);
      return true;
    case Verb::ToScene:
      if (ClipPtr level = host_.levelClip()) level->stopAt(s.name);
      return true;
    case Verb::Escape:
      escape(s.numbers[0]);
      return true;
    case Verb::AdSequence:
      if (ClipPtr c = resolve(h)) c->stop();
      adSequence();
      return true;
    case Verb::FinalPage:
      if (ClipPtr c = resolve(h)) c->stop();
      finalPage();
      return true;
    case Verb::Call:
      call(s.name);
      return true;
  }
  return true;
}

void Runner::armClick(const Step& s, const Holder& h) {
  ClipPtr mc = need(resolve(h), engine_clip::kClickArea);
  if (!mc) return;
  mc->setHandCursor(true);
  // The handler keeps a pointer to the step, not a copy, so the loaded tables must stay in place
  // while it can fire. The holder is copied, and its clip is looked up afresh at the click.
  mc->on(PointerKind::Click, s.name, clickAction([this, action = &s, h] {
           trace(action->name);
           if (ClipPtr clip = resolve(h))
             if (ClipPtr self = clip->child(engine_clip::kClickArea)) {
               // The area is disarmed before the steps run, which makes the action good for one
               // click. Done afterwards, it would also remove a handler that those steps had just
               // armed under the same name.
               self->setHandCursor(false);
               self->off(PointerKind::Click, action->name);
             }
           run(action->then, h);
         }));
}

void Runner::autoClose(double ms, int guardFlag, const Holder& h) {
  // A flag already set means this closing is done, so a later arrival at the row schedules
  // nothing.
  if (host_.hitFlag(guardFlag) != 0) return;
  // The guard flag is certain from now on; closing is left to the delay only while the view
  // still shows this row.
  host_.stepDelay(ms, resolve(h), Outcome{{guardFlag}, {}, true},
                  [this, guardFlag](const ClipPtr&) {
                    // The flag is set before the view is closed, so a script run by the closing
                    // already reads it as 1.
                    host_.setHitFlag(guardFlag);
                    host_.EnabledFunc();
                    host_.DOWN_SET_FUN();
                  });
}

// Counterpart of finalPage: the input lock taken here is released there.
void Runner::escape(int flag) {
  host_.setHitFlag(flag);
  host_.DisabledFunc();
  if (ClipPtr level = host_.levelClip())
    for (Arrow arrow : {Arrow::Right, Arrow::Left})
      if (ClipPtr b = need(level, Arrow_name(arrow))) b->setVisible(false);
  host_.shell().flags().LevelCompletbg = true;
  // A view that closes by itself runs the scene script again, which would show the arrows and
  // could release the lock: the engine holds both until the final page.
  host_.holdForEscape();
}

void Runner::adSequence() {
  ShellPort& shell = host_.shell();
  ClipPtr seq = shell.ADSCLIP();
  if (!seq) return;
  seq->setVisible(true);
  seq->stopAt(engine_clip::kSequenceRun);  // its script prepares the sequence clip `ins`
  // Fetched only after the stopAt above, since that frame's script sets the clip up.
  if (ClipPtr ins = shell.ADS_SUBCLIP()) ins->playFrom(engine_clip::kSequenceRun);
}

void Runner::finalPage() {
  host_.EnabledFunc();
  // Runs after the lock is released and before the level clip leaves for the final page.
  host_.REMOVE_LIST();
  if (ClipPtr level = host_.levelClip()) level->stopAt(engine_clip::kFinalPage);
}

// Wraps the action in the host's guard, which drops the call once the controller is released and
// settles steps whose view was left, both before and after the action. The pointer event itself is
// not passed on.
PointerHandler Runner::clickAction(std::function<void()> fn) {
  return [guarded = host_.guard(std::move(fn))](const PointerEvent&) { guarded(); };
}

void Runner::trace(const std::string& name) const {
  if (trace_) trace_(name);
}

}  // namespace escape
