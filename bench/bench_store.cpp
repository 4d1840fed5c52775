// The local store: opening the stores file as a launch does (made new, or found with saves),
// a durable save of a whole level record and reading it back, beside one raw fsync of a small
// file on the same disk, so that the share of a save spent on durability shows. Wall-clock
// time: a sync waits on the disk, not the processor.
#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/store/sqlite_store.h"
#include "platform/temp_dir.h"

namespace escape {
namespace {

// A list of `n` entries made by `entry(i)`, with its placeholder element 0.
template <typename F>
Json Table(int n, F entry) {
  Json t = Json::array({0});
  for (int i = 1; i <= n; ++i) t.push_back(entry(i));
  return t;
}

// A save record of the largest level, mid-game.
std::map<std::string, Json> LevelRecord() {
  auto flag = [](int i) { return i % 3 == 0 ? 1 : 0; };
  return {
      {"SameCount", 0},
      {"SAME_HIT_ID_ARR", false},
      {"GME_TOPCOUNT", 14},
      {"GME_TOTAL", 41},
      {"GME_FRAME", 3},
      {"GME_ID", 6},
      {"GME_BTNARR", Table(5,
                           [](int i) {
                             return Json{i % 2, 1, 0, (i + 1) % 2};
                           })},
      {"GME_ARRAY", {38, 12, 7, 30, 2, 19, 41, 5}},
      {"COMPLETE_ARR", Table(37, flag)},
      {"OBJECTTAKE_ARR", Table(41,
                               [&](int i) {
                                 return Json{0, flag(i)};
                               })},
      {"HIT_ID_ARR", Table(55, flag)},
      {"ZOOM_COMPLETE_ARR", Table(37,
                                  [](int i) {
                                    return Json::array({1, i % 2, 0});
                                  })},
      {"GME_STARTED", true},
      {"GME_FINKEY", false},
      {"Score", 1840},
      {"TIMECNT", 265},
      {"GameComplete", false},
  };
}

// Wall-clock microseconds, repeated, reported as mean, median and spread.
void WallClockMedian(benchmark::internal::Benchmark* b) {
  b->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

// A first launch: the data directory and its stores file made, the start page's read of the
// room's store, closed.
void BM_StoreOpenNew(benchmark::State& state) {
  TempDir dir;
  int n = 0;
  for (auto _ : state) {
    const std::string data = dir / ("data" + std::to_string(n++));
    {
      SqliteStores stores(data);
      benchmark::DoNotOptimize(stores.open("battle3").size());
    }
    state.PauseTiming();
    std::filesystem::remove_all(data);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StoreOpenNew)->Apply(WallClockMedian);

// A later launch: the file of three rooms' saves opened and checked, one room's record read,
// closed.
void BM_StoreOpenExisting(benchmark::State& state) {
  TempDir dir;
  const std::string data = dir / "data";
  {
    SqliteStores stores(data);
    for (const char* room : {"battle1", "battle2", "battle3"})
      stores.open(room).writeRecord(LevelRecord());
  }
  for (auto _ : state) {
    SqliteStores stores(data);
    auto all = stores.open("battle3").all();
    benchmark::DoNotOptimize(all);
  }
}
BENCHMARK(BM_StoreOpenExisting)->Apply(WallClockMedian);

// What a room's walkthrough asks of the stores: a first launch that finds no save, starts a new
// game and leaves it by Home (a save), and a relaunch that continues it and clears it at the end.
void BM_StoreLaunchesOfAWalk(benchmark::State& state) {
  TempDir dir;
  const auto record = LevelRecord();
  int n = 0;
  for (auto _ : state) {
    const std::string data = dir / ("data" + std::to_string(n++));
    {
      SqliteStores stores(data);
      LocalStore& store = stores.open("battle3");
      benchmark::DoNotOptimize(store.size());
      store.clear();
      store.writeRecord(record);
    }
    {
      SqliteStores stores(data);
      LocalStore& store = stores.open("battle3");
      auto all = store.all();
      benchmark::DoNotOptimize(all);
      store.clear();
    }
    state.PauseTiming();
    std::filesystem::remove_all(data);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StoreLaunchesOfAWalk)->Apply(WallClockMedian);

// Each save differs from the one before, as play's saves do.
void BM_StoreWriteRecord(benchmark::State& state) {
  TempDir dir;
  SqliteStores stores(dir.path().string());
  LocalStore& store = stores.open("battle3");
  auto record = LevelRecord();
  int score = 0;
  for (auto _ : state) {
    record["Score"] = ++score;
    store.writeRecord(record);
  }
}
BENCHMARK(BM_StoreWriteRecord)->Apply(WallClockMedian);

void BM_StoreReadRecord(benchmark::State& state) {
  TempDir dir;
  SqliteStores stores(dir.path().string());
  LocalStore& store = stores.open("battle3");
  store.writeRecord(LevelRecord());
  for (auto _ : state) {
    benchmark::DoNotOptimize(store.size());
    auto all = store.all();
    benchmark::DoNotOptimize(all);
  }
}
BENCHMARK(BM_StoreReadRecord)->Apply(WallClockMedian);

void BM_StoreRawFsync(benchmark::State& state) {
  TempDir dir;
  const std::string path = dir / "sync.bin";
  const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
  if (fd < 0) {
    state.SkipWithError("cannot create the file to sync");
    return;
  }
  const char bytes[64] = {};
  for (auto _ : state) {
    if (pwrite(fd, bytes, sizeof bytes, 0) != sizeof bytes || fsync(fd) != 0) {
      state.SkipWithError("write or fsync failed");
      break;
    }
  }
  close(fd);
}
BENCHMARK(BM_StoreRawFsync)->Apply(WallClockMedian);

}  // namespace
}  // namespace escape
