#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the window need, and only the missing ones.
set -euo pipefail
exec "$(dirname "$0")/apt-install-missing.sh" cmake make g++ pkg-config git python3 \
  nlohmann-json3-dev libsqlite3-dev libgtest-dev libgmock-dev libbenchmark-dev \
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev \
  xvfb xdotool imagemagick
