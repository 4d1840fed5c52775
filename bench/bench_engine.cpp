// The room engine on room 1 (the app's content and levels/level1/level1.json): a durable save
// and a load of the record in the SQLite store, one frame pass in a scene with a zoom view open,
// and one frame pass of a drag. Run with repetitions for medians:
//   escape_bench --benchmark_filter=Engine --benchmark_repetitions=9
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/app.h"
#include "engine/level_engine.h"
#include "levels/levels.h"
#include "platform/headless/headless.h"
#include "platform/store/sqlite_store.h"
#include "platform/temp_dir.h"
#include "support/fake_shell.h"
#include "support/level_engine_probe.h"

namespace escape {
namespace {

// Room 1 on the game screen, its store in a fresh SQLite file, continued from a record written
// in scene "a1" with zoom spot 6 open and a few items held.
class Room {
 public:
  Room() : library_(App_loadContent({})), services_(false, true) {
    stores_ = std::make_unique<SqliteStores>(dir_.path().string());
    platform_ = std::make_unique<Platform>(services_.platform(*stores_));
    stage_ = std::make_unique<Stage>(*library_);
    shell_ = std::make_unique<test::FakeShell>(*stage_, *platform_);
    shell_->flags().LEVEL_NUM = 1;
    stage_->createRoot()->stopAt("a5");
    ClipPtr holder = stage_->find("StartGameMc");
    holder->stopAt("a1");

    std::unique_ptr<LevelEngine> first = make();
    LevelState s = first->state();
    s.HIT_ID_ARR[1] = 1;  // the intro has played
    for (int i : {9, 24}) s.OBJECTTAKE_ARR[i] = 1;
    s.GME_ARRAY = {9, 24};
    s.GME_TOPCOUNT = 6;
    s.GME_ID = 5;
    s.Score = 420;
    stores_->open(first->tables().store)
        .writeRecord(SaveRecord_write(s, first->tables().sameHitKey));
    first.reset();
    engine_ = make();
    stage_->advanceOneFrame();  // the start page offers continue
    LevelEngineProbe::continueGame(*engine_);
    for (int i = 0; i < 30; ++i) stage_->advanceOneFrame();
  }
  ~Room() {
    engine_.reset();
    stage_.reset();
    stores_.reset();
  }
  LevelEngine& engine() { return *engine_; }
  Stage& stage() { return *stage_; }

 private:
  std::unique_ptr<LevelEngine> make() {
    ClipPtr clip = stage_->find("StartGameMc.MainGameMc1");
    std::unique_ptr<LevelController> c = Levels_factory({})(1, clip, *shell_);
    auto* engine = dynamic_cast<LevelEngine*>(c.get());
    if (!engine) throw std::runtime_error("room 1 has no level file");
    c.release();
    return std::unique_ptr<LevelEngine>(engine);
  }

  std::unique_ptr<Library> library_;
  HeadlessServices services_;
  TempDir dir_;
  std::unique_ptr<SqliteStores> stores_;
  std::unique_ptr<Platform> platform_;
  std::unique_ptr<Stage> stage_;
  std::unique_ptr<test::FakeShell> shell_;
  std::unique_ptr<LevelEngine> engine_;
};

void BM_Engine_SAVE_FUN(benchmark::State& state) {
  Room room;
  for (auto _ : state) room.engine().SAVE_FUN();
}
BENCHMARK(BM_Engine_SAVE_FUN)->Unit(benchmark::kMicrosecond);

void BM_Engine_LOAD_FUN(benchmark::State& state) {
  Room room;
  room.engine().SAVE_FUN();
  for (auto _ : state) benchmark::DoNotOptimize(LevelEngineProbe::load(room.engine()));
}
BENCHMARK(BM_Engine_LOAD_FUN)->Unit(benchmark::kMicrosecond);

// The frame pass of play standing still: scene "a1" with zoom spot 6 open, ticks running.
void BM_Engine_FramePassZoomOpen(benchmark::State& state) {
  Room room;
  if (room.engine().state().GME_TOPCOUNT != 6) return state.SkipWithError("the view is not open");
  for (auto _ : state) room.stage().framePass();
}
BENCHMARK(BM_Engine_FramePassZoomOpen)->Unit(benchmark::kMicrosecond);

// A frame pass while an icon is dragged: the copy follows the moving pointer.
void BM_Engine_DragFrame(benchmark::State& state) {
  Room room;
  Stage& stage = room.stage();
  ClipPtr icon = stage.find("StartGameMc.MainGameMc1.PAN_MC.CONT_MC.md9");
  if (!icon) return state.SkipWithError("no icon md9");
  Rect r = icon->stageBounds();
  stage.pointerDown(r.x + r.w / 2, r.y + r.h / 2);
  if (!room.engine().field("PAN_PRESSED")->get<bool>()) return state.SkipWithError("no drag");
  int step = 0;
  for (auto _ : state) {
    double t = (step++ % 100) / 100.0;
    stage.pointerMove(600 - 400 * t, 240 + 100 * t);
    stage.framePass();
  }
  if (!room.engine().field("PAN_PRESSED")->get<bool>()) state.SkipWithError("the drag ended");
}
BENCHMARK(BM_Engine_DragFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace escape
