#!/usr/bin/env bash
# Builds the program and its tests with ThreadSanitizer and runs every test:
# a data race or a lock taken in two orders fails the test it happens in.
# Usage: tools/thread-check.sh [ctest arguments...]   (e.g. -R tst_directory)
# Debian's Qt is not built with ThreadSanitizer, so its own locks and atomic
# reference counts are invisible to it: tools/tsan.supp names the reports that
# lie wholly inside Qt's libraries, each with its reason. A report with a frame
# of the program's own on either side is a fault to mend, never to suppress.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$root/build/tsan"
configure=(-DCMAKE_BUILD_TYPE=Debug -DZEMBRIK_TSAN=ON -DZEMBRIK_WERROR=ON)
if [ "$(cat "$build_dir/tsan-configured" 2>/dev/null)" != "${configure[*]}" ]; then
    cmake -S "$root" -B "$build_dir" "${configure[@]}" >/dev/null
    echo "${configure[*]}" >"$build_dir/tsan-configured"
fi
cmake --build "$build_dir" -j2
# die_after_fork=0: the tests' children fork without exec and start threads.
# history_size=4: enough of each thread's past to name both sides of a race.
# atexit_sleep_ms=0: ThreadSanitizer would wait a second in every ending
# process that has other threads; the tests time how fast a signal ends one.
export TSAN_OPTIONS="suppressions=$root/tools/tsan.supp die_after_fork=0 history_size=4 second_deadlock_stack=1 atexit_sleep_ms=0 ${TSAN_OPTIONS:-}"
cd "$build_dir"
ctest --output-on-failure -j"$((2 * $(nproc)))" "$@"
