#!/usr/bin/env bash
# End to end, what a screen reader can do with the program, read and driven
# through AT-SPI as Orca reads it (x_accessible.py), in Fusion:
# - a screen reader that starts after the program finds it: the program starts
#   while the accessibility bus is there but off, and it is turned on through
#   the bus afterwards;
# - a tree row's default action ("Press") transfers the directory, as a click
#   does, and a notification on the All Files List says how many entries it
#   added; "Expand" and "Collapse" stand beside it;
# - every control and menu command of the main window has a description;
# - the Save / Discard / Cancel question exposes its buttons in screen order.
#
# Usage: screen_reader.sh PROGRAM [WINDOW_MANAGER]
# Exits 77 (skipped) only when the X tools cannot be installed.
set -euo pipefail
shopt -s inherit_errexit

program="$(realpath "$1")"
window_manager="${2:-}"
# shellcheck source=tests/e2e/x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
# shellcheck source=tests/e2e/message_boxes.sh
source "$(dirname "${BASH_SOURCE[0]}")/message_boxes.sh"

work=""
folder=""
cleanup()
{
    xs_stop_all
    [ -z "$work" ] || rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

main_title='Zembrik Transfer'

# A session bus whose accessibility bus is running but off, as on a desktop
# where no screen reader has started yet. Its services get no X display (as
# under a systemd user manager), so the bus's address is not left on the root
# window, which Qt would take for "on".
start_bus_without_screen_reader()
{
    env -u DISPLAY XDG_RUNTIME_DIR="$XS_DIR/runtime" dbus-daemon --session --nofork \
        --nopidfile --print-address=3 3>"$XS_DIR/bus" >"$XS_DIR/bus.log" 2>&1 &
    XS_BUS_PID=$!
    xs_poll "the session bus (log: $XS_DIR/bus.log)" test -s "$XS_DIR/bus"
    DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$XS_DIR/bus")"
    export DBUS_SESSION_BUS_ADDRESS
    unset QT_LINUX_ACCESSIBILITY_ALWAYS_ON AT_SPI_BUS_ADDRESS
    # Started as the accessibility settings find it, then turned off.
    set_a11y_status IsEnabled false
    set_a11y_status ScreenReaderEnabled false
    if [ "$(a11y_status ScreenReaderEnabled)" != false ] || [ "$(a11y_status IsEnabled)" != false ]; then
        xs_fail "accessibility is on before any screen reader started"
    fi
}

a11y_status()
{
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.freedesktop.DBus.Properties.Get string:org.a11y.Status "string:$1" |
        sed -n 's/.*boolean //p'
}

set_a11y_status()
{
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.freedesktop.DBus.Properties.Set string:org.a11y.Status \
        "string:$1" "variant:boolean:$2" >/dev/null
}

# What a screen reader does as it starts.
start_screen_reader()
{
    set_a11y_status ScreenReaderEnabled true
}

program_readable()
{
    xs_accessible text "$main_title" 'All Files List'
}

screen_reader_started_later_finds_the_program()
{
    xs_start_program "$folder" env QT_STYLE_OVERRIDE=Fusion "$program"
    xs_wait_window "^$main_title\$" >/dev/null
    start_screen_reader
    xs_poll "the program on the accessibility bus" program_readable
    echo "a screen reader started later finds the program"
}

row_actions()
{
    xs_accessible row "$main_title" "$1"
}

row_actions_are()
{
    [ "$(row_actions "$1")" = "$2" ]
}

row_shown()
{
    row_actions "$1" >/dev/null
}

row_gone()
{
    ! row_actions "$1" >/dev/null
}

expand_and_collapse_beside_press()
{
    xs_poll "beta to offer Press and Expand (it offers: $(row_actions beta))" \
        row_actions_are beta "Press, Expand"
    xs_accessible act "$main_title" beta Expand
    xs_poll "gamma to be shown under beta" row_shown gamma
    row_actions_are beta "Press, Collapse" || xs_fail "expanded beta offers $(row_actions beta)"
    xs_accessible act "$main_title" beta Collapse
    xs_poll "gamma to be hidden again" row_gone gamma
    echo "Expand and Collapse beside Press"
}

press_transfers_and_is_announced()
{
    local heard
    heard="$(xs_accessible announce "$main_title" alpha Press)" ||
        xs_fail "Press on alpha was not announced: $heard"
    [ "$heard" = $'announcement: 4 entries added to the All Files List.\non: All Files List' ] ||
        xs_fail "Press on alpha was announced as: $heard"
    echo "Press transfers a directory and says how many entries it added"
}

every_control_is_described()
{
    local described control
    described="$(xs_accessible descriptions "$main_title")"
    for control in 'Directory Path' 'Selected Directory Files' 'All Files List' \
        'Do Not Add More Files' 'Do Not Include Directories' \
        'File Extension To Transfer to All Files List or blank for all' \
        'Save All Files List' 'Clear All Files List' 'Help' 'About'; do
        grep -q -F -e " $control: " <<<"$described" ||
            xs_fail "no description of \"$control\" in: $described"
    done
    if grep -q ': $' <<<"$described"; then
        xs_fail "controls without a description: $(grep ': $' <<<"$described")"
    fi
    echo "every control and menu command has a description"
}

# Unsaved help edits, then every window closed: the question's buttons.
question_buttons_in_screen_order()
{
    local main viewer editor box reading
    main="$(xs_wait_window "^$main_title\$")"
    xs_keys "$main" F10 Right Right Return # Help
    viewer="$(xs_wait_window '^Directory Transfer Help$')"
    xs_keys "$viewer" Tab space # Edit Help
    editor="$(xs_wait_window '^Help Edit ')"
    xs_type "$editor" "new "
    xs_wait_title "$editor" ' - Not saved$' >/dev/null
    # The question comes when the last window closes.
    xs_close "$editor"
    xs_wait_no_window '^Help Edit '
    xs_close "$viewer"
    xs_wait_no_window '^Directory Transfer Help$'
    xs_close "$main"
    box="$(wait_one_box)"
    reading="$(read_box)"
    expect_box "$reading" buttons "Cancel, Discard, Save"
    local on_screen
    on_screen="$(sed -n 's/^on screen: //p' <<<"$reading")"
    expect_box "$reading" exposed "$on_screen"
    press_button "$box" Discard
    xs_wait_program_exit
    [ "$XS_PROGRAM_STATUS" -eq 0 ] || xs_fail "the program ended with status $XS_PROGRAM_STATUS"
    echo "the question's buttons in screen order: $on_screen"
}

main()
{
    local tools=(x11-utils "${xs_accessibility_packages[@]}")
    [ -z "$window_manager" ] || tools+=("$window_manager")
    if ! xs_install_tools "${tools[@]}"; then
        echo "SKIPPED: the X tools (xvfb xauth xdotool ${tools[*]}) are missing and cannot be installed here" >&2
        exit 77
    fi
    work="$(mktemp -d /tmp/zembrik-e2e.XXXXXX)"
    folder="$(cd "$work" && pwd -P)/start"
    mkdir -p "$folder/alpha" "$folder/beta/gamma"
    touch "$folder/alpha/one.txt" "$folder/alpha/two.txt" "$folder/alpha/three.dat"
    printf 'one\r\n' >"$folder/DirectoryListHelp.txt"

    xs_start_x "$window_manager"
    start_bus_without_screen_reader
    screen_reader_started_later_finds_the_program
    expand_and_collapse_beside_press
    press_transfers_and_is_announced
    every_control_is_described
    question_buttons_in_screen_order
    echo "passed${window_manager:+ under $window_manager}"
}

main
