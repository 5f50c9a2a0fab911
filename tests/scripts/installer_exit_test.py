#!/usr/bin/env python3
"""The installer program's exit code after each failure that ends it, as a script that runs it sees
it: build/bin/VLInstaller runs as a child process on a virtual display (Xvfb) and is answered with
synthetic input (xdotool), as make demo drives it.

usage: installer_exit_test.py BUILD   (the build tree; the test server's settings in the environment,
                                       as scripts/test sets them, for the refused password)
Exits 77 (skipped) when Xvfb or xdotool is missing.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from xdisplay import Display

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
PROGRAM = os.path.join(BUILD, "bin", "VLInstaller")

# the program's exit codes (installer/VLInstaller.h)
EXIT_OK, EXIT_NO_SERVER_ADDRESS, EXIT_LOGIN_REFUSED = 0, 1, 3

LOGIN, MESSAGE = "Velmora SERVICE Login", "^MessageForm$"


def pg_ini(host, port):
    return f"[DB]\nPOSTGRES=1\n[POSTGRESQL]\nServerName=SRV\nSRV={host}:{port}\n"




class ExitCodeTest(unittest.TestCase):
    display = None

    @classmethod
    def setUpClass(cls):
        cls.display = Display(120)

    @classmethod
    def tearDownClass(cls):
        cls.display.close()

    def setUp(self):
        # the program reads "DBParams.ini" beside itself: a folder of its own, the program linked in
        self.folder = tempfile.mkdtemp(prefix="vlexit-")
        self.program = os.path.join(self.folder, "VLInstaller")
        try:
            os.link(PROGRAM, self.program)
        except OSError:
            shutil.copy2(PROGRAM, self.program)
        self.env = dict(os.environ, DISPLAY=self.display.name)
        self.env.pop("QT_QPA_PLATFORM", None)
        self.env.pop("VL_DEMO_MSGLOG", None)
        self.proc = None

    def tearDown(self):
        if self.proc and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.folder, ignore_errors=True)

    def xdotool(self, *args, timeout=60):
        return subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True,
                              timeout=timeout).stdout.split()

    def window(self, name):
        """The window named name, once it shows (the program starts slowly under the sanitizers)."""
        found = self.xdotool("search", "--sync", "--onlyvisible", "--name", name, timeout=90)
        self.assertTrue(found, f"no window {name!r}; the program said:\n{self.output()}")
        return found[0]

    def output(self):
        with open(os.path.join(self.folder, "stderr.txt")) as f:
            return f.read()

    def start(self, ini):
        """Starts the program with ini as its DBParams.ini (None: no file, the Oracle road)."""
        path = os.path.join(self.folder, "DBParams.ini")
        if ini is None:
            if os.path.exists(path):
                os.remove(path)
        else:
            with open(path, "w") as f:
                f.write(ini)
        with open(os.path.join(self.folder, "stderr.txt"), "w") as err:
            self.proc = subprocess.Popen([self.program], cwd=self.folder, env=self.env, stdout=subprocess.DEVNULL,
                                         stderr=err)

    def login(self, password):
        """Types password at the login and confirms it; None: Esc."""
        w = self.window(LOGIN)
        time.sleep(0.3)
        self.xdotool("windowfocus", "--sync", w)
        if password is None:
            self.xdotool("key", "Escape")
            return
        self.xdotool("type", "--delay", "5", password)
        self.xdotool("key", "Return")

    def answer_message(self):
        w = self.window(MESSAGE)
        time.sleep(0.3)
        self.xdotool("windowfocus", "--sync", w)
        self.xdotool("key", "Return")

    def exit_code(self):
        try:
            return self.proc.wait(timeout=60)
        except subprocess.TimeoutExpired:
            self.fail("the program did not end")

    def test_missing_server_address_ends_with_1(self):
        self.start("[DB]\nPOSTGRES=1\n[POSTGRESQL]\nServerName=SRV\n")
        self.answer_message()
        self.assertEqual(self.exit_code(), EXIT_NO_SERVER_ADDRESS, self.output())

    def test_refused_logins_end_with_3(self):
        cases = [("OracleWithoutItsClient", None),
                 # nothing listens on a privileged port of this machine
                 ("UnreachableServer", pg_ini("127.0.0.1", 1))]
        if os.environ.get("VL_PG_TCP_PORT"):
            cases.append(("WrongPassword", pg_ini(os.environ["VL_PG_TCP_HOST"], os.environ["VL_PG_TCP_PORT"])))
        elif os.environ.get("REQUIRE_PG"):
            self.fail("REQUIRE_PG is set but no test server is in the environment")
        for name, ini in cases:
            with self.subTest(name):
                self.start(ini)
                self.login("not the password")
                self.answer_message()
                self.assertEqual(self.exit_code(), EXIT_LOGIN_REFUSED, self.output())

    def test_login_closed_by_the_operator_ends_with_0(self):
        self.start(None)
        self.login(None)
        self.assertEqual(self.exit_code(), EXIT_OK, self.output())


if __name__ == "__main__":
    if not shutil.which("Xvfb") or not shutil.which("xdotool"):
        print("installer_exit_test: Xvfb or xdotool is missing (scripts/deps installs them)")
        sys.exit(77)
    if not os.path.exists(PROGRAM):
        sys.exit(f"installer_exit_test: no program at {PROGRAM}")
    unittest.main(argv=sys.argv[:1], verbosity=2)
