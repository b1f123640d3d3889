#!/usr/bin/env python3
"""Long play in the sanitizer build: each process plays its share of the games of one mode,
headless, with the ad network filling and failing at random (--ads random) and the per-frame
board check (--check). One process plays all of its games, so a leak accumulates where the
memory figures can see it.

Per process: the exit status (0; 3 is a check breach), sanitizer reports on stderr (none),
LeakSanitizer's report at exit (none), and the resident memory sampled every 0.2 s from
/proc/PID/status and attributed to the game being played (from the "game I ..." lines): the
peak of the last 30 games must be within 5% of the peak of the first 30. A process that prints
no game line for --stall seconds is stuck: it is killed and fails.
Prints one line per process, then the summary (tests/support/orbgame.py), and exits 1 on any
failure. `make check-all` (scripts/check-all.sh) builds the sanitizer game and runs this on it;
CI runs a short form on the Release build (scripts/ci-extra.sh).
  tests/reliability/soak.py [--build DIR | --game PATH] [--games N] [--procs 2d=3,3d=5] [--window N] ...
"""
import argparse
import concurrent.futures
import os
import re
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import orbgame  # noqa: E402

REPORT_RE = re.compile(r"ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: (Address|Undefined|Leak)")


def rss_kb(pid):
    """(VmRSS, VmHWM) in kB, or None once the process is gone."""
    try:
        with open(f"/proc/{pid}/status") as f:
            text = f.read()
    except OSError:
        return None
    values = {}
    for line in text.splitlines():
        if line.startswith(("VmRSS:", "VmHWM:")):
            key, value = line.split(":", 1)
            values[key] = int(value.split()[0])
    if "VmRSS" not in values:
        return None
    return values["VmRSS"], values.get("VmHWM", 0)


def play(game, mode, seed, games, folder, window, stall, env_extra, ads="random"):
    orbgame.fresh_folder(folder)
    env = dict(os.environ)
    env.update(env_extra)
    cmd = [game, "--headless", "--quiet", "--seed", str(seed), "--mode", mode, "--scene", "MainGame", "--autoplay",
           "--games", str(games), "--check", "--ads", ads, "--data-dir", folder]
    start = time.time()
    err_path = os.path.join(folder, "stderr.txt")
    with open(err_path, "wb") as err:
        proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=err, env=env, text=True)
    done = []          # game stats in order
    last_line = [time.time()]
    lock = threading.Lock()

    def read_games():
        for line in proc.stdout:
            game_line = orbgame.parse_game_line(line)
            if game_line:
                with lock:
                    done.append(game_line)
                    last_line[0] = time.time()

    reader = threading.Thread(target=read_games, daemon=True)
    reader.start()
    samples = []       # (game index being played, 1-based; rss kB)
    stuck = False
    peak_hwm = 0
    while proc.poll() is None:
        s = rss_kb(proc.pid)
        if s:
            with lock:
                playing = len(done) + 1
            samples.append((playing, s[0]))
            peak_hwm = max(peak_hwm, s[1])
        with lock:
            idle = time.time() - last_line[0]
        if idle > stall:
            stuck = True
            proc.kill()
            break
        time.sleep(0.2)
    proc.wait()
    reader.join(timeout=5)
    elapsed = time.time() - start
    with open(err_path, "r", errors="replace") as f:
        stderr = f.read()
    reports = REPORT_RE.findall(stderr)
    leak = "LeakSanitizer" in stderr
    breaches = sum(1 for line in stderr.splitlines() if line.startswith("check:"))

    def peak(lo, hi):
        values = [kb for g, kb in samples if lo <= g <= hi]
        return max(values) if values else None

    n = len(done)
    first = peak(1, min(window, games)) if window > 0 else None
    last = peak(max(1, games - window + 1), games) if window > 0 else None
    problems = []
    if stuck:
        problems.append(f"no game ended for {stall:.0f} s after game {n}: stuck")
    if proc.returncode != 0 and not stuck:
        problems.append(f"exit status {proc.returncode}")
    if n != games and not stuck:
        problems.append(f"played {n} of {games} games")
    if reports:
        first_report = next(line for line in stderr.splitlines() if REPORT_RE.search(line))
        problems.append(f"sanitizer: {first_report.strip()[:120]}")
    if leak:
        problems.append("LeakSanitizer reported a leak")
    if not stuck and n == games and window > 0:
        if first is None or last is None:
            problems.append("too few memory samples")
        elif last > first * 1.05:
            problems.append(f"peak memory of the last {window} games {last / 1024:.1f} MB is over 105% of "
                            f"the first {window} games' {first / 1024:.1f} MB")
    return {
        "mode": mode, "seed": seed, "games": n, "frames": sum(g["frames"] for g in done), "elapsed": elapsed,
        "status": "stuck" if stuck else proc.returncode, "reports": len(reports), "breaches": breaches,
        "first": first, "last": last, "hwm": peak_hwm, "problems": problems,
        "best": max((g["score"] for g in done), default=0), "stderr": err_path,
    }


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    orbgame.add_game_options(ap)
    ap.add_argument("--games", type=int, default=300, help="games per mode")
    ap.add_argument("--procs", default="3", help="processes per mode: N, or MODE=N,MODE=N (e.g. 2d=3,3d=5)")
    ap.add_argument("--modes", default="2d,3d")
    ap.add_argument("--window", type=int, default=30,
                    help="games in the first and last memory windows; 0 skips the memory check (short runs)")
    ap.add_argument("--stall", type=float, default=120, help="seconds without a finished game that count as stuck")
    ap.add_argument("--work", default="/tmp/orb-soak")
    ap.add_argument("--seed", type=int, default=100)
    ap.add_argument("--ads", default="random", help="the ad network's answers (fill, fail, none, random)")
    args = ap.parse_args()
    game = orbgame.game_path(args, "soak")
    orbgame.fresh_folder(args.work)
    # Leaks are reported at exit and fail the process; the quarantine is kept small so that
    # freed blocks held back by ASan do not pass for growth of the game's own memory.
    sanitizer_env = {
        "ASAN_OPTIONS": "detect_leaks=1:quarantine_size_mb=32:abort_on_error=0:exitcode=1",
        "UBSAN_OPTIONS": "print_stacktrace=1:halt_on_error=1",
        "LSAN_OPTIONS": "exitcode=23",
    }
    procs = {}
    for part in args.procs.split(","):
        mode, _, n = part.rpartition("=")
        procs[mode or "*"] = int(n)
    jobs = []
    for mode in args.modes.split(","):
        count = procs.get(mode, procs.get("*", 3))
        per = [args.games // count + (1 if i < args.games % count else 0) for i in range(count)]
        for i, n in enumerate(per):
            if n > 0:
                seed = args.seed + i + (1000 if mode == "3d" else 0)
                jobs.append((mode, seed, n, os.path.join(args.work, f"{mode}-{seed}")))
    with concurrent.futures.ThreadPoolExecutor(max_workers=len(jobs)) as pool:
        results = list(pool.map(
            lambda j: play(game, j[0], j[1], j[2], j[3], args.window, args.stall, sanitizer_env, args.ads), jobs))

    def mb(kb):
        return f"{kb / 1024:.1f}" if kb else "-"

    print(f"{'mode':<4} {'seed':>5} {'games':>5} {'frames':>9} {'time s':>7} {'exit':>5} {'san':>4} {'breach':>6} "
          f"{'first30 MB':>10} {'last30 MB':>9} {'ratio':>6} {'HWM MB':>7} {'best':>6} result")
    failed = 0
    for r in results:
        ratio = f"{r['last'] / r['first']:.3f}" if r["first"] and r["last"] else "-"
        failed += bool(r["problems"])
        print(f"{r['mode']:<4} {r['seed']:>5} {r['games']:>5} {r['frames']:>9} {r['elapsed']:>7.0f} {str(r['status']):>5} "
              f"{r['reports']:>4} {r['breaches']:>6} {mb(r['first']):>10} {mb(r['last']):>9} {ratio:>6} {mb(r['hwm']):>7} "
              f"{r['best']:>6} {'ok' if not r['problems'] else 'FAIL'}")
        for p in r["problems"]:
            print(f"    {p}  ({r['stderr']})")
    parts, memory = [], []
    for mode in args.modes.split(","):
        mine = [r for r in results if r["mode"] == mode]
        parts.append(f"{mode}: {sum(r['games'] for r in mine)} games, {sum(r['frames'] for r in mine)} frames")
        measured = [r for r in mine if r["first"] and r["last"]]
        if measured:  # the process whose memory grew the most
            worst = max(measured, key=lambda r: r["last"] / r["first"])
            memory.append(f"{mode} first{args.window} {mb(worst['first'])} MB last{args.window} {mb(worst['last'])} MB "
                          f"(x{worst['last'] / worst['first']:.3f})")
    text = "; ".join(parts + memory)
    return orbgame.summary("soak", len(results) - failed, failed, text=text,
                           processes=[{k: r[k] for k in ("mode", "seed", "games", "frames", "status", "first", "last")}
                                      for r in results])


if __name__ == "__main__":
    sys.exit(main())
