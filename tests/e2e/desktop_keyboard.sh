#!/usr/bin/env bash
# End to end, in Fusion, with real key presses: what the user sees of the
# keyboard. F10 shows the chosen command and the arrows move it, Esc leaves
# the menu bar as it was; the tree's expand marks are right at start-up
# without the tree ever having had the focus; Tab moves a visible focus mark.
# Judged by the window's pixels as the X server shows them.
#
# Usage: desktop_keyboard.sh PROGRAM [WINDOW_MANAGER]
# Exits 77 (skipped) only when the X tools cannot be installed.
set -euo pipefail
shopt -s inherit_errexit

program="$(realpath "$1")"
window_manager="${2:-}"
# shellcheck source=tests/e2e/x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"

work=""
cleanup()
{
    xs_stop_all
    [ -z "$work" ] || rm -rf "$work"
}
trap cleanup EXIT

# The window's picture, as a file named after what it shows.
shot()
{
    xs_screenshot "$main" "$work/$1.png"
}

same_picture()
{
    [ "$(compare -metric AE "$1" "$2" /dev/null 2>&1)" = 0 ]
}

# shot_when_changed NAME FORMER: waits until the window differs from FORMER.
shot_when_changed()
{
    xs_poll "the window to change from $2" changed_from "$1" "$2"
}

changed_from()
{
    shot "$1" && ! same_picture "$work/$1.png" "$work/$2.png"
}

# Waits until the picture has stayed the same for half a second (times
# E2E_SLOWNESS): the tree has shown what its workers learned of its folders,
# and the file list its focus. The program shows each of these well within
# that span of the one before; two pictures in a row were not enough where it
# runs slower (ThreadSanitizer), and a picture taken before the last change
# made every later comparison with it fail.
settle_ms="$(xs_scaled_ms 500)"
shot_when_settled()
{
    shot "$1.former"
    unchanged_since="$(xs_now_ms)"
    xs_poll "the window to settle" settled "$1"
}

settled()
{
    shot "$1" || return 1
    if ! same_picture "$work/$1.png" "$work/$1.former.png"; then
        cp "$work/$1.png" "$work/$1.former.png"
        unchanged_since="$(xs_now_ms)"
        return 1
    fi
    (($(xs_now_ms) - unchanged_since >= settle_ms))
}

main()
{
    xs_install_tools imagemagick || exit 77
    work="$(mktemp -d /tmp/zembrik-e2e-desk.XXXXXX)"
    mkdir -p "$work/start/Documents" "$work/start/Music" "$work/start/Pictures/holiday"
    touch "$work/start/Documents/letter.txt"
    xs_start_x "$window_manager"
    xs_start_program "$work/start" env QT_STYLE_OVERRIDE=Fusion "$program"
    main="$(xs_wait_window '^Zembrik Transfer$')"
    xs_focus "$main"
    shot_when_settled start

    # The menu bar: each step shows, Esc gives the picture of the start back.
    xs_keys "$main" F10
    shot_when_changed first start
    xs_keys "$main" Right
    shot_when_changed second first
    same_picture "$work/second.png" "$work/start.png" && xs_fail "Right showed the start again"
    xs_keys "$main" Escape
    xs_poll "Esc to leave the menu bar as it was" changed_back menu-left start

    # Tab moves the focus mark from the file list to the tree; back again, the
    # window is as it started, expand marks included: the tree's focus taught
    # it nothing it had not shown already.
    xs_keys "$main" Tab
    shot_when_changed tree start
    xs_keys "$main" shift+Tab
    xs_poll "shift+Tab to give the start's picture back" changed_back back start
    echo "PASS"
}

changed_back()
{
    shot "$1" && same_picture "$work/$1.png" "$work/$2.png"
}

main "$@"
