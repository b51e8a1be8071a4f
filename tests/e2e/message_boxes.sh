# shellcheck shell=bash disable=SC2154 # work is the folder help_editor.sh made
# message_boxes.sh: the program's message boxes in an X session (see
# x_session.sh), for help_editor.sh, which sources it: counted as windows,
# read as a screen reader reads them, and answered with the keyboard.

# --- windows and message boxes ----------------------------------------------

# The program's message boxes on the screen, one id a line.
boxes()
{
    xs_find_windows '^Zembrik$'
}

box_count()
{
    boxes | wc -l
}

has_box()
{
    [ -n "$(boxes)" ]
}

box_count_is()
{
    [ "$(box_count)" -eq "$1" ]
}

# Waits for a message box and checks that it is the only one; prints its id.
wait_one_box()
{
    xs_poll "a message box" has_box
    box_count_is 1 || xs_fail "$(box_count) message boxes at once"
    boxes
}

# The box as a screen reader reads it (see x_accessible.py), once it is there.
read_box()
{
    xs_poll "the message box to be readable" box_readable
    cat "$work/box"
}

box_readable()
{
    xs_accessible boxes >"$work/box" && grep -q '^buttons: .' "$work/box"
}

# The name of the box's button that has the keyboard focus.
focused_button()
{
    read_box | sed -n 's/^focus: //p'
}

focus_moved_from()
{
    [ "$(focused_button)" != "$1" ]
}

# expect_box READING FIELD VALUE: the box's FIELD (text, buttons, default,
# focus) reads VALUE in READING, what read_box gave.
expect_box()
{
    local line
    line="$(grep "^$2: " <<<"$1")" || true
    [ "$line" = "$2: $3" ] || xs_fail "the message box's $2 reads \"${line#*: }\", not \"$3\""
}

# The window that WM_TRANSIENT_FOR names: the window a box belongs to.
owner_of()
{
    local owner
    owner="$(xprop -id "$1" WM_TRANSIENT_FOR)"
    [[ "$owner" =~ (0x[0-9a-f]+) ]] && echo $((BASH_REMATCH[1]))
}

expect_owner()
{
    local box="$1" window="$2"
    [ "$(owner_of "$box")" = "$window" ] ||
        xs_fail "the message box belongs to window $(owner_of "$box"), not to $window"
}

is_active()
{
    [ "$(xs_active_window)" = "$1" ]
}

# Holds for QUIET_MS that COMMAND keeps succeeding; fails naming WHAT at once
# when it does not.
stays()
{
    local what="$1"
    shift
    local until=$(($(xs_now_ms) + QUIET_MS))
    while (($(xs_now_ms) < until)); do
        "$@" >/dev/null 2>&1 || {
            xs_fail "$what did not last (active: $(xs_active_window), boxes: $(box_count))"
            return 1
        }
        sleep 0.05
    done
}

# Makes WINDOW the active window, as a click on it or a task bar does, without
# waiting: a window manager activates it; without one, it takes the focus.
switch_to()
{
    if [ -n "$XS_WM" ]; then
        xdotool windowactivate "$1"
    else
        xdotool windowfocus "$1"
    fi
}

no_box_and_active()
{
    box_count_is 0 && is_active "$1"
}

# Presses the box's button NAME with the keyboard: Tab moves the focus along
# its buttons until NAME has it, and Space presses it.
press_button()
{
    local box="$1" name="$2" focus
    for _ in 1 2 3 4; do
        focus="$(focused_button)"
        if [ "$focus" = "$name" ]; then
            xs_keys "$box" space
            return
        fi
        xs_keys "$box" Tab
        xs_poll "the focus to leave the button $focus" focus_moved_from "$focus"
    done
    xs_fail "the button $name never took the focus: $(read_box)"
}
