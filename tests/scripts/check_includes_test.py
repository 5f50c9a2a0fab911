#!/usr/bin/env python3
"""scripts/check-includes on a copy of the tree's sources: the tree passes, and one include planted
in a header of a lower folder fails it exactly when that arrow points up.

usage: check_includes_test.py [ROOT]   (the repository; default: two folders above this file)
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
SCRIPT = os.path.join(ROOT, "scripts", "check-includes")

# (file the include is planted in, header it includes, refused)
PLANTED = [
    ("core/VelmHolder.h", "forms/VelmForms.h", True),
    ("core/VelmHolder.h", "controls/VelmButtons.h", True),
    ("core/VelmGlobals.h", "dataviews/VelmDBGrids.h", True),
    ("core/VelmGlobals.h", "toolforms/FindText.h", True),
    ("oratopg/OraToPGTools.h", "forms/VelmMultiLangDlg.h", True),
    ("oratopg/OraToPGTools_p.h", "controls/VelmActives.h", True),
    ("oratopg/OraToPGTools.h", "dataviews/VelmDBFilter.h", True),
    ("oratopg/OraToPGTools.h", "toolforms/PozaFrm.h", True),
    ("controls/VelmButtons.h", "dataviews/VelmDBGrids.h", True),
    ("controls/VelmActives.h", "toolforms/FindText.h", True),
    # the listed exception is one arrow of one header, not a pass for either end
    ("core/VelmHolderWindow.h", "controls/VelmButtons.h", True),
    ("core/VelmGlobals.h", "forms/VelmForms.h", True),
    # arrows that stay allowed: sources reach up, headers point down or sideways
    ("core/VelmGlobals.cpp", "forms/VelmForms.h", False),
    ("oratopg/OraToPGTools.cpp", "dataviews/VelmDBGrids.h", False),
    ("controls/VelmButtons.h", "forms/VelmForms.h", False),
    ("controls/VelmButtons.h", "core/VelmHolder.h", False),
    ("forms/VelmForms.h", "dataviews/VelmDBGrids.h", False),
    ("core/VelmGlobals.h", "core/VelmHolder.h", False),
]


def run(root):
    done = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
    return done.returncode, done.stdout.splitlines()


class CheckIncludes(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.copy = cls.tmp.name
        for folder, dirs, files in os.walk(ROOT):
            rel = os.path.relpath(folder, ROOT)
            if rel == ".":
                dirs[:] = [d for d in dirs if not (d == ".git" or d.startswith("build"))]
            for name in files:
                if name.endswith((".h", ".cpp")):
                    os.makedirs(os.path.join(cls.copy, rel), exist_ok=True)
                    shutil.copy(os.path.join(folder, name), os.path.join(cls.copy, rel, name))

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_tree_passes(self):
        self.assertEqual(run(self.copy), (0, []))

    def test_planted_arrows(self):
        for path, inc, refused in PLANTED:
            with self.subTest(path=path, include=inc):
                full = os.path.join(self.copy, path)
                self.assertTrue(os.path.isfile(full) and os.path.isfile(os.path.join(self.copy, inc)))
                with open(full, encoding="utf-8") as f:
                    original = f.read()
                try:
                    with open(full, "a", encoding="utf-8") as f:
                        f.write(f'#include "{inc}"\n')
                    code, lines = run(self.copy)
                finally:
                    with open(full, "w", encoding="utf-8") as f:
                        f.write(original)
                if refused:
                    self.assertEqual(code, 1)
                    self.assertEqual(len(lines), 1, lines)
                    self.assertTrue(lines[0].startswith(f'{path}:{original.count(chr(10)) + 1}: #include "{inc}"'),
                                    lines[0])
                    self.assertIn(inc.split("/")[0] + "/", lines[0].split(": ", 2)[2])
                else:
                    self.assertEqual((code, lines), (0, []))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
