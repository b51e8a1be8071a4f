#!/usr/bin/env bash
# End to end, with real key presses in a real X server: transfers two folders
# (the second through an extension), saves the All Files List through the save
# dialog and compares the file byte for byte, then edits and saves the help text
# through the help viewer and the editor, and closes every window.
#
# Usage: transfer_and_help.sh PROGRAM [WINDOW_MANAGER]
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

# A folder to start in: two subfolders whose files sort differently by case,
# with a hidden file and a subfolder that are not listed, and the help text.
make_fixture()
{
    mkdir -p "$1/first/inner" "$1/second"
    touch "$1/first/beta.txt" "$1/first/Alpha.dat" "$1/first/alpha.TXT" \
        "$1/first/Gamma notes.txt" "$1/first/.hidden"
    touch "$1/second/x.txt" "$1/second/Y.log" "$1/second/notes.TXT" "$1/second/a b.txt" \
        "$1/second/README"
    printf 'Help text line one\r\nline two\r\n' >"$1/DirectoryListHelp.txt"
}

# Lines ending in CR LF.
crlf_lines()
{
    printf '%s\r\n' "$@"
}

transfer_two_folders()
{
    local main="$1"
    # Focus starts in the file list; Tab reaches the tree, whose current row is
    # the starting folder. Down moves to "first", Space transfers it.
    xs_keys "$main" Tab Down space
    # Three more Tabs reach the extension box (past the list and a check box).
    xs_keys "$main" Tab Tab Tab
    xs_type "$main" txt
    xs_keys "$main" shift+Tab shift+Tab shift+Tab Down space
}

save_list()
{
    local main="$1" target="$2"
    xs_keys "$main" F10 Return # F10 highlights the first command: Save All Files List
    local dialog
    dialog="$(xs_wait_window '^Save All Files List$')"
    xs_keys "$dialog" ctrl+a
    xs_type "$dialog" "$target"
    xs_keys "$dialog" Return
    # The name is not FileList.txt, so the program asks first.
    local question
    question="$(xs_wait_window '^File List data transfer$')"
    xs_keys "$question" y
    xs_wait_file "$target"
}

check_list_file()
{
    local folder="$1" target="$2"
    crlf_lines "$folder/first" Alpha.dat alpha.TXT beta.txt "Gamma notes.txt" \
        "$folder/second" "a b.txt" x.txt >"$work/expected-list"
    cmp "$work/expected-list" "$target" ||
        xs_fail "the saved list differs: $(od -c "$target" | head -20)"
}

# Opens Help, then the editor through "Edit Help"; types at the start of the
# text and saves with Esc. Prints the editor's window id.
edit_help()
{
    local main="$1" folder="$2"
    xs_keys "$main" F10 Right Right Return # the third command: Help
    local viewer editor
    viewer="$(xs_wait_window '^Directory Transfer Help$')"
    xs_keys "$viewer" Tab space # from the help text to "Edit Help"
    editor="$(xs_wait_window '^Help Edit ')"
    local loaded="Help Edit  $folder/DirectoryListHelp.txt"
    [ "$(xs_title "$editor")" = "$loaded" ] ||
        xs_fail "the editor's caption reads \"$(xs_title "$editor")\", not \"$loaded\""
    xs_type "$editor" "Checked "
    xs_keys "$editor" Escape
    echo "$editor"
}

check_saved_help()
{
    local editor="$1" folder="$2" before="$3"
    local path="$folder/DirectoryListHelp.txt"
    local title
    title="$(xs_wait_title "$editor" ' - Saved ')"
    local after
    after="$(LC_ALL=C date +'%I:%M %p')"
    # The minute may turn between the key press and the look at the clock.
    [ "$title" = "Help Edit $path - Saved $before" ] ||
        [ "$title" = "Help Edit $path - Saved $after" ] ||
        xs_fail "the editor's caption after saving reads \"$title\""
    crlf_lines "Checked Help text line one" "line two" >"$work/expected-help"
    cmp "$work/expected-help" "$path" || xs_fail "the saved help text differs: $(od -c "$path")"
}

close_all()
{
    local title
    for title in '^Help Edit ' '^Directory Transfer Help$' '^Zembrik Transfer$'; do
        xs_close "$(xs_wait_window "$title")"
        xs_wait_no_window "$title"
    done
    xs_wait_program_exit
    [ "$XS_PROGRAM_STATUS" -eq 0 ] ||
        xs_fail "the program ended with status $XS_PROGRAM_STATUS: $(xs_program_log)"
}

main()
{
    local tools=()
    [ -z "$window_manager" ] || tools+=("$window_manager")
    if ! xs_install_tools "${tools[@]}"; then
        echo "SKIPPED: the X tools (xvfb xauth xdotool ${tools[*]}) are missing and cannot be installed here" >&2
        exit 77
    fi
    work="$(mktemp -d /tmp/zembrik-e2e.XXXXXX)"
    local folder
    folder="$(cd "$work" && pwd -P)/start"
    make_fixture "$folder"

    xs_start_x "$window_manager"
    xs_start_program "$folder" "$program"
    local main
    main="$(xs_wait_window '^Zembrik Transfer$')"
    # The tree reaches the start folder in the first activation; keys act on
    # the rows shown when they come.
    xs_wait_for_earlier_commands "$main"

    transfer_two_folders "$main"
    save_list "$main" "$work/list.txt"
    check_list_file "$folder" "$work/list.txt"

    local before editor
    before="$(LC_ALL=C date +'%I:%M %p')"
    editor="$(edit_help "$main" "$folder")"
    check_saved_help "$editor" "$folder" "$before"

    close_all
    echo "passed${window_manager:+ under $window_manager}"
}

main
