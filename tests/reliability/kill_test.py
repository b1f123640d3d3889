#!/usr/bin/env python3
"""SIGKILLs the game at random moments of headless autoplay while it saves, and checks the files
it leaves.

Each lane keeps one data folder across its runs, so every run starts from what the last kill
left. A run plays games that end often: the bot drops, the script presses "No, thanks" and
"PLAY AGAIN" whenever they show (pressing a hidden button does nothing), so every death writes
the best-score file and every new play writes the preference file. After a random sleep of
0.05 to 1.5 s the process is killed. Then:
  - the best-score file is absent only if it was absent before, and otherwise holds exactly
    {"BestScore":N} with N the old best or a higher one (a new best of this run);
  - the preference file is absent only if it was absent before, parses as the store's
    {"i":{...},"f":{...}}, is byte for byte what the store writes for those values (so no torn or
    mixed write), and keeps every key it had (the game never deletes a key);
  - no temporary file ("NAME.tmp.PID.N") of an earlier run is left: each start removes what the
    kill before it left, so only the killed run's own may remain.
A lane of its own (a tenth of the kills) kills runs that save screenshot after screenshot over
one PNG: the PNG is always whole, and after a run that saved one no screenshot temporary
(".orblify-shot.PID.N.tmp") of an earlier, killed run is left beside it.
Prints the counts of old and new values and of failures, then the summary
(tests/support/orbgame.py); exits 1 on any failure.
  tests/reliability/kill_test.py [--build DIR | --game PATH] [--kills N] [--lanes N] [--work DIR]
"""
import argparse
import concurrent.futures
import json
import os
import random
import re
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import orbgame  # noqa: E402
from orbgame import PREFS_FILE, SCORE_FILE, read_bytes as read  # noqa: E402

SCORE_RE = re.compile(rb'^\{"BestScore":(-?[0-9]+)\}$')


def restart_script(cycles=2000):
    lines = []
    for _ in range(cycles):
        # Full-screen ads are the bot's to close.
        lines += ["frames 40", "press no_Thanks_Text", "frames 40", "press button_Endmenu_Restart", "frames 10"]
    return "\n".join(lines) + "\n"


SHOT_TEMP = re.compile(r"^\.orblify-shot\.(\d+)\.\d+\.tmp$")


def shot_lane(game, folder, kills, seed):
    """Kills runs that save one screenshot after another over the same PNG. After a run that
    saved one (so its writer cleared what killed writers left, which nobody else removes), no
    temporary of an earlier run is beside it, and the PNG is always whole."""
    rng = random.Random(seed)
    counts = {"kills": 0, "shots": 0, "failures": []}
    shots = orbgame.fresh_folder(folder)
    shot = os.path.join(shots, "shot.png")
    script = folder + "-script.txt"
    with open(script, "w") as f:
        f.write("frames 2\n" + f"frames 1\nscreenshot {shot}\n" * 100000)
    for run in range(kills):
        before = read(shot)
        proc = subprocess.Popen([game, "--headless", "--quiet", "--size", "270x480", "--data-dir", folder + "-data",
                                 "--script", script], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(rng.uniform(0.05, 1.0))
        proc.send_signal(signal.SIGKILL)
        proc.communicate()
        counts["kills"] += 1
        where = f"{os.path.basename(folder)} run {run + 1}"
        after = read(shot)
        if after is not None and not (after.startswith(b"\x89PNG") and after.endswith(b"IEND\xaeB`\x82")):
            counts["failures"].append(f"{where}: the screenshot is not a whole PNG ({len(after)} bytes)")
        if after is not None and after != before:
            counts["shots"] += 1
            for name in os.listdir(shots):
                m = SHOT_TEMP.match(name)
                if m and m.group(1) != str(proc.pid):
                    counts["failures"].append(f"{where}: screenshot temporary {name} of an earlier run was left")
    counts["shot_temp_left"] = sum(1 for name in os.listdir(shots) if SHOT_TEMP.match(name))
    return counts


def best_of(raw):
    """The best score in the file's bytes, or raises ValueError when they are not a whole record."""
    m = SCORE_RE.match(raw)
    if not m:
        raise ValueError(f"not a whole record: {raw[:60]!r}")
    return int(m.group(1))


def store_text(prefs):
    """What the preference store writes for these values: compact, keys sorted."""
    def number(v):
        return json.dumps(v)
    ints = ",".join(f"{json.dumps(k)}:{number(v)}" for k, v in sorted(prefs["i"].items()))
    floats = ",".join(f"{json.dumps(k)}:{number(float(v))}" for k, v in sorted(prefs["f"].items()))
    return ('{"i":{' + ints + '},"f":{' + floats + '}}').encode()


def parse_prefs(raw):
    prefs = json.loads(raw)
    if not (isinstance(prefs, dict) and list(prefs) == ["i", "f"] and isinstance(prefs["i"], dict)
            and isinstance(prefs["f"], dict)):
        raise ValueError(f"not the store's format: {raw[:60]!r}")
    if any(not isinstance(v, int) for v in prefs["i"].values()):
        raise ValueError("an int entry is not an integer")
    return prefs


def lane(game, folder, kills, seed, script_path, mode):
    rng = random.Random(seed)
    counts = {"kills": 0, "score_old": 0, "score_new": 0, "score_absent": 0,
              "prefs_old": 0, "prefs_new": 0, "prefs_absent": 0, "failures": []}
    orbgame.fresh_folder(folder)
    for run in range(kills):
        score_path = os.path.join(folder, SCORE_FILE)
        prefs_path = os.path.join(folder, PREFS_FILE)
        score_before = read(score_path)
        prefs_before = read(prefs_path)
        best_before = best_of(score_before) if score_before is not None else None
        keys_before = set()
        if prefs_before is not None:
            p = parse_prefs(prefs_before)
            keys_before = {("i", k) for k in p["i"]} | {("f", k) for k in p["f"]}

        proc = subprocess.Popen(
            [game, "--headless", "--quiet", "--seed", str(rng.randrange(1, 1 << 30)), "--mode", mode,
             "--scene", "MainGame", "--autoplay", "--ads", "random", "--data-dir", folder, "--script", script_path],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        time.sleep(rng.uniform(0.05, 1.5))
        exited_early = proc.poll() is not None
        proc.send_signal(signal.SIGKILL)
        _, err = proc.communicate()
        counts["kills"] += 1
        where = f"{os.path.basename(folder)} run {run + 1}"
        for name in os.listdir(folder):
            if ".tmp." in name and name.split(".tmp.")[-1].split(".")[0] != str(proc.pid):
                counts["failures"].append(f"{where}: {name} of an earlier run was left")
        if exited_early:
            counts["failures"].append(f"{where}: the game ended before the kill ({proc.returncode}): "
                                      f"{err.decode(errors='replace')[-200:]}")

        score_after = read(score_path)
        if score_after is None:
            if score_before is not None:
                counts["failures"].append(f"{where}: the best-score file vanished")
            counts["score_absent"] += 1
        else:
            try:
                best = best_of(score_after)
                if score_after == score_before:
                    counts["score_old"] += 1
                elif best_before is None or best > best_before:
                    counts["score_new"] += 1
                else:
                    counts["failures"].append(f"{where}: best score went from {best_before} to {best}")
            except ValueError as e:
                counts["failures"].append(f"{where}: best-score file: {e}")

        prefs_after = read(prefs_path)
        if prefs_after is None:
            if prefs_before is not None:
                counts["failures"].append(f"{where}: the preference file vanished")
            counts["prefs_absent"] += 1
        else:
            try:
                p = parse_prefs(prefs_after)
                if store_text(p) != prefs_after:
                    raise ValueError(f"not what the store writes: {prefs_after[:80]!r}")
                keys = {("i", k) for k in p["i"]} | {("f", k) for k in p["f"]}
                if not keys_before <= keys:
                    raise ValueError(f"lost keys {sorted(keys_before - keys)}")
                counts["prefs_old" if prefs_after == prefs_before else "prefs_new"] += 1
            except (ValueError, json.JSONDecodeError, UnicodeDecodeError) as e:
                counts["failures"].append(f"{where}: preference file: {e}")
    counts["temp_left"] = sum(1 for name in os.listdir(folder) if ".tmp." in name)
    counts["final_best"] = best_of(read(os.path.join(folder, SCORE_FILE))) if read(os.path.join(folder, SCORE_FILE)) else None
    return counts


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    orbgame.add_game_options(ap)
    ap.add_argument("--kills", type=int, default=200)
    ap.add_argument("--lanes", type=int, default=4)
    ap.add_argument("--work", default="/tmp/orb-kill-test")
    ap.add_argument("--seed", type=int, default=2024)
    ap.add_argument("--mode", default="2d")
    args = ap.parse_args()
    game = orbgame.game_path(args, "kill-test")
    orbgame.fresh_folder(args.work)
    script_path = os.path.join(args.work, "restart-loop.txt")
    with open(script_path, "w") as f:
        f.write(restart_script())
    per_lane = [args.kills // args.lanes + (1 if i < args.kills % args.lanes else 0) for i in range(args.lanes)]
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.lanes) as pool:
        futures = [pool.submit(lane, game, os.path.join(args.work, f"lane{i}"), n, args.seed + i, script_path,
                               args.mode) for i, n in enumerate(per_lane) if n > 0]
        shots_future = pool.submit(shot_lane, game, os.path.join(args.work, "shots"), max(1, args.kills // 10),
                                   args.seed + 100)
        results = [f.result() for f in futures]
        shots = shots_future.result()

    total = {k: sum(r[k] for r in results) for k in
             ("kills", "score_old", "score_new", "score_absent", "prefs_old", "prefs_new", "prefs_absent", "temp_left")}
    failures = [f for r in results + [shots] for f in r["failures"]]
    print(f"{'lane':<6} {'kills':>5} {'best old':>8} {'best new':>8} {'absent':>6} {'prefs old':>9} {'prefs new':>9} "
          f"{'absent':>6} {'tmp left':>8} {'final best':>10} {'failures':>8}")
    for i, r in enumerate(results):
        print(f"{i:<6} {r['kills']:>5} {r['score_old']:>8} {r['score_new']:>8} {r['score_absent']:>6} {r['prefs_old']:>9} "
              f"{r['prefs_new']:>9} {r['prefs_absent']:>6} {r['temp_left']:>8} {str(r['final_best']):>10} "
              f"{len(r['failures']):>8}")
    print(f"{'all':<6} {total['kills']:>5} {total['score_old']:>8} {total['score_new']:>8} {total['score_absent']:>6} "
          f"{total['prefs_old']:>9} {total['prefs_new']:>9} {total['prefs_absent']:>6} {total['temp_left']:>8} "
          f"{'':>10} {len(failures):>8}")
    print(f"screenshots: {shots['kills']} kills, {shots['shots']} runs saved one, "
          f"{shots['shot_temp_left']} temporaries left")
    for f in failures[:20]:
        print("  " + f)
    failed_runs = len({f.split(":")[0] for f in failures})
    text = (f"{total['kills']} kills; best old {total['score_old']} new {total['score_new']}; "
            f"prefs old {total['prefs_old']} new {total['prefs_new']}; tmp left {total['temp_left']}; "
            f"{shots['kills']} screenshot kills, shot tmp left {shots['shot_temp_left']}")
    total_runs = total["kills"] + shots["kills"]
    return orbgame.summary("kill-test", total_runs - failed_runs, failed_runs, text=text, **total,
                           shot_kills=shots["kills"], shot_runs_saved=shots["shots"],
                           shot_temp_left=shots["shot_temp_left"])


if __name__ == "__main__":
    sys.exit(main())
