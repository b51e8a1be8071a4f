#!/usr/bin/env bash
# Checks what `cmake --install` and `cpack -G DEB` deliver: builds a Release
# tree configured with the default prefix, installs it into a temporary
# DESTDIR (under usr/local) and compares the installed files with the expected
# list, validates the desktop entry and the metainfo (desktop-file-validate,
# appstreamcli, appstream-util), checks the icons against the SVG, then builds
# the .deb and checks that it installs under /usr, carries the hardening flags
# and passes lintian with no error and no warning. Last, it starts the program
# from the unpacked package as a desktop menu does, as a normal user in that
# user's home folder (check-menu-start.sh).
set -euo pipefail
shopt -s inherit_errexit

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$source_dir/build/package"
app_id=io.github.zembrik.Transfer
icon_sizes=(16 24 32 48 64 128 256)
scratch=""

cleanup()
{
    [ -z "$scratch" ] || rm -rf "$scratch"
}
trap cleanup EXIT

fail()
{
    echo "FAIL: $*" >&2
    exit 1
}

# expected_files PREFIX: the files an install puts under PREFIX, and nothing else.
expected_files()
{
    local prefix="${1#/}" size
    {
        echo "$prefix/bin/zembrik-transfer"
        echo "$prefix/share/applications/$app_id.desktop"
        echo "$prefix/share/doc/zembrik-transfer/changelog.gz"
        echo "$prefix/share/doc/zembrik-transfer/copyright"
        for size in "${icon_sizes[@]}"; do
            echo "$prefix/share/icons/hicolor/${size}x$size/apps/$app_id.png"
        done
        echo "$prefix/share/icons/hicolor/scalable/apps/$app_id.svg"
        echo "$prefix/share/man/man1/zembrik-transfer.1.gz"
        echo "$prefix/share/metainfo/$app_id.metainfo.xml"
        echo "$prefix/share/zembrik-transfer/DirectoryListHelp.txt"
        echo "$prefix/share/zembrik-transfer/Zembrik.vbp"
        echo "$prefix/share/zembrik-transfer/translations/zembrik-transfer_de.qm"
    } | sort
}

# The prefix is left at its default (/usr/local): the package must install
# under /usr all the same.
build()
{
    cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DZEMBRIK_TESTS=OFF \
        -DZEMBRIK_BENCH=OFF -UCMAKE_INSTALL_PREFIX >/dev/null
    cmake --build "$build_dir" -j2
}

# check_tree ROOT PREFIX: the files under ROOT are the expected ones under PREFIX.
check_tree()
{
    local root="$1" prefix="$2"
    diff -u <(expected_files "$prefix") <(cd "$root" && find . -type f | sed 's|^\./||' | sort) ||
        fail "the installed files differ from the expected list (- expected, + installed)"
    [ -x "$root$prefix/bin/zembrik-transfer" ] || fail "the program is not executable"
    local file
    for file in DirectoryListHelp.txt Zembrik.vbp; do
        cmp "$source_dir/$file" "$root$prefix/share/zembrik-transfer/$file" ||
            fail "$file is not the shipped one"
    done
    # The program names its desktop entry (Wayland app id) with the same id.
    grep -qa "$app_id" "$root$prefix/bin/zembrik-transfer" ||
        fail "the program does not name $app_id as its desktop file name"
    zcat "$root$prefix/share/man/man1/zembrik-transfer.1.gz" | cmp - "$source_dir/packaging/zembrik-transfer.1" ||
        fail "the manual page is not packaging/zembrik-transfer.1"
}

desktop_key()
{
    sed -n "s/^$2=//p" "$1"
}

# The desktop entry starts the program where the launcher is (the home
# folder): no Path. Its window class is what the windows carry, which
# check-menu-start.sh compares.
check_metadata()
{
    local share="$1/share" entry="$1/share/applications/$app_id.desktop"
    desktop-file-validate "$entry" || fail "desktop-file-validate rejects $entry"
    ! grep -q '^Path=' "$entry" || fail "the desktop entry names a Path: $(desktop_key "$entry" Path)"
    [ "$(desktop_key "$entry" Exec)" = zembrik-transfer ] || fail "unexpected Exec line"
    [ "$(desktop_key "$entry" Icon)" = "$app_id" ] || fail "the icon is not named $app_id"
    [ -n "$(desktop_key "$entry" StartupWMClass)" ] || fail "the desktop entry has no StartupWMClass"
    local metainfo="$share/metainfo/$app_id.metainfo.xml"
    appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the metainfo"
    # Not only validate-relax. --nonet: the screenshots are not fetched.
    appstream-util validate --nonet "$metainfo" || fail "appstream-util rejects the metainfo"
    local shot
    for shot in main-window help-viewer help-editor; do
        grep -q "/docs/$shot.png</image>" "$metainfo" || fail "the metainfo lacks the screenshot $shot"
        [ -f "$source_dir/docs/$shot.png" ] || fail "docs/$shot.png is missing"
    done
}

# The PNGs are drawn by the program's icon code; the hand-written SVG must
# render to the very same pixels at 32 and its multiples. At the other sizes
# the shapes fall between pixels, which Qt and the SVG's crisp edges round
# differently: there the pictures must be close (a root mean square error of
# at most 0.3 of full scale; the two differ by 0.12 to 0.2, a mirrored or
# empty picture by 0.55 or more).
check_icons()
{
    local icons="$1/share/icons/hicolor" size png differing
    for size in "${icon_sizes[@]}"; do
        png="$icons/${size}x$size/apps/$app_id.png"
        [ "$(identify -format '%wx%h' "$png")" = "${size}x$size" ] ||
            fail "the $size px icon is $(identify -format '%wx%h' "$png")"
        rsvg-convert -w "$size" -h "$size" "$icons/scalable/apps/$app_id.svg" -o "$scratch/svg.png"
        if ((size % 32 == 0)); then
            differing="$(compare -metric AE "$scratch/svg.png" "$png" null: 2>&1)" || true
            [ "$differing" = 0 ] ||
                fail "the $size px icon differs from the SVG in $differing pixels"
        else
            differing="$(compare -metric RMSE "$scratch/svg.png" "$png" null: 2>&1 |
                sed -n 's/.*(\(.*\))$/\1/p')" || true
            awk -v error="$differing" 'BEGIN { exit !(error != "" && error <= 0.3) }' ||
                fail "the $size px icon is not the SVG's picture (error $differing)"
        fi
    done
}

# The binary carries the flags dpkg-buildflags gives with hardening=+all.
# Fortified functions show in a binary only where a call needs a check at run
# time, so -D_FORTIFY_SOURCE=2 is checked where the program's code is compiled.
check_hardening()
{
    local binary="$1" header segments dynamic symbols
    header="$(readelf -h "$binary")"
    segments="$(readelf -l "$binary")"
    dynamic="$(readelf -d "$binary")"
    symbols="$(readelf -W --dyn-syms "$binary")"
    grep -q 'Type:.*DYN' <<<"$header" || fail "the program is not position-independent (PIE)"
    grep -q GNU_RELRO <<<"$segments" || fail "the program lacks RELRO (-z relro)"
    grep -Eq 'BIND_NOW|FLAGS_1.*NOW' <<<"$dynamic" || fail "the program lacks -z now"
    grep -q __stack_chk_fail <<<"$symbols" || fail "the program has no stack protector"
    local unfortified
    unfortified="$(grep -L -e '-D_FORTIFY_SOURCE=2' "$build_dir"/{app,files,window_runtime,list_boxes,controls,directory_tree,main_window,help,about}/CMakeFiles/*.dir/flags.make)" || true
    [ -z "$unfortified" ] || fail "compiled without -D_FORTIFY_SOURCE=2: $unfortified"
}

check_package()
{
    (cd "$build_dir" && rm -f ./*.deb && cpack -G DEB >/dev/null)
    local packages=("$build_dir"/*.deb)
    [ ${#packages[@]} -eq 1 ] || fail "cpack made ${#packages[@]} packages"
    local deb="${packages[0]}"
    echo "Package $(basename "$deb"):"
    dpkg-deb -c "$deb" | sed 's/^/  /'
    diff -u <(expected_files /usr) <(dpkg-deb -c "$deb" | awk '$1 ~ /^-/ { print $6 }' |
        sed 's|^\./||' | sort) ||
        fail "the package's files differ from the expected list (- expected, + packaged)"
    local depends
    depends="$(dpkg-deb -f "$deb" Depends)"
    [[ "$depends" == *libqt6widgets6* && "$depends" == *qt6-qpa-plugins* ]] ||
        fail "the package's dependencies lack Qt: $depends"
    dpkg-deb -x "$deb" "$scratch/unpacked"
    check_tree "$scratch/unpacked" /usr
    check_metadata "$scratch/unpacked/usr"
    check_hardening "$scratch/unpacked/usr/bin/zembrik-transfer"
    echo "lintian:"
    lintian --fail-on error,warning --display-info "$deb" || fail "lintian reports errors or warnings"
}

main()
{
    "$source_dir/tools/install-deps.sh" desktop-file-utils appstream appstream-util lintian \
        dpkg-dev binutils librsvg2-bin imagemagick xvfb xauth xdotool x11-utils python3
    local started=$SECONDS
    scratch="$(mktemp -d /tmp/zembrik-install.XXXXXX)"
    build
    DESTDIR="$scratch/root" cmake --install "$build_dir" >/dev/null
    check_tree "$scratch/root" /usr/local
    check_metadata "$scratch/root/usr/local"
    check_icons "$scratch/root/usr/local"
    check_package
    chmod 755 "$scratch" # the user the program runs as reads the unpacked package
    "$source_dir/packaging/check-menu-start.sh" "$scratch/unpacked"
    echo "Install check passed in $((SECONDS - started)) s"
}

main
