#!/usr/bin/env python3
"""Whole-game scenarios through the headless script runner, across launches on one data folder.

Usage: scenarios.py GAME_BINARY WORK_DIR [NAME...]. Each scenario starts the game as a player
would (through the first scene and the start menu), drives it with a script and reads the
`state` lines it prints. Ends with the summary of tests/support/orbgame.py; exit status 0 when
every scenario passed.
"""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import orbgame  # noqa: E402

GAME, WORK = sys.argv[1], sys.argv[2]
ONLY = set(sys.argv[3:])

# The start button works 0.8 s after the menu starts; the curtain needs about a second to open.
MENU_READY = "wait 1.5\n"
SCENE_CHANGE = "wait 2\n"


class Failure(Exception):
    pass


def run(data, script, *extra, expect_status=0):
    """Runs one launch (without a script when it is None); returns the parsed state lines."""
    args = ["--headless", "--quiet", "--seed", "3", "--data-dir", data, *extra]
    p = orbgame.run(GAME, args, script, timeout=300)
    if p.status != expect_status:
        raise Failure(f"exit {p.status} (want {expect_status}) from {' '.join(args)}\n{p.stderr[-2000:]}")
    return p.states


def check(cond, what, state=None):
    if not cond:
        detail = ""
        if state is not None:
            detail = "\n  scene=%s prefs=%s" % (state.get("scene"), state.get("prefs"))
        raise Failure(what + detail)


def ui(state, name, field="active"):
    return state["ui"].get(name, {}).get(field)


def fresh(name):
    return orbgame.fresh_folder(os.path.join(WORK, name))


# Every second play brings a full-screen ad, which a player closes ("ad close" fails the run
# when none shows).
START_GAME = "press button_Start\n" + SCENE_CHANGE + MENU_READY
START_GAME_WITH_AD = "press button_Start\n" + SCENE_CHANGE + "ad close\n" + MENU_READY
# A game started from the menu and left through the pause menu's home button; the second one
# is an even play, with its ad.
LEAVE_GAME = "press button_Setting\nframes 5\npress button_SettingMenu_Home\n" + SCENE_CHANGE
ONE_GAME = MENU_READY + START_GAME + LEAVE_GAME
SECOND_GAME = MENU_READY + START_GAME_WITH_AD + LEAVE_GAME


def rate_prompt_after_second_game():
    d = fresh("rate")
    s = run(d, ONE_GAME + "state\n")[-1]
    check(s["scene"] == "StartMenu" and s["prefs"].get("_PlayTimes") == 1, "one game counted", s)
    check(ui(s, "Rate_Menu") is False, "no rate prompt after the first game", s)
    s = run(d, SECOND_GAME + "state\npress button_No\nframes 2\nstate\n")
    check(ui(s[0], "Rate_Menu") is True, "the rate prompt shows after the second game", s[0])
    check(s[0]["prefs"].get("_PlayTimes") == 0, "the play counter is back to 0", s[0])
    check(ui(s[1], "Rate_Menu") is False, "not now hides the prompt", s[1])
    s = run(d, MENU_READY + "state\n")[-1]
    check(ui(s, "Rate_Menu") is False, "no prompt at the next launch", s)


def quit_prompt_on_fourth_quit():
    d = fresh("quit")
    for n in range(3):  # counters 0, 1, 2: quit at once, so the script never reaches its state line
        states = run(d, MENU_READY + "press button_Quit\nframes 5\nstate\n")
        check(not states, f"quit {n + 1} quits at once")
    s = run(d, MENU_READY + "press button_Quit\nframes 5\nstate\npress button_No_Quit\nframes 5\nstate\n")
    check(len(s) == 1, "just quit ends the app")
    check(ui(s[0], "Rate_Menu_Quit") is True, "the fourth quit shows the quit prompt", s[0])
    check(s[0]["prefs"].get("_QuitTimes") == 0, "the quit counter is back to 0", s[0])


def best_score_kept_and_shown():
    d = fresh("best")
    run(d, None, "--autoplay", "--games", "1")
    with open(os.path.join(d, "JsonData.text")) as f:
        text = f.read()
    best = json.loads(text)["BestScore"]
    check(text == '{"BestScore":%d}' % best and best > 0, "the file holds exactly the best score: " + text)
    s = run(d, MENU_READY + "state\n")[-1]
    check(ui(s, "text_BestScore", "text") == "BestScore:  %d" % best, "the menu shows the stored best", s)


def interstitial_every_second_play():
    d = fresh("inter")
    s = run(d, MENU_READY + "press button_Start\n" + SCENE_CHANGE + "state\n" +
            "press button_Setting\nframes 5\npress button_SettingMenu_Restart\n" + SCENE_CHANGE + "state\n")
    full_screen = [[a["kind"] for a in st["ads"] if a["kind"] != "banner"] for st in s]
    check(s[0]["prefs"].get("_PlayTimesWatchAds") == 1 and not full_screen[0], "first play: counter 1, no ad", s[0])
    check(s[1]["prefs"].get("_PlayTimesWatchAds") == 0, "second play (a restart): counter reset", s[1])
    check(full_screen[1] == ["interstitial"], "second play shows an interstitial", s[1])
    check(s[1]["prefs"].get("M_WATCH_ADS_TIME") == 1, "the show counts against the daily limit", s[1])


def day_change_rule():
    d = fresh("day")
    # 11 January 2024 and 1 November 2024 both give the day number 2024111.
    two_plays = START_GAME + "press button_Setting\nframes 5\n" + \
        "press button_SettingMenu_Restart\n" + SCENE_CHANGE
    s = run(d, "date 2024-01-11\n" + MENU_READY + two_plays + "state\n")[-1]
    check(s["prefs"].get("NOW_TIME") == 2024111 and s["prefs"].get("M_WATCH_ADS_TIME") == 1, "day 2024111 stored", s)
    s = run(d, "date 2024-11-01\n" + MENU_READY + "state\n")[-1]
    check(s["prefs"].get("M_WATCH_ADS_TIME") == 1, "1 November 2024 is the same day number: nothing reset", s)
    s = run(d, "date 2024-11-02\n" + MENU_READY + "state\n")[-1]
    check(s["prefs"].get("NOW_TIME") == 2024112 and s["prefs"].get("M_WATCH_ADS_TIME") == 0, "a new day resets", s)
    s = run(d, "date 2024-03-05\n" + MENU_READY + "state\n")[-1]
    check(s["prefs"].get("NOW_TIME") == 202435, "no leading zeros: 5 March 2024 is 202435", s)


def revive_after_death_keeps_playing():
    d = fresh("revive")
    # Play until the revive offer, watch the rewarded ad to its end, and check the game goes on.
    states = run(d, None, "--autoplay", "--games", "1")
    check(states == [], "autoplay prints no state lines")
    with open(os.path.join(d, "orblify.log")) as f:
        log = f.read()
    check("HandleRewardedAdOpening event received" in log and "HandleRewardedAdClosed event received" in log,
          "the bot revived through a rewarded ad")


SCENARIOS = [rate_prompt_after_second_game, quit_prompt_on_fourth_quit, best_score_kept_and_shown,
             interstitial_every_second_play, day_change_rule, revive_after_death_keeps_playing]

passed = failed = 0
for scenario in SCENARIOS:
    if ONLY and scenario.__name__ not in ONLY:
        continue
    try:
        scenario()
        passed += 1
        print("ok   " + scenario.__name__)
    except (Failure, json.JSONDecodeError, OSError, KeyError) as e:
        failed += 1
        print("FAIL " + scenario.__name__ + ": " + str(e))
sys.exit(orbgame.summary("scenarios", passed, failed))
