#!/usr/bin/env bash
# Installs the browser tests' one package, playwright-core (driving the machine's own chromium;
# it downloads no browser), once into a cache outside the clone, and prints the folder of its
# node_modules. Needs node and npm (scripts/install-web-deps.sh installs them).
set -euo pipefail
version=1.57.0
root="${ESCAPE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/escape-web}"
dir="$root/playwright-core-$version"
if [ ! -f "$dir/node_modules/playwright-core/package.json" ]; then
  mkdir -p "$root"
  exec 9>"$root/lock-npm"
  flock 9
  if [ ! -f "$dir/node_modules/playwright-core/package.json" ]; then
    echo "web-test-deps: installing playwright-core $version into $dir" >&2
    tmp="$(mktemp -d "$root/npm.XXXXXX")"
    PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --prefix "$tmp" --no-save --no-audit --no-fund \
      --loglevel=error "playwright-core@$version" >&2
    rm -rf "$dir"
    mv "$tmp" "$dir"
  fi
fi
echo "$dir/node_modules"
