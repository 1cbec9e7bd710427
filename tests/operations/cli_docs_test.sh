#!/bin/bash
# The man pages and the bash completion the build made from the programs' grammar: the copies
# in docs/man are the same, groff renders every page without a warning, and bash completes
# commands, options, scenario names and radio types through the installed script.
# usage: cli_docs_test.sh GENERATED_FOLDER SOURCE_FOLDER
generated=$1
source_dir=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

for page in quorvane-cli.1 quorvane.1 carbelin.1; do
    cmp -s "$generated/$page" "$source_dir/docs/man/$page" ||
        fail "docs/man/$page differs from what the programs say; copy $generated/$page there"
    if command -v groff >/dev/null; then
        warnings=$(groff -man -Tutf8 -ww -z "$generated/$page" 2>&1)
        [ -z "$warnings" ] || fail "groff warns about $page: $warnings"
    fi
done
if command -v man >/dev/null; then
    MANWIDTH=80 man -l "$generated/quorvane-cli.1" 2>/dev/null | grep -q "batch retrieve" ||
        fail "man -l quorvane-cli.1 shows no batch retrieve"
fi

# shellcheck source=/dev/null
source "$generated/quorvane-cli.bash"
# Completes the line (the word under the cursor last) and prints the offers, one a line.
offers() {
    COMP_WORDS=(quorvane-cli "$@")
    COMP_CWORD=$#
    _quorvane_cli
    printf '%s\n' "${COMPREPLY[@]}"
}
expect() {
    # $1: an offer that must be there; the rest: the line
    local wanted=$1
    shift
    offers "$@" | grep -qx -- "$wanted" || fail "'$*' does not offer $wanted: $(offers "$@" | tr '\n' ' ')"
}
refuse() {
    local unwanted=$1
    shift
    ! offers "$@" | grep -qx -- "$unwanted" || fail "'$*' offers $unwanted"
}
cd "$(mktemp -d)" || exit 1
expect retrieve re
expect ports po
expect update batch u
expect readings element r
expect wifi-temperature --simulate wifi-t
expect co2 retrieve --simulate c
expect digi --radio d
expect json status --format j
expect --listen-port discover --listen
refuse --listen-port retrieve --listen
expect --all-cables batch update x.json --all
expect --show-secrets batch retrieve --show
# list takes --simulate as a switch: what follows is no scenario.
refuse wifi-temperature list --simulate wifi-t
touch setup.json
expect setup.json update se
expect setup.json batch update se
echo "man pages and completion: all cases passed"
