#!/usr/bin/env bash
# The built program's command line, as a terminal or a script meets it: what
# it prints, where, and its exit status, with and without a display. No window
# is ever shown: every case ends before one could be.
# Usage: command_line.sh PROGRAM
set -uo pipefail
program="$1"
out="$(mktemp -d /tmp/zembrik-cli.XXXXXX)"
trap 'rm -rf "$out"' EXIT
failures=0

# expect STATUS STDOUT_REGEX STDERR_REGEX ENV... -- ARGUMENTS...: runs the
# program in a bare environment plus ENV, and checks its status, that standard
# output matches STDOUT_REGEX (or is empty for "") and standard error is one
# line matching STDERR_REGEX (or empty for "").
expect()
{
    local status="$1" stdout_pattern="$2" stderr_pattern="$3"
    shift 3
    local environment=()
    while [ "$1" != -- ]; do
        environment+=("$1")
        shift
    done
    shift
    local got=0
    env -i PATH=/usr/bin:/bin "${environment[@]}" "$program" "$@" >"$out/stdout" 2>"$out/stderr" ||
        got=$?
    local what="${environment[*]} zembrik-transfer $*"
    if [ "$got" -ne "$status" ]; then
        echo "FAIL: $what: exit status $got, expected $status; stderr: $(cat "$out/stderr")"
        failures=$((failures + 1))
        return
    fi
    check_stream "$what" stdout "$stdout_pattern"
    check_stream "$what" stderr "$stderr_pattern"
    [ -z "$stderr_pattern" ] || [ "$(wc -l <"$out/stderr")" -eq 1 ] || {
        echo "FAIL: $what: standard error is not one line: $(cat "$out/stderr")"
        failures=$((failures + 1))
    }
}

check_stream()
{
    local what="$1" stream="$2" pattern="$3"
    if [ -z "$pattern" ]; then
        [ ! -s "$out/$stream" ] && return
    else
        grep -Eq "$pattern" "$out/$stream" && return
    fi
    echo "FAIL: $what: $stream does not match /$pattern/: $(cat "$out/$stream")"
    failures=$((failures + 1))
}

version='^zembrik-transfer [0-9]+\.[0-9]+\.[0-9]+$'
expect 0 '^Usage: zembrik-transfer \[--help \| --version\]$' '' -- --help
expect 0 "$version" '' -- --version
expect 0 "$version" '' DISPLAY=:99 -- --version # a display that is not there is not asked
expect 1 '' 'DISPLAY nor WAYLAND_DISPLAY' --
expect 2 '' "unexpected argument '--bogus'" -- --bogus
expect 2 '' "unexpected argument '-platform'" QT_QPA_PLATFORM=offscreen -- -platform offscreen
expect 2 '' "unexpected argument '--version'" -- --help --version

[ "$failures" -eq 0 ] && echo "command line: all cases passed"
exit $((failures > 0))
