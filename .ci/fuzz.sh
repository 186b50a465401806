#!/usr/bin/env bash
# The fuzz targets for about 90 s in all; the tests labelled threads under ThreadSanitizer.
#   - the fuzz targets of tests/fuzz built with libFuzzer, AddressSanitizer
#     and UndefinedBehaviorSanitizer (Clang), each run for a bounded time
#     (PXL_FUZZ_SECONDS, 11 s by default) from a copy of its committed seed
#     corpus; any finding fails the stage and its input is kept under
#     build/fuzz/findings;
#   - the tests labelled threads under ThreadSanitizer (preset tsan).
source "$(dirname "$0")/lib.sh"
seconds="${PXL_FUZZ_SECONDS:-11}"

ci_step "fuzz targets"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$ci_jobs"
bin=build/fuzz/tests/fuzz
work=build/fuzz/corpus-run
findings=build/fuzz/findings
rm -rf "$work" "$findings"
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
failed=()
for dir in tests/fuzz/corpus/*/; do
  name=$(basename "$dir")
  mkdir -p "$work/$name" "$findings/$name"
  cp "$dir"* "$work/$name/"
  log="$findings/$name.log"
  if "$bin/pxl_fuzz_$name" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=3072 \
       -print_final_stats=1 -artifact_prefix="$findings/$name/" "$work/$name" >"$log" 2>&1; then
    echo "fuzz $name: $(sed -n 's/^stat::number_of_executed_units: *//p' "$log") executions, no finding"
  else
    echo "fuzz $name: FINDING (input and log under $findings)"
    tail -n 40 "$log"
    failed+=("$name")
  fi
done
status=0
if ((${#failed[@]})); then
  echo "fuzz findings in: ${failed[*]}"
  status=1
fi

# Run even after a finding: the stage reports both.
ci_step "threads under ThreadSanitizer"
cmake --workflow --preset tsan || status=1
exit "$status"
