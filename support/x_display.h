// A virtual X display (Xvfb) and the child processes that the window tests and the window
// benchmarks run on it: the game, xdotool and the screenshot tool.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace escape::desk {

/// The environment of this process with `extra` ("NAME=value") added or replacing.
inline std::vector<std::string> Process_environment(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string s = *e;
    bool replaced = false;
    for (const std::string& x : extra)
      replaced = replaced || s.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0;
    if (!replaced) env.push_back(s);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

/// Spawns `argv` with `extraEnv` and the file actions `fa`; the pid, or -1.
inline pid_t Process_spawn(const std::vector<std::string>& argv,
                           const std::vector<std::string>& extraEnv,
                           posix_spawn_file_actions_t* fa) {
  std::vector<std::string> env = Process_environment(extraEnv);
  std::vector<char*> av, ev;
  for (const std::string& a : argv) av.push_back(const_cast<char*>(a.c_str()));
  for (const std::string& e : env) ev.push_back(const_cast<char*>(e.c_str()));
  av.push_back(nullptr);
  ev.push_back(nullptr);
  pid_t pid = -1;
  return posix_spawnp(&pid, av[0], fa, nullptr, av.data(), ev.data()) == 0 ? pid : -1;
}

/// Starts `argv` with `extraEnv`; stdout and stderr go to `log` when given, fd 3 to `fd3`
/// when not -1. Returns the pid, or -1 when it cannot start.
inline pid_t Process_start(const std::vector<std::string>& argv,
                           const std::vector<std::string>& extraEnv = {},
                           const std::string& log = "", int fd3 = -1) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  if (!log.empty()) {
    posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
  }
  if (fd3 >= 0) posix_spawn_file_actions_adddup2(&fa, fd3, 3);
  pid_t pid = Process_spawn(argv, extraEnv, &fa);
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

/// Waits up to `timeoutMs` for `pid` to end: its exit status (128 + signal when killed), or -1
/// when it is still running. `usage` receives its resource use.
inline int Process_wait(pid_t pid, int timeoutMs, rusage* usage = nullptr) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int status = 0;
    rusage ru{};
    pid_t r = wait4(pid, &status, WNOHANG, &ru);
    if (r == pid) {
      if (usage) *usage = ru;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    if (r < 0) return -1;
    if (std::chrono::steady_clock::now() >= end) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

/// Ends `pid`: SIGTERM, then SIGKILL if it is still there after `graceMs`. Its exit status.
inline int Process_stop(pid_t pid, int graceMs = 3000) {
  if (pid <= 0) return -1;
  kill(pid, SIGTERM);
  int status = Process_wait(pid, graceMs);
  if (status >= 0) return status;
  kill(pid, SIGKILL);
  return Process_wait(pid, 5000);
}

/// Runs `argv` to its end (killed after `timeoutMs`) and gives its standard output, or nothing
/// when it failed or timed out.
inline std::optional<std::string> Process_output(const std::vector<std::string>& argv,
                                                 const std::vector<std::string>& extraEnv = {},
                                                 int timeoutMs = 10000) {
  int p[2];
  if (pipe(p) != 0) return std::nullopt;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, p[1], 1);
  posix_spawn_file_actions_addclose(&fa, p[0]);
  pid_t pid = Process_spawn(argv, extraEnv, &fa);
  posix_spawn_file_actions_destroy(&fa);
  close(p[1]);
  if (pid < 0) {
    close(p[0]);
    return std::nullopt;
  }
  std::string out;
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  char buf[4096];
  for (;;) {
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    end - std::chrono::steady_clock::now())
                                    .count());
    pollfd pf{p[0], POLLIN, 0};
    if (left <= 0 || poll(&pf, 1, left) <= 0) break;
    ssize_t n = read(p[0], buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  close(p[0]);
  int status = Process_wait(pid, 1000);
  if (status < 0) Process_stop(pid, 100);  // still running past its time
  if (status != 0) return std::nullopt;
  return out;
}

/// An Xvfb server on a display number it picks itself, ended with the object.
class VirtualDisplay {
 public:
  explicit VirtualDisplay(int w = 1280, int h = 1024) {
    int p[2];
    if (pipe(p) != 0) return;
    pid_ = Process_start({"Xvfb", "-displayfd", "3", "-screen", "0",
                          std::to_string(w) + "x" + std::to_string(h) + "x24", "-nolisten", "tcp"},
                         {}, "/dev/null", p[1]);
    close(p[1]);
    std::string number;
    pollfd pf{p[0], POLLIN, 0};
    char c;
    while (pid_ > 0 && poll(&pf, 1, 10000) > 0 && read(p[0], &c, 1) == 1 && c != '\n') number += c;
    close(p[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~VirtualDisplay() {
    if (pid_ > 0) Process_stop(pid_);
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  /// Whether the server runs and took a display number.
  bool ok() const { return pid_ > 0 && !name_.empty(); }
  /// ":N".
  const std::string& name() const { return name_; }
  /// "DISPLAY=:N", for the environment of a child.
  std::string env() const { return "DISPLAY=" + name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

}  // namespace escape::desk
