#!/usr/bin/env bash
# Runs Google's conformance suite against quelt's testee, with --enforce_recommended and no
# failure list: any failing test fails the run, and so does any skipped test.
# The runner is built into build/conformance/ once per version of its sources. Prints the
# runner's summary lines; the full log is build/conformance/run.log.
set -euo pipefail
cd "$(dirname "$0")/.."

runner=build/conformance
stamp=$(find conformance/build-runner.sh conformance/sources -type f -print0 | sort -z |
  xargs -0 cat | sha256sum)
if [ ! -x "$runner/conformance_test_runner" ] || [ "$(cat "$runner/stamp" 2>/dev/null)" != "$stamp" ]; then
  mkdir -p build
  TMPDIR="$PWD/build" conformance/build-runner.sh "$runner"
  echo "$stamp" >"$runner/stamp"
fi

# Runs the testee built with cargo arguments "$@"; its summary lines go to $runner/summary.
run_testee() {
  cargo build -q -p quelt-conformance "$@"
  testee="$PWD/${CARGO_TARGET_DIR:-target}/debug/conformance-testee"

  # The runner writes the names of unexpected failures to failing_tests.txt where it runs.
  rm -f "$runner/failing_tests.txt"
  status=0
  (cd "$runner" && ./conformance_test_runner --enforce_recommended "$testee") >"$runner/run.log" 2>&1 ||
    status=$?
  grep "CONFORMANCE SUITE" "$runner/run.log" | tee "$runner/summary" || true
  # Two summaries, the binary and JSON suite's and the text format's: neither may skip a test.
  if [ "$(grep -c "PASSED: [0-9]* successes, 0 skipped" "$runner/summary")" -ne 2 ]; then
    echo "conformance: a suite skipped or failed tests" >&2
    status=1
  fi
  if [ "$status" -ne 0 ] || grep -q "CONFORMANCE SUITE FAILED" "$runner/run.log"; then
    echo "conformance: failed (full log in $runner/run.log)" >&2
    if [ -s "$runner/failing_tests.txt" ]; then
      cat "$runner/failing_tests.txt" >&2
    else
      tail -n 40 "$runner/run.log" >&2
    fi
    exit 1
  fi
}

echo "testee with the hand-written declarations:"
run_testee
mv "$runner/summary" "$runner/summary.declared"
# The generator's proof: the messages generated from the .proto files pass exactly as well.
echo "testee with the messages generated from the .proto files:"
run_testee --features generated
if ! cmp -s "$runner/summary.declared" "$runner/summary"; then
  echo "conformance: the generated messages do not pass as the declared ones do" >&2
  exit 1
fi
