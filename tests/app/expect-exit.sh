#!/usr/bin/env bash
# Runs a command and passes only when it exits with the expected status (and, when given,
# prints a line matching the pattern on stdout or stderr). Usage: expect-exit.sh CODE PATTERN cmd...
expected=$1; pattern=$2; shift 2
out=$("$@" 2>&1); status=$?
if [ "$status" -ne "$expected" ]; then
  echo "expected exit $expected, got $status from: $*"; echo "$out" | tail -20; exit 1
fi
if [ -n "$pattern" ] && ! grep -qE -- "$pattern" <<<"$out"; then
  echo "no line matching '$pattern' from: $*"; echo "$out" | tail -20; exit 1
fi
exit 0
