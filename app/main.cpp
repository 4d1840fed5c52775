// escape: the game's one program. `escape play` opens the window, `escape run` plays a scenario
// headless, `escape check` lints the content.
#include <cstring>
#include <iostream>

#include "app/command.h"

namespace escape {

namespace {
// Built on first use: the commands of other files register during static initialisation.
std::vector<const Command*>& registry() {
  static std::vector<const Command*> all;
  return all;
}
}  // namespace

Command::Command(const char* n, const char* u, Main m) : name(n), usage(u), main(m) {
  registry().push_back(this);
}

const std::vector<const Command*>& Command_all() {
  return registry();
}

}  // namespace escape

int main(int argc, char** argv) {
  using escape::Command_all;
  if (argc >= 2)
    for (const escape::Command* c : Command_all())
      if (std::strcmp(argv[1], c->name) == 0) return c->main({argv + 2, argv + argc});
  std::cerr << "usage:\n";
  for (const escape::Command* c : Command_all()) std::cerr << "  escape " << c->usage << "\n";
  return 2;
}
