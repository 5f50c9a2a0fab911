#!/usr/bin/env python3
"""The window search the script tests share (xdisplay.Windows), against an xdotool that answers from a
script: an answer that met an X error (empty, the error on stderr, as xdotool gives it when a window
closes while its search walks the windows) is never taken for "no such window", neither while a window
is awaited nor while one is awaited to go.

usage: xdisplay_test.py
"""
import os
import shutil
import stat
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xdisplay import Windows  # noqa: E402

X_ERROR = "X Error of failed request:  BadWindow (invalid Window parameter)"


class WindowSearchTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="vlxdotool-")
        self.addCleanup(shutil.rmtree, self.folder, True)

    def windows(self, *answers):
        """Windows whose xdotool gives answers in turn, the last one from then on: a list of window ids,
        or X_ERROR."""
        for name in os.listdir(self.folder):
            os.remove(os.path.join(self.folder, name))
        for i, answer in enumerate(answers):
            with open(os.path.join(self.folder, f"answer{i}"), "w") as f:
                f.write("\n".join(answer) if isinstance(answer, list) else "")
            if answer == X_ERROR:
                open(os.path.join(self.folder, f"error{i}"), "w").close()
        fake = os.path.join(self.folder, "xdotool")
        with open(fake, "w") as f:
            f.write(f"""#!/bin/sh
n=$(cat {self.folder}/count 2>/dev/null || echo 0)
[ -e {self.folder}/answer$n ] || n={len(answers) - 1}
echo $((n + 1)) > {self.folder}/count
if [ -e {self.folder}/error$n ]; then echo '{X_ERROR}' >&2; exit 1; fi
cat {self.folder}/answer$n
[ -s {self.folder}/answer$n ] || exit 1
""")
        os.chmod(fake, os.stat(fake).st_mode | stat.S_IEXEC)
        return Windows(dict(os.environ, PATH=self.folder + os.pathsep + os.environ["PATH"]))

    def calls(self):
        with open(os.path.join(self.folder, "count")) as f:
            return int(f.read())

    def test_a_window_is_awaited_through_x_errors(self):
        w = self.windows(X_ERROR, X_ERROR, [], ["42", "43"])
        self.assertEqual(w.wait("^MessageForm$", timeout=10), "42")
        self.assertEqual(self.calls(), 4)

    def test_an_x_error_is_no_proof_that_a_window_went(self):
        w = self.windows(["42"], X_ERROR, ["42"], X_ERROR, [])
        self.assertTrue(w.gone("^MessageForm$", "42", timeout=10))
        self.assertEqual(self.calls(), 5, "gone only on the search that met no error and did not list it")
        w = self.windows(X_ERROR, ["7"])
        self.assertFalse(w.gone("^MProgres$", timeout=0.5), "the progress window is still there")

    def test_a_search_that_never_meets_no_error_says_so(self):
        w = self.windows(X_ERROR)
        with self.assertRaises(RuntimeError) as e:
            w.search("^MProgres$", timeout=0.5)
        self.assertIn("BadWindow", str(e.exception))
        self.assertIsNone(self.windows([]).wait("^MProgres$", timeout=0.5))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
