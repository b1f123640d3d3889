#!/usr/bin/env python3
"""The play field from outside, through the headless script runner, in both modes.

Usage: play_field.py GAME_BINARY WORK_DIR. Each case starts the play scene at a window size,
aims and drops through the same pointer path a finger takes, with the frame check on, and reads
the `state` lines. Ends with the summary of tests/support/orbgame.py; exit status 0 when every
case passed.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import orbgame  # noqa: E402

GAME, WORK = sys.argv[1], sys.argv[2]
# The inner faces of the walls: the box is 5.625 world units wide on every screen.
WALL = 2.8125


class Failure(Exception):
    pass


def run(name, size, mode, script):
    d = orbgame.fresh_folder(os.path.join(WORK, f"{name}-{size}-{mode}"))
    args = ["--headless", "--quiet", "--seed", "5", "--scene", "MainGame", "--ads", "none", "--check",
            "--size", size, "--mode", mode, "--data-dir", d]
    p = orbgame.run(GAME, args, script, timeout=300)
    if p.status != 0:
        raise Failure(f"exit {p.status} from {' '.join(args)}\n{p.stderr[-600:]}")
    return p.states


def expect_inside_and_resting(state, what):
    dropped = [i for i in state["items"] if not i["waiting"]]
    if not dropped:
        raise Failure(f"{what}: nothing was dropped")
    for item in dropped:
        if abs(item["x"]) >= WALL:
            raise Failure(f"{what}: an item landed outside the walls at x {item['x']:.3f}")
        if item["state"] != "StayBox" or item["y"] > 0:
            raise Failure(f"{what}: an item did not come to rest on the floor: {item}")


def drag(points, frames_between=1):
    """Press at the first point, move through the others (one frame each), release at the last."""
    lines = [f"down {points[0][0]} {points[0][1]}", "frames 1"]
    for x, y in points[1:]:
        lines += [f"move {x} {y}", f"frames {frames_between}"]
    lines += [f"up {points[-1][0]} {points[-1][1]}", "wait 2.5"]
    return "\n".join(lines) + "\n"


def flick_at_540x960(mode):
    # A quick swipe: three pointer steps of 15, 215 and 110 px, released at once.
    script = "wait 1.5\n" + drag([(20, 300), (35, 300), (250, 300), (360, 300)]) + "state\n"
    expect_inside_and_resting(run("flick", "540x960", mode, script)[-1], "flick")


def drops_at_both_edges_of_a_wide_window(size):
    def case(mode):
        w, h = (int(v) for v in size.split("x"))
        y = int(h * 0.7)
        script = "wait 1.5\n"
        # Slowly to the window's right edge, then a flick to its left edge.
        script += drag([(w // 2, y)] + [(x, y) for x in range(w // 2 + 12, w, 12)] + [(w - 1, y)])
        script += drag([(w // 2, y), (w // 2 - 12, y), (0, y)])
        script += "state\n"
        expect_inside_and_resting(run("edges", size, mode, script)[-1], f"edges at {size}")
    return case


CASES = [("flick_at_540x960", flick_at_540x960)] + [
    (f"drops_at_both_edges_{size}", drops_at_both_edges_of_a_wide_window(size)) for size in ("1100x500", "2400x500")]


def main():
    passed = failed = 0
    for name, case in CASES:
        for mode in ("2d", "3d"):
            try:
                case(mode)
                passed += 1
                print(f"ok   {name} {mode}")
            except Failure as e:
                failed += 1
                print(f"FAIL {name} {mode}: {e}")
    return orbgame.summary("play-field", passed, failed)


if __name__ == "__main__":
    sys.exit(main())
