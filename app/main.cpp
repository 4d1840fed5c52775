// escape: the game's one program. `escape play` opens the window, `escape run` plays a scenario
// headless, `escape check` lints the content.
#include <cstring>
#include <iostream>

#include "app/command.h"

namespace {

// Every subcommand, in the order of the usage text. A new one is one line here and its
// declaration in command.h.
const escape::Command* const kCommands[] = {
    &escape::Run_command,
    &escape::Check_command,
    &escape::Play_command,
    &escape::Monkey_command,
    &escape::Solve_command,
};

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2)
    for (const escape::Command* c : kCommands)
      if (std::strcmp(argv[1], c->name) == 0) return c->main({argv + 2, argv + argc});
  std::cerr << "usage:\n";
  for (const escape::Command* c : kCommands) std::cerr << "  escape " << c->usage << "\n";
  return 2;
}
