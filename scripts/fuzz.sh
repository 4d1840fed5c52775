#!/usr/bin/env bash
# `make fuzz`: builds the fuzz harnesses with clang and libFuzzer (in build-fuzz/, once) and runs
# each for FUZZ_SECONDS (default 60) from its seeds (the real files) with its dictionary.
# The corpus of each grows in build-fuzz/corpus/<harness>/. An input that makes a harness fail
# is written to fuzz/crashes/<harness>/; `make test` replays every file there from then on, so
# mend the fault and commit the input with the mend.
#   FUZZ_SECONDS=600 FUZZ_HARNESSES="level record" make fuzz
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/apt-install-missing.sh clang-14 libclang-rt-14-dev
# A report of undefined behaviour is a failing input, as a crash is.
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
seconds=${FUZZ_SECONDS:-60}
build=${FUZZ_BUILD:-build-fuzz}
harnesses=${FUZZ_HARNESSES:-content level scenario record}
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DESCAPE_FUZZ=ON
fi
targets=()
for h in $harnesses; do targets+=("fuzz_$h"); done
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target "${targets[@]}"
for h in $harnesses; do
  corpus="$build/corpus/$h"
  mkdir -p "$corpus" "fuzz/crashes/$h"
  while IFS= read -r seed; do
    [ -n "$seed" ] && cp "$seed" "$corpus/seed-$(sha1sum < "$seed" | cut -c1-16)"
  done < "$build/fuzz-seeds-$h.txt"
  echo "== fuzz_$h for ${seconds}s"
  "$build/fuzz/fuzz_$h" -max_total_time="$seconds" -dict="fuzz/dict/$h.dict" -timeout=20 \
    -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="fuzz/crashes/$h/" \
    "$corpus" "fuzz/crashes/$h"
done
