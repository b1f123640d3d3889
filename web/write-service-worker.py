#!/usr/bin/env python3
"""Writes OUT_DIR/sw.js from the template: the page's files and a version hashed from them.

Usage: write-service-worker.py TEMPLATE OUT_DIR
"""
import hashlib
import json
import os
import sys


# What the page loads; the output folder may also be a build folder with files of its own.
PAGE_SUFFIXES = (".html", ".js", ".wasm", ".data", ".webmanifest", ".png", ".css", ".svg")


def main():
    template, out = sys.argv[1], sys.argv[2]
    files = sorted(name for name in os.listdir(out)
                   if os.path.isfile(os.path.join(out, name)) and name.endswith(PAGE_SUFFIXES) and name != "sw.js")
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b"\0")
        with open(os.path.join(out, name), "rb") as f:
            digest.update(f.read())
    text = open(template, encoding="utf-8").read()
    text = text.replace("'__ORB_VERSION__'", json.dumps(digest.hexdigest()[:16]))
    text = text.replace("__ORB_FILES__", json.dumps(files))
    with open(os.path.join(out, "sw.js"), "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
