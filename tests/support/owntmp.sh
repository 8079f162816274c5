#!/bin/bash
# Runs a test program with a temporary folder of its own (TMPDIR) and fails
# it when it leaves anything there: a test removes what it made, also what
# the programs and offices it starts make. It also gets a runtime folder of
# its own (XDG_RUNTIME_DIR), as a desktop session would give it.
#   owntmp.sh <test name> <program> [arguments...]
# The folder's path is kept short, as in /tmp itself: with a long one the
# font library of a desktop office's host leaks on start (a sanitizer report).
set -u
name=$1
shift
folder=$(mktemp -d "${TMPDIR:-/tmp}/courtmail.XXXXXX") || exit 1
mkdir "$folder/tmp" "$folder/runtime" && chmod 700 "$folder/runtime" || exit 1
TMPDIR=$folder/tmp XDG_RUNTIME_DIR=$folder/runtime "$@"
status=$?
left=$(find "$folder/tmp" -mindepth 1 | sort | head -n 20)
if [ -n "$left" ]; then
    echo "owntmp.sh: $name left in the temporary folder $folder/tmp:"
    printf '%s\n' "$left"
    [ "$status" -eq 0 ] && status=1
fi
rm -rf "$folder"
exit "$status"
