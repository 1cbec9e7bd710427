#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer), replays
# every corpus under fuzz/corpus/ and fuzzes each target for a bounded time or number of runs.
#
#   scripts/fuzz.sh                      replay, then 20 s per target (what CI runs)
#   scripts/fuzz.sh --runs 10000000      the long run: ten million executions per target
#   scripts/fuzz.sh --time 600 ini_fuzz  one target for ten minutes (with --runs: whichever
#                                        limit comes first)
#   scripts/fuzz.sh --seed               write the seed corpora again from the virtual sensor
#
# New inputs go to BUILD_DIR/corpus-work/<target>, findings to BUILD_DIR/findings/<target>;
# the committed corpus is only read. Prints executions, seconds and findings per target and
# fails when any target found something.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${FUZZ_BUILD_DIR:-build-fuzz}
runs=""
seconds=""
seed=false
targets=()
while [ $# -gt 0 ]; do
    case "$1" in
        --runs) runs=$2; shift 2 ;;
        --time) seconds=$2; shift 2 ;;
        --seed) seed=true; shift ;;
        -h|--help) sed -n '2,14p' "$0"; exit 0 ;;
        *) targets+=("$1"); shift ;;
    esac
done
all_targets=(sensor_replies_fuzz radio_replies_fuzz discovery_fuzz ini_fuzz setup_json_fuzz
             element_fuzz script_builders_fuzz)
if [ ${#targets[@]} -eq 0 ]; then
    targets=("${all_targets[@]}")
fi
if [ -z "$runs" ] && [ -z "$seconds" ]; then
    seconds=20
fi

if [ ! -f "$build_dir/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DQV_FUZZ=ON \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build_dir" --target "${all_targets[@]}" seed_corpus

if $seed; then
    rm -rf fuzz/corpus
    "$build_dir/fuzz/seed_corpus" fuzz/corpus
fi

# The allocator's fill costs more than the fuzzing itself, and the store of allocation stacks
# grows through a long run until it does too (an hour into a run, the setup JSON target ran
# at a quarter of the speed it had without them). A finding replayed with
#   ASAN_OPTIONS=malloc_context_size=30 build-fuzz/fuzz/<target> <input>
# shows where its memory was taken and freed.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}malloc_context_size=0:max_malloc_fill_size=0"
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

failed=0
printf '%-22s %14s %9s %9s\n' target executions seconds findings
for target in "${targets[@]}"; do
    exe="$build_dir/fuzz/$target"
    corpus="fuzz/corpus/$target"
    work="$build_dir/corpus-work/$target"
    findings="$build_dir/findings/$target"
    mkdir -p "$work" "$findings"
    log="$build_dir/findings/$target.log"
    limits=(-max_len=4096)
    # A target's dictionary (fuzz/<target>.dict) holds the tokens its format is made of.
    if [ -f "fuzz/$target.dict" ]; then
        limits+=(-dict="fuzz/$target.dict")
    fi
    if [ -n "$runs" ]; then
        limits+=(-runs="$runs")
    fi
    if [ -n "$seconds" ]; then
        limits+=(-max_total_time="$seconds")
    fi
    start=$(date +%s)
    status=0
    # Replay the committed corpus alone first: a known input that fails is named as such.
    "$exe" -runs=0 "$corpus" >"$log" 2>&1 || status=$?
    if [ $status -eq 0 ]; then
        "$exe" "${limits[@]}" -print_final_stats=1 -artifact_prefix="$findings/" \
            "$work" "$corpus" >>"$log" 2>&1 || status=$?
    fi
    elapsed=$(( $(date +%s) - start ))
    executed=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | tail -1 |
               grep -o '[0-9]*$' || echo 0)
    # Slow units are no findings: on a busy machine any input may be slow once.
    found=$(find "$findings" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
            -o -name 'oom-*' \) | wc -l)
    if [ $status -ne 0 ] && [ "$found" -eq 0 ]; then
        found=1  # a failing replay of the committed corpus
    fi
    printf '%-22s %14s %9s %9s\n' "$target" "$executed" "$elapsed" "$found"
    if [ $status -ne 0 ] || [ "$found" -ne 0 ]; then
        failed=1
        echo "  see $log" >&2
    fi
done
exit $failed
