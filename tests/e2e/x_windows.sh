# shellcheck shell=bash disable=SC2154 # xs_here is set by x_session.sh, which sources this file
# x_windows.sh: the program's windows in the session that x_session.sh runs,
# which sources this file: found by title, waited for, focused, given keys and
# text, closed and pictured.

# Ids of the program's shown windows whose title matches REGEX.
xs_find_windows()
{
    xdotool search --all --onlyvisible --pid "$XS_PROGRAM_PID" --name "$1" 2>/dev/null
}

# xs_wait_window REGEX: waits until the program shows a window whose title
# matches, and prints its id. Stops waiting as soon as the program has ended.
xs_wait_window()
{
    xs_poll "a window titled /$1/" xs_has_window_or_ended "$1" || return 1
    if xs_program_ended; then
        xs_fail "the program ended before showing a window titled /$1/: $(xs_program_log)"
        return 1
    fi
    xs_find_windows "$1" | head -n 1
}

xs_has_window_or_ended()
{
    xs_has_window "$1" || xs_program_ended
}

xs_has_window()
{
    [ -n "$(xs_find_windows "$1")" ]
}

# Waits until no shown window's title matches. (The look is made on each
# poll: a test -z "$(...)" given to xs_poll was expanded once, before the
# first poll, so it never saw a window go.)
xs_wait_no_window()
{
    xs_poll "no window titled /$1/ to be left" xs_has_no_window "$1"
}

xs_has_no_window()
{
    ! xs_has_window "$1"
}

# Waits until the commands given so far have run: Ctrl+S, a command too,
# shows the save dialog only after them; cancelled, it leaves nothing under
# way. Keys given afterwards act on what those commands left shown (the tree
# at the start folder once the first activation has run).
xs_wait_for_earlier_commands()
{
    local dialog
    xs_keys "$1" ctrl+s
    dialog="$(xs_wait_window '^Save All Files List$')"
    xs_keys "$dialog" Escape
    xs_wait_no_window '^Save All Files List$'
}

xs_title()
{
    xdotool getwindowname "$1"
}

xs_title_matches()
{
    [[ "$(xs_title "$1")" =~ $2 ]]
}

# xs_wait_title WINDOW REGEX: waits until the window's title matches; prints it.
xs_wait_title()
{
    xs_poll "window $1's title to match /$2/" xs_title_matches "$1" "$2" || {
        echo "Its title reads: $(xs_title "$1")" >&2
        return 1
    }
    xs_title "$1"
}

# Gives the window the keyboard. A window manager activates it (raising it);
# without one, focus stays where the last closed window left it (the root), so
# every key sequence first focuses its window.
xs_focus()
{
    if [ -n "$XS_WM" ]; then
        xdotool windowactivate --sync "$1" >/dev/null
    else
        xdotool windowfocus --sync "$1" >/dev/null
    fi
}

# xs_keys WINDOW KEY...: presses keys (xdotool names: Tab, space, shift+Tab, F10).
xs_keys()
{
    local window="$1"
    shift
    xs_focus "$window" && xdotool key --delay 30 "$@"
}

xs_type()
{
    xs_focus "$1" && xdotool type --delay 30 "$2"
}

# Asks the window to close, as a title bar's close button does.
xs_close()
{
    python3 "$xs_here/x_close_window.py" "$1"
}

# xs_screenshot WINDOW FILE: the window's picture, as it shows on the screen.
xs_screenshot()
{
    import -window "$1" "$2"
}
