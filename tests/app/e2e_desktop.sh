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
main=""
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

# The main window (and what lies over it), or the whole screen before there is one.
screenshot() {
  local area=()
  if [ -n "${main:-}" ] && xdotool getwindowgeometry "$main" >/dev/null 2>&1; then
    eval "$(xdotool getwindowgeometry --shell "$main")"
    area=(-crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage)
  fi
  import -window root "${area[@]}" "$shots/e2e_desktop_$1.png" 2>/dev/null || true
}

visible_windows() {
  xdotool search --onlyvisible --pid "$pid" 2>/dev/null | sort || true
}

# Waits for a visible window of the program with the given title.
wait_for_window_named() {
  for _ in $(seq 150); do
    for w in $(visible_windows); do
      if [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ]; then
        echo "$w"
        return 0
      fi
    done
    sleep 0.2
  done
  return 1
}

# A window counts as gone only when two looks in a row miss it: a search of the window
# tree can come back empty while windows are being mapped.
wait_until_gone() {
  local misses=0
  for _ in $(seq 50); do
    if visible_windows | grep -qx "$1"; then
      misses=0
    else
      misses=$((misses + 1))
      [ "$misses" -ge 2 ] && return 0
    fi
    sleep 0.2
  done
  return 1
}

# Waits until a file exists and is not empty.
wait_for_file() {
  for _ in $(seq 50); do
    [ -s "$1" ] && return 0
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

# Types a file name into the file dialog with the given title and accepts it.
answer_file_dialog() {
  local title=$1 name=$2 dialog
  dialog=$(wait_for_window_named "$title") || fail "no dialog \"$title\" for $name"
  focus "$dialog"
  keys ctrl+a
  xdotool type --delay 15 "$name"
  sleep 0.5
  # The first Return may only close the completer's list.
  for _ in 1 2 3; do
    focus "$dialog"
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

# The largest of the program's windows.
largest_window() {
  local best="" best_area=0 w WIDTH HEIGHT
  for w in $(visible_windows); do
    eval "$(xdotool getwindowgeometry --shell "$w" | grep -E '^(WIDTH|HEIGHT)=')"
    if [ $((WIDTH * HEIGHT)) -gt "$best_area" ]; then
      best=$w
      best_area=$((WIDTH * HEIGHT))
    fi
  done
  echo "$best"
}

start_program() {
  "$program" "$@" &
  pid=$!
  wait_for_window_named "Atlasmith" >/dev/null || fail "no main window"
  # A first start greets the user with the command-line tool page over the main window.
  sleep 2
  main=$(largest_window)
  close_other_windows
}

# Quits with Ctrl+Q; the program must end with status 0. $1 adds to the failure message.
quit_program() {
  focus "$main"
  keys ctrl+q
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
  local status=0
  wait "$pid" || status=$?
  pid=""
  [ "$status" -eq 0 ] || fail "the program ended with status $status$1"
}

mtime() { stat -c %.9Y "$1"; }

step "start with no arguments"
start_program
screenshot "1_started"

step "add the sample sprites through Add Folder"
keys alt+e
keys Down Return  # from "Add Sprites" to "Add Folder"
answer_file_dialog "Open Sprites Folder" "$work/sprites"
# The sheet replaces the welcome picture once the preview has been packed.
for _ in $(seq 40); do
  sleep 0.5
  screenshot "2_sprites_added"
  difference=$(compare -metric AE "$shots/e2e_desktop_1_started.png" \
                 "$shots/e2e_desktop_2_sprites_added.png" null: 2>&1 || true)
  [ "${difference%% *}" != "0" ] && break
done
[ "${difference%% *}" != "0" ] || fail "the sheet did not change after adding sprites"
sleep 1
screenshot "2_sprites_added"

step "publish with Ctrl+P, choosing the data file name; the texture is named after it"
focus "$main"
keys ctrl+p
answer_file_dialog "Select a data file name" "$out/sheet.plist"
wait_for_window_named "Publish..." >/dev/null || fail "no publish dialog"
for _ in $(seq 100); do
  [ -s "$out/sheet.plist" ] && [ -s "$out/sheet.png" ] && break
  sleep 0.2
done
sleep 1
screenshot "3_published"
[ -s "$out/sheet.png" ] || fail "no texture was written"
[ -s "$out/sheet.plist" ] || fail "no data file was written"

step "read the outputs back"
[ "$(head -c 8 "$out/sheet.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] ||
  fail "the texture is no PNG"
for sprite in block.png coin.png heart.png items/gem.png items/gem-copy.png; do
  grep -q "<key>$sprite</key>" "$out/sheet.plist" || fail "$sprite is missing in the data file"
done
close_other_windows

step "publish again: nothing to do"
data_time=$(mtime "$out/sheet.plist")
texture_time=$(mtime "$out/sheet.png")
focus "$main"
keys ctrl+p
wait_for_window_named "Publish..." >/dev/null || fail "no publish dialog"
sleep 2
screenshot "4_published_again"
[ "$(mtime "$out/sheet.plist")" = "$data_time" ] || fail "an unchanged sheet was written again"
[ "$(mtime "$out/sheet.png")" = "$texture_time" ] || fail "an unchanged texture was written again"
close_other_windows

step "save the project"
focus "$main"
keys ctrl+s
answer_file_dialog "Save document" "$out/sheet.ams"
wait_for_file "$out/sheet.ams" || fail "the project was not saved"
sleep 1
screenshot "5_saved"

step "quit"
quit_program ""

step "start again with the saved project"
start_program --gui "$out/sheet.ams"
sleep 3
screenshot "6_reopened"
focus "$main"
keys ctrl+p
wait_for_window_named "Publish..." >/dev/null || fail "no publish dialog after reopening"
sleep 2
screenshot "7_reopened_published"
[ "$(mtime "$out/sheet.plist")" = "$data_time" ] || fail "the reopened project is not the published sheet"
close_other_windows
quit_program " after reopening"
echo "PASS"
