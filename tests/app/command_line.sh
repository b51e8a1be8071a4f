#!/usr/bin/env bash
# The built program's command line, as a terminal or a script meets it: what
# it prints, where, and its exit status, with and without a display. No window
# is ever shown: every case ends before one could be.
# Usage: command_line.sh PROGRAM
set -uo pipefail
program="$(realpath "$1")"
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

# expect_start ENV... -- ARGUMENTS...: the program takes the command line and
# starts its windows (offscreen); it runs until SIGTERM ends it, 2 s later,
# where a refused command line would have ended it at once with status 2.
expect_start()
{
    local environment=()
    while [ "$1" != -- ]; do
        environment+=("$1")
        shift
    done
    shift
    local got=0
    (cd "$out" && env -i PATH=/usr/bin:/bin HOME="$out" QT_QPA_PLATFORM=offscreen \
        "${environment[@]}" timeout --preserve-status -s TERM 2 "$program" "$@") \
        >"$out/stdout" 2>"$out/stderr" || got=$?
    [ "$got" -eq 143 ] && return
    echo "FAIL: zembrik-transfer $*: exit status $got, expected 143 (ended by SIGTERM);" \
        "stderr: $(cat "$out/stderr")"
    failures=$((failures + 1))
}

usage='^Usage: zembrik-transfer \[-h \| --help\] \[-v \| --version\]$'
version='^zembrik-transfer [0-9]+\.[0-9]+\.[0-9]+$'
see_help='\(see zembrik-transfer --help\)$'
expect 0 "$usage" '' -- --help
expect 0 "$usage" '' -- -h
expect 0 "$version" '' -- --version
expect 0 "$version" '' -- -v
expect 0 "$version" '' DISPLAY=:99 -- --version # a display that is not there is not asked
expect 0 "$usage" '' -- --help --version         # help wins, in either order
expect 0 "$usage" '' -- --version --help
expect 0 "$version" '' -- -session id_key -name 'Zembrik Transfer' --version
expect 1 '' 'DISPLAY nor WAYLAND_DISPLAY' --
expect 1 '' 'DISPLAY nor WAYLAND_DISPLAY' -- -session id_key
expect 2 '' "^zembrik-transfer: unknown option '--bogus' $see_help" -- --bogus
expect 2 '' "unknown option '--bogus' $see_help" -- --help --bogus
expect 2 '' "unknown option '-platform' $see_help" QT_QPA_PLATFORM=offscreen -- -platform offscreen
expect 2 '' "missing value after '-session' $see_help" DISPLAY=:99 -- -session
expect 2 '' "unexpected argument '/tmp': it takes no file or folder $see_help" -- /tmp
# A session manager starts the program again as Qt told it to.
expect_start -- -session 10d4f1e2_1700000000_123456 -name 'Zembrik Transfer'
expect_start -- --session=10d4f1e2_1700000000_123456

[ "$failures" -eq 0 ] && echo "command line: all cases passed"
exit $((failures > 0))
