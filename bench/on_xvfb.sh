#!/usr/bin/env bash
# Runs transfer_bench --on-display on a private Xvfb under openbox: the clicks'
# repaint gaps as the program has them on a real X server with a window
# manager, rather than offscreen.
# Usage: bench/on_xvfb.sh BUILD_DIR [runs]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build_dir="$(cd "$1" && pwd)"
# shellcheck source=../tests/e2e/x_session.sh
source "$here/../tests/e2e/x_session.sh"
trap xs_stop_all EXIT
xs_install_tools openbox || exit 77
xs_start_x openbox
env XDG_RUNTIME_DIR="$XS_DIR/runtime" "$build_dir/bench/transfer_bench" --on-display "${2:-5}"
