#!/usr/bin/env bash
# End to end, in a real X server: the program started with its home folder on
# a folder of the tests' own FUSE file system that never answers shows its
# window no later than 0.5 s after the same start with a home folder that
# answers, and then answers keys: Esc leaves the wait for the folder below
# home where earlier runs keep help edits, and F1 opens Help. Qt reads files
# below the home folder as it starts, on the window's thread.
#
# Usage: start_off_window.sh PROGRAM TEST_FS
# Exits 77 (skipped) where the X tools or FUSE are not available.
set -euo pipefail
shopt -s inherit_errexit

program="$(realpath "$1")"
test_fs="$2"
here="$(dirname "${BASH_SOURCE[0]}")"
# shellcheck source=tests/e2e/x_session.sh
source "$here/x_session.sh"
# shellcheck source=tests/e2e/fuse_session.sh
source "$here/fuse_session.sh"

work=""
cleanup()
{
    # The file system first: a program blocked in it cannot end before.
    fs_stop || true
    xs_stop_all
    [ -z "$work" ] || rm -rf "$work"
}
trap cleanup EXIT

# start_with_home HOME: starts the program with that home folder and sets
# START_MS to the milliseconds until its main window shows; the program keeps
# running. Not for $(...): the program is this shell's child.
START_MS=""
start_with_home()
{
    local started
    started=$(xs_now_ms)
    xs_start_program "$work/start" env HOME="$1" "$program"
    xs_wait_window '^Zembrik Transfer$' >/dev/null
    START_MS=$(($(xs_now_ms) - started))
}

main()
{
    if ! xs_install_tools; then
        echo "SKIPPED: the X tools are missing and cannot be installed here" >&2
        exit 77
    fi
    local why
    if why="$(fs_unavailable "$test_fs")"; then
        echo "SKIPPED: $why" >&2
        exit 77
    fi
    work="$(mktemp -d /tmp/zembrik-e2e.XXXXXX)"
    mkdir -p "$work/backing/dead" "$work/start" "$work/home"
    fs_start "$test_fs" "$work/backing" --never=dead
    xs_start_x

    local answering dead
    start_with_home "$work/home"
    answering="$START_MS"
    xs_end_process "$XS_PROGRAM_PID"
    XS_PROGRAM_PID=""
    start_with_home "$FS_MOUNT/dead"
    dead="$START_MS"
    ((dead <= answering + 500)) ||
        xs_fail "the window showed after $dead ms, $answering ms with a home folder that answers"
    # At its first activation the program looks for help edits kept below the
    # home folder, a wait that Esc leaves (keys given meanwhile wait for it).
    local main viewer
    main="$(xs_wait_window '^Zembrik Transfer$')"
    xs_keys "$main" Escape F1
    viewer="$(xs_wait_window '^Directory Transfer Help$')"
    [ -n "$viewer" ] || xs_fail "Help did not open"
    echo "passed: the window showed after $dead ms ($answering ms with a home folder that answers)"
}

main
