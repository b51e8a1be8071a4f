#!/usr/bin/env bash
# Checks fuse_session.sh itself: a mount lists through, a folder that never
# answers holds a listing until the session ends, and nothing is left behind.
# Usage: fuse_session_check.sh DAEMON   (exits 77 where FUSE cannot be used)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=tests/e2e/fuse_session.sh
source "$here/fuse_session.sh"

daemon="$1"
backing="$(mktemp -d)"
listing_pid=""
finish()
{
    [ -z "$listing_pid" ] || kill -KILL "$listing_pid" 2>/dev/null || true
    fs_stop || true
    rm -rf "$backing"
}
trap finish EXIT
if why=$(fs_unavailable "$daemon"); then
    echo "SKIP: $why"
    exit 77
fi

mkdir -p "$backing/slow" "$backing/dead"
touch "$backing/slow/file" "$backing/dead/file"
fs_start "$daemon" "$backing" --slow=slow --delay=300 --never=dead
mount_folder="$FS_MOUNT"
[ "$(ls "$FS_MOUNT/slow")" = file ] || fs_fail "the slow folder does not list its file"

ls "$FS_MOUNT/dead" >/dev/null 2>&1 &
listing_pid=$!
sleep 0.3
kill -0 "$listing_pid" 2>/dev/null || fs_fail "the listing of a folder that never answers ended"
fs_stop
deadline=$(($(fs_now_ms) + 5000))
while kill -0 "$listing_pid" 2>/dev/null && (($(fs_now_ms) < deadline)); do
    sleep 0.02
done
! kill -0 "$listing_pid" 2>/dev/null || fs_fail "the held listing still waits after the mount ended"
status=0
wait "$listing_pid" || status=$?
listing_pid=""
((status != 0)) || fs_fail "the held listing succeeded after the mount ended"
! fs_mounted "$mount_folder" || fs_fail "$mount_folder is still mounted"
[ ! -e "$mount_folder" ] || fs_fail "$mount_folder was not removed"
echo "fuse_session: passed"
