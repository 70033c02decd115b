#!/usr/bin/env bash
# Publishes folders of sprites through the atlasmith program and prints, per run, wall
# and CPU time, peak memory (and its ratio to the decoded pixel bytes of the inputs),
# the sheet size and its occupancy (trimmed sprite area / sheet area).
#  - the corpus of about 1,200 real game sprites (bench/fetch-sprite-corpus.sh), with
#    the built program and, when given, a baseline build of an earlier commit, and the
#    ratio of the two;
#  - 5,000 and 20,000 generated sprites of many distinct sizes, with the built program,
#    and how the CPU time grows between the two against n log n.
# Options of every run: --format json --png-opt-level 0 --max-size 8192
#   --size-constraints AnySize --enable-rotation --trim --algorithm MaxRects
# Usage: bench/pack-folder.sh [path/to/atlasmith] [path/to/baseline/atlasmith]
# PACK_FOLDER_TIME_LIMIT=seconds stops a run of the generated folders that takes longer
# and says so (default: no limit).
# PACK_FOLDER_REPEAT=n runs the corpus n times with each build (default 3) and compares
# the medians. Wall times are noisy on a shared machine: compare CPU time too.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=${1:-"$here/../build/src/app/atlasmith"}
baseline=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$here/fetch-sprite-corpus.sh" "$work/corpus" >/dev/null

python3 - "$work" <<'PY'
import os, random, struct, sys, zlib
root = sys.argv[1]
def png(path, w, h, rnd):
    colour = bytes([rnd.randint(0, 255), rnd.randint(0, 255), rnd.randint(0, 255), 255])
    clear = b"\0\0\0\0"
    rows = b"".join(b"\x00" + clear * 2 + colour * (w - 4) + clear * 2 if 2 <= y < h - 2 else b"\x00" + clear * w
                    for y in range(h))
    chunk = lambda t, d: struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows, 1)) + chunk(b"IEND", b""))
for count in (5000, 20000):
    folder = os.path.join(root, "generated%d" % count)
    os.makedirs(folder)
    rnd = random.Random(count)
    for i in range(count):
        png(os.path.join(folder, "s%05d.png" % i), rnd.randint(8, 72), rnd.randint(8, 72), rnd)
PY

# Prints "sprites distinct-sizes decoded-bytes" of the PNGs in a folder.
inputs() {
  python3 - "$1" <<'PY'
import os, struct, sys
sizes = []
for name in os.listdir(sys.argv[1]):
    with open(os.path.join(sys.argv[1], name), "rb") as f:
        sizes.append(struct.unpack(">II", f.read(24)[16:24]))
print(len(sizes), len(set(sizes)), sum(4 * w * h for w, h in sizes))
PY
}

# Prints "width height occupancy" of a published JSON data file (aliases share a frame).
occupancy() {
  python3 - "$1" <<'PY'
import json, sys
data = json.load(open(sys.argv[1]))
frames = {tuple(f["frame"][k] for k in ("x", "y", "w", "h")) for f in data["frames"].values()}
size = data["meta"]["size"]
print(size["w"], size["h"], "%.4f" % (sum(w * h for _, _, w, h in frames) / (size["w"] * size["h"])))
PY
}

# publish LABEL PROGRAM FOLDER: one run; prints a line and leaves "wall cpu occupancy" in $result.
publish() {
  local label=$1 binary=$2 folder=$3 out="$work/out-$RANDOM"
  local wall user sys peak count distinct bytes width height occupied
  local limit=${4:-0}
  mkdir -p "$out"
  # What earlier steps left unwritten (the generated folders, the other build's sheet)
  # would otherwise be written out inside this run's own flush to disk.
  sync
  if ! timeout "$limit" /usr/bin/time -o "$out/time" -f "%e %U %S %M" "$binary" "$folder" --format json \
    --png-opt-level 0 --max-size 8192 --size-constraints AnySize --enable-rotation --trim --algorithm MaxRects \
    --sheet "$out/sheet.png" --data "$out/sheet.json" --quiet; then
    read -r count distinct bytes <<< "$(inputs "$folder")"
    printf '%-34s %6d sprites (%5d sizes)  did not finish within %d s\n' "$label" "$count" "$distinct" "$limit"
    result=""
    rm -rf "$out"
    return
  fi
  read -r wall user sys peak < "$out/time"
  read -r count distinct bytes <<< "$(inputs "$folder")"
  read -r width height occupied <<< "$(occupancy "$out/sheet.json")"
  local cpu
  cpu=$(python3 -c "print('%.2f' % ($user + $sys))")
  printf '%-34s %6d sprites (%5d sizes)  %8.2f s wall  %8.2f s CPU  peak %5d MiB = %.2fx inputs  sheet %dx%d  occupancy %s  png %d bytes\n' \
    "$label" "$count" "$distinct" "$wall" "$cpu" $((peak / 1024)) "$(python3 -c "print($peak * 1024 / $bytes)")" \
    "$width" "$height" "$occupied" "$(stat -c %s "$out/sheet.png")"
  result="$wall $cpu $occupied"
  rm -rf "$out"
}

# A single run on a shared machine varies by a fifth or more, and the baseline runs for
# most of a minute: the corpus runs are repeated, the two builds taking turns, and the
# ratio is that of the medians.
repeats=${PACK_FOLDER_REPEAT:-3}
walls=() cpus=() base_walls=() base_cpus=()
for ((run = 1; run <= repeats; run++)); do
  publish "corpus, this build" "$program" "$work/corpus"
  read -r wall cpu occupied <<< "$result"
  walls+=("$wall") cpus+=("$cpu")
  if [ -n "$baseline" ]; then
    publish "corpus, baseline" "$baseline" "$work/corpus"
    read -r base_wall base_cpu base_occupied <<< "$result"
    base_walls+=("$base_wall") base_cpus+=("$base_cpu")
  fi
done
if [ -n "$baseline" ]; then
  python3 - "$occupied" "$base_occupied" "${walls[*]}" "${cpus[*]}" "${base_walls[*]}" "${base_cpus[*]}" <<'PY'
import statistics, sys
occ, bocc = map(float, sys.argv[1:3])
wall, cpu, bwall, bcpu = (statistics.median(map(float, values.split())) for values in sys.argv[3:7])
runs = len(sys.argv[3].split())
print("corpus, median of %d runs each: this build %.2f s wall, %.2f s CPU; baseline %.2f s wall, %.2f s CPU"
      % (runs, wall, cpu, bwall, bcpu))
print("corpus: this build / baseline = %.3f of the wall time (%.1fx faster), %.3f of the CPU time; "
      "occupancy %.4f against %.4f (%+.3f%%)" % (wall / bwall, bwall / wall, cpu / bcpu, occ, bocc, 100 * (occ - bocc)))
PY
fi
publish "5,000 generated, this build" "$program" "$work/generated5000" "${PACK_FOLDER_TIME_LIMIT:-0}"
small="$result"
publish "20,000 generated, this build" "$program" "$work/generated20000" "${PACK_FOLDER_TIME_LIMIT:-0}"
large="$result"
# How the CPU time grows from 5,000 to 20,000 sprites, against what n log n would give.
if [ -n "$small" ] && [ -n "$large" ]; then
  python3 - $small $large <<'PY'
import math, sys
_, small_cpu, _, _, large_cpu, _ = map(float, sys.argv[1:])
print("growth 5,000 -> 20,000 sprites: CPU time x%.1f; n log n would be x%.1f, n squared x16.0"
      % (large_cpu / small_cpu, 20000 * math.log(20000) / (5000 * math.log(5000))))
PY
fi
