#!/usr/bin/env bash
# Keeps the project's own code as clean as it is: fails on a file that
# clang-format would change and on any finding of clang-tidy with the checked-in
# .clang-tidy. (Compiler warnings already fail the build: -Werror.)
# Usage: tools/check-code.sh BUILD_DIR   (a build configured with compile commands)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$(cd "$1" && pwd)"
cd "$root"

mapfile -t sources < <(git ls-files '*.cpp' '*.h')

echo "clang-format: ${#sources[@]} files"
clang-format --dry-run --Werror "${sources[@]}"

# clang-tidy reads each source with every header it includes, which takes
# seconds per file; a file whose result cannot have changed is not read again.
# The key holds the file, every project header, the settings and the command
# it is compiled with.
cache="$build_dir/clang-tidy-passed"
mkdir -p "$cache"
shared_key=$(cat .clang-tidy $(git ls-files '*.h') | sha256sum | cut -c1-16)
pending=()
for source in "${sources[@]}"; do
    [[ "$source" == *.cpp ]] || continue
    command=$(grep -F "\"file\": \"$root/$source\"" -B1 "$build_dir/compile_commands.json" | head -1 || true)
    [ -n "$command" ] || continue # not built here (the fuzz targets need clang)
    key=$( { echo "$shared_key$command"; cat "$source"; } | sha256sum | cut -c1-32)
    [ -e "$cache/$key" ] || pending+=("$source:$key")
done
echo "clang-tidy: ${#pending[@]} files to check"
check_one() {
    local source="${1%%:*}" key="${1##*:}"
    if clang-tidy -p "$2" --quiet "$source" 2>/dev/null; then
        touch "$3/$key"
    else
        return 1
    fi
}
export -f check_one
printf '%s\n' "${pending[@]}" | xargs -r -P 2 -I{} bash -c 'check_one "$@"' _ {} "$build_dir" "$cache"
echo "clang-format and clang-tidy: clean"
