"""Reads a cocos2d property list with plistlib and prints what a game sees of each frame.

Output (JSON): {"texture", "size", "frames": [{"name", "x", "y", "w", "h" (the area in the
texture), "rotated", "trimX", "trimY" (from the offsets), "sourceW", "sourceH",
"colorRect" (format 2 only)}]}.
"""
import json
import plistlib
import re
import sys


def numbers(text):
    if not re.fullmatch(r"\{(\{-?[0-9.]+,-?[0-9.]+\},\{-?[0-9.]+,-?[0-9.]+\}|-?[0-9.]+,-?[0-9.]+)\}", text):
        raise ValueError("not a brace pair or rectangle: %r" % text)
    return [float(n) for n in re.findall(r"-?[0-9.]+", text)]


def main(path):
    with open(path, "rb") as f:
        data = plistlib.load(f, fmt=plistlib.FMT_XML)
    meta = data["metadata"]
    variant = meta["format"]
    if meta["textureFileName"] != meta["realTextureFileName"]:
        raise ValueError("texture names differ")
    frames = []
    for name, f in data["frames"].items():
        if variant == 0:
            x, y, w, h = f["x"], f["y"], f["width"], f["height"]
            ox, oy = f["offsetX"], f["offsetY"]
            sw, sh = f["originalWidth"], f["originalHeight"]
            rotated = False
        else:
            x, y, w, h = numbers(f["frame"])
            ox, oy = numbers(f["offset"])
            sw, sh = numbers(f["sourceSize"])
            rotated = f.get("rotated", False)
        frame = {
            "name": name,
            "x": x, "y": y, "w": h if rotated else w, "h": w if rotated else h,
            "rotated": rotated,
            # cocos2d places the trimmed pixels by their centre's offset, y pointing up.
            "trimX": ox - (w - sw) / 2, "trimY": -oy - (h - sh) / 2,
            "sourceW": sw, "sourceH": sh,
        }
        if variant == 2:
            frame["colorRect"] = numbers(f["sourceColorRect"])
        frames.append(frame)
    size = numbers(meta["size"]) if variant != 0 else [data["texture"]["width"], data["texture"]["height"]]
    json.dump({"texture": meta["textureFileName"], "size": size, "frames": frames}, sys.stdout)


main(sys.argv[1])
