#!/usr/bin/env bash
# Starts the installed program as a desktop menu does, as a normal user: the
# desktop entry's Exec line, run in the user's home folder with the installed
# tree first on PATH and XDG_DATA_DIRS, in a private X server. Checks that its
# windows carry the entry's StartupWMClass and every icon size, and that
# Ctrl+S saves the All Files List as FileList.txt in the home folder.
#
# Run as root (as in CI), the program runs as nobody with a home folder made
# for the run; run as a normal user, as that user with a home folder made for
# the run, so that nothing lands in the real one.
#
# Usage: check-menu-start.sh ROOT   (ROOT holds usr/: an unpacked package)
set -euo pipefail
shopt -s inherit_errexit

root="$(cd "$1" && pwd -P)"
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
app_id=io.github.zembrik.Transfer
entry="$root/usr/share/applications/$app_id.desktop"
home=""
source "$source_dir/tests/e2e/x_session.sh"

cleanup()
{
    xs_stop_all
    [ -z "$home" ] || rm -rf "$home"
}
trap cleanup EXIT

fail()
{
    echo "FAIL: $*" >&2
    exit 1
}

desktop_key()
{
    sed -n "s/^$1=//p" "$entry"
}

as_user=()
if [ "$(id -u)" -eq 0 ]; then
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi

# A home folder of the user's own, holding the X cookie the user needs.
make_home()
{
    home="$(mktemp -d /tmp/zembrik-home.XXXXXX)"
    home="$(cd "$home" && pwd -P)"
    install -m 600 "$XAUTHORITY" "$home/.Xauthority"
    mkdir -m 700 "$home/.runtime"
    [ ${#as_user[@]} -eq 0 ] || chown -R nobody:nogroup "$home"
    "${as_user[@]}" test -x "$root/usr/bin/zembrik-transfer" ||
        fail "the user cannot run $root/usr/bin/zembrik-transfer (is its folder readable?)"
}

# The launcher's environment: a session's variables, nothing of this script's.
# Like a launcher, it starts the program in the entry's Path where it names
# one, and otherwise where the launcher runs: the home folder.
start_from_menu()
{
    local exec_line folder
    exec_line="$(desktop_key Exec)"
    folder="$(desktop_key Path)"
    xs_start_program "${folder:-$home}" "${as_user[@]}" env -i HOME="$home" LANG=C.UTF-8 \
        PATH="$root/usr/bin:/usr/bin:/bin" XDG_DATA_DIRS="$root/usr/share:/usr/share" \
        DISPLAY="$DISPLAY" XAUTHORITY="$home/.Xauthority" XDG_RUNTIME_DIR="$home/.runtime" \
        QT_QPA_PLATFORM=xcb sh -c "exec $exec_line"
}

# WM_CLASS(STRING) = "zembrik-transfer", "Zembrik Transfer": the second is the class.
check_window_class()
{
    local window="$1" class
    class="$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\(.*\)"$/\1/p')"
    [ "$class" = "$(desktop_key StartupWMClass)" ] ||
        fail "the window's class is \"$class\", the desktop entry's StartupWMClass \"$(desktop_key StartupWMClass)\""
}

check_window_icon_sizes()
{
    local window="$1" sizes
    # All sizes take 360 KB, more than xprop reads unless told (-len, in bytes).
    sizes="$(xprop -len 4000000 -id "$window" -notype _NET_WM_ICON |
        grep -oE 'Icon \([0-9]+ x [0-9]+\)' |
        grep -oE '^Icon \([0-9]+' | grep -oE '[0-9]+' | sort -n | tr '\n' ' ')"
    [ "$sizes" = "16 24 32 48 64 128 256 " ] || fail "the window's icon sizes are: $sizes"
}

# Tab reaches the tree, whose current row is the start folder; Space transfers
# it (no files but dot files: its path alone); Ctrl+S saves where the dialog
# opens, which is the working folder, under the name it offers.
check_save_in_home()
{
    local main="$1"
    xs_keys "$main" Tab space ctrl+s
    local dialog
    dialog="$(xs_wait_window '^Save All Files List$')"
    xs_keys "$dialog" Return
    xs_wait_file "$home/FileList.txt" || fail "no FileList.txt in the home folder: $(xs_program_log)"
    printf '%s\r\n' "$home" | cmp - "$home/FileList.txt" ||
        fail "FileList.txt holds: $(od -c "$home/FileList.txt" | head)"
}

main()
{
    xs_install_tools x11-utils
    xs_start_x "" # no window manager
    make_home
    start_from_menu
    local main
    main="$(xs_wait_window '^Zembrik Transfer$')"
    check_window_class "$main"
    check_window_icon_sizes "$main"
    check_save_in_home "$main"
    xs_close "$main"
    xs_wait_program_exit
    [ "$XS_PROGRAM_STATUS" -eq 0 ] ||
        fail "the program ended with status $XS_PROGRAM_STATUS: $(xs_program_log)"
    echo "Started from the menu as $("${as_user[@]}" id -un) in its home folder: saved FileList.txt there"
}

main
