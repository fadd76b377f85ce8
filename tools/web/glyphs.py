#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the characters the page's font must hold: printable ASCII and every other character of
the game's sources (its three text tables are there), one file of UTF-8 text for pyftsubset."""
import pathlib
import sys

def main():
    if len(sys.argv) < 3:
        sys.exit("usage: glyphs.py OUT.txt SOURCE_DIR...")
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for root in sys.argv[2:]:
        for path in sorted(pathlib.Path(root).rglob("*")):
            if path.suffix in (".cpp", ".h") and path.is_file():
                chars.update(c for c in path.read_text(encoding="utf-8") if ord(c) >= 0x80)
    # Digits in full width and the ellipsis show up in texts built at run time.
    chars.update("…０１２３４５６７８９")
    pathlib.Path(sys.argv[1]).write_text("".join(sorted(chars)), encoding="utf-8")

if __name__ == "__main__":
    main()
