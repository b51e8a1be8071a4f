#!/usr/bin/env bash
# Takes pictures of the program's three windows, as they show in a real X
# server, into docs/: main-window.png (after two transfers), help-viewer.png
# and help-editor.png, and main-window-de.png, the main window of a German
# desktop's run (LANG=de_DE.UTF-8). Run it again whenever the windows change.
#
# Usage: tools/screenshots.sh [PROGRAM]   (builds the Release program if none is given)
set -euo pipefail
shopt -s inherit_errexit

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
docs="$source_dir/docs"
source "$source_dir/tests/e2e/x_session.sh"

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

# Two transfers in the main window: letters with every file, reports with
# "txt" files only; then the All Files List shown from its first entry.
two_transfers()
{
    local main="$1"
    xs_keys "$main" Tab Down space # letters, every file
    xs_keys "$main" Tab Tab Tab
    xs_type "$main" txt
    xs_keys "$main" shift+Tab shift+Tab shift+Tab Down Down space # reports, txt only
    # The list scrolls its newest entry to the top; show it from its first. Focus
    # makes the first entry current without scrolling to it, so Home alone would
    # not move: Down, then Home.
    xs_keys "$main" Tab Down Home
    sleep 0.3 # let the lists repaint before the picture
}

main()
{
    local program="${1:-}"
    [ -n "$program" ] || program="$(build_program)"
    program="$(realpath "$program")"
    xs_install_tools imagemagick
    make_sample
    xs_start_x "" # no window manager
    xs_start_program "$sample" "$program"

    local main viewer editor
    main="$(xs_wait_window '^Zembrik Transfer$')"
    two_transfers "$main"
    xs_screenshot "$main" "$docs/main-window.png"

    xs_keys "$main" F10 Right Right Return
    viewer="$(xs_wait_window '^Directory Transfer Help$')"
    sleep 0.3
    xs_screenshot "$viewer" "$docs/help-viewer.png"

    xs_keys "$viewer" Tab space
    editor="$(xs_wait_window '^Help Edit ')"
    sleep 0.3
    xs_screenshot "$editor" "$docs/help-editor.png"

    # The same on a German desktop: the locale comes from the environment.
    xs_end_process "$XS_PROGRAM_PID"
    xs_start_program "$sample" env LC_ALL= LC_MESSAGES= LANGUAGE= LANG=de_DE.UTF-8 "$program"
    main="$(xs_wait_window '^Zembrik Transfer$')"
    two_transfers "$main"
    xs_screenshot "$main" "$docs/main-window-de.png"
    echo "Wrote docs/main-window.png, docs/help-viewer.png, docs/help-editor.png and" \
        "docs/main-window-de.png"
}

main "$@"
