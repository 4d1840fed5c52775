// Command-line options every subcommand that starts or checks the app shares.
#pragma once

#include <string>
#include <vector>

#include "app/app.h"

namespace escape {

/// Reads `--content DIR` (content loaded after the assets, later symbols replacing earlier ones)
/// or `--level N=FILE` (the level file of level N) at argv[i] into `options`, moving `i` onto the
/// value; false when argv[i] is neither. Throws std::invalid_argument naming a bad value.
bool AppArgs_read(const std::vector<std::string>& argv, size_t& i, AppOptions& options);

/// The options before any argument: the assets directory as the first content.
AppOptions AppArgs_defaults();

}  // namespace escape
