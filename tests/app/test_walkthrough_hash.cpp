// The level-1 walkthrough goes through the same display trees and level states on every
// processor.
//
// The walkthrough scenario is played in-process one step at a time. After each step every clip
// (frame, label, playing, placement, stage transform and bounds, text, input switches), the
// virtual clock and the level's save record are written as text with every number in full; the
// whole text is hashed. The hash is fixed here, so the x86-64 build and the ARM build under
// emulation check the same value: a difference is a fault to find (plain char signedness,
// floating-point contraction, evaluation order), not a value to tolerate. ESCAPE_STATE_DUMP=FILE
// writes the text, to compare two builds line by line.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/run_play.h"
#include "engine/level_engine.h"
#include "platform/temp_dir.h"
#include "shell/main_class.h"

namespace escape {
namespace {

// Update only after checking that the change of the walkthrough's outcome is intended.
constexpr const char* kExpectedHash = "1b609efd5faf2c61";

std::string number(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

void writeClip(const Clip& c, std::ostream& out) {
  const Transform t = c.stageTransform();
  const Rect b = c.stageBounds();
  out << c.path() << " " << c.symbol().name << " f" << c.currentFrame() << " '" << c.currentLabel()
      << "'" << (c.isPlaying() ? " playing" : "") << (c.visible() ? "" : " hidden") << " at "
      << number(c.x()) << "," << number(c.y()) << " r" << number(c.rotation()) << " s"
      << number(c.scaleX()) << "," << number(c.scaleY()) << " t[" << number(t.a) << " "
      << number(t.b) << " " << number(t.c) << " " << number(t.d) << " " << number(t.tx) << " "
      << number(t.ty) << "] b[" << number(b.x) << " " << number(b.y) << " " << number(b.w) << " "
      << number(b.h) << "] in" << c.pointerEnabled() << c.childrenPointerEnabled()
      << (c.glow() ? " glow" : "");
  if (c.isTextField()) out << " text '" << c.text() << "'";
  out << "\n";
  for (const ClipPtr& k : c.children()) writeClip(*k, out);
}

// The clock, every clip and the save record of the level in play.
void writeState(run::Session& session, std::ostream& out) {
  out << "clock " << session.app().stage().clock().nowUs() << "\n";
  writeClip(*session.app().stage().root(), out);
  if (const auto* level = dynamic_cast<const LevelEngine*>(session.app().shell().controller()))
    for (const auto& [key, value] : SaveRecord_write(level->state(), "SAME_HIT_ARR"))
      out << key << " " << value.dump() << "\n";
}

uint64_t fnv1a(const std::string& s) {
  uint64_t h = 0xcbf29ce484222325u;
  for (unsigned char ch : s) h = (h ^ ch) * 0x100000001b3u;
  return h;
}

TEST(WalkthroughHash, test_level_1_plays_through_the_same_trees_and_states_everywhere) {
  const std::string file = ESCAPE_SOURCE_DIR "/tests/scenarios/level1/walkthrough.scn";
  std::ifstream in(file);
  ASSERT_TRUE(in) << file;
  std::stringstream text;
  text << in.rdbuf();
  run::Scenario scenario = run::Scenario_parse(text.str());
  ASSERT_FALSE(scenario.error) << scenario.error->message;

  std::unique_ptr<Library> library = App_loadContent({});
  TempDir dir;
  run::Session session(*library, {}, dir.path().string());
  std::stringstream state;
  for (const run::Step& step : scenario.steps) {
    std::stringstream out, err;
    ASSERT_EQ(run::Scenario_play(session, {step}, file, out, err), run::kPassed) << err.str();
    state << "after line " << step.line << "\n";
    writeState(session, state);
  }
  if (const char* dump = std::getenv("ESCAPE_STATE_DUMP")) std::ofstream(dump) << state.str();
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(fnv1a(state.str())));
  EXPECT_EQ(std::string(hash), kExpectedHash)
      << "the walkthrough's trees and states hash to " << hash << ". If the change is intended "
      << "(content or engine changed on purpose, and the ARM build agrees), set kExpectedHash in "
      << __FILE__
      << " to it; compare the two builds' ESCAPE_STATE_DUMP files to find a difference.";
}

}  // namespace
}  // namespace escape
