#!/usr/bin/env bash
# Takes pictures of the program's three windows, as they show in a real X
# server, into docs/: main-window.png (after two transfers), help-viewer.png
# and help-editor.png, and the main window once more with an 18 pt desktop font
# (set through qt6ct, as a desktop user sets it), main-window-18pt.png. Run it
# again whenever the windows change.
#
# With --check FOLDER, it takes the three windows at each desktop scale and
# font size the windows are made for (1x, 1.25x, 1.5x, 1.75x, 2x; 12 and 18 pt)
# into FOLDER instead, to look at.
#
# Usage: tools/screenshots.sh [--check FOLDER] [PROGRAM]
#        (builds the Release program if none is given)
set -euo pipefail
shopt -s inherit_errexit

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
docs="$source_dir/docs"
source "$source_dir/tests/e2e/x_session.sh"
# Room for the windows at twice their size and at an 18 pt desktop font.
export XS_SCREEN=2560x1600x24

# A sample folder with a stable path, so the editor's caption reads the same on
# every run, in the home folder, where the tree shows no other program's files
# (as it would in /tmp). It is made here and removed afterwards.
sample="$HOME/Zembrik sample"
made_sample=""

cleanup()
{
    xs_stop_all
    [ -z "$made_sample" ] || rm -rf "$sample"
}
trap cleanup EXIT

build_program()
{
    local build_dir="$source_dir/build/release"
    cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DZEMBRIK_TESTS=OFF >/dev/null
    cmake --build "$build_dir" -j2 --target zembrik-transfer >&2
    echo "$build_dir/app/zembrik-transfer"
}

make_sample()
{
    if [ -e "$sample" ]; then
        echo "$sample exists already; move it away first." >&2
        exit 1
    fi
    made_sample=yes
    mkdir -p "$sample/letters" "$sample/photos" "$sample/reports"
    touch "$sample/letters/"{"to the bank.txt",Invitation.odt,"thank you.txt"}
    touch "$sample/photos/"{beach.jpg,Garden.png}
    touch "$sample/reports/"{"Annual report.txt","budget 2026.ods",minutes.txt,Summary.pdf}
    cp "$source_dir/DirectoryListHelp.txt" "$sample/"
}

# A qt6ct configuration whose general font has the given size in points, in a
# configuration folder of its own; prints that folder.
desktop_font_config()
{
    local config="$XS_DIR/config-$1pt"
    mkdir -p "$config/qt6ct"
    cat >"$config/qt6ct/qt6ct.conf" <<CONF
[Appearance]
style=Fusion
custom_palette=false

[Fonts]
general="DejaVu Sans,$1,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"
fixed="DejaVu Sans Mono,$1,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"
CONF
    echo "$config"
}

# shoot_windows PREFIX [ENVIRONMENT...]: starts the program with the
# environment given, makes two transfers and takes the main window into
# PREFIX-main.png, Help into PREFIX-viewer.png and Edit Help into
# PREFIX-editor.png, then ends it.
shoot_windows()
{
    local prefix="$1"
    shift
    xs_start_program "$sample" env "$@" "$program"
    local main viewer editor
    main="$(xs_wait_window '^Zembrik Transfer$')"
    xs_keys "$main" Tab Down space # letters, every file
    xs_keys "$main" Tab Tab Tab
    xs_type "$main" txt
    xs_keys "$main" shift+Tab shift+Tab shift+Tab Down Down space # reports, txt only
    # The list scrolls its newest entry to the top; show it from its first. Focus
    # makes the first entry current without scrolling to it, so Home alone would
    # not move: Down, then Home.
    xs_keys "$main" Tab Down Home
    sleep 0.3 # let the lists repaint before the picture
    xs_screenshot "$main" "$prefix-main.png"

    xs_keys "$main" F10 Right Right Return
    viewer="$(xs_wait_window '^Directory Transfer Help$')"
    sleep 0.3
    xs_screenshot "$viewer" "$prefix-viewer.png"

    xs_keys "$viewer" Tab space
    editor="$(xs_wait_window '^Help Edit ')"
    sleep 0.3
    xs_screenshot "$editor" "$prefix-editor.png"
    xs_end_process "$XS_PROGRAM_PID"
    XS_PROGRAM_PID=""
}

# The pictures in the README: the windows at the design size, and the main
# window with an 18 pt desktop font, in few colours to keep them small.
shoot_for_readme()
{
    local shots="$XS_DIR/shots"
    mkdir -p "$shots"
    shoot_windows "$shots/design"
    cp "$shots/design-main.png" "$docs/main-window.png"
    cp "$shots/design-viewer.png" "$docs/help-viewer.png"
    cp "$shots/design-editor.png" "$docs/help-editor.png"
    shoot_windows "$shots/18pt" QT_QPA_PLATFORMTHEME=qt6ct XDG_CONFIG_HOME="$(desktop_font_config 18)"
    convert "$shots/18pt-main.png" -colors 64 "PNG8:$docs/main-window-18pt.png"
    # A German desktop's run: the locale comes from the environment.
    shoot_windows "$shots/de" LC_ALL= LC_MESSAGES= LANGUAGE= LANG=de_DE.UTF-8
    cp "$shots/de-main.png" "$docs/main-window-de.png"
    echo "Wrote docs/main-window.png, docs/help-viewer.png, docs/help-editor.png," \
        "docs/main-window-18pt.png and docs/main-window-de.png"
}

shoot_every_size()
{
    local folder="$1" scale size
    mkdir -p "$folder"
    for scale in 1 1.25 1.5 1.75 2; do
        shoot_windows "$folder/scale-$scale" QT_SCALE_FACTOR="$scale"
    done
    for size in 12 18; do
        shoot_windows "$folder/font-${size}pt" QT_QPA_PLATFORMTHEME=qt6ct \
            XDG_CONFIG_HOME="$(desktop_font_config "$size")"
    done
    echo "Wrote the windows at every scale and font size into $folder"
}

main()
{
    local check=""
    if [ "${1:-}" = --check ]; then
        check="$(realpath "$2")"
        shift 2
    fi
    program="${1:-}"
    [ -n "$program" ] || program="$(build_program)"
    program="$(realpath "$program")"
    xs_install_tools imagemagick
    make_sample
    xs_start_x "" # no window manager
    if [ -n "$check" ]; then
        shoot_every_size "$check"
    else
        shoot_for_readme
    fi
}

main "$@"
