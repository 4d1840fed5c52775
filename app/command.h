// The subcommands of the one program `escape` (play, run, check, ...). Each subcommand's file
// defines its `Command`; main.cpp lists them all in one table.
#pragma once

#include <string>
#include <vector>

namespace escape {

struct Command {
  using Main = int (*)(const std::vector<std::string>& args);  // args after the subcommand
  const char* name;
  const char* usage;  // its line in the program's usage text
  Main main;
};

// The subcommands, each defined in its own file.
extern const Command Run_command;
extern const Command Check_command;
extern const Command Play_command;
extern const Command Monkey_command;
extern const Command Solve_command;

}  // namespace escape
