// `escape play` in the browser build's program: there is no window under Node; the game in a
// browser is the page that `make web` builds.
#include <iostream>

#include "app/command.h"

namespace escape {

namespace {

int Play_main(const std::vector<std::string>&) {
  std::cerr << "escape play: this build has no window; the game in a browser is build-web/ "
               "(`make serve-web` serves it)\n";
  return 2;
}

}  // namespace

const Command Play_command{"play", "play (the desktop build only)", &Play_main};

}  // namespace escape
