#!/usr/bin/env bash
# Builds the fuzz targets in tests/fuzz/ with clang's libFuzzer (and the address and undefined-behaviour
# sanitizers) into build-fuzz/, then runs each for the given number of seconds (60 unless told), starting from
# the seeds in tests/fuzz/seeds/. Stops with a non-zero status and leaves the crashing input in build-fuzz/
# when a target fails. Needs clang++ and Debian's libclang-rt-dev (the machine's clang runtime).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build-fuzz"
seconds="${1:-60}"
src="$root/src"
mkdir -p "$out"
flags=(-std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -I"$src")
read -r -a qt <<<"$(pkg-config --cflags --libs Qt6Core)"

build() {
    local name="$1"
    shift
    echo "fuzz: building $name"
    clang++ "${flags[@]}" "$root/tests/fuzz/fuzz_$name.cpp" "$@" "${qt[@]}" -o "$out/fuzz_$name"
}

build leilaofile "$src/app/import/leilao.cpp" "$src/app/import/leilaofile.cpp" "$src/framework/data/zelutils.cpp"
build text "$src/platform/mask/editmask.cpp" "$src/platform/mask/maskerror.cpp" "$src"/platform/regional/*.cpp \
    "$src/framework/schema/scriptsplitter.cpp" "$src/framework/schema/eisqlexception.cpp"

for name in leilaofile text; do
    corpus="$out/corpus-$name"
    mkdir -p "$corpus"
    cp -n "$root/tests/fuzz/seeds/$name"/* "$corpus"/
    echo "fuzz: running $name for $seconds s"
    (cd "$out" && "./fuzz_$name" -max_total_time="$seconds" -max_len=4000 -timeout=5 -rss_limit_mb=2048 \
        -print_final_stats=1 "$corpus")
done
