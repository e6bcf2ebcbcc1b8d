#!/usr/bin/env python3
"""Generates data/MDL.KEY, the key bindings Velmora ships, from tools/default_keys.txt.

Each record of the keyboard file is: '"' name '"' ' = ' key (uint16, little-endian)
S|s C|c A|a ' ' '"' category '"' CR LF, capitals marking Shift, Ctrl and Alt.

Usage: make_keys.py [TABLE] [OUT]   (defaults: tools/default_keys.txt, data/MDL.KEY)
"""

import os
import struct
import sys

NAMED = {"DELETE": 46, "BKSP": 8, "SPACE": 32, "TAB": 9, "INS": 45, "HOME": 36, "END": 35,
         "PGUP": 33, "PGDN": 34, "LEFT": 37, "UP": 38, "RIGHT": 39, "DOWN": 40}


def key_code(text):
    t = text.upper()
    if len(t) == 1 and (t.isalpha() or t.isdigit()):
        return ord(t)
    if t.startswith("F") and t[1:].isdigit() and 1 <= int(t[1:]) <= 24:
        return 111 + int(t[1:])
    if t in NAMED:
        return NAMED[t]
    if t.isdigit() and 0 < int(t) < 65536:
        return int(t)
    raise ValueError("unknown key: " + text)


def record(category, command, binding):
    parts = binding.split("+")
    mods, key = {p.upper() for p in parts[:-1]}, parts[-1]
    unknown = mods - {"SHIFT", "CTRL", "ALT"}
    if unknown or not key:
        raise ValueError("bad binding: " + binding)
    for text in (category, command):
        if '"' in text or len(text.encode()) > 255:
            raise ValueError("bad name: " + text)
    return (b'"' + command.encode() + b'" = ' + struct.pack("<H", key_code(key)) +
            (b"S" if "SHIFT" in mods else b"s") + (b"C" if "CTRL" in mods else b"c") +
            (b"A" if "ALT" in mods else b"a") + b' "' + category.encode() + b'"\r\n')


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    table = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "tools", "default_keys.txt")
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "data", "MDL.KEY")
    data = b""
    with open(table, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            fields = [x.strip() for x in line.split("|")]
            if len(fields) != 3:
                sys.exit("%s:%d: expected category | command | key" % (table, number))
            try:
                data += record(*fields)
            except ValueError as e:
                sys.exit("%s:%d: %s" % (table, number, e))
    with open(out, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
