// The subcommands of the one program `escape` (play, run, check, ...). Each subcommand's file
// registers itself with a static `Command`, so main knows none of them by name.
#pragma once

#include <string>
#include <vector>

namespace escape {

struct Command {
  using Main = int (*)(const std::vector<std::string>& args);  // args after the subcommand
  /// Registers the subcommand `name`; `usage` is its line in the program's usage text.
  Command(const char* name, const char* usage, Main main);
  const char* name;
  const char* usage;
  Main main;
};

/// Every registered subcommand, in the order of registration.
const std::vector<const Command*>& Command_all();

}  // namespace escape
