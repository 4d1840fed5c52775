#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/sdl/desktop.h"

namespace escape {

void DesktopBrowser::open(const std::string& url) {
  // The address is one argument of the opener, never a shell line. The opener runs in a
  // grandchild so that nothing is left to reap while the game goes on.
  std::vector<char*> argv{opener_.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t child = fork();
  if (child < 0) return;
  if (child == 0) {
    if (fork() == 0) {
      execvp(argv[0], argv.data());
      _exit(127);
    }
    _exit(0);
  }
  int status;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace escape
