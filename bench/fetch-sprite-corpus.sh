#!/usr/bin/env bash
# Makes the benchmark corpus: about 1,200 real game sprites of varied sizes, picked
# evenly from the PNGs of the Debian package supertux-data (installed when missing).
# Usage: bench/fetch-sprite-corpus.sh [folder]   (default: /tmp/atlasmith-corpus)
# Prints the folder. The pick is the same on every machine with the same package.
set -euo pipefail
folder=${1:-/tmp/atlasmith-corpus}
source_root=/usr/share/games/supertux2
count=1200
longest_side=1024

if ! dpkg-query -W -f='${Status}' supertux-data 2>/dev/null | grep -q "install ok installed"; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends supertux-data >/dev/null
fi

rm -rf "$folder"
mkdir -p "$folder"
python3 - "$source_root" "$folder" "$count" "$longest_side" <<'PY'
import os, shutil, struct, sys
root, folder, count, longest = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
found = []
for directory, _, files in os.walk(root):
    for name in files:
        if not name.lower().endswith(".png"):
            continue
        path = os.path.join(directory, name)
        with open(path, "rb") as f:
            head = f.read(24)
        if head[:8] != b"\x89PNG\r\n\x1a\n":
            continue
        width, height = struct.unpack(">II", head[16:24])
        if 0 < width <= longest and 0 < height <= longest:
            found.append(os.path.relpath(path, root))
found.sort()
picked = [found[i * len(found) // count] for i in range(min(count, len(found)))]
for relative in picked:
    shutil.copyfile(os.path.join(root, relative), os.path.join(folder, relative.replace("/", "_")))
PY
echo "$folder"
