#!/usr/bin/env python3
"""One click on the close element of the installer's main window ends the program: also after a message
dialog, after the file dialog, and when another window of the program was the active one. The program
(build/bin/VLInstaller) runs on a virtual display of its own (Xvfb) and gets real X events (xdotool):
the window system's focus and a press on a window that is not the active one, which the offscreen
platform of the unit tests does not give.

usage: main_window_close_test.py BUILD   (the build tree; the test server's settings in the environment,
                                          as scripts/test sets them)
Each run logs in to a throwaway database of its own. The message dialogs: the question Start asks about a
half-finished install (the database's administration schema holds a table), answered "Nu", which changes
nothing; and the message that refuses an archive that is no zip, chosen in Start's file dialog (Start
first makes the installer's roles; those the test made are dropped at its end).
Screenshots of the windows it sees go to BUILD/test-output/main_window_close/ when imagemagick's import
is there (scripts/deps installs it for the demo).
Exits 77 (skipped) when Xvfb, xdotool or psql is missing, or without a test server.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from xdisplay import Display, Windows, poll, psql, roles

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
PROGRAM = os.path.join(BUILD, "bin", "VLInstaller")
NOT_A_ZIP = os.path.join(BUILD, "fixtures", "PGService_notzip.zip")
IMPORT = shutil.which("import")
SHOTS = os.path.join(os.environ.get("VL_TEST_OUTPUT", os.path.join(BUILD, "test-output")), "main_window_close")

LOGIN, MAIN, FILES, MESSAGE, STACK = ("Velmora SERVICE Login", "Velmora ENTERPRISE", "Deschide fisier",
                                      "^MessageForm$", "Stiva de mesaje")
ROLES = ("zurizoriv", "VLEAPPUSER", "velmrole_sys")   # what Start makes on the server
# places in window coordinates: "Start" below the title bar; the close element 25 pixels left of the right
# edge, in the middle of the title bar; the right one of a message's buttons ("Nu", "OK") from its corner
START = (160, 220)
CLOSE_FROM_RIGHT, TITLE_Y = 25, 22
RIGHT_BUTTON_FROM_CORNER = (63, 28)
ENDS_WITHIN = 30   # seconds from the click on close to the program's end


class CloseElementTest(unittest.TestCase):
    display = None

    @classmethod
    def setUpClass(cls):
        cls.display = Display()
        shutil.rmtree(SHOTS, ignore_errors=True)
        os.makedirs(SHOTS)
        cls.roles_before = roles()

    @classmethod
    def tearDownClass(cls):
        cls.display.close()
        for role in ROLES:
            if role not in cls.roles_before and role in roles():
                psql(f'DROP ROLE "{role}"')

    def setUp(self):
        # the program reads "DBParams.ini" beside itself: a folder of its own, the program linked in
        self.folder = tempfile.mkdtemp(prefix="vlclose-")
        program = os.path.join(self.folder, "VLInstaller")
        try:
            os.link(PROGRAM, program)
        except OSError:
            shutil.copy2(PROGRAM, program)
        self.env = dict(os.environ, DISPLAY=self.display.name)
        self.env.pop("QT_QPA_PLATFORM", None)
        self.env.pop("VL_DEMO_MSGLOG", None)
        self.windows = Windows(self.env)
        self.proc = None
        self.database = None
        self.runs = 0

    def tearDown(self):
        self.stop()
        shutil.rmtree(self.folder, ignore_errors=True)

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        if self.database:
            psql(f"DROP DATABASE IF EXISTS {self.database} WITH (FORCE)")
            self.database = None

    def xdotool(self, *args):
        return self.windows.xdotool(*args)

    def output(self):
        with open(os.path.join(self.folder, "stderr.txt")) as f:
            return f.read()

    def window(self, name):
        """The window named name, once it shows."""
        found = self.windows.wait(name)
        self.assertTrue(found, f"no window {name!r}; the program said:\n{self.output()}")
        return found

    def size(self, window):
        lines = self.xdotool("getwindowgeometry", window)
        return tuple(int(v) for v in lines[lines.index("Geometry:") + 1].split("x"))

    def shot(self, window, what):
        """Saves the window as the test sees it, raised (without a window manager a window shown later may
        lie over it)."""
        if not IMPORT:
            return
        self.shots += 1
        self.xdotool("windowraise", window)
        time.sleep(0.2)
        subprocess.run([IMPORT, "-window", window, os.path.join(SHOTS, f"{self.case}-{self.shots}-{what}.png")],
                       env=self.env, capture_output=True, timeout=30)

    def click(self, window, x, y):
        self.xdotool("mousemove", "--sync", "--window", window, str(x), str(y))
        self.xdotool("click", "1")

    def start(self, case, left_behind=False):
        """Starts the program on a new database (left_behind: with a half-finished install in it) and logs
        in; returns the main window."""
        self.case, self.shots = case, 0
        self.runs += 1
        self.database = f"vl_close_{os.getpid()}_{self.runs}"
        psql(f"CREATE DATABASE {self.database}")
        if left_behind:
            psql("CREATE SCHEMA zurizoriv", "CREATE TABLE zurizoriv.left_behind (x integer)", database=self.database)
        with open(os.path.join(self.folder, "DBParams.ini"), "w") as f:
            f.write(f"[DB]\nPOSTGRES=1\n[POSTGRESQL]\nDBName={self.database}\nServerName=SRV\n"
                    f"SRV={os.environ['VL_PG_TCP_HOST']}:{os.environ['VL_PG_TCP_PORT']}\n")
        with open(os.path.join(self.folder, "stderr.txt"), "w") as err:
            self.proc = subprocess.Popen([os.path.join(self.folder, "VLInstaller")], cwd=self.folder, env=self.env,
                                         stdout=subprocess.DEVNULL, stderr=err)
        login = self.window(LOGIN)
        time.sleep(0.3)
        self.xdotool("windowfocus", "--sync", login)
        self.xdotool("type", "--delay", "5", os.environ["PGPASSWORD"])
        self.xdotool("key", "Return")
        main = self.window(MAIN)
        time.sleep(0.5)
        self.shot(main, "main")
        return main

    def question(self, main):
        """Start on a half-finished install: the question whether to remove what it left."""
        self.click(main, *START)
        dialog = self.window(MESSAGE)
        time.sleep(0.3)
        self.shot(dialog, "question")
        return dialog

    def refused_archive(self, main):
        """Start, then the archive the file dialog suggests, beside the program, which is no zip: the message
        that refuses it."""
        shutil.copy(NOT_A_ZIP, os.path.join(self.folder, "PGService.zip"))
        self.click(main, *START)
        files = self.window(FILES)
        time.sleep(0.3)
        self.xdotool("windowfocus", "--sync", files)
        self.shot(files, "archive")
        self.xdotool("key", "Return")
        dialog = self.window(MESSAGE)
        time.sleep(0.3)
        self.shot(dialog, "refused")
        return dialog

    def answer(self, dialog, how):
        if how == "Return":
            self.xdotool("key", "Return")
        else:   # a click on the right one of its buttons, "Nu" of the question, "OK" of the message
            width, height = self.size(dialog)
            self.click(dialog, width - RIGHT_BUTTON_FROM_CORNER[0], height - RIGHT_BUTTON_FROM_CORNER[1])
        self.assertTrue(self.windows.gone(MESSAGE, dialog), f"the dialog was not answered by {how}")

    def close_once(self, main, code=0):
        """One click on the close element: the program ends, with the exit code code (0: no Start, or the
        last one finished; 5: it was cancelled or refused)."""
        time.sleep(0.3)
        self.shot(main, "before-close")
        width, _ = self.size(main)
        self.click(main, width - CLOSE_FROM_RIGHT, TITLE_Y)
        try:
            ended = self.proc.wait(timeout=ENDS_WITHIN)
        except subprocess.TimeoutExpired:
            self.shot(main, "still-open")
            self.fail(f"one click on the close element left the main window open; the program said:\n{self.output()}")
        self.assertEqual(ended, code, self.output())

    def test_one_click_on_close_ends_the_program(self):
        cases = [(None, None)] + [(dialog, how) for dialog in (self.question, self.refused_archive)
                                  for how in ("Return", "click")]
        for dialog, how in cases:
            name = f"{dialog.__name__} answered by {how}" if dialog else "no dialog"
            with self.subTest(name):
                main = self.start(name.replace(" ", "-"), left_behind=dialog == self.question)
                if dialog:
                    self.answer(dialog(main), how)
                # the question answered "Nu" cancels the Start; the archive is refused
                self.close_once(main, 5 if dialog else 0)
            self.stop()

    def test_one_click_on_close_of_an_inactive_main_window_ends_the_program(self):
        main = self.start("inactive")
        # the message-stack window, a window of its own, takes the activation from the main window
        stack = self.window(STACK)
        self.xdotool("windowraise", stack)
        self.click(stack, 100, 100)
        self.assertTrue(poll(lambda: self.xdotool("getwindowfocus") == [stack], 10),
                        "the message-stack window did not take the focus")
        self.close_once(main)


if __name__ == "__main__":
    for tool in ("Xvfb", "xdotool", "psql"):
        if not shutil.which(tool):
            print(f"main_window_close_test: {tool} is missing (scripts/deps installs it)")
            sys.exit(77)
    if not os.environ.get("VL_PG_TCP_PORT"):
        if os.environ.get("REQUIRE_PG"):
            sys.exit("main_window_close_test: REQUIRE_PG is set but no test server is in the environment")
        print("main_window_close_test: skipped, no test PostgreSQL server (scripts/pg-test-server)")
        sys.exit(77)
    for needed in (PROGRAM, NOT_A_ZIP):
        if not os.path.exists(needed):
            sys.exit(f"main_window_close_test: {needed} is missing (build the program and fixture_archives)")
    unittest.main(argv=sys.argv[:1], verbosity=2)
