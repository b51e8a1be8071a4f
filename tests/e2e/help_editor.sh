#!/usr/bin/env bash
# End to end, with real key presses in a real X server, the help editor's
# messages and questions:
# - a help text too large to edit shows its message once per load, over the
#   editor, which is active afterwards; a switch to the viewer and back is a
#   new load and shows it once more;
# - ending the program with unsaved edits asks Save / Discard / Cancel, and each
#   answer does what it says;
# - Esc that ends a compose sequence (Multi_key) does not save, a plain Esc does.
# Message boxes are counted as windows and read as a screen reader reads them.
#
# Usage: help_editor.sh PROGRAM [WINDOW_MANAGER]
# Exits 77 (skipped) only when the X tools cannot be installed.
set -euo pipefail
shopt -s inherit_errexit

program="$(realpath "$1")"
window_manager="${2:-}"
# shellcheck source=tests/e2e/x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
# shellcheck source=tests/e2e/message_boxes.sh
source "$(dirname "${BASH_SOURCE[0]}")/message_boxes.sh"

# How long nothing may happen after a message box closes.
QUIET_MS=1000

work=""
folder=""
help_file=""
cleanup()
{
    xs_stop_all
    [ -z "$work" ] || rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# --- the program ---------------------------------------------------------------

start_program()
{
    xs_start_program "$folder" "$program"
    xs_wait_window '^Zembrik Transfer$' >/dev/null
}

main_window()
{
    xs_wait_window '^Zembrik Transfer$'
}

open_help()
{
    local main
    main="$(main_window)"
    xs_keys "$main" F10 Right Right Return # the third command: Help
    xs_wait_window '^Directory Transfer Help$'
}

# Opens Help, then the editor through "Edit Help", without waiting for it.
open_help_and_editor()
{
    local viewer
    viewer="$(open_help)"
    xs_keys "$viewer" Tab space # from the help text to "Edit Help"
}

editor_text()
{
    xs_accessible text 'Help Edit' 'Help text'
}

close_window()
{
    local window
    window="$(xs_wait_window "$1")"
    xs_close "$window"
    xs_wait_no_window "$1"
}

expect_exit_status_0()
{
    xs_wait_program_exit
    [ "$XS_PROGRAM_STATUS" -eq 0 ] ||
        xs_fail "the program ended with status $XS_PROGRAM_STATUS: $(xs_program_log)"
}

close_all()
{
    close_window '^Help Edit '
    close_window '^Directory Transfer Help$'
    close_window '^Zembrik Transfer$'
    expect_exit_status_0
}

expect_help_file()
{
    cmp -s "$1" "$help_file" ||
        xs_fail "the help text reads $(od -c "$help_file" | head -5), not $(od -c "$1" | head -5)"
}

# --- the cases -----------------------------------------------------------------

# Waits for the too-large message over the editor, answers OK, and checks that
# the editor is active afterwards with no message coming back.
too_large_message_once()
{
    local box editor
    box="$(wait_one_box)"
    # The editor is on the screen under its message, which belongs to it.
    editor="$(XS_TIMEOUT=3 xs_wait_window '^Help Edit ')" ||
        xs_fail "the message shows while the editor is not on the screen"
    expect_owner "$box" "$editor"
    local reading
    reading="$(read_box)"
    expect_box "$reading" text "The file is too large to open."
    expect_box "$reading" buttons "OK"
    xs_keys "$box" Return
    xs_poll "the editor to be active after OK" no_box_and_active "$editor"
    stays "the editor active with no second message" no_box_and_active "$editor"
}

too_large_file_shows_its_message_once_per_load()
{
    head -c 70000 /dev/zero | tr '\0' 'x' >"$help_file"
    start_program
    open_help_and_editor
    too_large_message_once
    local viewer editor
    viewer="$(xs_wait_window '^Directory Transfer Help$')"
    editor="$(xs_wait_window '^Help Edit ')"

    # A real switch to the viewer and back: the editor loads again.
    switch_to "$viewer"
    xs_poll "the viewer to be active" is_active "$viewer"
    stays "the viewer active with no message" no_box_and_active "$viewer"
    switch_to "$editor" # not xs_focus: the editor's message takes the focus at once
    too_large_message_once
    close_all
    echo "one message per load"
}

# Opens the editor on a two-line help text and types a line and a word at its start,
# then closes the editor and the viewer: no question yet.
edit_and_close_the_help_windows()
{
    printf 'one\r\ntwo\r\n' >"$help_file"
    cp "$help_file" "$work/original"
    start_program
    open_help_and_editor
    local editor
    editor="$(xs_wait_window '^Help Edit ')"
    xs_type "$editor" "new"
    xs_keys "$editor" Return
    xs_type "$editor" "line "
    xs_wait_title "$editor" ' - Not saved$' >/dev/null
    close_window '^Help Edit '
    close_window '^Directory Transfer Help$'
    box_count_is 0 || xs_fail "a question when only the help windows closed"
}

# Closes the main window and checks the question; prints the box's id.
ask_to_end()
{
    local main box
    main="$(main_window)"
    xs_close "$main"
    box="$(wait_one_box)"
    local reading
    reading="$(read_box)"
    expect_box "$reading" text "The help text \"$help_file\" has changes that were not saved.\n\nSave them before the program ends?"
    expect_box "$reading" buttons "Cancel, Discard, Save"
    expect_box "$reading" default "Cancel"
    echo "$box"
}

cancel_keeps_the_program()
{
    local key="$1" box
    box="$(ask_to_end)"
    xs_keys "$box" "$key"
    xs_poll "the question to close" box_count_is 0
    stays "the main window open with no message" box_count_is 0
    xs_program_ended && xs_fail "the program ended on Cancel ($key)"
    xs_has_window '^Zembrik Transfer$' || xs_fail "the main window closed on Cancel ($key)"
}

unsaved_edits_ask_before_the_program_ends()
{
    edit_and_close_the_help_windows
    cancel_keeps_the_program Escape
    cancel_keeps_the_program Return # on the default button, Cancel
    local box
    box="$(ask_to_end)"
    press_button "$box" Discard
    expect_exit_status_0
    expect_help_file "$work/original"

    edit_and_close_the_help_windows
    box="$(ask_to_end)"
    press_button "$box" Save
    expect_exit_status_0
    printf 'new\r\nline one\r\ntwo\r\n' >"$work/expected"
    expect_help_file "$work/expected"
    echo "Cancel, Discard and Save on ending with unsaved edits"
}

compose_plugin_present()
{
    local plugins=/usr/lib/x86_64-linux-gnu/qt6/plugins/platforminputcontexts
    [ -e "$plugins/libcomposeplatforminputcontextplugin.so" ]
}

# Gives the keyboard a Compose key (Menu), as users set it up. Without one,
# xdotool binds Multi_key to a spare key only while it presses it, and the
# program may read the key after the binding is gone. Set while the program
# runs: an X server with no client left starts afresh, with its own keyboard.
compose_key_on_the_keyboard()
{
    setxkbmap -option compose:menu
    # grep -c reads to the end: with -q, xkbcomp could die of SIGPIPE.
    xkbcomp -xkb "$DISPLAY" - 2>/dev/null | grep -c Multi_key >/dev/null ||
        xs_fail "setxkbmap gave the keyboard no Compose key"
}

editor_text_starts_with()
{
    [[ "$(editor_text)" == "$1"* ]]
}

not_saved()
{
    [[ "$(xs_title "$1")" == *' - Not saved' ]] && cmp -s "$work/original" "$help_file"
}

# Multi_key then Esc ends the compose sequence and does not save; Esc saves.
esc_ending_a_compose_sequence_does_not_save()
{
    printf 'one\r\ntwo\r\n' >"$help_file"
    cp "$help_file" "$work/original"
    start_program
    compose_key_on_the_keyboard
    open_help_and_editor
    local editor
    editor="$(xs_wait_window '^Help Edit ')"
    xs_keys "$editor" Multi_key e apostrophe
    if ! compose_plugin_present || ! XS_TIMEOUT=3 xs_poll "é" editor_text_starts_with 'é' 2>/dev/null; then
        echo "SKIPPED: compose does not work here (Qt's compose plugin or the" \
            "compose tables are missing): Multi_key e apostrophe typed \"$(editor_text)\""
        xs_keys "$editor" Escape
        close_all
        return
    fi
    xs_keys "$editor" Multi_key Escape
    stays "the text unsaved after Multi_key Esc" not_saved "$editor"
    xs_keys "$editor" Escape
    xs_wait_title "$editor" ' - Saved ' >/dev/null
    printf '\303\251one\r\ntwo\r\n' >"$work/expected"
    expect_help_file "$work/expected"
    close_all
    echo "Esc ending a compose sequence does not save"
}

# Runs a case and says how long it took.
timed()
{
    local start
    start=$(xs_now_ms)
    "$@"
    echo "  ($1: $(($(xs_now_ms) - start)) ms)"
}

main()
{
    local tools=(x11-utils x11-xkb-utils "${xs_accessibility_packages[@]}")
    [ -z "$window_manager" ] || tools+=("$window_manager")
    if ! xs_install_tools "${tools[@]}"; then
        echo "SKIPPED: the X tools (xvfb xauth xdotool ${tools[*]}) are missing and cannot be installed here" >&2
        exit 77
    fi
    work="$(mktemp -d /tmp/zembrik-e2e.XXXXXX)"
    folder="$(cd "$work" && pwd -P)/start"
    mkdir "$folder"
    help_file="$folder/DirectoryListHelp.txt"

    xs_start_x "$window_manager"
    xs_start_accessibility
    timed too_large_file_shows_its_message_once_per_load
    timed esc_ending_a_compose_sequence_does_not_save
    timed unsaved_edits_ask_before_the_program_ends
    echo "passed${window_manager:+ under $window_manager}"
}

main
