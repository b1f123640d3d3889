#!/usr/bin/env python3
"""Runs the game with one platform fault at a time and checks that it keeps running and does
what the failure rules give: a log line and a sane default, never a crash.

Faults: no audio device (window under Xvfb, and headless), no display, a data folder that cannot
be created (a path under a regular file), one on a read-only mount and one on a full disk (both
in a private mount namespace), a missing font (the font folder hidden by an empty mount in a
private namespace; headless and in a window), an ad network that fails every load ("fail" and
"none"), and a clock that jumps days forward and back (script `date` between plays, and a
relaunch on other days), checked against the day-change rule of the ads counters; a named pipe in
the data folder at each name the game opens there (which a plain open would wait on for ever);
and two copies of the game on one data folder (the second one refuses to start).
Cases that need a private mount namespace (read-only or full data folder, hidden font) run as
root and are listed as skipped otherwise. Prints one table line per case, then the summary
(tests/support/orbgame.py), and exits 1 when any case fails.
  tests/reliability/faults.py [--build DIR | --game PATH] [--jobs N] [--only CASE,...] [--work DIR]
"""
import argparse
import concurrent.futures
import fcntl
import itertools
import json
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import orbgame  # noqa: E402
from orbgame import PREFS_FILE, SCORE_FILE  # noqa: E402

FONT_DIR = "/usr/share/fonts/truetype/dejavu"
CAN_UNSHARE = False


class Runner:
    def __init__(self, game, work):
        self.game = game
        self.work = work
        self.displays = itertools.count(71)  # Xvfb server numbers, one per window case

    def folder(self, name):
        return orbgame.fresh_folder(os.path.join(self.work, name))

    def next_display(self):
        return next(self.displays)

    def run(self, args, script=None, env=None, wrap=(), timeout=180):
        """Runs the game; returns (status, state lines, stderr text)."""
        result = orbgame.run(self.game, args, script, env=env, wrap=wrap, timeout=timeout)
        return result.status, result.states, result.stderr


def xvfb(display):
    return ["xvfb-run", "-n", str(display), "-s", "-screen 0 640x1024x24 -nolisten tcp"]


def private_mounts(*commands):
    """Runs the game in a private mount namespace after `commands` (shell lines)."""
    if not CAN_UNSHARE:
        raise Skip("needs a private mount namespace (run as root)")
    setup = " && ".join(commands)
    return ["unshare", "-m", "--propagation", "private", "sh", "-c", setup + ' && exec "$@"', "sh"]


def can_unshare():
    """Whether this user may make a private mount namespace (root can)."""
    try:
        return subprocess.run(["unshare", "-m", "--propagation", "private", "sh", "-c",
                               f"mount -t tmpfs none {FONT_DIR}"], capture_output=True, timeout=20).returncode == 0
    except (OSError, subprocess.TimeoutExpired):
        return False


class Skip(Exception):
    """A case this machine cannot set up; listed, not failed."""


def logs(states):
    return [line for s in states for line in s.get("log", [])]


def has_line(states, prefix):
    return any(line.startswith(prefix) for line in logs(states))


def menu_to_game_script(shots=()):
    lines = ["date 2024-03-05", "frames 120", "state"]
    lines += [f"screenshot {shot}" for shot in shots[:1]]
    lines += ["press button_Start", "frames 240", "state"]
    lines += [f"screenshot {shot}" for shot in shots[1:]]
    lines += ["state", "quit"]
    return "\n".join(lines) + "\n"


def bot_script(every=20, frames=400000):
    """For a bot run (--autoplay --games N, which ends the run): the start menu on frame 10, then
    a state line every `every` frames, often enough to catch each death and its screens."""
    lines = ["date 2024-03-05", "frames 10", "state"]
    lines += [f"frames {every}", "state"] * (frames // every)
    return "\n".join(lines) + "\n"


def first_dead(states):
    return next((s for s in states if s.get("gameState") == "DEAD"), None)


def common_checks(status, states, want_status=0):
    p = []
    if status != want_status:
        p.append(f"exit status {status}, expected {want_status}")
    if want_status == 0 and not states:
        p.append("no state lines")
    return p


def reached_game(states):
    return any(s.get("scene") == "MainGame" for s in states)


# ---- cases: each returns (problems, note) ----

def audio_window(r):
    folder = r.folder("audio-window")
    status, states, err = r.run(["--data-dir", folder, "--seed", "3"], menu_to_game_script(),
                                env={"SDL_AUDIODRIVER": "bogus"}, wrap=xvfb(r.next_display()))
    p = common_checks(status, states)
    if not reached_game(states):
        p.append("the start button did not reach the play scene")
    if not has_line(states, "audio: no sound device"):
        p.append("no log line about the missing sound device")
    if not any(s.get("sounds") for s in states):
        p.append("no clip was played through the audio manager")
    return p, "window, SDL_AUDIODRIVER=bogus"


def audio_headless(r):
    folder = r.folder("audio-headless")
    status, states, err = r.run(["--headless", "--quiet", "--data-dir", folder, "--seed", "3"], menu_to_game_script(),
                                env={"SDL_AUDIODRIVER": "bogus"})
    p = common_checks(status, states)
    if not reached_game(states):
        p.append("the start button did not reach the play scene")
    if not any(s.get("sounds") for s in states):
        p.append("no clip was played through the audio manager")
    return p, "headless, SDL_AUDIODRIVER=bogus"


def no_display_case(name, env, strict=False, extra=()):
    def case(r):
        folder = r.folder(name)
        status, states, err = r.run(["--data-dir", folder] + list(extra), None, env=env, timeout=60)
        p = []
        if status != 2:
            p.append(f"exit status {status}, expected 2")
        lines = [line for line in err.splitlines() if line.strip()]
        own = [line for line in lines if line.startswith("orblify:")]
        if len(own) != 1 or "--headless" not in own[0]:
            p.append(f"the game's stderr is not one line naming --headless: {lines[:3]}")
        others = [line for line in lines if not line.startswith("orblify:")]
        if strict and others:
            p.append(f"stderr has more than the game's line: {others[:2]}")
        note = f"{len(lines)} stderr line(s)" + (f"; library: {others[0][:50]}" if others else "")
        return p, note
    return case


def unwritable_case(name, prepare, note, keeps_old):
    """`prepare(folder)` gives (data dir, wrapper). The game must run, log the folder, keep the
    record for the run in memory and (`keeps_old`) leave an old file untouched."""
    def case(r):
        base = r.folder(name)
        data_dir, wrap = prepare(base)
        status, states, err = r.run(["--headless", "--quiet", "--seed", "5", "--mode", "2d", "--autoplay",
                                     "--games", "1", "--data-dir", data_dir], bot_script(), wrap=wrap)
        p = common_checks(status, states)
        if not has_line(states, "storage: data folder"):
            p.append("no log line about the data folder")
        menu = states[0] if states else {}
        shown = menu.get("ui", {}).get("text_BestScore", {}).get("text")
        want_shown = "BestScore:  77" if keeps_old else "BestScore:  0"
        if shown != want_shown:
            p.append(f"start menu shows {shown!r}, expected {want_shown!r}")
        dead = first_dead(states)
        if not dead:
            p.append("the game never reached its death")
        else:
            best = max(dead["score"], 77 if keeps_old else 0)
            if dead.get("bestScoreFile") != '{"BestScore":%d}' % best:
                p.append(f"the record of this run reads {dead.get('bestScoreFile')!r}")
            if not dead.get("prefs", {}).get("_PlayTimes"):
                p.append("preferences of this run were not kept in memory")
        if keeps_old:
            try:
                with open(os.path.join(data_dir, SCORE_FILE)) as f:
                    on_disk = f.read()
            except OSError:
                on_disk = None
            if on_disk != '{"BestScore":77}':
                p.append(f"the file on the read-only folder changed to {on_disk!r}")
        return p, note
    return case


def under_regular_file(base):
    blocker = os.path.join(base, "not-a-folder")
    with open(blocker, "w") as f:
        f.write("x")
    return os.path.join(blocker, "data"), ()


def read_only_mount(base):
    data = os.path.join(base, "data")
    os.makedirs(data)
    with open(os.path.join(data, SCORE_FILE), "w") as f:
        f.write('{"BestScore":77}')
    return data, private_mounts(f"mount --bind {data} {data}", f"mount -o remount,bind,ro {data}")


def full_disk(base):
    data = os.path.join(base, "data")
    os.makedirs(data)
    # A 64 KiB file system, filled to the last block before the game starts.
    return data, private_mounts(f"mount -t tmpfs -o size=64k none {data}",
                                f"(dd if=/dev/zero of={data}/filler bs=4k 2>/dev/null || true)")


def font_case(name, window):
    def case(r):
        folder = r.folder(name)
        shots = [os.path.join(folder, "menu.png"), os.path.join(folder, "play.png")]
        args = ["--data-dir", folder, "--seed", "3"] + ([] if window else ["--headless", "--quiet"])
        wrap = private_mounts(f"mount -t tmpfs none {FONT_DIR}")
        if window:
            wrap = wrap + xvfb(r.next_display())
        status, states, err = r.run(args, menu_to_game_script(shots), wrap=wrap, env={"SDL_AUDIODRIVER": "dummy"})
        p = common_checks(status, states)
        if not reached_game(states):
            p.append("the start button did not reach the play scene")
        if not has_line(states, "ui: cannot open font"):
            p.append("no log line about the font")
        for shot in shots:
            if not os.path.exists(shot) or os.path.getsize(shot) < 100:
                p.append(f"no screenshot {os.path.basename(shot)}")
        return p, "font folder hidden by an empty mount"
    return case


def ads_failing(mode):
    def case(r):
        folder = r.folder(f"ads-{mode}")
        # The bot declines the revive offer at its first two deaths and asks for the ad at the
        # third; with nothing loaded it declines after a second and restarts.
        status, states, err = r.run(
            ["--headless", "--quiet", "--seed", "5", "--mode", "2d", "--autoplay", "--games", "3", "--ads", mode,
             "--data-dir", folder], bot_script(10))
        p = common_checks(status, states)
        last = states[-1] if states else {}
        prefs = last.get("prefs", {})
        # Reloads exhausted, then at most four fresh requests a day per kind.
        for key in ("INTER_REQUEST_TIME", "REWARD_REQUEST_TIME_NAME"):
            if prefs.get(key) != 4:
                p.append(f"{key} is {prefs.get(key)}, expected 4")
        if any(a.get("kind") != "banner" for s in states for a in s.get("ads", [])):
            p.append("a full-screen ad showed although no load succeeded")
        # Each death: a revive asked for raises M_WATCH_ADS_TIME by one and brings nothing back;
        # the next play starts from a score of 0.
        deaths = asked = 0
        i = 0
        while i < len(states):
            if states[i].get("gameState") != "DEAD":
                i += 1
                continue
            j = i
            while j < len(states) and states[j].get("gameState") == "DEAD":
                j += 1
            deaths += 1
            watch = [s.get("prefs", {}).get("M_WATCH_ADS_TIME", 0) for s in states[i:j]]
            rise = watch[-1] - watch[0]
            asked += rise
            if rise not in (0, 1):
                p.append(f"death {deaths}: M_WATCH_ADS_TIME rose by {rise}")
            if j < len(states) and states[j].get("scene") == "MainGame" and states[j].get("score", 0) >= states[i]["score"] > 0:
                p.append(f"death {deaths}: play went on with the score of the dead game (a revive without an ad)")
            i = j
        if deaths < 3:
            p.append(f"saw {deaths} deaths, expected 3")
        if asked < 1:
            p.append("no revive was asked for")
        return p, f"{deaths} deaths, {asked} revive asked for with nothing loaded"
    return case


def clock_jumps(r):
    folder = r.folder("clock-jumps")
    pause_restart = ["press button_Setting", "frames 20", "press button_SettingMenu_Restart", "frames 120"]

    def show_then(date, restarts):
        # An interstitial is asked for at every second play; closing it starts the next
        # request, which is where a day change is noticed.
        return pause_restart * restarts + ["state", f"date {date}", "ad close", "frames 200", "state"]

    script = ["date 2024-03-05", "frames 60", "state"]   # play 1
    script += show_then("2024-03-09", 1)  # play 2 shows; forward four days
    script += show_then("2024-02-20", 2)  # play 4 shows; back two weeks
    script += show_then("2024-01-11", 2)  # play 6; on to 11 January, day number 2024111
    script += show_then("2024-11-01", 2)  # play 8; 1 November gives 2024111 too: no change
    script += ["quit"]
    status, states, err = r.run(["--headless", "--quiet", "--scene", "MainGame", "--data-dir", folder],
                                "\n".join(script) + "\n")
    p = common_checks(status, states)
    want = [  # (NOW_TIME, M_WATCH_ADS_TIME) at each state line
        (202435, None),
        (202435, 1), (202439, 0),
        (202439, 1), (2024220, 0),
        (2024220, 1), (2024111, 0),
        (2024111, 1), (2024111, 1),
    ]
    got = [(s.get("prefs", {}).get("NOW_TIME"), s.get("prefs", {}).get("M_WATCH_ADS_TIME")) for s in states]
    if got != want:
        p.append(f"day counters {got}, expected {want}")

    # A relaunch on another day resets the counters at the manager's start, before the play
    # counts; one on the same day keeps them. Launch 1 is play 9 (no ad), launch 2 play 10 (an
    # interstitial asked for: +1 after the reset), launch 3 play 11.
    relaunch = []
    for date, want_now, want_watch in (("2024-11-01", 2024111, 1), ("2024-11-02", 2024112, 1),
                                       ("2023-12-31", 20231231, 0)):
        status2, states2, _ = r.run(["--headless", "--quiet", "--scene", "MainGame", "--data-dir", folder],
                                    f"date {date}\nframes 30\nstate\nquit\n")
        p += common_checks(status2, states2)
        prefs = states2[-1].get("prefs", {}) if states2 else {}
        relaunch.append((prefs.get("NOW_TIME"), prefs.get("M_WATCH_ADS_TIME", 0)))
        if (prefs.get("NOW_TIME"), prefs.get("M_WATCH_ADS_TIME", 0)) != (want_now, want_watch):
            p.append(f"relaunch on {date}: NOW_TIME {prefs.get('NOW_TIME')}, M_WATCH_ADS_TIME "
                     f"{prefs.get('M_WATCH_ADS_TIME')}, expected {want_now}, {want_watch}")
    return p, f"{len(states)} states, relaunches {relaunch}"


def pipe_case(name):
    """A named pipe at `name` in the data folder: the start menu comes up at once, nothing waits
    on the pipe, and the game's files still reach the disk (the pipe is replaced where the game
    writes a file of that name, and left alone otherwise)."""
    def case(r):
        folder = r.folder("pipe-" + name.strip("."))
        pipe = os.path.join(folder, name)
        os.mkfifo(pipe)
        status, states, err = r.run(["--headless", "--quiet", "--data-dir", folder],
                                    "date 2024-03-05\nframes 30\nstate\nquit\n", timeout=30)
        p = common_checks(status, states)
        menu = states[0] if states else {}
        if menu.get("scene") != "StartMenu":
            p.append(f"first state in scene {menu.get('scene')}")
        lines = logs(states)
        want = {
            "orblify.log": "log: cannot open",
            ".orblify-lock": "storage: cannot lock",
            "JsonData.text": "ERROE,Data has been dele",
        }.get(name)
        if want and not any(line.startswith(want) for line in lines):
            p.append(f"no log line starting {want!r}: {lines[:3]}")
        if not want and any(line.startswith(("log:", "storage:")) for line in lines):
            p.append(f"a platform line about a file the game never opens: {lines[:3]}")
        if has_line(states, "storage: data folder"):
            p.append("the folder fell back to memory")
        try:
            with open(os.path.join(folder, PREFS_FILE)) as f:
                stored = json.load(f)
            if stored.get("i", {}).get("_SoundTimes") != 1:
                p.append(f"preference file holds {stored}")
        except (OSError, ValueError) as e:
            p.append(f"no preference file on disk: {e}")
        if name != PREFS_FILE and not stat_is_fifo(pipe):
            p.append("the pipe was replaced")
        return p, f"pipe at {name}"
    return case


def stat_is_fifo(path):
    try:
        return (os.lstat(path).st_mode & 0o170000) == 0o010000
    except OSError:
        return False


def lock_is_held(folder):
    """Whether some process holds the game's lock on `folder` (the test takes it when free)."""
    try:
        fd = os.open(os.path.join(folder, ".orblify-lock"), os.O_RDWR)
    except OSError:
        return False
    try:
        fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
        return False
    except BlockingIOError:
        return True
    finally:
        os.close(fd)


def two_copies(r):
    """One copy plays on a data folder; a second one, headless and in a window, refuses that
    folder with one line naming --data-dir and exit status 2, leaving the first one's files as
    they are; once the first is killed, a copy starts on the folder again."""
    folder = r.folder("two-copies")
    first = subprocess.Popen([r.game, "--headless", "--quiet", "--seed", "3", "--mode", "2d", "--scene", "MainGame",
                              "--autoplay", "--ads", "none", "--data-dir", folder],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    p = []
    try:
        deadline = time.time() + 20
        while not lock_is_held(folder) and time.time() < deadline and first.poll() is None:
            time.sleep(0.05)
        if not lock_is_held(folder):
            return ["the first copy never took the lock"], ""
        seconds = []
        for label, args, wrap in (("headless", ["--headless", "--quiet"], ()),
                                  ("window", [], xvfb(r.next_display()))):
            started = time.time()
            status, states, err = r.run(args + ["--data-dir", folder], "frames 10\nstate\nquit\n", wrap=wrap,
                                        env={"SDL_AUDIODRIVER": "dummy"}, timeout=60)
            seconds.append(time.time() - started)
            lines = [line for line in err.splitlines() if line.strip()]
            if status != 2:
                p.append(f"second copy ({label}): exit status {status}, expected 2")
            if states:
                p.append(f"second copy ({label}) ran frames")
            if len(lines) != 1 or "already running" not in lines[0] or "--data-dir" not in lines[0]:
                p.append(f"second copy ({label}): stderr is not one line naming --data-dir: {lines[:3]}")
        if first.poll() is not None:
            p.append(f"the first copy ended ({first.returncode})")
    finally:
        first.send_signal(signal.SIGKILL)
        first.wait()
    status, states, err = r.run(["--headless", "--quiet", "--data-dir", folder], "frames 10\nstate\nquit\n")
    if status != 0 or not states:
        p.append(f"after the first copy was killed a new one did not start: {status} {err[-200:]}")
    return p, "second copy refused in " + ", ".join(f"{s:.2f} s" for s in seconds)


CASES = [
    ("no-audio-window", audio_window),
    ("no-audio-headless", audio_headless),
    ("no-display", no_display_case("no-display", {"DISPLAY": None, "WAYLAND_DISPLAY": None})),
    ("no-display-xdg", no_display_case("no-display-xdg", {"DISPLAY": None, "WAYLAND_DISPLAY": None,
                                                          "XDG_RUNTIME_DIR": "/tmp"}, strict=True)),
    ("bad-display", no_display_case("bad-display", {"DISPLAY": ":987", "WAYLAND_DISPLAY": None})),
    ("dummy-video-window", no_display_case("dummy-video", {"SDL_VIDEODRIVER": "dummy"})),
    ("data-under-file", unwritable_case("data-under-file", under_regular_file,
                                        "--data-dir under a regular file", keeps_old=False)),
    ("data-read-only", unwritable_case("data-read-only", read_only_mount,
                                       "read-only mount holding best 77", keeps_old=True)),
    ("data-disk-full", unwritable_case("data-disk-full", full_disk, "64 KiB tmpfs, full", keeps_old=False)),
    ("font-missing-headless", font_case("font-missing-headless", window=False)),
    ("font-missing-window", font_case("font-missing-window", window=True)),
    ("ads-fail", ads_failing("fail")),
    ("ads-none", ads_failing("none")),
    ("clock-jumps", clock_jumps),
    ("pipe-log", pipe_case("orblify.log")),
    ("pipe-write-test", pipe_case(".orblify-write-test")),
    ("pipe-lock", pipe_case(".orblify-lock")),
    ("pipe-prefs", pipe_case(PREFS_FILE)),
    ("pipe-best-score", pipe_case(SCORE_FILE)),
    ("two-copies", two_copies),
]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    orbgame.add_game_options(ap)
    ap.add_argument("--work", default="/tmp/orb-faults")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--only", default="", help="comma-separated case names")
    args = ap.parse_args()
    game = orbgame.game_path(args, "faults")
    orbgame.fresh_folder(args.work)
    global CAN_UNSHARE
    CAN_UNSHARE = can_unshare()
    runner = Runner(game, args.work)
    cases = [c for c in CASES if not args.only or c[0] in args.only.split(",")]

    def go(case):
        name, fn = case
        try:
            return fn(runner)
        except Skip as e:
            return None, f"skipped: {e}"
        except Exception as e:  # a harness error is a failed case, not a crash of the table
            return [f"harness error: {e!r}"], ""

    # Cases in a private mount namespace run last, one at a time: in some sandboxes a process
    # started elsewhere while such a namespace lives sees files as they were earlier (an older
    # build of the game, here), which would make the cases beside them test the wrong binary.
    mounting = {"data-read-only", "data-disk-full", "font-missing-headless", "font-missing-window"}
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        plain = dict(zip([c[0] for c in cases if c[0] not in mounting],
                         pool.map(go, [c for c in cases if c[0] not in mounting])))
    alone = {c[0]: go(c) for c in cases if c[0] in mounting}
    results = [plain[c[0]] if c[0] in plain else alone[c[0]] for c in cases]
    failed = skipped = 0
    print(f"{'case':<22} {'result':<6} note")
    for (name, _), (problems, note) in zip(cases, results):
        skipped += problems is None
        failed += bool(problems)
        result = "skip" if problems is None else "FAIL" if problems else "ok"
        print(f"{name:<22} {result:<6} {note}")
        for problem in problems or []:
            print(f"    {problem}")
    return orbgame.summary("faults", len(cases) - failed - skipped, failed, skipped,
                           cases={name: ("skip" if p is None else "FAIL" if p else "ok")
                                  for (name, _), (p, _) in zip(cases, results)})


if __name__ == "__main__":
    sys.exit(main())
