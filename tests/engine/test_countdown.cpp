// The score and countdown ticks: what they show, the wrap at zero and the play gate.
#include <set>

#include "tests/engine/engine_fixture.h"

namespace escape::test {
namespace {

using Countdown = EngineTest;

// The first tick falls one second after the intro unlocks input: the score gains 7 and the time
// loses 1, 480 to 479. The fields and the texts on the clips are checked separately, since a tick
// has to update both.
TEST_F(Countdown, TheFirstTicksShowSevenAnd479) {
  newGame();
  ASSERT_EQ(field("Score"), 0);
  wait(1000);
  EXPECT_EQ(field("Score"), 7);
  EXPECT_EQ(field("TIMECNT"), 479);
  EXPECT_EQ(at("Scoretxt")->text(), "7");
  EXPECT_EQ(at("TimeTxt")->text(), "479");
}

TEST_F(Countdown, ScoreAndTimeShowFromTheStartOfPlayNotFromTheFirstTick) {
  continueWith([](LevelState& s) {
    s.GME_FRAME = 2;
    s.HIT_ID_ARR[1] = 1;
    s.Score = 140;
    s.TIMECNT = 300;
  });
  EXPECT_EQ(at("Scoretxt")->text(), "140");
  EXPECT_EQ(at("TimeTxt")->text(), "300");
  store().clear();
  create();
  // Blank texts make sure that the 0 and 480 below were written by the start of play and are not
  // left over. No full second passes after the click, so a tick can't have written them.
  at("Scoretxt")->setText("");  // as room 1's content has them before play
  at("TimeTxt")->setText("");
  click("Play_level");
  EXPECT_EQ(at("Scoretxt")->text(), "0");
  EXPECT_EQ(at("TimeTxt")->text(), "480");
}

// Over 480 ticks the score gains 480 * 7 = 3360. A text of "0" at the wrap would show up in the
// set, which is sampled once after each tick.
TEST_F(Countdown, After480TicksTheCountdownShows480AndNeverZero) {
  create();
  newGame();
  int start = field("Score").get<int>();
  ASSERT_EQ(field("TIMECNT"), 480);
  std::set<std::string> shown;
  for (int s = 0; s < 480; ++s) {
    wait(1000);
    shown.insert(at("TimeTxt")->text());
  }
  EXPECT_EQ(at("TimeTxt")->text(), "480");
  EXPECT_EQ(field("TIMECNT"), 480);
  EXPECT_FALSE(shown.count("0"));
  EXPECT_EQ(shown.size(), 480u);  // 479 down to 1, then 480
  EXPECT_EQ(field("Score"), start + 3360);
  wait(1000);
  EXPECT_EQ(field("TIMECNT"), 479);  // the next tick one second after the wrap
}

// The flags are raised one at a time, so each must stop the ticks alone. After five held seconds a
// single second adds 7, not 42: missed ticks are not made up.
TEST_F(Countdown, TheTicksStandStillWhileAnythingHoldsTheGate) {
  newGame();
  const std::pair<const char*, bool ShellFlags::*> gates[] = {
      {"HOME_PRESSED", &ShellFlags::HOME_PRESSED},
      {"HINT_PRESSED", &ShellFlags::HINT_PRESSED},
      {"GAME_DEACTIVE", &ShellFlags::GAME_DEACTIVE},
      {"gameInterPause", &ShellFlags::gameInterPause},
  };
  for (const auto& [name, flag] : gates) {
    shell->flags().*flag = true;
    Json score = field("Score"), time = field("TIMECNT");
    wait(5000);
    EXPECT_EQ(field("Score"), score) << name;
    EXPECT_EQ(field("TIMECNT"), time) << name;
    shell->flags().*flag = false;
    wait(1000);
    EXPECT_EQ(field("Score"), score.get<int>() + 7) << name;
  }
  // This flag works the other way round: the ticks need it true. It is never restored, so it has
  // to come last.
  shell->flags().GAME_STARTED = false;
  Json score = field("Score");
  wait(3000);
  EXPECT_EQ(field("Score"), score);
}

TEST_F(Countdown, HomeThenNoLeavesEverythingAsItWasAndTheTicksResume) {
  newGame();
  wait(2000);
  click("HOME_BTN");
  EXPECT_TRUE(shell->flags().HOME_PRESSED);
  EXPECT_TRUE(at("HomeMc")->visible());
  // Both values are read with the dialog already up, so the last checks allow one tick after it
  // closes and nothing for the four seconds waited.
  Json score = field("Score"), time = field("TIMECNT");
  wait(4000);
  EXPECT_EQ(field("Score"), score);
  click("HomeMc.hmeNoBtn");
  EXPECT_FALSE(shell->flags().HOME_PRESSED);
  EXPECT_FALSE(at("HomeMc")->visible());
  EXPECT_EQ(levelClip->currentLabel(), "a1");
  wait(1000);
  EXPECT_EQ(field("Score"), score.get<int>() + 7);
  EXPECT_EQ(field("TIMECNT"), time.get<int>() - 1);
}

}  // namespace
}  // namespace escape::test
