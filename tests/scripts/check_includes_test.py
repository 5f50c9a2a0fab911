#!/usr/bin/env python3
"""scripts/check-includes on a copy of the tree's sources: the tree passes, and one include planted
in a file, header or source, fails it exactly when it points from a folder to one that is no tier
below it.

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

# A header of each folder, the one planted includes name.
HEADER = {
    "platform/": "platform/vcl/Forms.h",
    "core/": "core/VelmGlobals.h",
    "controls/": "controls/VelmButtons.h",
    "oratopg/": "oratopg/OraToPGTools.h",
    "forms/": "forms/VelmForms.h",
    "dataviews/": "dataviews/VelmDBGrids.h",
    "toolforms/": "toolforms/FindText.h",
    "installer/": "installer/VLInstaller.h",
    "sqlparser/": "sqlparser/SqlTree.h",
}
# The tiers as the build links them: for each folder, a header and a source of it, and the folders
# neither may include.
REFUSED = [
    (("platform/rtl/Classes.h", "platform/vcl/Forms.cpp"),
     ("core/", "controls/", "oratopg/", "forms/", "dataviews/", "toolforms/", "installer/", "sqlparser/")),
    (("core/VelmHolder.h", "core/VelmGlobals.cpp"),
     ("controls/", "oratopg/", "forms/", "dataviews/", "toolforms/", "installer/", "sqlparser/")),
    (("controls/VelmActives.h", "controls/VelmButtons.cpp"),
     ("oratopg/", "forms/", "dataviews/", "toolforms/", "installer/", "sqlparser/")),
    (("oratopg/OraToPGTools_p.h", "oratopg/OraToPGTools.cpp"),
     ("controls/", "forms/", "dataviews/", "toolforms/", "installer/", "sqlparser/")),
    (("forms/VelmForms.h", "forms/VelmWindows.cpp"), ("oratopg/", "installer/", "sqlparser/")),
    (("dataviews/VelmDBGrids.h", "dataviews/VelmDBGrids.cpp"), ("oratopg/", "installer/", "sqlparser/")),
    (("toolforms/FindText.h", "toolforms/FindText.cpp"), ("oratopg/", "installer/", "sqlparser/")),
    (("installer/VLInstaller.h", "installer/VLInstaller.cpp"), ("sqlparser/",)),
    (("sqlparser/SqlTree.h", "sqlparser/SqlParser.cpp"),
     ("core/", "controls/", "oratopg/", "forms/", "dataviews/", "toolforms/", "installer/")),
]
# Arrows that stay allowed: down the tiers, within a tier, and anything from the tests.
ALLOWED = [
    ("core/VelmGlobals.h", "core/VelmHolder.h"),
    ("controls/VelmButtons.h", "core/VelmHolder.h"),
    ("controls/VelmButtons.cpp", "platform/vcl/Forms.h"),
    ("oratopg/OraToPGTools.cpp", "core/VelmGlobals.h"),
    ("forms/VelmForms.h", "dataviews/VelmDBGrids.h"),
    ("dataviews/VelmDBGrids.cpp", "toolforms/FindText.h"),
    ("toolforms/FindText.cpp", "controls/VelmButtons.h"),
    ("installer/VLInstaller.cpp", "oratopg/OraToPGTools.h"),
    ("installer/VLInstaller.h", "forms/VelmForms.h"),
    ("sqlparser/SqlTree.h", "platform/rtl/Classes.h"),
    ("tests/common/units.cpp", "installer/VLInstaller.h"),
]
PLANTED = [(path, HEADER[folder], True) for paths, folders in REFUSED for path in paths for folder in folders] + \
          [(path, inc, False) for path, inc in ALLOWED]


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
