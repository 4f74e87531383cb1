#!/usr/bin/python3
"""The program's tray icon and popup under openbox with a real system tray (trayer, wmsystemtray), driven only
through xdotool. The icon is found as the X window "Orvane tray icon"; the popup and the menus through the
program's probe file, as in test_orvane_app.py.

usage: test_orvane_tray.py <orvane binary> [unittest arguments]   (inside xvfb-run)
"""

import os
import re
import subprocess
import sys
import time
import unittest

import test_orvane_app as kit
from test_orvane_app import eventually, xdotool, screenshot

SETTINGS_TOOL = os.path.join(os.path.dirname(kit.BINARY), "orvane-settings")
ICON_NAME = "Orvane tray icon"
SCREEN = (1280, 1024)


def icon_window(app):
    # The icon's window carries no _NET_WM_PID: found by its name (one program runs at a time).
    ids = xdotool("search", "--name", "^" + ICON_NAME + "$").split()
    return ids[0] if ids else None


def window_info(window):
    """Position on the screen, size, parent and map state of an X window, from xwininfo."""
    text = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True, text=True).stdout
    tree = subprocess.run(["xwininfo", "-tree", "-id", str(window)], capture_output=True, text=True).stdout
    number = lambda label: int(re.search(label + r":\s+(-?\d+)", text).group(1))
    if "Absolute upper-left X" not in text:
        return None
    return {"x": number("Absolute upper-left X"), "y": number("Absolute upper-left Y"),
            "w": number("Width"), "h": number("Height"),
            "viewable": "IsViewable" in text, "on_root": "(the root window)" in tree.split("Parent window id")[1]}


def docked_icon(app, timeout=20):
    """The icon's window info once a tray holds and shows it."""
    def docked():
        window = icon_window(app)
        info = window_info(window) if window else None
        return info if info and info["viewable"] and not info["on_root"] else None
    return eventually(docked, timeout)


def popup(app):
    return app.find(**{"class": "oc::OVTrayPopup"})


def focused_window():
    return xdotool("getwindowfocus")


def focused_window_name():
    return xdotool("getwindowfocus", "getwindowname")


def popup_window():
    ids = xdotool("search", "--onlyvisible", "--name", "^Orvane Mini Player$").split()
    return ids[0] if ids else None


class TrayTest(kit.AppTestCase):
    def setUp(self):
        super().setUp()
        self.trays = []

    def tearDown(self):
        super().tearDown()
        for tray in self.trays:
            if tray.poll() is None:
                tray.terminate()
                tray.wait()
        # A click that missed the icon opens the window manager's menu, which would hold the keyboard in the
        # next test: Escape closes it (with nothing open, it reaches no program).
        xdotool("key", "Escape")
        time.sleep(0.3)  # the next tray takes the selection only once this one let it go

    def tray(self, kind="trayer"):
        """A system tray: trayer as a bottom panel at the right (the work area ends above it), or wmsystemtray."""
        if kind == "trayer":
            args = ["trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request", "--height", "28",
                    "--SetDockType", "true", "--SetPartialStrut", "true", "--transparent", "false"]
        else:
            args = ["wmsystemtray", "--non-wmaker", "-geometry", "+600+200"]
        process = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.trays.append(process)
        eventually(lambda: xdotool("search", "--class", kind) or process.poll() is not None, 5)
        time.sleep(0.5)  # its window shows before it takes the tray selection
        return process

    def start(self, tray_icon=True, **kwargs):
        """The program on the demo, with the tray setting as given (written before it starts)."""
        name = kwargs.get("name", "app")
        data = os.path.join(self.root, "demo", "data")
        os.makedirs(data, exist_ok=True)
        env = dict(os.environ, HOME=os.path.join(self.root, "home"))
        subprocess.run([SETTINGS_TOOL, "--data", data, "set", "ShowTrayIcon", "1" if tray_icon else "0"],
                       env=env, check=True, capture_output=True)
        # Not a first start: the welcome dialog is tested on its own and would hold the focus here.
        subprocess.run([SETTINGS_TOOL, "--data", data, "set", "DidRunOnce", "1"],
                       env=env, check=True, capture_output=True)
        app = kit.Orvane(self.root, **kwargs)
        self.apps.append(app)
        shown = eventually(lambda: app.find(name="Directory Browser") or app.process.poll() is not None, 60)
        self.assertIsNone(app.process.poll(), "the program ended early: " + app.stderr())
        self.assertTrue(shown, "the window shows the directory")
        self.assertTrue(eventually(app.window, 10), "the window is on the screen")
        return app

    def click_icon(self, icon, button=1):
        xdotool("mousemove", "--sync", icon["x"] + icon["w"] // 2, icon["y"] + icon["h"] // 2)
        time.sleep(0.2)
        xdotool("click", button)

    def menu_items(self, app):
        menus = [c for c in app.components() if c["class"] == "juce::PopupMenu::HelperClasses::MenuWindow"]
        if not menus:
            return []
        menu = menus[0]
        items = [c for c in app.components() if c["class"] == "juce::PopupMenu::HelperClasses::ItemComponent"
                 and menu["x"] <= c["x"] < menu["x"] + menu["w"] and menu["y"] <= c["y"] < menu["y"] + menu["h"]]
        return sorted(items, key=lambda c: c["y"])

    def choose_from_icon_menu(self, app, icon, index):
        """Right click on the icon, then the menu's entry at that index (Show Orvane, Quit)."""
        for attempt in range(3):  # a menu takes no click in its first moments: open it again
            self.click_icon(icon, 3)
            items = eventually(lambda: len(self.menu_items(app)) == 2 and self.menu_items(app), 5)
            if not items:
                continue
            item = items[index]
            screenshot("tray-menu-" + str(index))
            xdotool("mousemove", "--sync", item["x"] + 20, item["y"] + item["h"] // 2)
            time.sleep(0.8)
            # Held a moment: the menu reads the button's state now and then, a quick click can fall between.
            xdotool("mousedown", 1)
            time.sleep(0.2)
            xdotool("mouseup", 1)
            # The probe keeps its last state when the program ends (Quit); a program that is ending has taken
            # its icon away already, and a click where it was would open the window manager's own menu.
            if eventually(lambda: app.process.poll() is not None or not self.menu_items(app)
                          or icon_window(app) is None, 10):
                return True
        return False

    def other_program(self):
        """Another program's window at the top left, away from the popup; it is returned once it shows."""
        process = subprocess.Popen(["xmessage", "-geometry", "+60+60", "Another program"],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: process.poll() is None and (process.terminate(), process.wait()))
        window = eventually(lambda: xdotool("search", "--onlyvisible", "--class", "^xmessage$").split(), 10)
        self.assertTrue(window, "the other program's window shows")
        info = eventually(lambda: window_info(window[0]), 5)
        return dict(info, id=window[0])

    def open_focused_popup(self, app, icon):
        """The popup opened by a click on the icon, once it holds the keyboard focus."""
        for attempt in range(3):  # a click right after a close is taken as part of that close
            self.click_icon(icon)
            if app.wait_for(timeout=5, **{"class": "oc::OVTrayPopup"}):
                break
            time.sleep(0.5)
        window = eventually(popup_window, 5)
        self.assertTrue(window, "the popup opens")
        self.assertTrue(eventually(lambda: focused_window() == window, 5), "the popup takes the focus")
        return window

    @staticmethod
    def stays_open(app, seconds):
        """Whether the popup is still open after that time, well past the focus loss that would close it."""
        return not eventually(lambda: popup(app) is None, seconds)

    def visible_window(self, app):
        return xdotool("search", "--all", "--onlyvisible", "--pid", app.process.pid, "--name", kit.WINDOW_TITLE).split()

    def test_the_icon_docks_in_each_tray_at_a_usable_size(self):
        for kind in ("trayer", "wmsystemtray"):
            with self.subTest(kind):
                tray = self.tray(kind)
                app = self.start(name="app-" + kind)
                try:
                    icon = docked_icon(app)
                    screenshot("tray-icon-" + kind)
                    self.assertTrue(icon, "the icon is docked in " + kind)
                    self.assertGreaterEqual(min(icon["w"], icon["h"]), 16, "the icon is at least 16 px")
                    self.assertEqual(app.quit_with_keys(), 0)
                finally:
                    # A program left running would take the next start's arguments and end it at once.
                    app.stop()
                    tray.terminate()
                    tray.wait()
                time.sleep(0.5)

    def test_a_click_opens_the_popup_beside_the_icon_and_a_second_click_or_escape_closes_it(self):
        self.tray()
        app = self.start()
        icon = docked_icon(app)
        self.assertTrue(icon, "the icon is docked")
        self.click_icon(icon)
        shown = app.wait_for(timeout=5, **{"class": "oc::OVTrayPopup"})
        self.assertTrue(shown, "the popup opens")
        time.sleep(0.5)
        screenshot("tray-popup-open")
        self.assertEqual((shown["w"], shown["h"]), (320, 480))
        self.assertTrue(0 <= shown["x"] and shown["x"] + shown["w"] <= SCREEN[0] and
                        0 <= shown["y"] and shown["y"] + shown["h"] <= SCREEN[1], "the popup is inside the screen")
        # The tray is a bottom panel: the popup stands on it, above the icon and over its column.
        self.assertLessEqual(shown["y"] + shown["h"], icon["y"], "the popup does not cover the icon")
        self.assertLessEqual(icon["y"] - (shown["y"] + shown["h"]), 8, "the popup touches the panel")
        self.assertTrue(shown["x"] <= icon["x"] + icon["w"] // 2 <= shown["x"] + shown["w"], "over the icon")

        self.click_icon(icon)
        self.assertTrue(eventually(lambda: popup(app) is None, 5), "a second click closes it")
        time.sleep(0.5)  # a click right after a close is taken as part of that close
        self.click_icon(icon)
        self.assertTrue(app.wait_for(timeout=5, **{"class": "oc::OVTrayPopup"}), "it opens again")
        # Pressed once the popup holds the keyboard, as a user presses it on the popup they see.
        window = eventually(popup_window, 5)
        self.assertTrue(eventually(lambda: focused_window() == window, 5), "the popup takes the focus")
        xdotool("key", "Escape")
        self.assertTrue(eventually(lambda: popup(app) is None, 10), "Escape closes it")
        self.assertIsNone(app.process.poll())

    def close_to_tray(self, app):
        """The window's close button (openbox's Alt+F4), which hides it while the icon is docked."""
        # Pressed again, as a user would, when a loaded machine lost the first press.
        for attempt in range(3):
            xdotool("windowactivate", "--sync", app.window())
            xdotool("key", "--clearmodifiers", "alt+F4")
            if eventually(lambda: not self.visible_window(app), 5):
                return
        self.fail("close hides the window")

    def test_a_lasting_focus_loss_closes_the_popup_and_a_short_one_does_not(self):
        self.tray()
        other = self.other_program()  # first: a new window takes the focus as it shows
        app = self.start()
        icon = docked_icon(app)
        self.assertTrue(icon, "the icon is docked")
        self.close_to_tray(app)  # as the popup is mostly used

        # Away for a tenth of a second and back, clicks in one xdotool run. A run that closed it is tried
        # again only when xdotool took so long (a loaded machine) that the loss may have lasted.
        kept = False
        for attempt in range(5):
            window = self.open_focused_popup(app, icon)
            shown = app.stable(**{"class": "oc::OVTrayPopup"})
            started = time.monotonic()
            xdotool("mousemove", other["x"] + 20, other["y"] + 10, "click", 1, "sleep", 0.1,
                    "mousemove", shown["x"] + 160, shown["y"] + 400, "click", 1)
            took = time.monotonic() - started
            if self.stays_open(app, 1.5):
                self.assertTrue(eventually(lambda: focused_window() == window, 5),
                                "the popup has the focus back, not " + focused_window_name())
                kept = True
                break
            self.assertGreater(took, 0.2, "a focus loss of %.0f ms closed the popup" % (took * 1000))
            time.sleep(0.5)
        screenshot("tray-popup-after-short-focus-loss")
        self.assertTrue(kept, "a short focus loss keeps the popup open")

        xdotool("mousemove", "--sync", other["x"] + 20, other["y"] + 10, "click", 1)
        self.assertTrue(eventually(lambda: focused_window() == other["id"], 5),
                        "the other program has the focus, not " + focused_window_name())
        closed = eventually(lambda: popup(app) is None, 5)
        screenshot("tray-popup-after-lasting-focus-loss")
        self.assertTrue(closed, "a lasting focus loss closes the popup")
        self.assertIsNone(app.process.poll())
        self.open_focused_popup(app, icon)  # and it opens again

    def test_close_hides_the_window_while_docked_and_the_menu_shows_it_or_quits(self):
        self.tray()
        app = self.start()
        icon = docked_icon(app)
        self.assertTrue(icon, "the icon is docked")
        self.close_to_tray(app)
        time.sleep(1)
        self.assertIsNone(app.process.poll(), "the program keeps running")

        self.assertTrue(self.choose_from_icon_menu(app, icon, 0), "the menu's Show Orvane is chosen")
        screenshot("tray-after-show-orvane")
        self.assertTrue(eventually(lambda: self.visible_window(app), 5), "Show Orvane shows the window")
        screenshot("tray-window-back")
        self.assertTrue(self.choose_from_icon_menu(app, icon, 1), "the menu's Quit is chosen")
        self.assertEqual(app.wait_exit(10), 0)

    def test_a_tray_started_after_the_program_still_docks_the_icon(self):
        app = self.start()
        window = eventually(lambda: icon_window(app), 10)
        self.assertTrue(window, "the icon's window exists")
        self.assertFalse(window_info(window)["viewable"], "without a tray the icon shows nowhere")
        self.tray()
        icon = docked_icon(app)
        self.assertTrue(icon, "the icon docks in the tray started later")
        self.assertGreaterEqual(min(icon["w"], icon["h"]), 16)
        screenshot("tray-docked-late")

    def test_the_window_comes_back_when_the_tray_goes_while_it_is_hidden(self):
        tray = self.tray()
        app = self.start()
        self.assertTrue(docked_icon(app), "the icon is docked")
        self.close_to_tray(app)
        tray.terminate()
        tray.wait()
        self.assertTrue(eventually(lambda: self.visible_window(app), 5), "the window is shown again")
        window = icon_window(app)
        self.assertFalse(window and window_info(window)["viewable"], "the icon is not left on the desktop")

    def test_without_a_tray_the_preference_is_disabled_and_close_quits(self):
        app = self.start()
        toggle = None
        for attempt in range(3):
            app.key("ctrl+comma")
            toggle = app.wait_for(timeout=10, text="Show Orvane icon in system tray")
            if toggle:
                break
        self.assertTrue(toggle, "the preferences show the tray toggle")
        screenshot("tray-preference-without-tray")
        self.assertFalse(toggle["enabled"], "the tray toggle is disabled")
        self.assertTrue([c for c in app.components() if c["text"].startswith("No system tray is running")],
                        "a note says why")
        dialogs = xdotool("search", "--all", "--onlyvisible", "--pid", app.process.pid, "--name", "Settings").split()
        for dialog in dialogs:  # closed as a user does, through the window manager
            xdotool("windowactivate", "--sync", dialog)
            xdotool("key", "--clearmodifiers", "alt+F4")
        time.sleep(0.5)
        xdotool("windowactivate", "--sync", app.window())
        xdotool("key", "--clearmodifiers", "alt+F4")
        self.assertEqual(app.wait_exit(10), 0, "close quits without a tray")


if __name__ == "__main__":
    unittest.main(verbosity=2)
