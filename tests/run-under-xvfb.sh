#!/usr/bin/env bash
# Runs a program under an Xvfb server of its own (1600x1000, 24 bits) and ends the server
# afterwards. The server picks a free display number itself (-displayfd) and names it once
# it accepts connections, so servers started at the same time, by this suite or by another
# one on the machine, never race for a number as xvfb-run -a does.
# Usage: tests/run-under-xvfb.sh program [arguments...]
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 program [arguments...]" >&2; exit 2; }
displayFile=$(mktemp)
server=
stopServer() {
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  rm -f "$displayFile"
}
trap stopServer EXIT
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$displayFile" 2>/dev/null &
server=$!
for ((tries = 0; tries < 300; ++tries)); do
  [ -s "$displayFile" ] && break
  kill -0 "$server" 2>/dev/null || { echo "$0: Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
display=$(head -n 1 "$displayFile")
[ -n "$display" ] || { echo "$0: Xvfb named no display" >&2; exit 1; }
export DISPLAY=":$display"
"$@"
