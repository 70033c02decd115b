#!/usr/bin/env bash
# Packs folders of 1,000 and 5,000 generated sprites through the atlasmith program to PNG
# and JSON at PNG optimisation levels 0 and 2; prints wall time and peak memory.
# Usage: bench/pack-folder.sh [path/to/atlasmith]
set -euo pipefail
program=${1:-"$(dirname "$0")/../build/src/app/atlasmith"}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import os, random, struct, sys, zlib
root = sys.argv[1]
def png(path, w, h, colour):
    rows = b"".join(b"\x00" + bytes(colour) * w for _ in range(h))
    chunk = lambda t, d: struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
for count in (1000, 5000):
    folder = os.path.join(root, "sprites%d" % count)
    os.makedirs(folder)
    rnd = random.Random(count)
    for i in range(count):
        png(os.path.join(folder, "s%05d.png" % i), rnd.randint(8, 63), rnd.randint(8, 63),
            (rnd.randint(0, 255), rnd.randint(0, 255), rnd.randint(0, 255), 255))
PY

for count in 1000 5000; do
  for level in 0 2; do
    size=$([ "$count" = 5000 ] && echo 4096 || echo 2048)
    /usr/bin/time -f "$count sprites, png level $level: %e s wall, %M KiB peak" \
      "$program" "$work/sprites$count" --format json --sheet "$work/out$count-$level.png" \
      --data "$work/out$count-$level.json" --png-opt-level "$level" --max-size "$size" --quiet
  done
done
