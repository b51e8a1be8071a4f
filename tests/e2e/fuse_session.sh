# shellcheck shell=bash disable=SC2034 # variables set here are read by the scripts that source it
# fuse_session.sh: mounts zembrik_test_fs (tests/support/fuse), the tests' own
# FUSE file system that lists slowly, never answers or refuses Unix modes, for
# end-to-end tests and the benchmark. Source it, then:
#
#   trap fs_stop EXIT                      # or call fs_stop from your own EXIT trap
#   why=$(fs_unavailable DAEMON) && { echo "SKIP: $why"; exit 77; }
#   fs_start DAEMON BACKING [OPTION...]    # e.g. --slow=big --delay=300 --never=dead
#   ls "$FS_MOUNT/big"                     # BACKING's files, as the options say
#   fs_stop                                # calls still waiting on it fail at once
#
# The options are the daemon's (zembrik_test_fs --help); their paths are
# relative to the mount root. One mount at a time; call fs_start in the shell
# itself, not in $(...): the daemon dies with the shell that started it.
# Waits give up after FS_TIMEOUT seconds (10 times E2E_SLOWNESS unless set;
# see x_session.sh). Needs bash 5.

FS_TIMEOUT="${FS_TIMEOUT:-$((10 * ${E2E_SLOWNESS:-1}))}"
FS_DIR=""   # private folder: the mount point and the daemon's log
FS_MOUNT="" # where BACKING shows through the test file system
FS_PID=""

fs_fail()
{
    echo "FAIL: $*" >&2
    return 1
}

fs_now_ms()
{
    local now="${EPOCHREALTIME/[.,]/}"
    echo $((now / 1000))
}

# fs_unavailable DAEMON: prints why no test file system can be mounted here and
# succeeds; fails (prints nothing) where one can.
fs_unavailable()
{
    local helper
    if [ ! -x "$1" ]; then
        echo "the test file system $1 is not built (needs libfuse3-dev)"
    elif [ ! -e /dev/fuse ]; then
        echo "there is no /dev/fuse here"
    elif [ ! -r /dev/fuse ] || [ ! -w /dev/fuse ]; then
        echo "/dev/fuse is not open to this user (it usually has mode 0666)"
    elif ! helper="$(command -v fusermount3)"; then
        echo "fusermount3 is missing (Debian: fuse3)"
    elif [ "$(id -u)" -ne 0 ] && [ ! -u "$helper" ]; then
        echo "$helper is not set-user-ID root, so a normal user cannot mount"
    else
        return 1
    fi
}

# fs_mounted FOLDER: whether a file system is mounted on exactly FOLDER.
fs_mounted()
{
    awk -v folder="$1" '$5 == folder { found = 1 } END { exit !found }' /proc/self/mountinfo
}

# fs_start DAEMON BACKING [OPTION...]: mounts BACKING on a fresh folder, sets
# FS_MOUNT to it, and waits until the mount is in place.
fs_start()
{
    local daemon="$1" backing="$2"
    shift 2
    FS_DIR="$(mktemp -d "${TMPDIR:-/tmp}/zembrik-fuse.XXXXXX")" || return 1
    FS_DIR="$(cd "$FS_DIR" && pwd -P)"
    FS_MOUNT="$FS_DIR/mount"
    mkdir "$FS_MOUNT"
    "$daemon" "$@" "$backing" "$FS_MOUNT" >"$FS_DIR/daemon.log" 2>&1 &
    FS_PID=$!
    local deadline=$(($(fs_now_ms) + FS_TIMEOUT * 1000))
    until fs_mounted "$FS_MOUNT"; do
        if ! kill -0 "$FS_PID" 2>/dev/null; then
            fs_fail "the test file system ended without mounting: $(cat "$FS_DIR/daemon.log")"
            return 1
        fi
        if (($(fs_now_ms) > deadline)); then
            fs_fail "the test file system did not mount within ${FS_TIMEOUT}s"
            return 1
        fi
        sleep 0.02
    done
}

# fs_stop: kills the daemon (its /dev/fuse closes, so every call waiting on the
# mount fails at once), detaches the mount lazily and removes its folder. Safe
# to call more than once, and when nothing was started.
fs_stop()
{
    if [ -n "$FS_PID" ]; then
        kill -KILL "$FS_PID" 2>/dev/null || true
        wait "$FS_PID" 2>/dev/null || true
        FS_PID=""
    fi
    [ -n "$FS_DIR" ] || return 0
    if fs_mounted "$FS_MOUNT"; then
        if [ "$(id -u)" -eq 0 ]; then
            umount -l "$FS_MOUNT" 2>/dev/null || true
        else
            fusermount3 -u -z "$FS_MOUNT" 2>/dev/null || true
        fi
    fi
    # The daemon's watcher may be detaching it at the same time.
    local deadline=$(($(fs_now_ms) + 5000))
    while fs_mounted "$FS_MOUNT" && (($(fs_now_ms) < deadline)); do
        sleep 0.02
    done
    if fs_mounted "$FS_MOUNT"; then
        # Removing files through a live mount would reach into its backing folder.
        echo "fuse_session: $FS_MOUNT is still mounted; left in place" >&2
        return 1
    fi
    rm -rf "$FS_DIR"
    FS_DIR="" FS_MOUNT=""
}
