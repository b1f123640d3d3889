"""Runs the game the way the whole-process checks do and reads what it prints.

Every check under tests/ imports this module: it starts the game (headless or under a wrapper
such as xvfb-run or unshare), feeds it a script on stdin, and parses the `state` lines (one JSON
object each) and the bot's `game I score S merges M top_level L frames F` lines. A check ends
with summary(): the plain "NAME: N passed, N failed" line, then one JSON line that
scripts/check-all.sh reads.
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
GAME_LINE = re.compile(r"^game (\d+) score (\d+) merges (\d+) top_level (\d+) frames (\d+)")
SCORE_FILE = "JsonData.text"
PREFS_FILE = "prefs.json"


def add_game_options(parser):
    """The options that name the game: --game PATH, or --build DIR (its src/orblify)."""
    parser.add_argument("--game", help="the game binary (default: BUILD/src/orblify)")
    parser.add_argument("--build", default=os.path.join(ROOT, "build"), help="the build folder holding the game")


def game_path(args, check):
    """The game named by the options; exits with status 1 and one line when it is not built."""
    game = args.game or os.path.join(args.build, "src", "orblify")
    if not os.access(game, os.X_OK):
        sys.exit(f"{check}: no game at {game}; build it first")
    return game


def parse_states(text):
    """The `state` objects in the game's stdout, in order. Lines are split on newlines only: a
    state line may hold other Unicode line separators; a line that is not whole JSON is skipped."""
    states = []
    for line in text.split("\n"):
        if line.startswith("{"):
            try:
                states.append(json.loads(line))
            except json.JSONDecodeError:
                pass
    return states


def parse_game_line(line):
    """A bot line as {"game", "score", "merges", "top_level", "frames"}, or None."""
    m = GAME_LINE.match(line)
    if not m:
        return None
    return dict(zip(("game", "score", "merges", "top_level", "frames"), (int(v) for v in m.groups())))


class Run:
    """What one run of the game printed and how it ended."""

    def __init__(self, status, stdout, stderr):
        self.status = status  # the exit status, or "timeout"
        self.stdout = stdout
        self.stderr = stderr
        self.states = parse_states(stdout)
        self.games = [g for g in map(parse_game_line, stdout.split("\n")) if g]


def run(game, args=(), script=None, env=None, wrap=(), timeout=180, preexec_fn=None):
    """Runs the game once with `args`, behind the `wrap` command, and waits for it. `script`, when
    given, is fed on stdin (--script -). `env` adds to the environment; a value of None removes
    the variable. A run still going after `timeout` seconds is killed and reads as "timeout"."""
    full_env = dict(os.environ)
    for key, value in (env or {}).items():
        if value is None:
            full_env.pop(key, None)
        else:
            full_env[key] = value
    cmd = list(wrap) + [game] + list(args) + (["--script", "-"] if script is not None else [])
    try:
        proc = subprocess.run(cmd, input=(script or "").encode(), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              env=full_env, timeout=timeout, preexec_fn=preexec_fn)
    except subprocess.TimeoutExpired:
        return Run("timeout", "", "")
    return Run(proc.returncode, proc.stdout.decode("utf-8", "replace"), proc.stderr.decode("utf-8", "replace"))


def fresh_folder(path):
    """`path` as a new empty folder (whatever was there is removed)."""
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def read_bytes(path):
    """The file's bytes, or None when it cannot be read."""
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None


def summary(check, passed, failed, skipped=0, text="", **figures):
    """Ends a check: the plain closing line, then one JSON object on one line: the check's name,
    its counts, `text` (the figures in a few words, for check-all's table) and `figures`."""
    plain = f"{check}: {passed} passed, {failed} failed" + (f", {skipped} skipped" if skipped else "")
    print(plain)
    print(json.dumps({"check": check, "passed": passed, "failed": failed, "skipped": skipped,
                      "text": text or plain.split(": ", 1)[1], "figures": figures}, sort_keys=True), flush=True)
    return 1 if failed else 0


def read_summary(path):
    """The summary object a check's report ends with, or None."""
    for line in reversed((read_bytes(path) or b"").decode("utf-8", "replace").split("\n")):
        if line.startswith("{"):
            try:
                found = json.loads(line)
            except json.JSONDecodeError:
                return None
            return found if isinstance(found, dict) and "check" in found else None
    return None


def main():
    """`orbgame.py summary REPORT`: prints the report's summary text (check-all's table column),
    or nothing when it has none; exits 1 then."""
    ap = argparse.ArgumentParser()
    ap.add_argument("command", choices=["summary"])
    ap.add_argument("report")
    args = ap.parse_args()
    found = read_summary(args.report)
    if found is None:
        return 1
    print(found["text"])
    return 0


if __name__ == "__main__":
    sys.exit(main())
