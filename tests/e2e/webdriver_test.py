#!/usr/bin/env python3
"""Vornaset driven through WebKitGTK's WebDriver server, the way an application
team's end-to-end tests drive it: Selenium's Python client, WebKitWebDriver,
and the automation build of the program.

CTest runs each case with these in the environment:
  VORNASET_AUTOMATION_BIN  the program built with the host that accepts automation
  VORNASET_BIN             the shipped program
  VORNASET_HOSTED_BIN      the loopback stand-in for the hosted application

Each case starts its own Xvfb, stand-in and driver, with a profile of its own.
Waits are on events (a line, a socket, a page state), with generous bounds.
"""

import json
import os
import random
import shutil
import socket
import sqlite3
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.request

from selenium import webdriver
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.common.by import By
from selenium.webdriver.remote.remote_connection import RemoteConnection
from selenium.webdriver.support import expected_conditions
from selenium.webdriver.support.ui import WebDriverWait
from selenium.webdriver.webkitgtk.options import Options

DRIVER = "/usr/bin/WebKitWebDriver"
PRODUCT_NAME = "vornaset"  # the configuration's product name: the session's browserName
WINDOW_TITLE = "Vornaset"
WINDOW_SIZE = (1200, 800)
DEFAULT_PAGE = "sash://localhost/"
BOUND = 120  # seconds; the machine is shared and slow at times

# A command the driver never answers fails the case instead of holding it forever.
RemoteConnection.set_timeout(BOUND)

# This test talks to its driver on loopback only; a proxy of the caller's must not sit in between.
for _proxy in ("http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"):
    os.environ.pop(_proxy, None)


def wait_for(what, check, bound=BOUND, step=0.05):
    """Polls `check` until it returns a true value; fails the test with `what` after `bound`."""
    deadline = time.monotonic() + bound
    while True:
        value = check()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(step)


def free_port():
    """A free loopback port below the system's ephemeral range, so no outgoing
    connection can take it between this probe and the bind of the program
    that is given it."""
    low, high = 20000, 32767
    with open("/proc/sys/net/ipv4/ip_local_port_range") as ports:
        ephemeral_low = int(ports.read().split()[0])
    high = min(high, ephemeral_low - 1)
    for _ in range(200):
        port = random.randint(low, high)
        with socket.socket() as s:
            try:
                s.bind(("127.0.0.1", port))
            except OSError:
                continue
            return port
    raise AssertionError("no free loopback port")


def png_size(data):
    """Width and height from a PNG's header chunk."""
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise AssertionError("the screenshot is not a PNG image")
    return struct.unpack(">II", data[16:24])


class Processes:
    """Children this test started, ended in reverse order at tear-down."""

    def __init__(self):
        self.children = []

    def start(self, argv, **kwargs):
        child = subprocess.Popen(argv, **kwargs)
        self.children.append(child)
        return child

    def end_all(self):
        for child in reversed(self.children):
            if child.poll() is None:
                child.terminate()
                try:
                    child.wait(timeout=20)
                except subprocess.TimeoutExpired:
                    child.kill()
                    child.wait()
            for stream in (child.stdout, child.stderr):
                if stream:
                    stream.close()


class WebDriverTest(unittest.TestCase):
    def setUp(self):
        # Clean-ups run last first: the processes end, their logs show, their folder goes.
        self.home = tempfile.mkdtemp(prefix="vornaset-webdriver-")
        self.addCleanup(shutil.rmtree, self.home, ignore_errors=True)
        self.logs = []  # the driver's and the program's output, shown when a case fails
        self.addCleanup(self.show_logs_on_failure)
        self.processes = Processes()
        self.addCleanup(self.processes.end_all)
        self.display = self.start_display()
        self.hosted_url, self.hosted_port = self.start_hosted()
        # The environment the driver (and the program it starts) runs in: a
        # private display and profile, and the hosted application's compiled-in
        # address reaching the loopback stand-in through a proxy setting.
        self.env = dict(os.environ)
        for name in ("WAYLAND_DISPLAY", "WEBKIT_INSPECTOR_SERVER", "NO_PROXY"):
            self.env.pop(name, None)
        self.env.update({
            "DISPLAY": self.display,
            "HOME": self.home,
            "XDG_DATA_HOME": os.path.join(self.home, "data"),
            "XDG_CONFIG_HOME": os.path.join(self.home, "config"),
            "XDG_CACHE_HOME": os.path.join(self.home, "cache"),
            "XDG_RUNTIME_DIR": self.home,
            "http_proxy": f"http://127.0.0.1:{self.hosted_port}",
            # The driver reaches the program's inspector address on loopback directly.
            "no_proxy": "127.0.0.1,localhost",
        })

    # --- the pieces a case is made of -------------------------------------

    def start_display(self):
        # Xvfb picks a free display number itself and writes it to the descriptor.
        read_end, write_end = os.pipe()
        self.processes.start(["/usr/bin/Xvfb", "-displayfd", str(write_end), "-screen", "0", "1920x1200x24",
                              "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,),
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as numbers:
            number = numbers.readline().strip()
        self.assertTrue(number, "Xvfb did not start")
        return ":" + number

    def start_hosted(self):
        hosted = self.processes.start([os.environ["VORNASET_HOSTED_BIN"], "--port", "0"], stdout=subprocess.PIPE,
                                      stderr=subprocess.DEVNULL, text=True)
        url = hosted.stdout.readline().strip()
        self.assertTrue(url.startswith("http://127.0.0.1:"), f"the stand-in did not start: {url!r}")
        return url, int(url.split(":")[2].split("/")[0])

    def start_driver(self, target=None):
        """WebKitWebDriver on a free port; returns its address once it answers."""
        for _ in range(5):
            port = free_port()
            argv = [DRIVER, f"--port={port}"] + ([f"--target={target}"] if target else [])
            log = os.path.join(self.home, f"driver-{port}.log")
            with open(log, "wb") as out:
                driver = self.processes.start(argv, env=self.env, stdout=out, stderr=out)
            self.logs.append(log)
            address = f"http://127.0.0.1:{port}"

            def ready():
                if driver.poll() is not None:
                    return "ended"
                try:
                    with urllib.request.urlopen(address + "/status", timeout=5) as response:
                        return json.load(response)["value"]["ready"] and "ready"
                except (OSError, ValueError, KeyError):
                    return None

            if wait_for("the driver to answer", ready) == "ready":
                return address
            # The port was taken between the probe and the driver's bind: another one.
        self.fail("WebKitWebDriver did not start")

    def options(self, binary=None):
        options = Options()
        if binary:
            options.binary_location = binary
            options.add_argument("--automation")  # the driver passes exactly these
        options.set_capability("browserName", PRODUCT_NAME)
        return options

    def start_program(self, binary, args=("--automation",)):
        """The program started as the driver starts it: the driver's flag, and the
        inspector address the driver then connects to."""
        inspector = f"127.0.0.1:{free_port()}"
        env = dict(self.env, WEBKIT_INSPECTOR_SERVER=inspector)
        self.program_log = os.path.join(self.home, "program.log")
        self.logs.append(self.program_log)
        with open(self.program_log, "wb") as log:
            program = self.processes.start([binary, *args], env=env, stdout=log, stderr=log)
        return program, inspector

    def program_output(self):
        with open(self.program_log, encoding="utf-8", errors="replace") as log:
            return log.read()

    def window_geometry(self):
        """Width and height of the program's window as the window system shows it, once it is mapped."""
        def mapped():
            info = subprocess.run(["xwininfo", "-name", WINDOW_TITLE], env=self.env, capture_output=True,
                                  text=True).stdout
            if "Map State: IsViewable" not in info:
                return None
            fields = dict(line.strip().split(": ", 1) for line in info.splitlines() if ": " in line)
            return int(fields["Width"]), int(fields["Height"])
        return wait_for("the window to be shown", mapped)

    def expect_window_title(self):
        # Read once the window system has it: a window can be mapped before
        # xprop finds it by name.
        wait_for(f"the window's title to read {WINDOW_TITLE!r}", lambda: self.window_title() == WINDOW_TITLE)

    def window_title(self):
        """The title the window manager (and the user) sees."""
        out = subprocess.run(["xprop", "-name", WINDOW_TITLE, "_NET_WM_NAME", "WM_NAME"], env=self.env,
                             capture_output=True, text=True).stdout
        for line in out.splitlines():
            if "=" in line:
                return json.loads(line.split("=", 1)[1].strip())
        return None

    def invoke(self, session, command, args):
        """Calls a native command through the page's bridge; returns [outcome, value]."""
        return session.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "window.__SASH__.core.invoke(arguments[0], arguments[1])"
            "  .then((value) => done(['ok', value]), (error) => done(['error', String(error)]));",
            command, args)

    # --- the cases -----------------------------------------------------------

    def test_drives_the_default_page(self):
        driver = self.start_driver()
        session = webdriver.Remote(command_executor=driver, options=self.options(os.environ["VORNASET_AUTOMATION_BIN"]))
        try:
            session.set_script_timeout(BOUND)
            self.assertEqual(session.capabilities["browserName"], PRODUCT_NAME)
            # The driver prints the version the program gives it without a zero patch level.
            self.assertIn(session.capabilities["browserVersion"], ("0.1", "0.1.0"))

            # The window the program opened, on the hosted application (the stand-in).
            self.assertEqual(self.window_geometry(), WINDOW_SIZE)
            self.expect_window_title()
            WebDriverWait(session, BOUND).until(
                expected_conditions.text_to_be_present_in_element((By.ID, "host-state"), "Running inside Vornaset."))
            self.assertEqual(session.current_url, "http://app.vornaset.com/vornaset")
            self.assertEqual(self.invoke(session, "greet", {"name": "Hosted"}),
                             ["ok", "Hello, Hosted! You've been greeted from C++!"])

            # The default page at the private origin, used as a user would.
            session.get(DEFAULT_PAGE)
            self.assertEqual(session.title, "Sash App")
            self.expect_window_title()
            name = session.find_element(By.ID, "greet-input")
            name.send_keys("Ada")
            session.find_element(By.CSS_SELECTOR, "#greet-form button").click()
            WebDriverWait(session, BOUND).until(expected_conditions.text_to_be_present_in_element(
                (By.ID, "greet-msg"), "Hello, Ada! You've been greeted from C++!"))
            self.assertEqual(session.find_element(By.ID, "greet-msg").text,
                             "Hello, Ada! You've been greeted from C++!")

            # What the view shows is the window's client area.
            self.assertEqual(png_size(session.get_screenshot_as_png()), self.window_geometry())

            # Script through the bridge, as a test would check native commands.
            self.assertEqual(self.invoke(session, "greet", {"name": "Grace"}),
                             ["ok", "Hello, Grace! You've been greeted from C++!"])
            self.assertEqual(self.invoke(session, "greet", {}),
                             ["error", "invalid args `name` for command `greet`: command greet missing required key name"])
            # This build cannot pass for the shipped program.
            self.assertEqual(self.invoke(session, "plugin:app|version", {}), ["ok", "0.1.0+automation"])
        finally:
            session.quit()
        wait_for("the window to go", lambda: self.window_absent())

    def test_ends_when_the_session_closes(self):
        program, inspector = self.start_program(os.environ["VORNASET_AUTOMATION_BIN"])
        self.window_geometry()
        driver = self.start_driver(target=inspector)
        session = webdriver.Remote(command_executor=driver, options=self.options())
        session.get(DEFAULT_PAGE)
        self.assertEqual(session.title, "Sash App")
        session.quit()
        status = program.wait(timeout=BOUND)
        self.assertEqual(status, 0, self.program_output())

    def test_shipped_program_refuses_automation(self):
        self.refuses_automation(os.environ["VORNASET_BIN"], ["--automation"])

    def test_automation_build_needs_the_drivers_flag(self):
        # Started by anything but the driver, the automation build is the shipped program.
        self.refuses_automation(os.environ["VORNASET_AUTOMATION_BIN"], [])

    def refuses_automation(self, binary, args):
        program, inspector = self.start_program(binary, args)
        self.assertEqual(self.window_geometry(), WINDOW_SIZE)
        self.expect_window_title()
        # Its normal page: the hosted application ran and counted this visit in its cookie.
        wait_for("the hosted application to count a visit", lambda: self.hosted_visits() == "1")
        driver = self.start_driver(target=inspector)
        with self.assertRaises(WebDriverException) as refused:
            webdriver.Remote(command_executor=driver, options=self.options())
        self.assertIn("Failed to match capabilities", str(refused.exception))
        # Still the program as shipped, running, with its window.
        self.assertIsNone(program.poll(), self.program_output())
        self.assertEqual(self.window_geometry(), WINDOW_SIZE)

    def hosted_visits(self):
        """The hosted application's visit cookie in the program's profile, once stored."""
        store = os.path.join(self.env["XDG_DATA_HOME"], "com.vornaset.app", "cookies.sqlite")
        if not os.path.exists(store):
            return None
        try:
            with sqlite3.connect(f"file:{store}?mode=ro", uri=True) as db:
                row = db.execute("SELECT value FROM moz_cookies WHERE name = 'visits' AND host = 'app.vornaset.com'"
                                 ).fetchone()
        except sqlite3.Error:
            return None  # being written
        return row[0] if row else None

    def show_logs_on_failure(self):
        result = getattr(getattr(self, "_outcome", None), "result", None)
        failed = result is not None and any(test is self for test, _ in result.errors + result.failures)
        for log in self.logs if failed else []:
            with open(log, encoding="utf-8", errors="replace") as text:
                sys.stderr.write(f"--- {os.path.basename(log)}\n{text.read()[-20000:]}\n")

    def window_absent(self):
        info = subprocess.run(["xwininfo", "-name", WINDOW_TITLE], env=self.env, capture_output=True, text=True)
        return info.returncode != 0 or "IsViewable" not in info.stdout


class ShippedBuildTest(unittest.TestCase):
    def test_shipped_program_has_no_automation_code(self):
        # Compiled out, not switched off: the shipped program does not even link
        # the engine's automation calls; the automation build does.
        automation_calls = {"webkit_web_context_set_automation_allowed",
                            "webkit_automation_session_set_application_info"}

        def linked(binary):
            symbols = subprocess.run(["nm", "-D", "--undefined-only", binary], capture_output=True, text=True,
                                     check=True).stdout
            return {line.split()[-1].split("@")[0] for line in symbols.splitlines() if line.strip()}

        self.assertEqual(linked(os.environ["VORNASET_BIN"]) & automation_calls, set())
        self.assertEqual(linked(os.environ["VORNASET_AUTOMATION_BIN"]) & automation_calls, automation_calls)
        with open(os.environ["VORNASET_BIN"], "rb") as shipped:
            self.assertNotIn(b"is-controlled-by-automation", shipped.read())


if __name__ == "__main__":
    unittest.main()
