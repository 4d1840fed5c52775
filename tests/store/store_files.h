// Reaching into a stores file from a test: SQL through a connection of its own, and raw bytes;
// and running a test's body in a child process, as an unprivileged user or with limits.
#pragma once

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace escape::test {

/// Runs `sql` on the database file (to damage or rig it).
inline void RunSql(const std::string& dbPath, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(dbPath.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
  EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

/// The file's bytes; empty when it is not a regular file.
inline std::string ReadFile(const std::filesystem::path& path) {
  if (!std::filesystem::is_regular_file(path)) return {};
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

/// Replaces the file's content with `bytes`.
inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

/// Runs `body` in a child process once `enter` (the child's own settings) has succeeded. The
/// child's failures are printed as they happen and fail the test through its exit status.
inline void InChild(const std::function<bool()>& enter, const std::function<void()>& body) {
  pid_t pid = fork();
  ASSERT_GE(pid, 0) << "fork failed";
  if (pid == 0) {
    if (!enter()) _exit(2);
    // Only the child's own failures count: the test may have failed before the fork.
    const testing::TestResult& result =
        *testing::UnitTest::GetInstance()->current_test_info()->result();
    const int before = result.total_part_count();
    body();
    for (int i = before; i < result.total_part_count(); ++i)
      if (result.GetTestPartResult(i).failed()) _exit(1);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended by a signal";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the child failed (2: could not take its settings)";
}

/// File modes do not hold back root, so a test of them runs its body as an unprivileged user: in
/// a child process when the suite runs as root (as it does in CI), in place otherwise.
inline constexpr uid_t kNobody = 65534;
inline void AsUnprivilegedUser(const std::function<void()>& body) {
  if (geteuid() != 0) return body();
  InChild([] { return setgid(kNobody) == 0 && setuid(kNobody) == 0; }, body);
}

}  // namespace escape::test
