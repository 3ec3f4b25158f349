#!/usr/bin/env python3
"""Prints every character the browser's font must keep, for pyftsubset's --text-file: each
character of the game's sources and of the shipped content (assets/data), plus a reserve for a
served catalogue: ASCII, the JIS X 0208 symbols, kana, Latin, Greek and Cyrillic rows (1-8)
and its level-1 kanji (rows 16-47).
    font-text.py ROOT_DIR > font-text.txt"""
import pathlib
import sys

root = pathlib.Path(sys.argv[1])
chars = {chr(c) for c in range(0x20, 0x7F)}
for folder, patterns in (("Classes", ("*.cpp", "*.h")), ("assets/data", ("*.json",))):
    for pattern in patterns:
        for path in sorted((root / folder).rglob(pattern)):
            chars.update(path.read_text(encoding="utf-8"))
for row in list(range(1, 9)) + list(range(16, 48)):
    for cell in range(1, 95):
        try:
            chars.add(bytes([0xA0 + row, 0xA0 + cell]).decode("euc_jp"))
        except UnicodeDecodeError:
            pass  # an unassigned code point of the row
chars -= {c for c in chars if ord(c) < 0x20}
sys.stdout.write("".join(sorted(chars)) + "\n")
