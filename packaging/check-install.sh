#!/usr/bin/env bash
# Checks the Debian package as a packager builds it, and what `cmake --install`
# puts on a system. Builds the package with `dpkg-buildpackage -us -uc -b` in a
# copy of the source tree (it writes the packages next to the tree), compares
# its files with the expected list, validates the desktop entry and the
# metainfo (desktop-file-validate, appstreamcli, appstream-util), checks the
# icons against the SVG, the dependencies dpkg-shlibdeps found, the hardening
# flags dpkg-buildflags gave, the stripped program and its -dbgsym package, and
# runs lintian --pedantic on both packages and the .changes. Then installs the same build into a
# temporary DESTDIR under the default prefix (/usr/local) and compares that
# with the expected list. Last, it starts the program from the unpacked package
# as a desktop menu does, as a normal user in that user's home folder
# (check-menu-start.sh).
#
# The compiler runs through ccache where there is one, so that an unchanged
# tree builds quickly.
set -euo pipefail
shopt -s inherit_errexit

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work_dir="$source_dir/build/deb"
copy_dir="$work_dir/src"
build_dir="" # dh's, in the copy: set once dpkg-dev is there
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

# expected_files PREFIX: the files the package (PREFIX /usr) or an install
# (any other PREFIX) puts under PREFIX, and nothing else.
expected_files()
{
    local prefix="${1#/}" size
    {
        echo "$prefix/bin/zembrik-transfer"
        echo "$prefix/share/applications/$app_id.desktop"
        if [ "$prefix" = usr ]; then
            echo "$prefix/share/doc/zembrik-transfer/changelog.gz"
            echo "$prefix/share/doc/zembrik-transfer/copyright"
            echo "$prefix/share/man/man1/zembrik-transfer.1.gz"
            echo "$prefix/share/lintian/overrides/zembrik-transfer"
        else
            echo "$prefix/share/doc/zembrik-transfer/LICENSE"
            echo "$prefix/share/man/man1/zembrik-transfer.1"
        fi
        for size in "${icon_sizes[@]}"; do
            echo "$prefix/share/icons/hicolor/${size}x$size/apps/$app_id.png"
        done
        echo "$prefix/share/icons/hicolor/scalable/apps/$app_id.svg"
        echo "$prefix/share/metainfo/$app_id.metainfo.xml"
        echo "$prefix/share/zembrik-transfer/DirectoryListHelp.txt"
        echo "$prefix/share/zembrik-transfer/Zembrik.vbp"
        echo "$prefix/share/zembrik-transfer/translations/zembrik-transfer_de.qm"
    } | sort
}

# A fresh copy of the tree, without its build folders and git data: the build
# starts from what a source package holds.
copy_source()
{
    rm -rf "$work_dir"
    mkdir -p "$copy_dir"
    tar -C "$source_dir" -c --exclude=./build --exclude=./.git --exclude='./obj-*' . |
        tar -C "$copy_dir" -x
}

# dh gives the build a HOME of its own, so ccache is told where its cache and
# settings are through the environment.
use_ccache()
{
    command -v ccache >/dev/null || return 0
    export CMAKE_CXX_COMPILER_LAUNCHER=ccache
    CCACHE_DIR="$(ccache -k cache_dir)" CCACHE_BASEDIR="$(ccache -k base_dir)"
    export CCACHE_DIR CCACHE_BASEDIR
    [ "$(ccache -k hash_dir)" = true ] || export CCACHE_NOHASHDIR=1
}

build_package()
{
    build_dir="$copy_dir/obj-$(dpkg-architecture -qDEB_HOST_MULTIARCH)"
    copy_source
    use_ccache
    echo "dpkg-buildpackage -us -uc -b (log: $work_dir/build.log)"
    (cd "$copy_dir" && DEB_BUILD_OPTIONS="parallel=2 ${DEB_BUILD_OPTIONS:-}" \
        dpkg-buildpackage -us -uc -b) >"$work_dir/build.log" 2>&1 ||
        { tail -n 40 "$work_dir/build.log" >&2; fail "dpkg-buildpackage failed"; }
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
    local man_page="$root$prefix/share/man/man1/zembrik-transfer.1"
    if [ "$prefix" = /usr ]; then
        zcat "$man_page.gz" | cmp - "$source_dir/packaging/zembrik-transfer.1" ||
            fail "the manual page is not packaging/zembrik-transfer.1"
        zcat "$root$prefix/share/doc/zembrik-transfer/changelog.gz" | cmp - "$source_dir/debian/changelog" ||
            fail "the changelog is not debian/changelog"
    else
        cmp "$man_page" "$source_dir/packaging/zembrik-transfer.1" ||
            fail "the manual page is not packaging/zembrik-transfer.1"
    fi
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

# The program carries the flags dpkg-buildflags gives with hardening=+all.
# Fortified functions show in a binary only where a call needs a check at run
# time, so -D_FORTIFY_SOURCE=2 is checked where the program's code is compiled.
# dh_strip leaves no symbols and no .comment (the compiler's version).
check_hardening()
{
    local binary="$1" header segments dynamic symbols sections
    header="$(readelf -h "$binary")"
    segments="$(readelf -l "$binary")"
    dynamic="$(readelf -d "$binary")"
    symbols="$(readelf -W --dyn-syms "$binary")"
    sections="$(readelf -W -S "$binary")"
    grep -q 'Type:.*DYN' <<<"$header" || fail "the program is not position-independent (PIE)"
    grep -q GNU_RELRO <<<"$segments" || fail "the program lacks RELRO (-z relro)"
    grep -Eq 'BIND_NOW|FLAGS_1.*NOW' <<<"$dynamic" || fail "the program lacks -z now"
    grep -q __stack_chk_fail <<<"$symbols" || fail "the program has no stack protector"
    ! grep -Eq ' \.(symtab|comment) ' <<<"$sections" || fail "the program is not stripped"
    local unfortified
    unfortified="$(grep -L -e '-D_FORTIFY_SOURCE=2' "$build_dir"/{app,files,window_runtime,list_boxes,controls,directory_tree,main_window,help,about}/CMakeFiles/*.dir/flags.make)" || true
    [ -z "$unfortified" ] || fail "compiled without -D_FORTIFY_SOURCE=2: $unfortified"
}

# The -dbgsym package holds the program's debugging symbols under its build id.
check_debug_symbols()
{
    local binary="$1" dbgsym="$2" build_id
    build_id="$(readelf -n "$binary" | sed -n 's/^ *Build ID: //p')"
    [ -n "$build_id" ] || fail "the program has no build id"
    # grep reads the whole list: dpkg-deb fails when its output is cut short.
    dpkg-deb -c "$dbgsym" | grep "/usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug$" ||
        fail "$(basename "$dbgsym") lacks the symbols of build id $build_id"
}

# The dependencies are what dpkg-shlibdeps found in the program: Qt's
# libraries, whose libqt6gui6 holds the X11 platform plugin.
check_package()
{
    local version deb dbgsym
    version="$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)"
    [ "$version" = "$(sed -n 's/^project(ZembrikTransfer VERSION \([^ ]*\) .*/\1/p' "$source_dir/CMakeLists.txt")" ] ||
        fail "debian/changelog's version $version is not the project's"
    deb="$work_dir/zembrik-transfer_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).deb"
    dbgsym="${deb/zembrik-transfer_/zembrik-transfer-dbgsym_}"
    [ -f "$deb" ] && [ -f "$dbgsym" ] || fail "dpkg-buildpackage made: $(ls "$work_dir")"
    echo "Package $(basename "$deb"):"
    dpkg-deb -c "$deb" | sed 's/^/  /'
    diff -u <(expected_files /usr) <(dpkg-deb -c "$deb" | awk '$1 ~ /^-/ { print $6 }' |
        sed 's|^\./||' | sort) ||
        fail "the package's files differ from the expected list (- expected, + packaged)"
    local depends
    depends="$(dpkg-deb -f "$deb" Depends)"
    [[ "$depends" == *libqt6widgets6* && "$depends" == *libqt6gui6* ]] ||
        fail "the package's dependencies lack Qt: $depends"
    [[ "$depends" != *qt6-qpa-plugins* ]] || fail "the package depends on qt6-qpa-plugins: $depends"
    dpkg-deb -x "$deb" "$scratch/unpacked"
    check_tree "$scratch/unpacked" /usr
    check_metadata "$scratch/unpacked/usr"
    check_icons "$scratch/unpacked/usr"
    check_hardening "$scratch/unpacked/usr/bin/zembrik-transfer"
    check_debug_symbols "$scratch/unpacked/usr/bin/zembrik-transfer" "$dbgsym"
    echo "lintian --pedantic on the .deb, the -dbgsym and the .changes:"
    # Every tag fails, the overridden ones (debian/*.lintian-overrides) aside.
    local report status=0
    report="$(lintian --pedantic --display-info --fail-on error,warning,info,pedantic \
        "${deb%.deb}.changes" 2>&1)" || status=$?
    grep -v '^running with root privileges' <<<"$report" || true
    [ "$status" -eq 0 ] || fail "lintian reports tags"
}

# `cmake --install` of the same build under /usr/local, the default prefix,
# with the manual page and the licence a plain install carries.
check_plain_install()
{
    cmake -S "$copy_dir" -B "$build_dir" -DZEMBRIK_INSTALL_DOCS=ON >/dev/null
    DESTDIR="$scratch/root" cmake --install "$build_dir" --prefix /usr/local >/dev/null
    check_tree "$scratch/root" /usr/local
    check_metadata "$scratch/root/usr/local"
}

main()
{
    "$source_dir/tools/install-deps.sh" debhelper dpkg-dev desktop-file-utils appstream \
        appstream-util lintian binutils librsvg2-bin imagemagick xvfb xauth xdotool x11-utils \
        python3
    local started=$SECONDS
    scratch="$(mktemp -d /tmp/zembrik-install.XXXXXX)"
    build_package
    check_package
    check_plain_install
    chmod 755 "$scratch" # the user the program runs as reads the unpacked package
    "$source_dir/packaging/check-menu-start.sh" "$scratch/unpacked"
    echo "Install check passed in $((SECONDS - started)) s"
}

main
