#!/bin/sh
# Runs one fuzz program for a given time on its corpus and seeds, its output
# kept in a log that is printed whole when it ends (several run at once).
# Usage: run_one.sh NAME BUILD-DIRECTORY SECONDS LSAN-SUPPRESSIONS
name=$1 build=$2 seconds=$3 supp=$4
corpus=$build/fuzz/corpus/$name
log=$build/fuzz/logs/$name.log
mkdir -p "$corpus" "$build/fuzz/logs"
dict=
[ -f "fuzz/$name.dict" ] && dict=-dict=fuzz/$name.dict
ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1 \
LSAN_OPTIONS=suppressions=$supp \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "./$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/fuzz/$name-" $dict \
    "$corpus" "$build/fuzz/seeds/$name" > "$log" 2>&1
rc=$?
echo "Fuzzing $name for $seconds s: exit code $rc"
if [ $rc -ne 0 ]; then cat "$log"; else tail -n 12 "$log"; fi
exit $rc
