#!/usr/bin/env bash
# End to end, with real mouse clicks in a real X server: the program is held
# (SIGSTOP) while the user clicks the directories C, A and E and a check box
# between and after them, 150 ms apart, and then goes on (SIGCONT). Every
# click is handled, in order, each with the check box as it was at that click:
# the saved All Files List holds C and A with their directory lines, E without
# (the check box was set before its click), and the check box ends unset.
#
# Usage: held_window.sh PROGRAM [WINDOW_MANAGER]
# Exits 77 (skipped) where the X tools are not available.
set -euo pipefail
shopt -s inherit_errexit

program="$(realpath "$1")"
window_manager="${2:-}"
here="$(dirname "${BASH_SOURCE[0]}")"
# shellcheck source=tests/e2e/x_session.sh
source "$here/x_session.sh"

work=""
cleanup()
{
    [ -z "$XS_PROGRAM_PID" ] || kill -CONT "$XS_PROGRAM_PID" 2>/dev/null || true
    xs_stop_all
    [ -z "$work" ] || rm -rf "$work"
}
trap cleanup EXIT

main_title='Zembrik Transfer'
no_directories='Do Not Include Directories'

# xs_place NAME: "X Y STATE" of a tree row or control, once it is on the screen.
place_of()
{
    local place
    place="$(xs_accessible place "$main_title" "$1")" || return 1
    [[ "$place" =~ ^[0-9]+\ [0-9]+\  ]] && echo "$place"
}

wait_place()
{
    xs_poll "the place of $1" place_of "$1" || return 1
    place_of "$1" | cut -d' ' -f1,2
}

click_at()
{
    # shellcheck disable=SC2086 # "X Y", two words
    xdotool mousemove $1 click 1
}

clicks_while_held()
{
    local c a e box
    c="$(wait_place C)"
    a="$(wait_place A)"
    e="$(wait_place E)"
    box="$(wait_place "$no_directories")"
    kill -STOP "$XS_PROGRAM_PID"
    for place in "$c" "$a" "$box" "$e" "$box"; do
        click_at "$place"
        sleep 0.15
    done
    kill -CONT "$XS_PROGRAM_PID"
}

save_list()
{
    local main="$1" target="$2"
    xs_keys "$main" ctrl+s
    local dialog
    dialog="$(xs_wait_window '^Save All Files List$')"
    xs_keys "$dialog" ctrl+a
    xs_type "$dialog" "$target"
    xs_keys "$dialog" Return
    xs_wait_file "$target"
}

main()
{
    local tools=("${xs_accessibility_packages[@]}")
    [ -z "$window_manager" ] || tools+=("$window_manager")
    if ! xs_install_tools "${tools[@]}"; then
        echo "SKIPPED: the X tools are missing and cannot be installed here" >&2
        exit 77
    fi
    work="$(mktemp -d /tmp/zembrik-e2e.XXXXXX)"
    mkdir -p "$work/base/A" "$work/base/C" "$work/base/E"
    touch "$work/base/A/a1.txt" "$work/base/C/c1.txt" "$work/base/E/e1.txt"

    xs_start_x "$window_manager"
    xs_start_accessibility
    xs_start_program "$work/base" "$program"
    local main
    main="$(xs_wait_window "^$main_title\$")"
    clicks_while_held
    save_list "$main" "$work/FileList.txt"
    printf '%s\r\n' "$work/base/C" c1.txt "$work/base/A" a1.txt e1.txt >"$work/expected"
    cmp "$work/expected" "$work/FileList.txt" ||
        xs_fail "the saved list differs: $(od -c "$work/FileList.txt")"
    local state
    state="$(place_of "$no_directories" | cut -d' ' -f3)"
    [ "$state" = unchecked ] || xs_fail "the check box is $state after two clicks"
    echo "passed${window_manager:+ under $window_manager}"
}

main
