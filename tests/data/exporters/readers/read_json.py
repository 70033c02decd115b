"""Reads a JSON hash or array data file with Python's strict JSON parser and prints what a
game sees of each frame (see read_plist.py for the output)."""
import json
import sys


def refuse_constant(name):
    raise ValueError("not JSON: " + name)


def no_duplicates(pairs):
    keys = [key for key, _ in pairs]
    if len(keys) != len(set(keys)):
        raise ValueError("duplicate key")
    return dict(pairs)


def main(path):
    with open(path, "rb") as f:
        text = f.read().decode("utf-8")
    data = json.loads(text, parse_constant=refuse_constant, object_pairs_hook=no_duplicates)
    records = data["frames"]
    if isinstance(records, dict):
        records = [dict(record, filename=name) for name, record in records.items()]
    frames = []
    for r in records:
        frame, rotated = r["frame"], r["rotated"]
        frames.append({
            "name": r["filename"],
            "x": frame["x"], "y": frame["y"],
            "w": frame["h"] if rotated else frame["w"], "h": frame["w"] if rotated else frame["h"],
            "rotated": rotated, "trimmed": r["trimmed"],
            "trimX": r["spriteSourceSize"]["x"], "trimY": r["spriteSourceSize"]["y"],
            "sourceW": r["sourceSize"]["w"], "sourceH": r["sourceSize"]["h"],
        })
    meta = data["meta"]
    json.dump({"texture": meta["image"], "size": [meta["size"]["w"], meta["size"]["h"]], "frames": frames}, sys.stdout)


main(sys.argv[1])
