#!/usr/bin/env bash
# End to end, with real key presses in a real X server, beside folders of the
# tests' own FUSE file system that answer slowly ("slow") or never ("dead"):
# the program starts in the folder beside them and answers at once; Esc leaves
# a wait for the dead folder with a message; a save given during a slow
# transfer comes after it and holds what it added; a save and then a close
# given while a transfer waits for the dead folder both happen, in that order,
# and the close leaves the wait; the program ends while threads of it are
# still blocked in the dead folder.
#
# The rule each step relies on (window_runtime/commands.h), never a time:
# commands run in the order given, a command given while none is under way
# runs at once; Esc ends the wait under way; a close given while commands are
# under way runs after them, and until it runs every wait for a read ends at
# once, whether it was under way when the close was given or began later.
# The script gives each key once what it depends on shows (a window, a file).
#
# Usage: slow_mount.sh PROGRAM TEST_FS [WINDOW_MANAGER]
# Exits 77 (skipped) where the X tools or FUSE are not available.
set -euo pipefail
shopt -s inherit_errexit

program="$(realpath "$1")"
test_fs="$2"
window_manager="${3:-}"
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

make_backing()
{
    mkdir -p "$1/fast/sub" "$1/slow" "$1/dead"
    touch "$1/fast/a.txt" "$1/slow/s1.txt" "$1/slow/s2.txt" "$1/dead/never.txt"
}

# The window answers while the folder beside its start never does: Help opens.
check_window_answers()
{
    local main="$1"
    xs_keys "$main" F1
    local viewer
    viewer="$(xs_wait_window '^Directory Transfer Help$')"
    xs_close "$viewer"
    xs_wait_no_window '^Directory Transfer Help$'
}

# Focus starts in the file list; Tab reaches the tree at "fast", Up is "dead".
# Nothing is under way, so the click's wait begins before the next key is
# read, and Esc ends that wait.
leave_wait_with_escape()
{
    local main="$1"
    xs_keys "$main" Tab Up space Escape
    local box
    box="$(xs_wait_window '^Zembrik$')"
    xs_keys "$box" Return
    xs_wait_no_window '^Zembrik$'
}

# save_list DIALOG FILE: saves through the dialog into FILE.
save_list()
{
    xs_keys "$1" ctrl+a
    xs_type "$1" "$2"
    xs_keys "$1" Return
    xs_wait_file "$2"
    xs_wait_no_window '^Save All Files List$'
}

# From "dead", Down is "fast", transferred at once; Down Down passes its "sub"
# to "slow", listed in 1.5 s. Ctrl+S given meanwhile runs after that transfer:
# the list it saves holds both folders.
save_during_a_slow_transfer()
{
    local main="$1" target="$2"
    xs_keys "$main" Down space Down Down space ctrl+s
    save_list "$(xs_wait_window '^Save All Files List$')" "$target"
    printf '%s\r\n' "$FS_MOUNT/fast" a.txt "$FS_MOUNT/slow" s1.txt s2.txt >"$work/expected"
    cmp "$work/expected" "$target" || xs_fail "the saved list differs: $(od -c "$target")"
}

# From "slow", Up Up Up passes "sub" and "fast" to "dead", whose read never
# answers. Ctrl+S and then a close: the close leaves the wait (the dead folder
# adds nothing, and says nothing), the save comes first with the window still
# there, then the window closes and the program ends.
save_and_close_during_a_wait_that_never_ends()
{
    local main="$1" target="$2"
    xs_keys "$main" Up Up Up space ctrl+s
    if [ -n "$window_manager" ]; then
        xs_keys "$main" alt+F4
    else
        xs_close "$main"
    fi
    local dialog
    dialog="$(xs_wait_window '^Save All Files List$')"
    xs_has_window '^Zembrik Transfer$' || xs_fail "the window closed before the save given first"
    save_list "$dialog" "$target"
    xs_wait_program_exit
    [ "$XS_PROGRAM_STATUS" -eq 0 ] ||
        xs_fail "the program ended with status $XS_PROGRAM_STATUS: $(xs_program_log)"
    cmp "$work/expected" "$target" || xs_fail "the saved list differs: $(od -c "$target")"
}

main()
{
    local tools=()
    [ -z "$window_manager" ] || tools+=("$window_manager")
    if ! xs_install_tools "${tools[@]}"; then
        echo "SKIPPED: the X tools are missing and cannot be installed here" >&2
        exit 77
    fi
    local why
    if why="$(fs_unavailable "$test_fs")"; then
        echo "SKIPPED: $why" >&2
        exit 77
    fi
    work="$(mktemp -d /tmp/zembrik-e2e.XXXXXX)"
    make_backing "$work/backing"
    fs_start "$test_fs" "$work/backing" --slow=slow --delay=1500 --never=dead

    xs_start_x "$window_manager"
    xs_start_program "$FS_MOUNT/fast" "$program"
    local main
    main="$(xs_wait_window '^Zembrik Transfer$')"
    check_window_answers "$main"
    xs_wait_for_earlier_commands "$main"
    leave_wait_with_escape "$main"
    mkdir "$work/first" "$work/second"
    save_during_a_slow_transfer "$main" "$work/first/FileList.txt"
    save_and_close_during_a_wait_that_never_ends "$main" "$work/second/FileList.txt"
    echo "passed${window_manager:+ under $window_manager}"
}

main
