#!/usr/bin/env bash
# Builds the libraries of the browser build (SDL2, FreeType, SDL2_ttf, SDL2_mixer, SDL2_image,
# SQLite, the JSON headers) for WebAssembly from Debian's source packages, once, into a cache
# outside the clone keyed by their versions, this script and the compiler. Prints the cache's
# prefix (include/ and lib/) as its last line; a second run with the same key builds nothing.
# Emscripten's own ports would download at build time, which is why the libraries come from here.
set -euo pipefail
export NODE_PATH=/usr/share/nodejs
here="$(cd "$(dirname "$0")" && pwd)"
say() { echo "web-deps: $*" >&2; }

"$here/install-web-deps.sh" >&2

sources=(libsdl2 freetype libsdl2-ttf libsdl2-mixer libsdl2-image sqlite3)
root="${ESCAPE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/escape-web}"
mkdir -p "$root"
# The exact source versions apt would fetch (their .dsc names), the compiler and this script.
dscs="$(cd "$root" && apt-get source --print-uris -qq "${sources[@]}" | grep -o "[^ ']*\.dsc " | sort)"
[ "$(echo "$dscs" | wc -l)" -eq ${#sources[@]} ] || { say "cannot resolve source packages:"$'\n'"$dscs"; exit 1; }
key="$( (echo "$dscs"; dpkg-query -W -f='${Version}' emscripten nlohmann-json3-dev; cat "$0") \
  | sha256sum | cut -c1-16)"
prefix="$root/$key"

exec 9>"$root/lock"
flock 9
if [ -f "$prefix/done" ]; then
  echo "$prefix"
  exit 0
fi

say "building the browser build's libraries into $prefix (a few minutes, once)"
jobs="${JOBS:-$(nproc)}"
work="$(mktemp -d "$root/build.XXXXXX")"
trap 'rm -rf "$work"' EXIT
out="$work/prefix"
mkdir -p "$out/include" "$out/lib"
cd "$work"
apt-get source -qq --download-only "${sources[@]}" >&2
for dsc in *.dsc; do dpkg-source --no-check -x "$dsc" >/dev/null; done
srcdir() { find "$work" -maxdepth 1 -type d -name "$1-[0-9]*" | head -1; }

cmake_lib() { # NAME SOURCE-DIR OPTIONS...
  local name="$1" src="$2"
  shift 2
  say "$name"
  emcmake cmake -S "$src" -B "$work/build-$name" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$out" -DCMAKE_PREFIX_PATH="$out" -DCMAKE_FIND_ROOT_PATH="$out" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$work/$name.log" 2>&1 || { tail -40 "$work/$name.log" >&2; return 1; }
  { cmake --build "$work/build-$name" -j "$jobs" && cmake --install "$work/build-$name"; } \
    >>"$work/$name.log" 2>&1 || { tail -40 "$work/$name.log" >&2; return 1; }
}

sqlite() {
  say "sqlite"
  mkdir -p "$work/build-sqlite"
  (cd "$work/build-sqlite" && "$(srcdir sqlite3)/configure" && make sqlite3.c) \
    >"$work/sqlite.log" 2>&1 || { tail -40 "$work/sqlite.log" >&2; return 1; }
  emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c "$work/build-sqlite/sqlite3.c" \
    -o "$work/build-sqlite/sqlite3.o"
  emar rcs "$out/lib/libsqlite3.a" "$work/build-sqlite/sqlite3.o"
  cp "$work/build-sqlite/sqlite3.h" "$out/include/"
}

# Configuring is most of the time (each check is a compile and a link), so the libraries that
# do not depend on each other are built side by side.
sqlite &
sqlite_job=$!
cmake_lib freetype "$(srcdir freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON &
freetype_job=$!
cmake_lib sdl2 "$(srcdir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
wait $freetype_job
cmake_lib sdl2_ttf "$(srcdir libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DSDL2TTF_SAMPLES=OFF &
ttf_job=$!
cmake_lib sdl2_mixer "$(srcdir libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_CMD=OFF &
mixer_job=$!
cmake_lib sdl2_image "$(srcdir libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
  -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_PNG=ON
for job in $ttf_job $mixer_job $sqlite_job; do wait $job; done

# Only the JSON headers: the host's /usr/include would pull in the host's C library.
cp -r /usr/include/nlohmann "$out/include/"

touch "$out/done"
rm -rf "$prefix"
mv "$out" "$prefix"
say "done"
echo "$prefix"
