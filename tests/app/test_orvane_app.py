#!/usr/bin/python3
"""The real program under an X server with openbox, driven only through xdotool (mouse and keys as a user
gives them). The program reports its components to a probe file ($ORVANE_TEST_PROBE, read-only), so the
tests know where to click and what shows. Screenshots are kept beside the tests' build folder.

usage: test_orvane_app.py <orvane binary> [unittest arguments]   (inside xvfb-run)
"""

import json
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time
import unittest

BINARY = os.path.abspath(sys.argv.pop(1))
SHOTS = os.path.join(os.path.dirname(BINARY), "screenshots")
WINDOW_TITLE = "Orvane Internet Radio Player"


def eventually(condition, timeout=20.0, step=0.1):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(step)
    return condition()


def xdotool(*args):
    """xdotool's output; empty when it did not finish in 30 s (a --sync on a window that went away waits
    forever)."""
    try:
        return subprocess.run(["xdotool", *[str(a) for a in args]], capture_output=True, text=True,
                              timeout=30).stdout.strip()
    except subprocess.TimeoutExpired:
        return ""


def children_of(pid):
    """The process ids whose parent is pid."""
    found = []
    for entry in os.listdir("/proc"):
        try:
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            if int(fields[1]) == pid:
                found.append(int(entry))
        except (OSError, ValueError, IndexError):
            pass
    return found


def screenshot(name):
    os.makedirs(SHOTS, exist_ok=True)
    path = os.path.join(SHOTS, "app-" + name + ".png")
    size = subprocess.run(["xdpyinfo"], capture_output=True, text=True).stdout
    geometry = "1280x1024"
    for line in size.splitlines():
        if "dimensions:" in line:
            geometry = line.split()[1]
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "x11grab", "-video_size", geometry, "-i",
                    os.environ["DISPLAY"], "-frames:v", "1", path], check=False)
    return path


class Orvane:
    """One run of the program with its own home, data and runtime folders under the test's folder."""

    def __init__(self, root, name="app", demo=True, data_dir=None, runtime=None, without=()):
        self.root = root
        self.probe = os.path.join(root, name + "-probe.json")
        self.demo_folder = os.path.join(root, "demo")
        env = {k: v for k, v in os.environ.items() if k not in without}
        env.update({
            "HOME": os.path.join(root, "home"),
            "XDG_DATA_HOME": os.path.join(root, "home", "share"),
            "XDG_CONFIG_HOME": os.path.join(root, "home", "config"),
            "XDG_MUSIC_DIR": os.path.join(root, "home", "music"),
            "XDG_RUNTIME_DIR": runtime or os.path.join(root, "runtime"),
            "ORVANE_TEST_PROBE": self.probe,
        })
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        if data_dir:
            env["ORVANE_DATA_DIR"] = data_dir
        self.data_folder = (os.path.join(self.demo_folder, "data") if demo else
                            data_dir or os.path.join(env["XDG_DATA_HOME"], "Orvane"))
        self.first_start = not os.path.exists(os.path.join(self.data_folder, "Orvane.db"))
        args = [BINARY] + (["--demo-folder", self.demo_folder] if demo else [])
        self.out = open(os.path.join(root, name + "-out.txt"), "w")
        self.err_path = os.path.join(root, name + "-err.txt")
        self.err = open(self.err_path, "w")
        self.started = time.monotonic()
        self.process = subprocess.Popen(args, env=env, stdout=self.out, stderr=self.err)

    def components(self):
        try:
            with open(self.probe) as f:
                return json.load(f)["components"]
        except (OSError, ValueError):
            return []

    def find(self, **match):
        for c in self.components():
            if all(c.get(k) == v for k, v in match.items()):
                return c
        return None

    def wait_for(self, timeout=30.0, **match):
        return eventually(lambda: self.find(**match), timeout)

    def stable(self, timeout=10.0, **match):
        """The component once its bounds stay the same for a moment (a box may still be opening)."""
        last = [None]

        def settled():
            now = self.find(**match)
            same = now is not None and last[0] is not None and all(now[k] == last[0][k] for k in "xywh")
            last[0] = now
            return now if same else None

        return eventually(settled, timeout, step=0.3)

    def resize(self, width, height):
        """Asks the window manager for that size until the program reports a new one."""
        start = self.find(**{"class": "oc::MainAppWindow"})
        for attempt in range(8):
            window = self.window()
            xdotool("windowactivate", "--sync", window)
            xdotool("windowsize", window, width, height)
            changed = eventually(lambda: (lambda w: w if w and (w["w"], w["h"]) != (start["w"], start["h"]) else None)(
                self.find(**{"class": "oc::MainAppWindow"})), 3)
            if changed:
                time.sleep(0.3)
                return self.find(**{"class": "oc::MainAppWindow"})
        return None

    def window(self):
        ids = xdotool("search", "--pid", self.process.pid, "--name", WINDOW_TITLE).split()
        return ids[0] if ids else None

    def click(self, component, dx=None, dy=None):
        x = component["x"] + (dx if dx is not None else component["w"] // 2)
        y = component["y"] + (dy if dy is not None else component["h"] // 2)
        xdotool("mousemove", "--sync", x, y)
        time.sleep(0.3)
        xdotool("click", 1)

    def key(self, keys):
        window = self.window()
        if window:
            xdotool("windowactivate", "--sync", window)
        xdotool("key", "--clearmodifiers", keys)

    def dismiss_quick_start(self):
        """A first start welcomes with the quick start: "No thanks" closes it, as a user would."""
        panel = self.stable(timeout=30, **{"class": "oc::QuickStartPanel"})
        if not panel:
            return False
        # Clicked once the list has come, as a user reads it first (a window still busy may drop the click).
        eventually(lambda: any(c["class"] == "oc::NavigationListEntry" and
                               panel["x"] <= c["x"] < panel["x"] + panel["w"] for c in self.components()), 20)
        for attempt in range(5):
            panel = self.find(**{"class": "oc::QuickStartPanel"})
            if panel is None:
                return True
            inside = lambda c: (panel["x"] <= c["x"] < panel["x"] + panel["w"] and
                                panel["y"] <= c["y"] < panel["y"] + panel["h"])
            button = next((c for c in self.components() if c["name"] == "Cancel Button" and inside(c)), None)
            if button:
                self.click(button)
            if eventually(lambda: self.find(**{"class": "oc::QuickStartPanel"}) is None, 8):
                # Back to the window, as a user's next click would (its title bar: no control there).
                window = self.find(**{"class": "oc::MainAppWindow"})
                if window:
                    xdotool("mousemove", "--sync", window["x"] + window["w"] // 3, window["y"] - 8)
                    xdotool("click", 1)
                    time.sleep(0.3)
                return True
        screenshot("quick-start-not-dismissed")
        return False

    def click_until(self, condition, timeout=5.0, **match):
        """Clicks the component until the condition holds: a box whose window is still being mapped
        drops a click, and a user clicks again."""
        for attempt in range(3):
            target = self.stable(**match)
            if target is None:
                break
            self.click(target)
            if eventually(condition, timeout):
                return True
        return bool(condition())

    def quit_with_keys(self, timeout=10.0):
        """Ctrl+Q, pressed again as a user would when a loaded machine lost the first; the exit code."""
        for attempt in range(3):
            self.key("ctrl+q")
            code = self.wait_exit(timeout / 3)
            if code is not None:
                return code
        return None

    def menus(self):
        return [c for c in self.components() if c["class"] == "juce::PopupMenu::HelperClasses::MenuWindow"]

    def dismiss_directory_error(self):
        """Without a station directory configured (no demo) the first page fails at start: its box takes
        the keyboard until it is closed, as a user would close it."""
        box = self.stable(timeout=30, **{"class": "juce::AlertWindow", "name": "Error"})
        if not box:
            return False
        inside = lambda c: (box["x"] <= c["x"] < box["x"] + box["w"] and box["y"] <= c["y"] < box["y"] + box["h"])
        for attempt in range(5):
            button = next((c for c in self.components() if c["class"] == "juce::TextButton" and inside(c)), None)
            if button is None:
                break
            self.click(button)
            if eventually(lambda: self.find(**{"class": "juce::AlertWindow"}) is None, 5):
                return True
        return self.find(**{"class": "juce::AlertWindow"}) is None

    def wait_exit(self, timeout):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.out.close()
        self.err.close()

    def stderr(self):
        self.err.flush()
        with open(self.err_path) as f:
            return f.read()


class AppTestCase(unittest.TestCase):
    """The kit's test case without tests: a window manager for the class, a folder of its own per test,
    and every program started in it ended afterwards."""

    @classmethod
    def setUpClass(cls):
        cls.wm = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.5)

    @classmethod
    def tearDownClass(cls):
        cls.wm.terminate()
        cls.wm.wait()

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="orvane-app-")
        self.apps = []

    def tearDown(self):
        for app in self.apps:
            app.stop()
        if os.environ.get("ORVANE_KEEP_TEST_FOLDERS"):
            print("kept", self.root)
        else:
            shutil.rmtree(self.root, ignore_errors=True)

    def start(self, **kwargs):
        app = Orvane(self.root, **kwargs)
        self.apps.append(app)
        return app

    def started(self, **kwargs):
        app = self.start(**kwargs)
        shown = eventually(lambda: app.find(name="Directory Browser") or app.process.poll() is not None, 60)
        self.assertIsNone(app.process.poll(), "the program ended early: " + app.stderr())
        self.assertTrue(shown, "the window shows the directory; the program said: " + app.stderr())
        self.assertTrue(eventually(app.window, 10), "the window is on the screen")
        if app.first_start:
            self.assertTrue(app.dismiss_quick_start(), "the quick start of a first start closes")
        return app


class AppTest(AppTestCase):
    def test_a_fresh_demo_start_shows_the_directory_and_a_picked_station_plays_and_records(self):
        app = self.started()
        window = app.find(**{"class": "oc::MainAppWindow"})
        self.assertIn("(demo)", window["name"])
        strip = [c["text"] for c in app.components() if c["class"] == "oc::ButtonStripLabelButton"]
        self.assertEqual(strip, ["Favorites", "Recently Played", "Radio Stations", "Personal Radios", "Playlists"])
        screenshot("fresh-demo-start")

        station = None
        for attempt in range(3):
            app.click(app.stable(text="Favorites", **{"class": "oc::ButtonStripLabelButton"}))
            station = app.wait_for(text="Orvane Demo FM", timeout=15, **{"class": "oc::NavigationListEntry"})
            if station:
                break
        if not station:
            screenshot("favourites-missing")
        self.assertTrue(station, "the favourites picker lists the demo stations")
        screenshot("favourites-picker")
        play = None
        for attempt in range(3):  # as a user clicks again when the box was still opening
            station = app.stable(text="Orvane Demo FM", **{"class": "oc::NavigationListEntry"})
            if station:
                app.click(station, dx=40)
            # The station page's own Play (the directory's rows have Play buttons too).
            play = app.wait_for(name="Play Button", timeout=20, **{"class": "oc::ButtonStripAnimatedButton"})
            if play:
                break
        self.assertTrue(play, "the station's page shows")
        self.assertTrue(eventually(lambda: app.find(**{"class": "juce::CallOutBox"}) is None, 15), "the picker closes")
        self.assertIsNone(app.find(name="Now Playing Panel"), "nothing plays yet")
        # Play offers live, record & split, record continuously: the second records as it plays.
        opened = None
        for attempt in range(3):  # keys reach a menu only once it is open: a user looks first
            app.click(play)
            if not eventually(app.menus, 10):
                continue
            time.sleep(0.3)
            app.key("Down")
            app.key("Down")
            app.key("Return")
            opened = app.wait_for(name="Now Playing Panel", timeout=20)
            if opened:
                break
            if app.menus():
                xdotool("key", "Escape")
        if not opened:
            screenshot("no-now-playing")
        self.assertTrue(opened, "the now-playing column opens")
        medias = os.path.join(app.demo_folder, "data", "medias")
        self.assertTrue(eventually(lambda: os.path.isdir(medias) and any(f.endswith(".mp3") for f in os.listdir(medias)), 30),
                        "a recording begins")
        screenshot("station-playing")
        self.assertEqual(app.quit_with_keys(), 0)
        recordings = sqlite3.connect(os.path.join(app.demo_folder, "data", "Orvane.db")).execute(
            "SELECT COUNT(*) FROM TrackMedia").fetchone()[0]
        self.assertGreater(recordings, 0, "the recording is a row of the library")

    def test_a_second_launch_shows_the_running_window_and_ends(self):
        first = self.started()
        # Another window in front, so that showing ours is seen.
        xdotool("windowminimize", first.window())
        time.sleep(0.5)
        second = self.start(name="second")
        self.assertEqual(second.wait_exit(10), 0)
        self.assertTrue(eventually(lambda: xdotool("getactivewindow") == first.window(), 5),
                        "the running window is the active one")
        self.assertIsNone(first.process.poll(), "the first keeps running")

    def test_two_data_folders_run_side_by_side(self):
        runtime = os.path.join(self.root, "runtime")
        one = self.start(name="one", demo=False, data_dir=os.path.join(self.root, "one"), runtime=runtime)
        two = self.start(name="two", demo=False, data_dir=os.path.join(self.root, "two"), runtime=runtime)
        for app in (one, two):
            self.assertTrue(app.wait_for(**{"class": "oc::MainAppWindow"}, timeout=120),
                            "both windows come up; the program said: " + app.stderr())
        self.assertIsNone(one.process.poll())
        self.assertIsNone(two.process.poll())
        sockets = [f for f in os.listdir(runtime) if f.endswith(".sock")]
        self.assertEqual(len(sockets), 2)
        for s in sockets:
            self.assertEqual(os.stat(os.path.join(runtime, s)).st_mode & 0o777, 0o600)
        # The socket takes nothing but "show": anything else is ignored and the program keeps running.
        import socket as sock
        client = sock.socket(sock.AF_UNIX, sock.SOCK_STREAM)
        client.connect(os.path.join(runtime, sockets[0]))
        client.sendall(b"quit")
        client.close()
        time.sleep(0.5)
        self.assertIsNone(one.process.poll())
        self.assertIsNone(two.process.poll())

    def test_quit_with_a_dialog_open_ends_at_once(self):
        app = self.started()
        prompt = None
        for attempt in range(3):  # a menu that did not open is clicked again, as a user would
            prompt = self.open_new_playlist_prompt(app)
            if prompt:
                break
            xdotool("key", "Escape")
            time.sleep(0.5)
        self.assertTrue(prompt, "the playlist name prompt opens")
        screenshot("new-playlist-prompt")
        prompt_window = xdotool("search", "--pid", app.process.pid, "--name", "New Playlist").split()
        self.assertTrue(prompt_window, "the prompt is a window of its own")
        xdotool("windowactivate", "--sync", prompt_window[0])
        xdotool("key", "--clearmodifiers", "ctrl+q")
        self.assertEqual(app.wait_exit(10), 0)

    def open_new_playlist_prompt(self, app):
        """File, New, Playlist... through the window's menu bar; the prompt, or None."""
        bar = eventually(lambda: app.stable(**{"class": "juce::MenuBarComponent"}), 5)
        if not bar:
            return None
        app.click(bar, dx=20)
        items = lambda menu: [c for c in app.components() if c["class"] == "juce::PopupMenu::HelperClasses::ItemComponent"
                              and menu["x"] <= c["x"] < menu["x"] + menu["w"] and menu["y"] <= c["y"] < menu["y"] + menu["h"]]
        if not eventually(lambda: app.menus() and items(app.menus()[0]), 5):
            print("the File menu did not open"); screenshot("menu-file")
            return None
        new_item = items(app.menus()[0])[0]
        app.click(new_item, dx=30)
        if not eventually(lambda: len(app.menus()) == 2, 5):
            print("the New submenu did not open"); screenshot("menu-new")
            return None
        submenu = [m for m in app.menus() if m["x"] > new_item["x"]][0]
        entries = eventually(lambda: len(items(submenu)) == 2 and items(submenu), 5)
        if not entries:
            return None
        # Into the submenu along the New row first: a path across the other rows would close it.
        xdotool("mousemove", "--sync", submenu["x"] + 20, new_item["y"] + new_item["h"] // 2)
        time.sleep(0.3)
        prompt = None
        for attempt in range(3):  # a menu takes no click in its first moments: click again
            xdotool("mousemove", "--sync", entries[-1]["x"] + 20, entries[-1]["y"] + entries[-1]["h"] // 2)
            time.sleep(0.8)
            xdotool("click", 1)
            prompt = app.wait_for(**{"class": "juce::AlertWindow"}, timeout=5)
            if prompt:
                break
        if not prompt:
            print("no prompt after the click"); screenshot("menu-prompt")
        return prompt

    def test_signals_quit_in_order_and_keep_the_window_state(self):
        for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=number):
                app = self.started(name="run-%d" % number)
                before = app.resize(900 - number, 700 - number)
                app.process.send_signal(number)
                code = app.wait_exit(10)
                again = self.started(name="again-%d" % number)
                shown = again.find(**{"class": "oc::MainAppWindow"})
                again.process.send_signal(signal.SIGTERM)
                self.assertEqual(again.wait_exit(10), 0)
                self.assertEqual(code, 0)
                self.assertTrue(before, "the window manager resized the window")
                self.assertEqual((shown["w"], shown["h"]), (before["w"], before["h"]), "the size is kept")

    def test_the_window_state_is_saved_while_the_program_runs(self):
        app = self.started()
        before = app.resize(880, 640)
        self.assertTrue(before, "the window manager resized the window")
        time.sleep(3)  # saved at most every two seconds while it moves
        app.process.kill()  # no shut-down at all
        app.process.wait()
        again = self.started(name="again")
        shown = again.find(**{"class": "oc::MainAppWindow"})
        self.assertEqual((shown["w"], shown["h"]), (before["w"], before["h"]))

    def own_x_server(self):
        """An X server of the test's own, on a display nobody else uses; its display name."""
        for attempt in range(5):
            number = random.randint(400, 899)
            if os.path.exists("/tmp/.X%d-lock" % number) or os.path.exists("/tmp/.X11-unix/X%d" % number):
                continue
            display = ":%d" % number
            server = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            answers = lambda: subprocess.run(["xdpyinfo", "-display", display], capture_output=True,
                                             env=self.without_xauthority()).returncode == 0
            if eventually(lambda: server.poll() is not None or answers(), 15) and server.poll() is None:
                self.addCleanup(self.end_server, server)
                return server, display
            self.end_server(server)
        self.fail("no X server of the test's own could be started")

    @staticmethod
    def end_server(server):
        if server.poll() is None:
            server.kill()
        server.wait()

    @staticmethod
    def without_xauthority():
        # The test's own server has no access control; the outer server's cookie file is of no use there.
        return {k: v for k, v in os.environ.items() if k != "XAUTHORITY"}

    def test_losing_the_display_ends_with_the_settings_saved(self):
        server, display = self.own_x_server()
        saved = os.environ["DISPLAY"]
        try:
            os.environ["DISPLAY"] = display
            app = self.started(without=("XAUTHORITY",))
            # The window state is stored only when it changes or the program ends: any stored value
            # proves the settings were saved at the loss.
            database = os.path.join(app.demo_folder, "data", "Orvane.db")
            sqlite3.connect(database).execute("UPDATE Property SET StringValue='' WHERE KeyName='WindowState'").connection.commit()
            shown = app.find(**{"class": "oc::MainAppWindow"})
            server.terminate()
            server.wait()
            self.assertEqual(app.wait_exit(10), 0)
            self.assertIn("display is gone", app.stderr())
        finally:
            os.environ["DISPLAY"] = saved
        state = sqlite3.connect(database).execute(
            "SELECT StringValue FROM Property WHERE KeyName='WindowState'").fetchone()
        self.assertTrue(state and state[0], "the window state was saved")
        self.assertEqual(state[0].split()[2:], [str(shown["w"]), str(shown["h"])])

    def test_a_start_without_a_display_names_it_and_exits_1(self):
        saved = os.environ["DISPLAY"]
        try:
            os.environ["DISPLAY"] = ":%d" % random.randint(900, 999)  # no server there
            app = self.start(name="no-display")
            self.assertEqual(app.wait_exit(60), 1)
        finally:
            os.environ["DISPLAY"] = saved
        self.assertIn("can't open the display", app.stderr())

    def test_the_close_button_quits_without_a_tray(self):
        app = self.started()
        xdotool("windowactivate", "--sync", app.window())
        xdotool("key", "--clearmodifiers", "alt+F4")  # openbox closes the window politely
        self.assertEqual(app.wait_exit(10), 0)

    def test_a_killed_demo_leaves_no_server_behind(self):
        app = self.started()
        servers = children_of(app.process.pid)
        self.assertEqual(len(servers), 2, "the demo runs its station and directory servers")
        app.process.kill()
        app.process.wait()
        self.assertTrue(eventually(lambda: not [p for p in servers if os.path.exists("/proc/%d" % p)], 10),
                        "the servers end with the program")

    def test_a_start_that_cannot_open_its_data_shows_the_reason_and_exits_1(self):
        blocker = os.path.join(self.root, "file")
        with open(blocker, "w") as f:
            f.write("not a folder")
        garbage = os.path.join(self.root, "garbage")
        os.makedirs(garbage)
        with open(os.path.join(garbage, "Orvane.db"), "wb") as f:
            f.write(b"this is not a database file" * 100)
        cases = [("below a file", os.path.join(blocker, "data"), os.path.join(blocker, "data")),
                 ("not a database", garbage, os.path.join(garbage, "Orvane.db"))]
        for what, folder, named in cases:
            with self.subTest(what):
                app = self.start(name="broken-" + what.replace(" ", "-"), demo=False, data_dir=folder)
                box = app.wait_for(**{"class": "juce::AlertWindow"}, timeout=20)
                self.assertTrue(box, "a box says why")
                screenshot("start-failure-" + what.replace(" ", "-"))
                self.assertIn(named, app.stderr(), "stderr names the file")
                app.key("Return")
                self.assertEqual(app.wait_exit(10), 1)

    def set_property(self, database, key, value):
        db = sqlite3.connect(database)
        db.execute("DELETE FROM Property WHERE KeyName=?", (key,))
        db.execute("INSERT INTO Property (KeyName, IntValue, StringValue, DoubleValue) VALUES (?, 0, ?, 0.0)",
                   (key, value))
        db.commit()
        db.close()

    def property(self, database, key):
        row = sqlite3.connect(database).execute("SELECT StringValue FROM Property WHERE KeyName=?", (key,)).fetchone()
        return row[0] if row else None

    def prepared_data_folder(self, name):
        """A data folder that has been started and ended once, so its settings can be changed between starts."""
        data = os.path.join(self.root, name)
        first = self.start(name=name + "-first", demo=False, data_dir=data)
        self.assertTrue(first.wait_for(**{"class": "oc::MainAppWindow"}, timeout=60))
        first.dismiss_directory_error()
        first.process.send_signal(signal.SIGTERM)
        self.assertEqual(first.wait_exit(10), 0)
        return data, os.path.join(data, "Orvane.db")

    def test_an_unusable_storage_folder_is_asked_for_at_start(self):
        blocker = os.path.join(self.root, "file")
        with open(blocker, "w") as f:
            f.write("not a folder")
        # The answer to the question, then how the start ends.
        cases = [("Reset to default", None), ("Escape", 1)]
        for answer, exit_code in cases:
            with self.subTest(answer):
                data, database = self.prepared_data_folder("data-" + answer.replace(" ", "-"))
                self.set_property(database, "StorageDirectory", os.path.join(blocker, "storage"))
                app = self.start(name="asked-" + answer.replace(" ", "-"), demo=False, data_dir=data)
                box = app.wait_for(**{"class": "juce::AlertWindow", "name": "Error"}, timeout=30)
                self.assertTrue(box, "a box asks for the storage folder")
                self.assertIsNone(app.find(**{"class": "oc::MainAppWindow"}), "no window before the answer")
                screenshot("storage-question-" + answer.replace(" ", "-"))
                if exit_code is None:
                    app.click(app.stable(text=answer, **{"class": "juce::TextButton"}))
                    self.assertTrue(app.wait_for(**{"class": "oc::MainAppWindow"}, timeout=60), app.stderr())
                    self.assertIsNone(self.property(database, "StorageDirectory"), "the default folder is stored")
                    app.dismiss_directory_error()
                    app.process.send_signal(signal.SIGTERM)
                    self.assertEqual(app.wait_exit(10), 0)
                else:
                    failed = None
                    for attempt in range(3):  # a key sent before the box is mapped is lost
                        boxes = xdotool("search", "--pid", app.process.pid, "--name", "Error").split()
                        if boxes:
                            xdotool("windowactivate", "--sync", boxes[0])
                            xdotool("key", "--clearmodifiers", "Escape")
                        failed = app.wait_for(**{"class": "juce::AlertWindow", "name": "Can't open media folder"}, timeout=5)
                        if failed:
                            break
                    self.assertTrue(failed, "the start gives up with a box")
                    self.assertIn("Can't open media folder", app.stderr())
                    app.key("Return")
                    self.assertEqual(app.wait_exit(10), exit_code)
                    self.assertIsNone(app.find(**{"class": "oc::MainAppWindow"}))

    def test_moving_the_storage_folder_restarts_the_program_and_moves_the_files(self):
        data, database = self.prepared_data_folder("data")
        files = {"medias/1/song.mp3": b"ID3 a recording" * 1000, "albums/cover.jpg": b"a cover",
                 "artists/a.jpg": b"an artist", "radios/r.png": b"a station"}
        for relative, content in files.items():
            os.makedirs(os.path.dirname(os.path.join(data, relative)), exist_ok=True)
            with open(os.path.join(data, relative), "wb") as f:
                f.write(content)
        # Another file system: the files are copied, not renamed.
        shm = tempfile.mkdtemp(prefix="orvane-app-move-", dir="/dev/shm")
        self.addCleanup(shutil.rmtree, shm, True)
        target = os.path.join(shm, "storage")
        os.makedirs(target)

        app = self.start(name="mover", demo=False, data_dir=data)
        self.assertTrue(app.wait_for(**{"class": "oc::MainAppWindow"}, timeout=60))
        pid = app.process.pid
        self.assertTrue(eventually(app.window, 10), "the window is on the screen")
        self.assertTrue(app.dismiss_directory_error(), "the box of the unreachable directory closes")
        page = None
        for attempt in range(3):  # a key pressed while the window is still being mapped is lost
            app.click(app.find(**{"class": "oc::MainAppWindow"}))
            app.key("ctrl+comma")
            page = app.wait_for(**{"name": "Recording", "class": "juce::DrawableButton"}, timeout=5)
            if page:
                break
        self.assertTrue(page, "the settings open")
        app.click(app.stable(name="Recording", **{"class": "juce::DrawableButton"}))
        confirm = lambda: app.find(**{"class": "juce::AlertWindow", "name": "Move Orvane Media Folder"})
        self.assertTrue(app.click_until(confirm, name="Move Storage Button"), "the move is confirmed first")
        time.sleep(0.5)
        screenshot("move-confirm")
        self.assertTrue(app.click_until(lambda: not confirm(), text="Yes", **{"class": "juce::TextButton"}),
                        "the confirmation closes")

        # The same process starts again and asks for the new folder before its window comes up.
        question = app.wait_for(**{"class": "juce::AlertWindow", "name": "Select new media folder"}, timeout=60)
        self.assertTrue(question, "the new start asks for the new folder: " + app.stderr())
        self.assertIsNone(app.process.poll(), "the program runs on")
        self.assertEqual(app.process.pid, pid)
        screenshot("move-question")
        app.click_until(lambda: app.find(**{"class": "juce::TextEditor"}), timeout=10, text="Select folder",
                        **{"class": "juce::TextButton"})
        name_box = app.stable(**{"class": "juce::TextEditor"}, timeout=15)
        self.assertTrue(name_box, "the folder chooser opens")
        app.click(name_box)
        xdotool("type", "--delay", "20", target)
        xdotool("key", "Return")
        time.sleep(0.5)
        screenshot("move-chooser")
        app.click(app.stable(text="Open", **{"class": "juce::TextButton"}))

        self.assertTrue(app.wait_for(**{"class": "oc::MainAppWindow"}, timeout=60), app.stderr())
        self.assertEqual(self.property(database, "StorageDirectory"), target)
        for relative, content in files.items():
            with open(os.path.join(target, relative), "rb") as f:
                self.assertEqual(f.read(), content, relative)
            self.assertFalse(os.path.exists(os.path.join(data, relative)), relative + " left the old folder")
        moving = sqlite3.connect(database).execute("SELECT IntValue FROM Property WHERE KeyName='MoveStorage'").fetchone()
        self.assertIn(moving, (None, (0,)), "the move request is used up")
        app.dismiss_directory_error()
        app.process.send_signal(signal.SIGTERM)
        self.assertEqual(app.wait_exit(10), 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
