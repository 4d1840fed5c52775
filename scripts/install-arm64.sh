#!/usr/bin/env bash
# Installs what the 64-bit ARM cross build and its emulated tests need on top of the native
# packages (scripts/install-deps.sh): the cross compiler, qemu-user and the arm64 libraries.
# The arm64 SDL2_mixer package pulls in JACK, whose x86-64 development package conflicts with it;
# asking for libjack-jackd2-dev:arm64 in the same install lets apt settle on that one for both.
set -euo pipefail
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo dpkg --add-architecture arm64
fi
arm64=(libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev libjack-jackd2-dev
  libsqlite3-dev libgtest-dev libgmock-dev libbenchmark-dev)
exec "$(dirname "$0")/apt-install-missing.sh" g++-aarch64-linux-gnu qemu-user "${arm64[@]/%/:arm64}"
