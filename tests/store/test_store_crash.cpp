// A save killed at any moment leaves the store holding no record or a whole one.
//
// A child process saves records in a loop and reports each save that returned; the parent kills
// it with SIGKILL at a random moment, opens the store afresh and checks it. Every value of a
// record carries the record's sequence number, so a mix of two records is seen.
//
// The moments are picked relative to the saves the child reports, not by the clock alone, so that
// kills land inside saves however slow the machine (an emulator is many times slower): a third
// while the child opens the store or makes its first save, the rest at a random point of the save
// after the first or second one returned. Set ESCAPE_STORE_CRASH_SEED to replay the choices of an
// earlier run; the moments themselves scale with the measured time of a save.
#include <fcntl.h>
#include <poll.h>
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
#include <vector>

#include <gtest/gtest.h>

#include "platform/store/sqlite_store.h"
#include "platform/temp_dir.h"

namespace escape {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kKills = 200;
constexpr int kStallMs = 30000;  // a saver that reports nothing for this long is stuck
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

// What a saver reported: the sequence number of its last returned save and when each arrived.
struct Acks {
  int fd;
  std::optional<int64_t> last;
  std::vector<SteadyClock::time_point> at;

  // Waits until `n` saves returned in all; false when the saver stalls or ends first.
  bool waitFor(size_t n) {
    while (at.size() < n) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, kStallMs) <= 0 || !take()) return false;
    }
    return true;
  }
  // Reads what is left once the saver is gone.
  void drain() {
    while (take()) {
    }
  }

 private:
  bool take() {
    int64_t seq;
    if (read(fd, &seq, sizeof seq) != sizeof seq) return false;
    last = seq;
    at.push_back(SteadyClock::now());
    return true;
  }
};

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
  // Which returned save the kill follows (0: none, while opening or in the first save), and how
  // far into the next stretch it lands.
  std::uniform_int_distribution<int> afterSave(0, 2);
  std::uniform_real_distribution<double> into(0, 1);
  // Measured as the test goes: from the fork to the first returned save, and from one to the next.
  SteadyClock::duration startup{}, period{};

  TempDir dir;
  const std::string dataDir = dir.path().string();
  std::optional<int64_t> stored;  // what the store held after the previous kill
  int noAck = 0, inFlightCommitted = 0;
  const auto start = SteadyClock::now();

  for (int n = 0; n < kKills; ++n) {
    SCOPED_TRACE("kill " + std::to_string(n) + ", seed " + std::to_string(seed));
    const int64_t base = int64_t{n} * 1'000'000;
    const int after = n == 0 ? 2 : afterSave(rng);  // the first run measures both stretches
    const double fraction = into(rng);
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    Child child;
    child.pid = fork();
    ASSERT_GE(child.pid, 0);
    if (child.pid == 0) {
      close(fds[0]);
      SaveForever(dataDir, base, fds[1]);
    }
    const auto forked = SteadyClock::now();
    close(fds[1]);
    Acks acks{fds[0]};
    if (after > 0) {
      ASSERT_TRUE(acks.waitFor(after)) << "the saver made no save in " << kStallMs << " ms";
      startup = acks.at[0] - forked;
      if (acks.at.size() > 1) period = acks.at[1] - acks.at[0];
    }
    std::this_thread::sleep_for(fraction * (after > 0 ? period : startup));
    ASSERT_EQ(kill(child.pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child.pid, &status, 0), child.pid);
    child.pid = -1;
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the saver ended by itself, status " << status;

    acks.drain();
    close(fds[0]);
    const std::optional<int64_t> acked = acks.last;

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
  const double seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
  std::cout << kKills << " kills in " << seconds << " s; " << noAck << " before a save returned, "
            << inFlightCommitted << " after a commit and before its return\n";
  EXPECT_TRUE(stored) << "no save ever completed";
}

}  // namespace
}  // namespace escape
