#!/usr/bin/env python3
"""Writes the sizes of the game's downloads (the runtime's .js, .wasm and .data beside the page)
into the page's <meta name="orb-download-sizes">, so its loading bar knows every download's
length before the first byte arrives, compressed or not.

Usage: stamp-download-sizes.py PAGE_HTML
"""
import html
import json
import os
import re
import sys

META = re.compile(r'<meta name="orb-download-sizes" content="[^"]*">')


def main():
    page = sys.argv[1]
    folder = os.path.dirname(os.path.abspath(page))
    base = os.path.splitext(os.path.basename(page))[0]
    sizes = {}
    for suffix in (".js", ".wasm", ".data"):
        name = base + suffix
        if os.path.isfile(os.path.join(folder, name)):
            sizes[name] = os.path.getsize(os.path.join(folder, name))
    with open(page, encoding="utf-8") as f:
        text = f.read()
    stamped, count = META.subn(
        f'<meta name="orb-download-sizes" content="{html.escape(json.dumps(sizes, separators=(",", ":")))}">', text)
    if count != 1:
        sys.exit(f"stamp-download-sizes: {page} has {count} orb-download-sizes tags, not one")
    if stamped != text:
        with open(page, "w", encoding="utf-8") as f:
            f.write(stamped)


if __name__ == "__main__":
    main()
