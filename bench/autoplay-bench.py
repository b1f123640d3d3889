#!/usr/bin/env python3
"""Headless autoplay per mode, 2D then 3D: GAMES seeded games by the bot in one process per mode
with the ad network answering no load (--ads none, so no game waits behind an ad). Prints per
mode the game seconds per wall second and the bot's mean, lowest and highest score.
Budget: 3D at least 500 game seconds per wall second (2D is printed beside it for the machine);
a run that misses it prints a "misses its budget" line and exits 1.
  bench/autoplay-bench.py [BUILD_DIR] [GAMES (10)] [SEED (1)]
"""
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
import orbgame  # noqa: E402

BUDGET_3D_GAME_S_PER_WALL_S = 500


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(orbgame.ROOT, "build")
    games = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    seed = sys.argv[3] if len(sys.argv) > 3 else "1"
    game = os.path.join(build, "src", "orblify")
    if not os.access(game, os.X_OK):
        sys.exit(f"autoplay-bench: no game at {game}")
    status = 0
    print(f"{'mode':<4} {'games':>5} {'game_s':>9} {'wall_s':>7} {'game/wall':>10} {'mean':>6} {'min':>6} {'max':>6}")
    with tempfile.TemporaryDirectory() as work:
        for mode in ("2d", "3d"):
            start = time.perf_counter()
            run = orbgame.run(game, ["--headless", "--quiet", "--seed", seed, "--mode", mode, "--scene", "MainGame",
                                     "--autoplay", "--games", str(games), "--ads", "none",
                                     "--data-dir", os.path.join(work, mode)], timeout=600)
            wall = time.perf_counter() - start
            if run.status != 0 or not run.games:
                print(f"autoplay-bench: {mode} run ended with status {run.status} after {len(run.games)} games")
                status = 1
                continue
            scores = [g["score"] for g in run.games]
            game_s = sum(g["frames"] for g in run.games) / 60
            rate = game_s / wall
            print(f"{mode:<4} {len(run.games):>5} {game_s:>9.1f} {wall:>7.2f} {rate:>10.0f} "
                  f"{sum(scores) / len(scores):>6.0f} {min(scores):>6} {max(scores):>6}")
            if mode == "3d" and rate < BUDGET_3D_GAME_S_PER_WALL_S:
                print(f"autoplay-bench: 3d misses its budget: {rate:.0f} game s per wall s "
                      f"< {BUDGET_3D_GAME_S_PER_WALL_S}")
                status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
