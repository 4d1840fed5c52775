// A save killed at any moment leaves the store holding no record or a whole one.
//
// A child process saves records in a loop and reports each save that returned; the parent kills
// it with SIGKILL after a random delay, opens the store afresh and checks it. Every value of a
// record carries the record's sequence number, so a mix of two records is seen. Set
// ESCAPE_STORE_CRASH_SEED to replay the delays of an earlier run.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>
#include <thread>
#include <variant>

#include <gtest/gtest.h>

#include "platform/store/sqlite_store.h"
#include "platform/temp_dir.h"

namespace escape {
namespace {

constexpr int kKills = 200;
constexpr int kMaxDelayMs = 30;
const char* const kStore = "battle3";

// The record's keys, each with the length of its table (0 for a plain value).
const std::pair<const char*, int> kKeys[17] = {
    {"SameCount", 0},     {"SAME_HIT_ID_ARR", 0}, {"GME_TOPCOUNT", 0}, {"GME_TOTAL", 0},
    {"GME_FRAME", 0},     {"GME_ID", 0},          {"GME_BTNARR", 6},   {"GME_ARRAY", 12},
    {"COMPLETE_ARR", 38}, {"OBJECTTAKE_ARR", 42}, {"HIT_ID_ARR", 56},  {"ZOOM_COMPLETE_ARR", 38},
    {"GME_STARTED", 0},   {"GME_FINKEY", 0},      {"Score", 0},        {"TIMECNT", 0},
    {"GameComplete", 0},
};

// Every value is [seq, table] where each table entry is [seq, i % 2].
std::map<std::string, Json> MakeRecord(int64_t seq) {
  std::map<std::string, Json> record;
  for (const auto& [key, length] : kKeys) {
    Json table = Json::array();
    for (int i = 0; i < length; ++i) table.push_back({seq, i % 2});
    record[key] = {seq, std::move(table)};
  }
  return record;
}

// The sequence number of a whole record, or a description of what is wrong with it.
std::variant<int64_t, std::string> RecordSeq(LocalStore& store) {
  if (store.size() != 17) return "size " + std::to_string(store.size());
  std::map<std::string, Json> values = store.all();
  if (values.size() != 17) return std::to_string(values.size()) + " readable values";
  const Json& first = values.at(kKeys[0].first);
  if (!first.is_array() || first.empty() || !first[0].is_number_integer())
    return "malformed " + first.dump();
  const int64_t seq = first[0].get<int64_t>();
  for (const auto& [key, length] : kKeys) {
    auto it = values.find(key);
    if (it == values.end()) return std::string("missing ") + key;
    const Json& v = it->second;
    if (v != MakeRecord(seq).at(key)) return std::string(key) + " = " + v.dump();
  }
  return seq;
}

// Saves records base, base+1, ... until killed; writes each returned sequence number to `ack`.
[[noreturn]] void SaveForever(const std::string& dataDir, int64_t base, int ack) {
  try {
    SqliteStores stores(dataDir);
    LocalStore& store = stores.open(kStore);
    for (int64_t seq = base;; ++seq) {
      store.writeRecord(MakeRecord(seq));
      if (write(ack, &seq, sizeof seq) != sizeof seq) _exit(4);
    }
  } catch (const std::exception& e) {
    std::cerr << "saver: " << e.what() << "\n";
  }
  _exit(3);
}

// Kills the child on every way out of the test.
struct Child {
  pid_t pid = -1;
  ~Child() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
};

TEST(StoreCrash, KilledSaveLeavesNoRecordOrAWholeOne) {
  uint32_t seed = std::random_device{}();
  if (const char* s = std::getenv("ESCAPE_STORE_CRASH_SEED")) seed = std::stoul(s);
  std::cout << "ESCAPE_STORE_CRASH_SEED=" << seed << "\n";
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> delayUs(0, kMaxDelayMs * 1000);

  TempDir dir;
  const std::string dataDir = dir.path().string();
  std::optional<int64_t> stored;  // what the store held after the previous kill
  int noAck = 0, inFlightCommitted = 0;
  const auto start = std::chrono::steady_clock::now();

  for (int n = 0; n < kKills; ++n) {
    SCOPED_TRACE("kill " + std::to_string(n) + ", seed " + std::to_string(seed));
    const int64_t base = int64_t{n} * 1'000'000;
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    Child child;
    child.pid = fork();
    ASSERT_GE(child.pid, 0);
    if (child.pid == 0) {
      close(fds[0]);
      SaveForever(dataDir, base, fds[1]);
    }
    close(fds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    ASSERT_EQ(kill(child.pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child.pid, &status, 0), child.pid);
    child.pid = -1;
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the saver ended by itself, status " << status;

    std::optional<int64_t> acked;
    for (int64_t seq; read(fds[0], &seq, sizeof seq) == sizeof seq;) acked = seq;
    close(fds[0]);

    SqliteStores stores(dataDir);
    LocalStore& store = stores.open(kStore);
    if (store.size() == 0) {
      // No record is allowed only before anything was ever saved.
      ASSERT_FALSE(stored) << "a saved record vanished";
      ASSERT_FALSE(acked) << "save " << *acked << " returned but is not in the store";
      ++noAck;
      continue;
    }
    auto seq = RecordSeq(store);
    ASSERT_TRUE(std::holds_alternative<int64_t>(seq)) << std::get<std::string>(seq);
    const int64_t held = std::get<int64_t>(seq);
    // The last save that returned, or the one in progress when killed; with no save returned,
    // the record from before or the child's first.
    if (acked) {
      ASSERT_TRUE(held == *acked || held == *acked + 1) << held << " after save " << *acked;
      inFlightCommitted += held == *acked + 1;
    } else {
      ++noAck;
      ASSERT_TRUE(held == base || (stored && held == *stored)) << held;
    }
    stored = held;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cout << kKills << " kills in " << seconds << " s; " << noAck << " before a save returned, "
            << inFlightCommitted << " after a commit and before its return\n";
  EXPECT_TRUE(stored) << "no save ever completed";
}

}  // namespace
}  // namespace escape
