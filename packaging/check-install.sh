#!/usr/bin/env bash
# Checks what `cmake --install` and `cpack -G DEB` deliver: builds a Release
# tree for /usr, installs it into a temporary DESTDIR, compares the installed
# files with the expected list, validates the desktop entry and the metainfo,
# checks that the SVG icon is the window icon, starts the installed program as
# its desktop entry does and checks that About finds the project description,
# then builds the .deb and checks its contents.
set -euo pipefail
shopt -s inherit_errexit

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$source_dir/build/package"
app_id=io.github.zembrik.Transfer
data_dir=/usr/share/zembrik-transfer
scratch=""
source "$source_dir/tests/e2e/x_session.sh"

cleanup()
{
    xs_stop_all
    [ -z "$scratch" ] || rm -rf "$scratch"
}
trap cleanup EXIT

# The files an install puts under the prefix /usr, and nothing else.
expected_files()
{
    cat <<EOF | sort
usr/bin/zembrik-transfer
usr/share/applications/$app_id.desktop
usr/share/doc/zembrik-transfer/copyright
usr/share/icons/hicolor/32x32/apps/$app_id.png
usr/share/icons/hicolor/scalable/apps/$app_id.svg
usr/share/metainfo/$app_id.metainfo.xml
${data_dir#/}/DirectoryListHelp.txt
${data_dir#/}/Zembrik.vbp
EOF
}

fail()
{
    echo "FAIL: $*" >&2
    exit 1
}

build()
{
    cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DZEMBRIK_TESTS=OFF \
        -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
    cmake --build "$build_dir" -j2
}

check_tree()
{
    local root="$1"
    echo "Installed tree:"
    (cd "$root" && find . -mindepth 1 | sort | sed 's|^\./|  |')
    diff -u <(expected_files) <(cd "$root" && find . -type f | sed 's|^\./||' | sort) ||
        fail "the installed files differ from the expected list (- expected, + installed)"
    [ -x "$root/usr/bin/zembrik-transfer" ] || fail "the program is not executable"
    local file
    for file in DirectoryListHelp.txt Zembrik.vbp; do
        cmp "$source_dir/$file" "$root$data_dir/$file" || fail "$file is not the shipped one"
    done
    # The program names its desktop entry (Wayland app id) with the same id.
    grep -qa "$app_id" "$root/usr/bin/zembrik-transfer" ||
        fail "the program does not name $app_id as its desktop file name"
}

desktop_key()
{
    sed -n "s/^$2=//p" "$1"
}

check_desktop_entry()
{
    local root="$1" entry="$1/usr/share/applications/$app_id.desktop"
    desktop-file-validate "$entry" || fail "desktop-file-validate rejects $entry"
    [ "$(desktop_key "$entry" Path)" = "$data_dir" ] ||
        fail "the desktop entry's Path is not $data_dir"
    [ "$(desktop_key "$entry" Exec)" = zembrik-transfer ] || fail "unexpected Exec line"
    [ "$(desktop_key "$entry" Icon)" = "$app_id" ] || fail "the icon is not named $app_id"
    appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" ||
        fail "appstreamcli rejects the metainfo"
}

# The PNG is drawn by the program's icon code; the hand-written SVG must render
# to the very same 32 x 32 pixels.
check_icons()
{
    local root="$1"
    local png="$root/usr/share/icons/hicolor/32x32/apps/$app_id.png"
    [ "$(identify -format '%wx%h' "$png")" = 32x32 ] || fail "the PNG icon is not 32 x 32"
    rsvg-convert -w 32 -h 32 "$root/usr/share/icons/hicolor/scalable/apps/$app_id.svg" \
        -o "$scratch/svg-32.png"
    local differing
    differing="$(compare -metric AE "$scratch/svg-32.png" "$png" null: 2>&1)" || true
    [ "$differing" = 0 ] || fail "the SVG icon differs from the window icon in $differing pixels"
}

# Starts the installed program the way its desktop entry does (in the Path
# folder, here under DESTDIR) and opens About: its title comes from the
# project description, so the program found its data folder.
check_menu_start()
{
    local root="$1"
    xs_start_x "" # no window manager
    xs_start_program "$root$data_dir" "$root/usr/bin/zembrik-transfer"
    local main about
    main="$(xs_wait_window '^Zembrik Transfer$')"
    xs_keys "$main" F10 Right Right Right Return # the fourth command: About
    about="$(xs_wait_window '^This Software Title="Zembrik Transfer"$')" ||
        fail "About did not show the installed project description"
    xs_keys "$about" Return
    xs_wait_no_window '^This Software '
    xs_close "$main"
    xs_wait_program_exit
    [ "$XS_PROGRAM_STATUS" -eq 0 ] || fail "the installed program ended with $XS_PROGRAM_STATUS"
    xs_stop_all
}

check_package()
{
    (cd "$build_dir" && rm -f ./*.deb && cpack -G DEB >/dev/null)
    local packages=("$build_dir"/*.deb)
    [ ${#packages[@]} -eq 1 ] || fail "cpack made ${#packages[@]} packages"
    local deb="${packages[0]}"
    echo "Package $(basename "$deb"):"
    dpkg-deb -c "$deb" | sed 's/^/  /'
    diff -u <(expected_files) <(dpkg-deb -c "$deb" | awk '$1 ~ /^-/ { print $6 }' |
        sed 's|^\./||' | sort) ||
        fail "the package's files differ from the expected list (- expected, + packaged)"
    local depends
    depends="$(dpkg-deb -f "$deb" Depends)"
    [[ "$depends" == *libqt6widgets6* && "$depends" == *qt6-qpa-plugins* ]] ||
        fail "the package's dependencies lack Qt: $depends"
    # What the package unpacks is what the install gave: same bytes, same Path.
    dpkg-deb -x "$deb" "$scratch/unpacked"
    check_desktop_entry "$scratch/unpacked"
    local file
    for file in DirectoryListHelp.txt Zembrik.vbp; do
        cmp "$source_dir/$file" "$scratch/unpacked$data_dir/$file"
    done
}

main()
{
    "$source_dir/tools/install-deps.sh" desktop-file-utils appstream dpkg-dev librsvg2-bin \
        imagemagick xvfb xauth xdotool python3
    local started=$SECONDS
    scratch="$(mktemp -d /tmp/zembrik-install.XXXXXX)"
    build
    DESTDIR="$scratch/root" cmake --install "$build_dir" >/dev/null
    check_tree "$scratch/root"
    check_desktop_entry "$scratch/root"
    check_icons "$scratch/root"
    check_menu_start "$scratch/root"
    check_package
    echo "Install check passed in $((SECONDS - started)) s"
}

main
