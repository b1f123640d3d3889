#!/usr/bin/env python3
"""Compiles one-line files with each layer's own include path (as the build gives it) and checks
that an include of a layer above, or of a library private to the platform, stops the compile
with the reason, while the includes a layer may use compile.
  wrong_includes.py CXX INCLUDE_LIST_FILE WORK_DIR
INCLUDE_LIST_FILE holds one "LAYER=DIR;DIR..." line per layer (written by the build).
"""
import os
import re
import subprocess
import sys

NOT_FOUND = r"No such file or directory"
PRIVATE = r"belongs to src/platform"

# layer, the file's text, what the compile must print (None: it must compile).
CASES = [
    ("services", '#include "play/GameManager.h"', NOT_FOUND),
    ("play", '#include "screens/UIManager.h"', NOT_FOUND),
    ("screens", '#include "content/Scenes.h"', NOT_FOUND),
    ("content", '#include "app/App.h"', NOT_FOUND),
    ("services", "#include <bullet/btBulletDynamicsCommon.h>", PRIVATE),
    ("play", "#include <box2d/box2d.h>", PRIVATE),
    ("screens", "#include <SDL2/SDL.h>", PRIVATE),
    ("content", "#include <SDL2/SDL_mixer.h>", PRIVATE),
    # A platform header that is not its public face pulls the private library in behind it.
    ("app", '#include "platform/physics2d/internal/Body.h"', PRIVATE),
    ("play", '#include "services/AudioManager.h"\n#include "platform/core/Engine.h"', None),
    ("app", '#include "content/Scenes.h"\n#include "screens/UIManager.h"\n#include "play/GameManager.h"', None),
    ("platform", "#include <box2d/box2d.h>\n#include <SDL.h>", None),
]


def main():
    cxx, include_file, work = sys.argv[1:4]
    includes = {}
    with open(include_file) as f:
        for line in f:
            layer, _, dirs = line.strip().partition("=")
            includes[layer] = [d for d in dirs.split(";") if d]
    os.makedirs(work, exist_ok=True)
    failed = 0
    for i, (layer, text, expected) in enumerate(CASES):
        source = os.path.join(work, f"case{i}_{layer}.cpp")
        with open(source, "w") as f:
            f.write(text + "\n")
        cmd = [cxx, "-std=c++20", "-fsyntax-only"] + [f"-I{d}" for d in includes[layer]] + [source]
        run = subprocess.run(cmd, capture_output=True, text=True)
        first = text.split("\n")[0]
        if expected is None:
            ok = run.returncode == 0
            verdict = "compiles" if ok else "does not compile:\n" + run.stderr[-2000:]
        else:
            ok = run.returncode != 0 and re.search(expected, run.stderr) is not None
            verdict = "stops the build" if ok else (
                "compiles" if run.returncode == 0 else "fails for another reason:\n" + run.stderr[-2000:])
        print(f"{'ok  ' if ok else 'FAIL'} {layer}: {first}: {verdict}")
        failed += not ok
    print(f"wrong_includes: {len(CASES) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
