#!/usr/bin/env bash
# Installs what the browser build and its tests need on Debian 12, and only what is missing:
# emscripten, the tools that unpack and prepare Debian's source packages, Node and npm for the
# page tests, chromium, and brotli for the page's compressed copies. Enables deb-src, since the
# libraries are built from source packages.
set -euo pipefail
# command:package; a command already on PATH counts (Node may come with its own npm).
needs=(emcc:emscripten dpkg-source:dpkg-dev tclsh:tcl cmake:cmake make:make node:nodejs npm:npm
  chromium:chromium python3:python3 flock:util-linux brotli:brotli)
missing=()
for need in "${needs[@]}"; do
  command -v "${need%%:*}" >/dev/null || missing+=("${need#*:}")
done
[ -d /usr/include/nlohmann ] || missing+=(nlohmann-json3-dev)
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
sources=/etc/apt/sources.list.d/debian.sources
updated=0
if [ -f "$sources" ] && grep -q '^Types: deb$' "$sources"; then
  echo "enabling deb-src in $sources"
  $sudo sed -i 's/^Types: deb$/Types: deb deb-src/' "$sources"
  $sudo apt-get update -qq
  updated=1
fi
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
[ $updated -eq 1 ] || $sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
