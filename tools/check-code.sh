#!/usr/bin/env bash
# Keeps the project's own code as clean as it is: fails on a file that
# clang-format would change and on any finding of clang-tidy with the checked-in
# .clang-tidy. (Compiler warnings already fail the build: -Werror.)
# Usage: tools/check-code.sh BUILD_DIR [--all]
#   BUILD_DIR  a build configured with compile commands, built
#   --all      clang-tidy on every source (CI, or CI=true), not only on those
#              changed on this branch and those that include a changed file
# clang-tidy reads each source with every header it includes, which takes
# seconds per file: a source whose own inputs did not change since it was
# last checked clean is not read again (tools/clang_tidy_files.py).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$(cd "$1" && pwd)"
cd "$root"

mapfile -t sources < <(git ls-files '*.cpp' '*.h')

echo "clang-format: ${#sources[@]} files"
clang-format --dry-run --Werror "${sources[@]}"

scope=()
if [ "${2:-}" = --all ] || [ "${CI:-}" = true ]; then
    scope=(--all)
fi
python3 "$root/tools/clang_tidy_files.py" "$build_dir" "${scope[@]}" --jobs "$(nproc)"
echo "clang-format and clang-tidy: clean"
