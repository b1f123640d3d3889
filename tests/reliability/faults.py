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
two copies of the game on one data folder (the second one refuses to start, also once every
file in the folder was deleted); a best-score file and a preference file another user left
(mode 0600: logged once each, kept, the run in memory); saves that fail during the run (the best
shown never falls), a screenshot that cannot be written whole (exit 2, the old PNG kept), no
room even for the folder's test file (nothing left behind), XDG_DATA_HOME empty or relative
(ignored, one line), and output that cannot be written (exit 2, one line). Writes that cannot
grow past a few bytes come from a file-size limit, which fails them as a full disk does.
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
import resource
import shutil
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
        # Xvfb server numbers, one per window case; ORB_FAULTS_DISPLAY moves them off servers
        # that other runs on this machine use.
        self.displays = itertools.count(int(os.environ.get("ORB_FAULTS_DISPLAY", "71")))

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
    """Whether some process holds the game's lock on `folder`, a lock on the folder itself (the
    test takes it when free)."""
    try:
        fd = os.open(folder, os.O_RDONLY | os.O_DIRECTORY)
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
            if label == "headless":
                # Deleting every file in the folder (a lock file among them, were there one)
                # does not free it for a second copy.
                for name in os.listdir(folder):
                    try:
                        os.remove(os.path.join(folder, name))
                    except OSError:
                        pass
        if first.poll() is not None:
            p.append(f"the first copy ended ({first.returncode})")
    finally:
        first.send_signal(signal.SIGKILL)
        first.wait()
    status, states, err = r.run(["--headless", "--quiet", "--data-dir", folder], "frames 10\nstate\nquit\n")
    if status != 0 or not states:
        p.append(f"after the first copy was killed a new one did not start: {status} {err[-200:]}")
    return p, "second copy refused in " + ", ".join(f"{s:.2f} s" for s in seconds) + "; again with the files deleted"


def file_size_limit(limit):
    """A preexec function under which no file the game writes may grow past `limit` bytes: a
    write beyond fails as on a full disk (even for root, whom a full tmpfs would not stop from
    creating files), and the signal it raises is ignored as a full disk raises none."""
    def apply():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
    return apply


def as_other_user():
    """(wrapper, uid) to run the game as a user other than the owner of the files the test
    writes: root runs it as nobody; another user cannot, so None."""
    if os.geteuid() != 0:
        return None
    nobody = 65534
    return ["setpriv", f"--reuid={nobody}", f"--regid={nobody}", "--clear-groups", "--"], nobody


def unreadable_files(r):
    """A best-score file and a preference file left by a run under another user, mode 0600: each
    is logged once, naming it and the reason; the run plays on with both stores in memory and
    leaves both files as they were (the record 2804 and the counters are not replaced)."""
    base = r.folder("unreadable-files")
    data = os.path.join(base, "data")
    os.makedirs(data)
    score, prefs = b'{"BestScore":2804}', b'{"i":{"_PlayTimes":7,"_QuitTimes":2},"f":{}}'
    for name, content in ((SCORE_FILE, score), (PREFS_FILE, prefs)):
        with open(os.path.join(data, name), "wb") as f:
            f.write(content)
    other = as_other_user()
    if other:
        wrap, uid = other
        os.chmod(base, 0o755)
        os.chown(data, uid, uid)
        for name in (SCORE_FILE, PREFS_FILE):
            os.chmod(os.path.join(data, name), 0o600)  # still root's
    else:
        wrap = ()
        for name in (SCORE_FILE, PREFS_FILE):
            os.chmod(os.path.join(data, name), 0)
    status, states, err = r.run(["--headless", "--quiet", "--seed", "5", "--mode", "2d", "--autoplay", "--games", "2",
                                 "--data-dir", data], bot_script(), wrap=wrap)
    p = common_checks(status, states)
    lines = [line for line in logs(states) if line.startswith("storage: cannot read")]
    for name in (SCORE_FILE, PREFS_FILE):
        named = [line for line in lines if os.path.join(data, name) in line]
        if len(named) != 1 or "Permission denied" not in named[0]:
            p.append(f"not one log line naming {name} and the reason: {named}")
    dead = [s for s in states if s.get("gameState") == "DEAD"]
    if not dead:
        p.append("the game never reached its death")
    elif not (dead[-1].get("bestScoreFile") or "").startswith('{"BestScore":'):
        p.append(f"this run's record is not kept in memory: {dead[-1].get('bestScoreFile')!r}")
    if dead and not dead[-1].get("prefs", {}).get("_PlayTimes"):
        p.append("preferences of this run were not kept in memory")
    for name, content in ((SCORE_FILE, score), (PREFS_FILE, prefs)):
        if orbgame.read_bytes(os.path.join(data, name)) != content:
            p.append(f"{name} was written over")
    leftovers = [n for n in os.listdir(data) if ".tmp." in n]
    if leftovers:
        p.append(f"temporaries left: {leftovers}")
    return p, ("as nobody, files root's 0600" if other else "files mode 0") + f"; {len(lines)} log lines"


def saves_fail_during_the_run(r):
    """Every save fails (no file may grow past 16 bytes, so a record of 17 never lands) while the
    bot plays four games over an old best of 100: each failed save is logged, the file keeps
    100, and the best the end screens show never falls below what this run already showed."""
    data = r.folder("saves-fail")
    with open(os.path.join(data, SCORE_FILE), "w") as f:
        f.write('{"BestScore":100}')
    result = orbgame.run(r.game, ["--headless", "--quiet", "--seed", "2", "--mode", "2d", "--autoplay", "--games", "4",
                                  "--ads", "none", "--data-dir", data], bot_script(10), preexec_fn=file_size_limit(16))
    p = common_checks(result.status, result.states)
    shown = []  # the end screen's best at each death, each time it changes
    for s in result.states:
        text = s.get("ui", {}).get("text_BestScore", {}).get("text", "") if s.get("gameState") == "DEAD" else ""
        if text.isdigit() and (not shown or shown[-1] != int(text)):
            shown.append(int(text))
    scores = [g["score"] for g in result.games]
    if len(scores) != 4:
        p.append(f"{len(scores)} games, expected 4")
    if any(b < a for a, b in zip(shown, shown[1:])):
        p.append(f"the best fell during the run: {shown}")
    if shown and scores and shown[-1] != max([100] + scores):
        p.append(f"the best at the end is {shown[-1]}, not the run's best {max([100] + scores)}")
    failed = [line for line in logs(result.states) if line.startswith("storage: could not write") and SCORE_FILE in line]
    if len(failed) < 4:
        p.append(f"{len(failed)} failed best-score saves logged, expected one per death")
    if orbgame.read_bytes(os.path.join(data, SCORE_FILE)) != b'{"BestScore":100}':
        p.append("the old file changed")
    return p, f"scores {scores}, best shown {shown}"


def screenshot_disk_full(r):
    """A screenshot over a good PNG when the file cannot be written whole: the run fails at its
    line (exit 2), the old PNG is whole and no temporary is left beside it."""
    folder = r.folder("shot-disk-full")
    good = os.path.join(folder, "good.png")
    status, _, err = r.run(["--headless", "--quiet", "--data-dir", os.path.join(folder, "data")],
                           f"frames 30\nscreenshot {good}\n")
    before = orbgame.read_bytes(good)
    if status != 0 or not before or len(before) < 4096:
        return [f"the first screenshot was not saved: {status} {err[-200:]}"], ""
    result = orbgame.run(r.game, ["--headless", "--quiet", "--data-dir", os.path.join(folder, "data")],
                         f"frames 40\nscreenshot {good}\nstate\n", preexec_fn=file_size_limit(4096))
    p = []
    if result.status != 2:
        p.append(f"exit status {result.status}, expected 2")
    if not any(line.startswith("-:2: screenshot ") and "not saved" in line for line in result.stderr.splitlines()):
        p.append(f"no line naming the screenshot's line: {result.stderr[-200:]!r}")
    if result.states:
        p.append("the run went on after the failed screenshot")
    if orbgame.read_bytes(good) != before:
        p.append("the old PNG was replaced")
    if sorted(os.listdir(folder)) != ["data", "good.png"]:
        p.append(f"left beside it: {sorted(os.listdir(folder))}")
    return p, f"old PNG of {len(before)} bytes kept"


def no_room_for_the_folder_test(r):
    """No room for even the folder's two-byte test file: the run goes on in memory and leaves
    no empty test file behind, launch after launch."""
    data = r.folder("no-room")
    p = []
    for _ in range(2):
        result = orbgame.run(r.game, ["--headless", "--quiet", "--data-dir", data], "frames 10\nstate\n",
                             preexec_fn=file_size_limit(1))
        p += common_checks(result.status, result.states)
        if not has_line(result.states, "storage: data folder"):
            p.append("no log line about the data folder")
    if os.listdir(data):
        p.append(f"left in the folder: {os.listdir(data)}")
    return p, "two launches, folder left empty"


def xdg_data_home(r):
    """XDG_DATA_HOME empty or relative is ignored, with one log line: the data folder is
    $HOME/.local/share/orblify/Orblify3D, wherever the game is started."""
    p = []
    at_root = "/orblify"  # where an empty value would put the folder
    was_there = os.path.exists(at_root)
    for value in ("", "relative/data"):
        base = r.folder("xdg-" + ("empty" if not value else "relative"))
        home, cwd = os.path.join(base, "home"), os.path.join(base, "cwd")
        os.makedirs(home)
        os.makedirs(cwd)
        result = orbgame.run(os.path.abspath(r.game), ["--headless", "--quiet"], "frames 5\nstate\n",
                             env={"XDG_DATA_HOME": value, "HOME": home},
                             preexec_fn=lambda cwd=cwd: os.chdir(cwd))
        p += common_checks(result.status, result.states)
        lines = [line for line in logs(result.states) if "XDG_DATA_HOME" in line]
        if len(lines) != 1:
            p.append(f"XDG_DATA_HOME={value!r}: {len(lines)} log lines about it")
        folder = os.path.join(home, ".local", "share", "orblify", "Orblify3D")
        if not os.path.exists(os.path.join(folder, PREFS_FILE)):
            p.append(f"XDG_DATA_HOME={value!r}: no preference file in {folder}")
        if os.listdir(cwd):
            p.append(f"XDG_DATA_HOME={value!r}: files under the working folder: {os.listdir(cwd)}")
    if not was_there and os.path.exists(at_root):
        p.append(f"a data folder was made at {at_root}")
        shutil.rmtree(at_root, ignore_errors=True)  # this run made it
    return p, "empty and relative"


def unwritable_output(r):
    """Game lines or state lines that cannot be written (a full disk, a closed stdout) fail the
    run: exit 2 and one line on stderr, never 0 with nothing printed."""
    p = []
    for label, out, script in (("game lines > /dev/full", "/dev/full", None),
                               ("game lines, stdout closed", None, None),
                               ("state > /dev/full", "/dev/full", "frames 2\nstate\nframes 2\n"),
                               ("state, stdout closed", None, "frames 2\nstate\nframes 2\n")):
        folder = r.folder("output-" + str(len(p)) + "-" + ("full" if out else "closed") + ("-state" if script else ""))
        args = [r.game, "--headless", "--quiet", "--data-dir", folder, "--seed", "1", "--mode", "2d"]
        args += ["--script", "-"] if script else ["--scene", "MainGame", "--ads", "none", "--autoplay", "--games", "2"]
        stdout = open(out, "wb") if out else None
        try:
            proc = subprocess.run(args, input=(script or "").encode(), stdout=stdout if out else None,
                                  stderr=subprocess.PIPE, timeout=120, close_fds=True,
                                  preexec_fn=None if out else lambda: os.close(1))
        finally:
            if stdout:
                stdout.close()
        lines = [line for line in proc.stderr.decode(errors="replace").splitlines() if line.strip()]
        if proc.returncode != 2 or len(lines) != 1 or "stdout" not in lines[0]:
            p.append(f"{label}: exit {proc.returncode}, stderr {lines[:3]}")
    return p, "four ways, each exit 2 with one line"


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
    ("unreadable-files", unreadable_files),
    ("saves-fail-mid-run", saves_fail_during_the_run),
    ("screenshot-disk-full", screenshot_disk_full),
    ("no-room-for-test", no_room_for_the_folder_test),
    ("xdg-data-home", xdg_data_home),
    ("unwritable-output", unwritable_output),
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
