#!/usr/bin/env bash
# The whole suite, three ways:
#   1. unit, scenario, real-window and installation tests of the normal build,
#      then the browser build (<build>-web) and its page tests in headless
#      Chromium, then the Windows build (<build>-windows) under Wine
#      against the normal build (tests/wine/under_wine.sh), then the release
#      built twice from fresh clones and compared, its package checked and the
#      README's commands run on it (where dpkg-buildpackage is);
#   2. the same suite built with AddressSanitizer and UBSan (<build>-sanitize);
#   3. the libFuzzer targets built with clang (<build>-fuzz), each run for a
#      bounded time into a corpus in the build tree (the seeds under
#      tests/fuzz/seeds are only read), then every seed, regression input and
#      crash input replayed.
#
#   scripts/test.sh [BUILD-DIR]     FUZZ_SECONDS (default 60) bounds each fuzzer
set -euo pipefail
build=${1:-build}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
fuzz_seconds=${FUZZ_SECONDS:-60}
jobs=$(nproc)
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)

configure() {  # configure DIR [CMAKE-ARGS...]
    local dir=$1
    shift
    [ -f "$dir/CMakeCache.txt" ] ||
        cmake -S "$source_dir" -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

echo "== Tests of the normal build"
ctest --test-dir "$build" --output-on-failure -j "$jobs"

echo "== The browser build and its page tests"
"$source_dir/scripts/web.sh" "$build-web" >/dev/null
PAVONEL_WEB_BUILD=$build-web PAVONEL_BUILD=$build PAVONEL_HEADLESS=$build/editor/app/pavonel-headless \
    node --test "$source_dir/tests/page/"

echo "== The Windows build under Wine"
"$source_dir/scripts/windows.sh" "$build-windows" >/dev/null
"$source_dir/tests/wine/under_wine.sh" "$build-windows/programs" "$build"

echo "== The release, built twice, and its package"
# Each kind of release file (source, package, page, Windows) built from a
# fresh clone of HEAD, then again in another folder, later, with the page's and
# the Windows libraries of the builds above; the two must agree byte for byte.
# Where debhelper's tools are missing (not a Debian machine) the stage is left
# out.
if command -v dpkg-buildpackage >/dev/null 2>&1; then
    releases=$build-release-twice
    rm -rf "$releases"
    LIBRARIES_FROM=$build "$source_dir/scripts/release.sh" "$releases/one" "$releases/work-one"
    LIBRARIES_FROM=$build "$source_dir/scripts/release.sh" "$releases/again/two" "$releases/again/work-two"
    "$source_dir/tests/release/compare.sh" "$releases/one" "$releases/again/two"
    "$source_dir/tests/package/package_test.sh" "$releases/one"/pavonel_*.deb "$build"
    "$source_dir/tests/release/readme_commands.sh" "$releases/one" "$source_dir"
    rm -rf "$releases"
else
    echo "note: no dpkg-buildpackage here, so the release is not built"
fi

echo "== Tests built with AddressSanitizer and UBSan"
sanitize=$build-sanitize
# The benchmarks measure the normal build only.
configure "$sanitize" -DPAVONEL_SANITIZE=ON -DPAVONEL_BENCHMARKS=OFF
cmake --build "$sanitize"
# Leaks of system libraries (scripts/lsan.supp) are not the editor's.
LSAN_OPTIONS=suppressions=$source_dir/scripts/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS} \
    ctest --test-dir "$sanitize" --output-on-failure -j "$jobs"

echo "== Fuzzers (${fuzz_seconds} s each)"
# Absolute: the WLD fuzzer works in a folder of its own.
fuzz=$(realpath -m "$build-fuzz")
CC=clang CXX=clang++ configure "$fuzz" -DPAVONEL_FUZZ=ON
cmake --build "$fuzz" --target fuzzers
targets=(til wld spr map sheet tileset zip)
pids=()
for t in "${targets[@]}"; do
    work=$fuzz/fuzzing/$t
    mkdir -p "$work/corpus" "$work/crashes"
    (
        cd "$work"
        "$fuzz/tests/fuzz/fuzz_$t" -max_total_time="$fuzz_seconds" -print_final_stats=1 \
            -artifact_prefix="$work/crashes/" "$work/corpus" "$source_dir/tests/fuzz/seeds/$t" \
            >"$work/log" 2>&1
    ) &
    pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
for t in "${targets[@]}"; do
    work=$fuzz/fuzzing/$t
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -n1)
    echo "fuzz_$t: ${runs:-?} executions in ${fuzz_seconds} s, corpus $(find "$work/corpus" -type f | wc -l) inputs"
    # Every crash input kept in the build tree, from this run or an earlier one,
    # once more: one that still crashes fails the run.
    for crash in "$work"/crashes/*; do
        [ -f "$crash" ] || continue
        if "$fuzz/tests/fuzz/fuzz_$t" "$crash" >"$crash.replay" 2>&1; then
            echo "  $crash no longer crashes"
        else
            status=1
            echo "  CRASH: $crash"
            grep -E 'ERROR|SUMMARY|check failed|runtime error' "$crash.replay" | head -n 10 | sed 's/^/    /'
        fi
        rm -f "$crash.replay"
    done
done
# The seeds and the kept regression inputs, each once.
ctest --test-dir "$fuzz" --output-on-failure -R '^fuzz_' || status=1
exit $status
