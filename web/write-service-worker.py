#!/usr/bin/env python3
"""Writes OUT_DIR/sw.js from the template: the page's files with the SHA-256 of each, and a
version hashed from them all.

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
    names = sorted(name for name in os.listdir(out)
                   if os.path.isfile(os.path.join(out, name)) and name.endswith(PAGE_SUFFIXES) and name != "sw.js")
    files = {}
    version = hashlib.sha256()
    for name in names:
        with open(os.path.join(out, name), "rb") as f:
            content = f.read()
        files[name] = hashlib.sha256(content).hexdigest()
        version.update(name.encode() + b"\0" + content)
    text = open(template, encoding="utf-8").read()
    text = text.replace("'__ORB_VERSION__'", json.dumps(version.hexdigest()[:16]))
    text = text.replace("__ORB_FILES__", json.dumps(files, indent=2))
    with open(os.path.join(out, "sw.js"), "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
