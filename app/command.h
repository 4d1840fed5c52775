// The subcommands of the one program `escape` (play, run, check, ...). Each subcommand's file
// registers itself with a static `Command`, so main knows none of them by name.
#pragma once

#include <string>
#include <vector>

namespace escape {

struct Command {
  using Main = int (*)(const std::vector<std::string>& args);  // args after the subcommand
  Command(const char* name, const char* usage, Main main);
  const char* name;
  const char* usage;
  Main main;
};

const std::vector<const Command*>& Command_all();

}  // namespace escape
