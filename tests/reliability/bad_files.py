#!/usr/bin/env python3
"""Starts the game on a data folder whose best-score file or preference file is broken, lets the
bot play one game from the start menu to its death and the restart, and checks what a player
would see and what is left on disk.

Each case runs the same seeded bot game as a control run on an empty data folder:
  - the start menu shows the best score the file gives ("BestScore:  0" for every broken file:
    a file over 1 MiB, or nested deeper than a record can be, is broken; a valid record padded to
    exactly 1 MiB still gives its score, members it does not know being ignored; a whole score
    written as 50000.0 gives 50000; a negative one gives 0);
  - `state` shows a best-score file over 1 MiB as too large instead of copying its text;
  - the preferences read at the start menu are the control run's: nothing of a broken
    preference file leaks through, and what the game stores at start-up is there;
  - "ERROE,Data has been dele" is logged (log file of the data folder) only while there is no
    best-score file: never in a best-score case, and as in the control run in a preference case;
  - after the game the best-score file holds exactly {"BestScore":N}, N the higher of the shown
    score and the game's score, and the preference file is one the game wrote: the control's
    values in the store's own format;
  - the run ends after its game (--games 1) with status 0, within an address-space limit
    (--memory-limit-mb, 1024 by default; 0 for sanitizer builds) that a parse of a 40 MB file
    would pass.
Prints one table line per case, then the summary (tests/support/orbgame.py), and exits 1 when
any case fails.
  tests/reliability/bad_files.py [--build DIR | --game PATH] [--jobs N] [--work DIR]
"""
import argparse
import concurrent.futures
import json
import os
import random
import resource
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import orbgame  # noqa: E402
from orbgame import PREFS_FILE, SCORE_FILE  # noqa: E402

DATA = os.path.join(HERE, "bad-files")
MISSING_LINE = "ERROE,Data has been dele"
TEN_MB = 10 * 1024 * 1024
ONE_MIB = 1024 * 1024


def data(name):
    with open(os.path.join(DATA, name), "rb") as f:
        return f.read()


def noise(size, seed):
    return random.Random(seed).randbytes(size)


def padded(prefix, suffix, size=TEN_MB):
    return prefix + b"a" * (size - len(prefix) - len(suffix)) + suffix


def nested(depth):
    return b"[" * depth + b"]" * depth


# (case name, broken file, its bytes, best score the start menu shows)
def cases():
    return [
        ("score-empty", SCORE_FILE, data("empty"), 0),
        ("score-truncated", SCORE_FILE, data("score-truncated"), 0),
        ("score-type-string", SCORE_FILE, data("score-wrong-type-string"), 0),
        ("score-type-float", SCORE_FILE, data("score-wrong-type-float"), 0),
        ("score-type-array", SCORE_FILE, data("score-wrong-type-array"), 0),
        ("score-huge-pos", SCORE_FILE, data("score-huge-positive"), 0),
        ("score-huge-neg", SCORE_FILE, data("score-huge-negative"), 0),
        ("score-huge-exp", SCORE_FILE, data("score-huge-exponent"), 0),
        ("score-binary", SCORE_FILE, data("binary-noise"), 0),
        ("score-foreign", SCORE_FILE, data("score-foreign"), 0),
        ("score-10mb-noise", SCORE_FILE, noise(TEN_MB, 10), 0),
        ("score-10mb-nested", SCORE_FILE, b"[" * TEN_MB, 0),
        ("score-10mb-record", SCORE_FILE, padded(b'{"BestScore":7,"pad":"', b'"}'), 0),
        ("score-1mib-record", SCORE_FILE, padded(b'{"BestScore":7,"pad":"', b'"}', ONE_MIB), 7),
        ("score-1mib+1-record", SCORE_FILE, padded(b'{"BestScore":7,"pad":"', b'"}', ONE_MIB + 1), 0),
        ("score-40mb-nested", SCORE_FILE, b"[" * (40 * ONE_MIB), 0),
        ("score-deep-first", SCORE_FILE, b'{"x":' + nested(100000) + b',"BestScore":5}', 0),
        ("score-deep-last", SCORE_FILE, b'{"BestScore":5,"x":' + nested(100000) + b'}', 0),
        ("score-whole-float", SCORE_FILE, b'{"BestScore":50000.0}', 50000),
        ("score-negative", SCORE_FILE, b'{"BestScore":-1}', 0),
        ("score-bom", SCORE_FILE, b'\xef\xbb\xbf{"BestScore":12}', 12),
        ("prefs-empty", PREFS_FILE, data("empty"), 0),
        ("prefs-truncated", PREFS_FILE, data("prefs-truncated"), 0),
        ("prefs-type-values", PREFS_FILE, data("prefs-wrong-type-values"), 0),
        ("prefs-type-sections", PREFS_FILE, data("prefs-wrong-type-sections"), 0),
        ("prefs-huge", PREFS_FILE, data("prefs-huge"), 0),
        ("prefs-binary", PREFS_FILE, data("binary-noise"), 0),
        ("prefs-foreign", PREFS_FILE, data("prefs-foreign-record"), 0),
        ("prefs-foreign-flat", PREFS_FILE, data("prefs-foreign-flat"), 0),
        ("prefs-10mb-noise", PREFS_FILE, noise(TEN_MB, 11), 0),
        ("prefs-10mb-nested", PREFS_FILE, b"{" * TEN_MB, 0),
        ("prefs-10mb-record", PREFS_FILE, padded(b'{"i":{"_PlayTimes":3},"f":{},"pad":"', b'"}'), 0),
        ("prefs-deep", PREFS_FILE, b'{"i":{"_PlayTimes":' + nested(100000) + b'},"f":{}}', 0),
    ]


# The start menu has run its scene-start step by frame 10; the bot presses start at about 50.
SCRIPT = "date 2024-03-05\nframes 10\nstate\nframes 1000000\n"


def limit_memory(megabytes):
    """A preexec function that caps the game's address space, or None for no cap."""
    if not megabytes:
        return None

    def apply():
        resource.setrlimit(resource.RLIMIT_AS, (megabytes << 20, megabytes << 20))
    return apply


def run_game(game, folder, timeout, memory_limit_mb=0):
    """Runs one bot game from the start menu on `folder`: the bot presses start, plays to its
    death, declines the revive and restarts, which ends the run (--games 1). A fixed date keeps
    the day number the ads manager stores the same in every run.
    Returns (exit status, state lines, the game's final score or None, stderr tail)."""
    result = orbgame.run(game, ["--headless", "--quiet", "--seed", "5", "--mode", "2d", "--autoplay", "--games", "1",
                                "--data-dir", folder], SCRIPT, timeout=timeout, preexec_fn=limit_memory(memory_limit_mb))
    score = next((g["score"] for g in result.games if g["game"] == 1), None)
    return result.status, result.states, score, result.stderr[-400:]



def summarise(status, states, score, folder):
    """What a run showed: the start menu on its first frame, the game's score, the files after."""
    out = {"status": status, "problems": [], "score": score}
    if not states:
        out["problems"].append("no state lines")
        return out
    menu = states[0]
    out["scene"] = menu.get("scene")
    out["shown"] = menu.get("ui", {}).get("text_BestScore", {}).get("text")
    out["menuPrefs"] = menu.get("prefs")
    out["menuLog"] = menu.get("log", [])
    out["menuBestFile"] = menu.get("bestScoreFile")
    log = (orbgame.read_bytes(os.path.join(folder, "orblify.log")) or b"").decode("utf-8", "replace")
    out["allLog"] = log.split("\n")
    out["scoreFile"] = orbgame.read_bytes(os.path.join(folder, SCORE_FILE))
    out["prefsFile"] = orbgame.read_bytes(os.path.join(folder, PREFS_FILE))
    return out


def platform_lines(log):
    # The storage layer's own lines about a bad file; the game's lines are listed by the Parts.
    return sorted({line.split(":")[0] + ":" for line in log if line.startswith(("prefs:", "storage:"))})


def check(case, result, control):
    name, broken, _, shown = case
    p = list(result["problems"])
    if result["status"] != 0:
        p.append(f"exit status {result['status']}")
    if result.get("scene") != "StartMenu":
        p.append(f"first state in scene {result.get('scene')}")
    if result.get("shown") != f"BestScore:  {shown}":
        p.append(f"start menu shows {result.get('shown')!r}")
    if result.get("menuPrefs") != control.get("menuPrefs"):
        p.append(f"prefs at the menu {result.get('menuPrefs')} differ from a fresh start {control.get('menuPrefs')}")
    if broken == SCORE_FILE and len(case[2]) > ONE_MIB and result.get("menuBestFile") != {"tooLarge": True,
                                                                                          "capBytes": ONE_MIB}:
        got = result.get("menuBestFile")
        p.append(f"state shows the file over the cap as {str(got)[:40]!r}, not as too large")
    if broken == SCORE_FILE and MISSING_LINE in result.get("allLog", []):
        p.append("logged the missing-file line although the file exists")
    if broken == PREFS_FILE and (MISSING_LINE in result.get("menuLog", [])) != (MISSING_LINE in control.get("menuLog", [])):
        p.append("missing-file line differs from a fresh start")
    score = result.get("score")
    if score is None:
        p.append("the game never ended")
    else:
        want = b'{"BestScore":%d}' % max(score, shown)
        if result.get("scoreFile") != want:
            got = result.get("scoreFile")
            p.append(f"best-score file holds {got[:40] if got is not None else None!r}, not {want!r}")
    try:
        prefs = json.loads(result.get("prefsFile") or b"")
        control_prefs = json.loads(control.get("prefsFile") or b"")
        if not (isinstance(prefs, dict) and set(prefs) == {"i", "f"}):
            p.append("preference file is not the store's format")
        elif prefs != control_prefs:
            p.append(f"preference file {prefs} differs from a fresh start {control_prefs}")
    except (json.JSONDecodeError, UnicodeDecodeError):
        p.append("preference file does not parse")
    return p


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    orbgame.add_game_options(ap)
    ap.add_argument("--work", default="/tmp/orb-bad-files")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--timeout", type=float, default=240)
    ap.add_argument("--memory-limit-mb", type=int, default=1024,
                    help="address-space cap per game run; 0 for none (sanitizer builds reserve far more)")
    args = ap.parse_args()
    game = orbgame.game_path(args, "bad-files")
    orbgame.fresh_folder(args.work)
    all_cases = cases()

    def run(case):
        name, broken, content, _ = case
        folder = os.path.join(args.work, name)
        os.makedirs(folder)
        if broken:
            with open(os.path.join(folder, broken), "wb") as f:
                f.write(content)
        status, states, score, err = run_game(game, folder, args.timeout, args.memory_limit_mb)
        if status == "timeout":
            return {"status": "timeout", "problems": ["timed out"]}
        result = summarise(status, states, score, folder)
        if status != 0:
            result["problems"].append("stderr: " + err.strip().replace("\n", " | "))
        return result

    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        control_future = pool.submit(run, ("control", None, b"", 0))
        futures = [pool.submit(run, c) for c in all_cases]
        control = control_future.result()
        results = [f.result() for f in futures]

    failed = 0
    control_problems = check(("control", None, b"", 0), control, control)
    rows = [("control", "-", control, control_problems)]
    rows += [(c[0], c[1], r, check(c, r, control)) for c, r in zip(all_cases, results)]
    print(f"{'case':<20} {'file':<13} {'size':>9} {'menu shows':<15} {'platform log':<14} {'score':>6} {'file after':<20} result")
    for (name, broken, r, problems), size in zip(rows, [0] + [len(c[2]) for c in all_cases]):
        failed += bool(problems)
        after = (r.get("scoreFile") or b"-").decode("utf-8", "replace")[:20]
        log = ",".join(platform_lines(r.get("allLog", []))) or "-"
        print(f"{name:<20} {broken:<13} {size:>9} {str(r.get('shown')):<15} {log:<14} {str(r.get('score')):>6} {after:<20} "
              f"{'ok' if not problems else 'FAIL'}")
        for problem in problems:
            print(f"    {problem}")
    return orbgame.summary("bad-files", len(rows) - failed, failed,
                           cases={name: ("FAIL" if problems else "ok") for name, _, _, problems in rows})


if __name__ == "__main__":
    sys.exit(main())
