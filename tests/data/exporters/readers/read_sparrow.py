"""Reads a Sparrow/Starling texture atlas with Python's XML parser and prints what a game
sees of each frame (see read_plist.py for the output)."""
import json
import sys
import xml.etree.ElementTree as ElementTree


def main(path):
    root = ElementTree.parse(path).getroot()
    if root.tag != "TextureAtlas":
        raise ValueError("root is " + root.tag)
    frames = []
    for sub in root:
        a = {key: (value if key == "name" else int(value)) for key, value in sub.attrib.items()}
        trimmed = "frameX" in a
        frames.append({
            "name": a["name"],
            "x": a["x"], "y": a["y"], "w": a["width"], "h": a["height"],
            "rotated": False, "trimmed": trimmed,
            "trimX": -a["frameX"] if trimmed else 0, "trimY": -a["frameY"] if trimmed else 0,
            "sourceW": a["frameWidth"] if trimmed else a["width"],
            "sourceH": a["frameHeight"] if trimmed else a["height"],
        })
    json.dump({"texture": root.attrib["imagePath"], "frames": frames}, sys.stdout)


main(sys.argv[1])
