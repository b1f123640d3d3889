#!/usr/bin/env python3
"""Runs the three libFuzzer targets side by side for SECONDS each and prints one line per target:
executions, coverage (edges), features, corpus size, peak memory and crashers; then the summary
(tests/support/orbgame.py). Exits 1 when any target fails or finds a crasher.
  tests/fuzz/run_fuzz.py BUILD_FUZZ_DIR [SECONDS] [OUT_DIR]
The seed corpora in tests/fuzz/corpus/<target>/ are read, never written; new inputs go to
OUT_DIR/corpus-<target>, crashers to OUT_DIR/crash-<target>/.
"""
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import orbgame  # noqa: E402

TARGETS = ["best_score", "prefs", "script"]


def stat(log, name):
    """The last value of libFuzzer's final `stat::NAME: V` line, or "?"."""
    found = re.findall(rf"^stat::{name}:\s*(\S+)", log, re.M)
    return found[-1] if found else "?"


def progress(log, field):
    """FIELD from the last progress line (`#N ... cov: C ft: F corp: K/...`), or "?"."""
    lines = [line for line in log.splitlines() if re.match(r"^#\d+", line) and "cov:" in line]
    found = re.search(rf"\b{field}: (\d+)", lines[-1]) if lines else None
    return found.group(1) if found else "?"


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = sys.argv[1]
    seconds = sys.argv[2] if len(sys.argv) > 2 else "60"
    out = sys.argv[3] if len(sys.argv) > 3 else "/tmp/orb-fuzz"
    os.makedirs(out, exist_ok=True)
    procs = {}
    for t in TARGETS:
        exe = os.path.join(build, "tests", "fuzz", f"fuzz_{t}")
        if not os.access(exe, os.X_OK):
            sys.exit(f"fuzz: missing {exe}")
        corpus, crashes = os.path.join(out, f"corpus-{t}"), os.path.join(out, f"crash-{t}")
        os.makedirs(corpus, exist_ok=True)
        orbgame.fresh_folder(crashes)
        log = open(os.path.join(out, f"{t}.log"), "wb")
        # -rss_limit_mb: ASan's quarantine alone holds a few hundred MB.
        procs[t] = (subprocess.Popen([exe, f"-max_total_time={seconds}", "-print_final_stats=1", "-rss_limit_mb=4096",
                                      "-timeout=10", f"-artifact_prefix={crashes}/", corpus,
                                      os.path.join(HERE, "corpus", t)], stdout=log, stderr=subprocess.STDOUT), log)

    print(f"{'target':<11} {'rc':>4} {'execs':>12} {'exec/s':>8} {'cov':>6} {'ft':>6} {'corpus':>8} {'rss_mb':>8} crashers")
    failed, parts, figures = 0, [], {}
    for t, (proc, log_file) in procs.items():
        rc = proc.wait()
        log_file.close()
        log = (orbgame.read_bytes(log_file.name) or b"").decode("utf-8", "replace")
        crashers = len(os.listdir(os.path.join(out, f"crash-{t}")))
        row = {"rc": rc, "execs": stat(log, "number_of_executed_units"), "rate": stat(log, "average_exec_per_sec"),
               "cov": progress(log, "cov"), "ft": progress(log, "ft"), "corpus": progress(log, "corp"),
               "rss": stat(log, "peak_rss_mb"), "crashers": crashers}
        print(f"{t:<11} {rc:>4} {row['execs']:>12} {row['rate']:>8} {row['cov']:>6} {row['ft']:>6} {row['corpus']:>8} "
              f"{row['rss']:>8} {crashers}")
        if rc != 0 or crashers:
            failed += 1
            for line in [line for line in log.splitlines() if re.search("ERROR|fuzz property|SUMMARY", line)][:5]:
                print(f"  {t}: {line}")
        parts.append(f"{t} {row['execs']} execs cov {row['cov']}")
        figures[t] = row
    return orbgame.summary("fuzz", len(TARGETS) - failed, failed, text="; ".join(parts), **figures)


if __name__ == "__main__":
    sys.exit(main())
