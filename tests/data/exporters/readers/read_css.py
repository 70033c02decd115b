"""Reads a sprite style sheet with tinycss2 (a CSS Syntax Level 3 parser) and prints the
class, size and background position of every sprite rule, and the texture that the
.sprite rule names (see read_plist.py for the output; names are "class" or
"class:pseudo-class")."""
import json
import sys

import tinycss2


def significant(tokens):
    return [t for t in tokens if t.type not in ("whitespace", "comment")]


def check(node):
    if node.type == "error":
        raise ValueError("CSS error: %s" % node.message)


def texture_of(declaration):
    tokens = significant(declaration.value)
    if len(tokens) != 1:
        raise ValueError("background-image has %d parts" % len(tokens))
    token = tokens[0]
    if token.type == "url":
        return token.value
    arguments = significant(token.arguments)
    if token.type != "function" or token.lower_name != "url" or len(arguments) != 1 or arguments[0].type != "string":
        raise ValueError("background-image is no url")
    return arguments[0].value


def pixels(tokens):
    values = []
    for token in significant(tokens):
        if token.type != "dimension" or token.unit != "px" or not token.is_integer:
            raise ValueError("not whole pixels: %s" % token.serialize())
        values.append(token.int_value)
    return values


def main(path):
    with open(path, "rb") as f:
        rules, _ = tinycss2.parse_stylesheet_bytes(f.read(), skip_comments=True, skip_whitespace=True)
    texture, frames = None, []
    for rule in rules:
        check(rule)
        prelude = significant(rule.prelude)
        if len(prelude) not in (2, 4) or prelude[0] != "." or prelude[1].type != "ident":
            raise ValueError("unexpected selector: %s" % tinycss2.serialize(rule.prelude))
        name = prelude[1].value
        if len(prelude) == 4:
            if prelude[2] != ":" or prelude[3].type != "ident":
                raise ValueError("unexpected selector: %s" % tinycss2.serialize(rule.prelude))
            name += ":" + prelude[3].value
        declarations = {}
        for d in tinycss2.parse_declaration_list(rule.content, skip_comments=True, skip_whitespace=True):
            check(d)
            declarations[d.lower_name] = d
        if name == "sprite":
            texture = texture_of(declarations["background-image"])
            continue
        left, top = pixels(declarations["background-position"].value)
        (width,) = pixels(declarations["width"].value)
        (height,) = pixels(declarations["height"].value)
        frames.append({"name": name, "x": -left, "y": -top, "w": width, "h": height})
    json.dump({"texture": texture, "frames": frames}, sys.stdout)


main(sys.argv[1])
