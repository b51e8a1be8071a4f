# shellcheck shell=bash disable=SC2034 # variables set here are read by the scripts that source it
# x_session.sh: runs the real program in a private X server and drives it with
# real input events, for end-to-end tests and screenshots. Source it, then:
#
#   trap xs_stop_all EXIT
#   xs_install_tools || exit 77          # xvfb, xauth, xdotool (and openbox)
#   xs_start_x [openbox]                 # private Xvfb, optionally a window manager
#   xs_start_program FOLDER PROGRAM      # started in FOLDER, as from a launcher
#   main=$(xs_wait_window '^Zembrik Transfer$')
#   xs_keys "$main" Tab space            # focuses the window, then presses keys
#   xs_type "$main" txt
#   xs_title "$main"; xs_wait_title "$main" REGEX; xs_close "$main"
#   xs_wait_program_exit                 # sets XS_PROGRAM_STATUS
#
# To read message boxes and texts as a screen reader does, install
# xs_accessibility_packages too and call xs_start_accessibility after
# xs_start_x; then xs_accessible ARGUMENTS... runs x_accessible.py.
#
# Every wait polls with a deadline (XS_TIMEOUT seconds, 20 times E2E_SLOWNESS
# unless set) and fails with a message naming what did not happen, instead of
# sleeping. Needs bash 5 (EPOCHREALTIME).
#
# E2E_SLOWNESS: how many times slower than a plain build the program under
# test runs, 1 unless set; the ThreadSanitizer build sets it for every
# end-to-end test (tests/CMakeLists.txt). The session's deadlines and the
# spans a script waits for the program to settle scale with it (xs_scaled_ms).

xs_here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
xs_root="$(cd "$xs_here/../.." && pwd)"
[[ "${E2E_SLOWNESS:-1}" =~ ^[1-9][0-9]*$ ]] || {
    echo "E2E_SLOWNESS must be a whole number from 1 up, not '$E2E_SLOWNESS'" >&2
    exit 1
}
E2E_SLOWNESS="${E2E_SLOWNESS:-1}"
XS_TIMEOUT="${XS_TIMEOUT:-$((20 * E2E_SLOWNESS))}"
# XS_SCREEN: the X screen's size and depth, 1280x1024x24 unless set.
XS_DIR=""         # private folder: X authority, logs, runtime folder
XS_WM=""          # the window manager in use, or empty
XS_XVFB_PID=""
XS_WM_PID=""
XS_BUS_PID=""
XS_PROGRAM_PID=""
XS_PROGRAM_STATUS="" # set by xs_wait_program_exit, read by the caller

xs_fail()
{
    echo "FAIL: $*" >&2
    return 1
}

# Milliseconds since the epoch, from bash itself: no process per poll.
xs_now_ms()
{
    local now="${EPOCHREALTIME/[.,]/}"
    echo $((now / 1000))
}

# xs_scaled_ms MILLISECONDS: a span of the program's, in a plain build, as
# long as it takes in this one (times E2E_SLOWNESS).
xs_scaled_ms()
{
    echo $(($1 * E2E_SLOWNESS))
}

# xs_poll WHAT COMMAND...: runs COMMAND every 50 ms until it succeeds, for at
# most XS_TIMEOUT seconds; fails naming WHAT when it never does.
xs_poll()
{
    local what="$1"
    shift
    local deadline=$(($(xs_now_ms) + XS_TIMEOUT * 1000))
    until "$@" >/dev/null 2>&1; do
        if (($(xs_now_ms) > deadline)); then
            xs_fail "waited ${XS_TIMEOUT}s for $what"
            return 1
        fi
        sleep 0.05
    done
}

# xs_install_tools [PACKAGE...]: installs what a session needs (and the extra
# packages named) where it is missing. Tests run in parallel, so installs take
# turns under one lock instead of failing on dpkg's lock.
xs_install_tools()
{
    flock /tmp/zembrik-install-deps.lock \
        "$xs_root/tools/install-deps.sh" xvfb xauth xdotool python3 "$@"
}

# xs_start_x [openbox]: starts Xvfb on a free display, with its own cookie,
# and exports DISPLAY and XAUTHORITY for everything started afterwards.
#
# Sessions start their servers one at a time, under a lock, on a display no
# other server holds: an X server that starts on a display number removes the
# socket found there before it finds out that the number is taken, which cut
# off the server already running on it (Xvfb -displayfd does so for every
# number it tries). -noreset: by default the server resets whenever its last
# client leaves, and refuses connections meanwhile, so the window manager or
# the program, connecting just after xdotool left, found no display.
xs_start_x()
{
    XS_DIR="$(mktemp -d /tmp/zembrik-x.XXXXXX)"
    mkdir -m 700 "$XS_DIR/runtime"
    local cookie number started=""
    cookie="$(mcookie)"
    install -m 600 /dev/null "$XS_DIR/auth"
    # Opened read-only: a lock file another user made (root, in CI) is not theirs to write.
    [ -e /tmp/zembrik-x-start.lock ] || (umask 0 && : >>/tmp/zembrik-x-start.lock) || true
    exec {xs_start_lock}</tmp/zembrik-x-start.lock
    flock "$xs_start_lock"
    for number in $(seq 20 99); do
        [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ] && continue
        xauth -q -f "$XS_DIR/auth" add ":$number" . "$cookie"
        Xvfb ":$number" -auth "$XS_DIR/auth" -nolisten tcp -noreset \
            -screen 0 "${XS_SCREEN:-1280x1024x24}" 2>"$XS_DIR/xvfb.log" &
        XS_XVFB_PID=$!
        export DISPLAY=":$number" XAUTHORITY="$XS_DIR/auth"
        xs_poll "the X server $DISPLAY to accept clients (log: $XS_DIR/xvfb.log)" \
            xs_x_answers_or_ended && kill -0 "$XS_XVFB_PID" 2>/dev/null && started=1 && break
        xs_end_process "$XS_XVFB_PID"
        XS_XVFB_PID=""
    done
    flock -u "$xs_start_lock"
    exec {xs_start_lock}>&-
    [ -n "$started" ] || { xs_fail "no free X display: $(cat "$XS_DIR/xvfb.log")"; return 1; }
    [ -z "${1:-}" ] || xs_start_wm "$1"
}

xs_x_answers_or_ended()
{
    xdotool getdisplaygeometry >/dev/null 2>&1 || ! kill -0 "$XS_XVFB_PID" 2>/dev/null
}

# What xs_start_accessibility and x_accessible.py need.
xs_accessibility_packages=(dbus-daemon dbus-bin at-spi2-core gir1.2-atspi-2.0 python3-gi)

# Starts a private session bus and the accessibility bus on it, and has the
# programs started afterwards publish their windows there (Qt does so only
# while a screen reader asks for it, unless told to always).
xs_start_accessibility()
{
    env XDG_RUNTIME_DIR="$XS_DIR/runtime" dbus-daemon --session --nofork --nopidfile \
        --print-address=3 3>"$XS_DIR/bus" >"$XS_DIR/bus.log" 2>&1 &
    XS_BUS_PID=$!
    xs_poll "the session bus (log: $XS_DIR/bus.log)" test -s "$XS_DIR/bus" || return 1
    DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$XS_DIR/bus")"
    export DBUS_SESSION_BUS_ADDRESS QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    # Qt looks for the accessibility bus at start-up and does not start it.
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress >/dev/null
}

# xs_accessible ARGUMENTS...: what x_accessible.py reads from the program.
xs_accessible()
{
    /usr/bin/python3 "$xs_here/x_accessible.py" "$XS_PROGRAM_PID" "$@" 2>/dev/null
}

# The active window: the window manager's choice, or without one the window
# with the keyboard focus.
xs_active_window()
{
    if [ -n "$XS_WM" ]; then
        xdotool getactivewindow
    else
        xdotool getwindowfocus
    fi
}

xs_start_wm()
{
    case "$1" in
    openbox) openbox --sm-disable >"$XS_DIR/openbox.log" 2>&1 & ;;
    *)
        xs_fail "unknown window manager $1"
        return 1
        ;;
    esac
    XS_WM_PID=$!
    XS_WM="$1"
    # An EWMH window manager announces the current desktop once it manages windows.
    xs_poll "$1 to manage the display" xdotool get_desktop || {
        echo "$1 $(xs_process_state "$XS_WM_PID"); its log: $(cat "$XS_DIR/$1.log")" >&2
        return 1
    }
}

xs_process_state()
{
    if kill -0 "$1" 2>/dev/null; then echo "is running"; else echo "has ended"; fi
}

# xs_start_program FOLDER PROGRAM [ARGUMENTS...]: starts the program in FOLDER
# on the X server (not offscreen, whatever the caller's environment says).
xs_start_program()
{
    local folder="$1"
    shift
    # Qt's X11 connection opens a D-Bus connection that libdbus never frees;
    # LeakSanitizer builds would otherwise fail at exit on that library's leak.
    local leaks="suppressions=$xs_here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
    (cd "$folder" && exec env QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$XS_DIR/runtime" \
        LSAN_OPTIONS="$leaks" "$@" >"$XS_DIR/program.log" 2>&1) &
    XS_PROGRAM_PID=$!
}

xs_program_log()
{
    cat "$XS_DIR/program.log" 2>/dev/null
}

xs_wait_file()
{
    xs_poll "the file $1" test -e "$1"
}

# Waits for the program to end by itself and sets XS_PROGRAM_STATUS to its exit
# status. Not for $(...): only this shell can collect its child's status.
xs_wait_program_exit()
{
    xs_poll "the program to end" xs_program_ended || return 1
    XS_PROGRAM_STATUS=0
    wait "$XS_PROGRAM_PID" || XS_PROGRAM_STATUS=$?
    XS_PROGRAM_PID=""
}

xs_program_ended()
{
    ! kill -0 "$XS_PROGRAM_PID" 2>/dev/null
}

# Ends one process the session started: asks first, then forces it.
xs_end_process()
{
    local pid="$1" deadline=$(($(xs_now_ms) + 5000))
    kill "$pid" 2>/dev/null || true
    while kill -0 "$pid" 2>/dev/null && (($(xs_now_ms) < deadline)); do
        sleep 0.05
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

# Ends whatever the session still runs, by the ids it started, and removes its
# folder. Safe to call more than once (the EXIT trap calls it again).
xs_stop_all()
{
    local pid
    for pid in "$XS_PROGRAM_PID" "$XS_WM_PID" "$XS_BUS_PID" "$XS_XVFB_PID"; do
        [ -z "$pid" ] || xs_end_process "$pid"
    done
    XS_PROGRAM_PID="" XS_WM_PID="" XS_BUS_PID="" XS_XVFB_PID="" XS_WM=""
    [ -z "$XS_DIR" ] || rm -rf "$XS_DIR"
    XS_DIR=""
}

# The program's windows: found, waited for, focused, typed into and closed.
# shellcheck source=tests/e2e/x_windows.sh
source "$xs_here/x_windows.sh"
