#!/usr/bin/env bash
# Drives the real desktop program under Xvfb as a person would, with xdotool: starts it
# with no arguments on a fresh configuration, adds the sample sprites through "Add
# Folder", publishes (choosing the data and texture file names), publishes again, saves
# the project, quits, and opens the saved project from the command line.
#   e2e_desktop.sh <atlasmith> <sample sprites folder> <screenshot folder>
set -euo pipefail

program=$1
samples=$2
shots=$3
mkdir -p "$shots"

work=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
export XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb
cp -r "$samples" "$work/sprites"
out="$work/out"
mkdir -p "$out"

fail() {
  echo "FAIL: $*" >&2
  screenshot "failure"
  exit 1
}

step() { echo "-- $*"; }

screenshot() {
  import -window root "$shots/e2e_desktop_$1.png" 2>/dev/null || true
}

visible_windows() {
  xdotool search --onlyvisible --pid "$pid" 2>/dev/null | sort || true
}

# Waits for a visible, named window of the program that is not in the given list.
wait_for_new_window() {
  local known=$1
  for _ in $(seq 150); do
    for w in $(visible_windows); do
      if ! grep -qx "$w" <<<"$known" && [ -n "$(xdotool getwindowname "$w" 2>/dev/null)" ]; then
        echo "$w"
        return 0
      fi
    done
    sleep 0.2
  done
  return 1
}

wait_until_gone() {
  for _ in $(seq 50); do
    visible_windows | grep -qx "$1" || return 0
    sleep 0.2
  done
  return 1
}

focus() {
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
  sleep 0.3
}

keys() {
  xdotool key --clearmodifiers "$@"
  sleep 0.3
}

# Types a file name into the file dialog that has just opened and accepts it.
answer_file_dialog() {
  local known=$1 name=$2 dialog
  dialog=$(wait_for_new_window "$known") || fail "no file dialog for $name"
  focus "$dialog"
  keys ctrl+a
  xdotool type --delay 15 "$name"
  sleep 0.5
  # The first Return may only close the completer's list.
  for _ in 1 2 3; do
    keys Return
    wait_until_gone "$dialog" && return 0
  done
  fail "the file dialog did not take $name"
}

# Closes every window but the main window (publish dialogs, the start-up wizard).
close_other_windows() {
  for w in $(visible_windows | grep -vx "$main" || true); do
    focus "$w"
    keys Escape
  done
  focus "$main"
}

start_program() {
  "$program" "$@" &
  pid=$!
  main=$(wait_for_new_window "") || fail "no main window"
  # A first start greets the user with the command-line tool page.
  sleep 2
  close_other_windows
}

mtime() { stat -c %.9Y "$1"; }

step "start with no arguments"
start_program
screenshot "1_started"

step "add the sample sprites through Add Folder"
keys alt+e
keys Down Return  # from "Add Sprites" to "Add Folder"
answer_file_dialog "$main" "$work/sprites"
sleep 3
screenshot "2_sprites_added"
if compare -metric AE "$shots/e2e_desktop_1_started.png" "$shots/e2e_desktop_2_sprites_added.png" \
     null: 2>&1 | grep -qx 0; then
  fail "the sheet did not change after adding sprites"
fi

step "publish with Ctrl+P, choosing the data and texture file names"
focus "$main"
keys ctrl+p
answer_file_dialog "$main" "$out/sheet.plist"
answer_file_dialog "$main" "$out/sheet.png"
for _ in $(seq 100); do
  [ -s "$out/sheet.plist" ] && [ -s "$out/sheet.png" ] && break
  sleep 0.2
done
sleep 1
screenshot "3_published"
[ -s "$out/sheet.png" ] || fail "no texture was written"
[ -s "$out/sheet.plist" ] || fail "no data file was written"

step "read the outputs back"
file "$out/sheet.png" | grep -q "PNG image data" || fail "the texture is no PNG"
for sprite in block.png coin.png heart.png items/gem.png items/gem-copy.png; do
  grep -q "<key>$sprite</key>" "$out/sheet.plist" || fail "$sprite is missing in the data file"
done
close_other_windows

step "publish again: nothing to do"
data_time=$(mtime "$out/sheet.plist")
texture_time=$(mtime "$out/sheet.png")
focus "$main"
keys ctrl+p
sleep 3
screenshot "4_published_again"
[ "$(mtime "$out/sheet.plist")" = "$data_time" ] || fail "an unchanged sheet was written again"
[ "$(mtime "$out/sheet.png")" = "$texture_time" ] || fail "an unchanged texture was written again"
close_other_windows

step "save the project"
focus "$main"
keys ctrl+s
answer_file_dialog "$main" "$out/sheet.ams"
[ -s "$out/sheet.ams" ] || fail "the project was not saved"
sleep 1
screenshot "5_saved"

step "quit"
focus "$main"
keys ctrl+q
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status"

step "start again with the saved project"
start_program --gui "$out/sheet.ams"
sleep 3
screenshot "6_reopened"
focus "$main"
keys ctrl+p
sleep 3
[ "$(mtime "$out/sheet.plist")" = "$data_time" ] || fail "the reopened project is not the published sheet"
close_other_windows
keys ctrl+q
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status after reopening"
echo "PASS"
