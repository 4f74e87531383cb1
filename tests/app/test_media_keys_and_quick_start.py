#!/usr/bin/python3
"""The real program's media keys and first-start welcome, under an X server with openbox and on a session
bus (run inside dbus-run-session): the desktop's side is dbus-send, the user's is xdotool.

usage: test_media_keys_and_quick_start.py <orvane binary> [unittest arguments]   (inside xvfb-run and
dbus-run-session)
"""

import os
import sqlite3
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import test_orvane_app as kit  # noqa: E402  (takes the binary from the arguments)

PLAYER = ["--dest=org.mpris.MediaPlayer2.orvane", "/org/mpris/MediaPlayer2"]


def bus(*args):
    """dbus-send on the session bus; its reply, or None when the call failed."""
    done = subprocess.run(["dbus-send", "--session", "--print-reply", "--reply-timeout=5000", *args],
                          capture_output=True, text=True)
    return done.stdout if done.returncode == 0 else None


def playback_status():
    reply = bus(*PLAYER, "org.freedesktop.DBus.Properties.Get", "string:org.mpris.MediaPlayer2.Player",
                "string:PlaybackStatus") or ""
    for status in ("Playing", "Paused", "Stopped"):
        if '"%s"' % status in reply:
            return status
    return None


def recordings(app):
    medias = os.path.join(app.data_folder, "medias")
    return os.path.isdir(medias) and [f for f in os.listdir(medias) if f.endswith(".mp3")]


def log_lines(app, text):
    with open(os.path.join(app.data_folder, "Orvane.log"), errors="replace") as f:
        return [line for line in f if text in line]


def update_checks(app):
    """Update checks the start made: the demo's web site is plain http, so each is refused with a log line."""
    return len(log_lines(app, "Update check"))


class DesktopTest(kit.AppTestCase):
    def rows(self, app):
        return [c["text"] for c in app.components() if c["class"] == "oc::NavigationListEntry"]

    def pick_in_quick_start(self, app, name):
        for attempt in range(3):  # a dialog still opening takes no click: click again, as a user would
            row = app.stable(text=name, **{"class": "oc::NavigationListEntry"})
            if row:
                app.click(row, dx=60)
            if kit.eventually(lambda: app.find(**{"class": "oc::QuickStartPanel"}) is None, 10):
                return True
        return False

    def test_a_first_start_welcomes_with_the_recommended_radios_and_a_pick_plays_and_records(self):
        app = self.start()
        panel = app.wait_for(timeout=60, **{"class": "oc::QuickStartPanel"})
        self.assertTrue(panel, "the quick start opens on the first start: " + app.stderr())
        self.assertTrue(kit.eventually(lambda: {"Demo Mix", "Jazz and Tones"} <= set(self.rows(app)), 30),
                        "the directory's recommended personal radios are listed: %s" % self.rows(app))
        dialog = [c for c in app.components() if c["class"] == "juce::DialogWindow" or
                  c["class"].endswith("DefaultDialogWindow")]
        self.assertTrue(dialog and dialog[0]["name"] == "Welcome to Orvane", dialog)
        time.sleep(0.5)
        kit.screenshot("quick-start-first-start")
        with sqlite3.connect(os.path.join(app.data_folder, "Orvane.db")) as db:
            stored = db.execute("SELECT IntValue FROM Property WHERE KeyName='DidRunOnce'").fetchone()
        self.assertEqual(stored, (1,), "the first run is stored while the welcome shows")

        self.assertTrue(self.pick_in_quick_start(app, "Demo Mix"), "the dialog closes on the pick")
        self.assertTrue(app.wait_for(name="Now Playing Panel"), "the picked radio plays")
        self.assertTrue(kit.eventually(lambda: recordings(app), 60), "a recording begins")
        kit.screenshot("quick-start-picked")
        self.assertEqual(app.quit_with_keys(), 0)
        self.assertEqual(update_checks(app), 0, "the first start welcomes instead of checking for an update")

        again = self.started(name="again")
        time.sleep(3)
        self.assertIsNone(again.find(**{"class": "oc::QuickStartPanel"}), "the welcome shows once")
        self.assertTrue(kit.eventually(lambda: update_checks(again) == 1, 20), "a later start checks for an update")
        self.assertEqual(again.quit_with_keys(), 0)

    def test_media_keys_toggle_playback_and_the_status_reads_back(self):
        self.assertTrue(os.environ.get("DBUS_SESSION_BUS_ADDRESS"), "runs inside dbus-run-session")
        app = self.start()
        self.assertTrue(app.wait_for(timeout=60, **{"class": "oc::QuickStartPanel"}))
        self.assertTrue(kit.eventually(lambda: "Demo Mix" in self.rows(app), 30))
        self.assertEqual(playback_status(), "Stopped", "the player is on the bus before anything plays")
        self.assertTrue(self.pick_in_quick_start(app, "Demo Mix"))
        self.assertTrue(kit.eventually(lambda: playback_status() == "Playing", 60), "the radio plays")
        metadata = bus(*PLAYER, "org.freedesktop.DBus.Properties.Get", "string:org.mpris.MediaPlayer2.Player",
                       "string:Metadata") or ""
        self.assertIn("xesam:title", metadata, "the playing track is told")

        self.assertIsNotNone(bus(*PLAYER, "org.mpris.MediaPlayer2.Player.PlayPause"))
        self.assertTrue(kit.eventually(lambda: playback_status() == "Paused", 10), "the media key pauses")
        kit.screenshot("media-key-paused")
        self.assertIsNotNone(bus(*PLAYER, "org.mpris.MediaPlayer2.Player.PlayPause"))
        self.assertTrue(kit.eventually(lambda: playback_status() == "Playing", 10), "and plays again")
        self.assertEqual(log_lines(app, "Media keys are off"), [])
        self.assertEqual(app.quit_with_keys(), 0)
        self.assertIsNone(bus("--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                              "org.freedesktop.DBus.GetNameOwner", "string:org.mpris.MediaPlayer2.orvane"),
                          "the name goes with the program")

    def test_without_a_session_bus_media_keys_are_off_with_one_log_line(self):
        app = self.started(without=("DBUS_SESSION_BUS_ADDRESS",))
        time.sleep(1)
        self.assertIsNone(app.process.poll())
        self.assertEqual(len(log_lines(app, "Media keys are off")), 1)
        self.assertEqual(app.quit_with_keys(), 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
