#!/usr/bin/env python3
"""Reads Google Benchmark JSON reports (--benchmark_out_format=json) and names every run whose
mean wall time per iteration, or whose counter, passes the budget its benchmark states (the
"budget_ms" and "budget:COUNTER" counters of bench/Budget.h). Prints one line per budgeted run; exits 1 when any misses its budget.
  scripts/bench-budgets.py REPORT.json...
"""
import json
import sys

TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def check(report_path):
    with open(report_path) as f:
        report = json.load(f)
    missed = 0
    for run in report.get("benchmarks", []):
        if run.get("run_type") == "aggregate":
            continue
        checks = []
        if "budget_ms" in run:
            checks.append(("ms per iteration", run["real_time"] * TO_MS[run.get("time_unit", "ns")], run["budget_ms"]))
        for key, most in run.items():
            if key.startswith("budget:"):
                checks.append((key[len("budget:"):], run[key[len("budget:"):]], most))
        for what, value, most in checks:
            verdict = "within" if value <= most else "MISSES"
            print(f"budget: {run['name']}: {what} {value:.4f}, {verdict} its budget of {most:g}")
            missed += value > most
    return missed


def main():
    missed = sum(check(path) for path in sys.argv[1:])
    if missed:
        print(f"bench-budgets: {missed} run(s) miss their budget")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
