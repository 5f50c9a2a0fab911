#!/usr/bin/env python3
"""The link probes of the system's libraries (CMakeLists.txt) on planted calls: each probe links as
the build made it, and fails, naming the symbol, once its library holds one object more that calls a
routine of a folder the library does not stand on. The probe is linked again by its own command,
with a copy of the library that holds the planted object.

usage: link_probes_test.py BUILD_DIR   (a build whose probes are built)
"""
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")

# (library, the routine the planted object calls, the symbol the linker then misses): for each library
# a routine of the tier right above it, and one of a folder beside it or of the tests.
PLANTED = [
    ("vlcore", "void InitializeVelmColors();", "InitializeVelmColors()"),          # controls/
    ("vlcore", "void InitializeOraToPGTools();", "InitializeOraToPGTools()"),      # oratopg/
    ("vloratopg", "void InitializeVelmColors();", "InitializeVelmColors()"),       # controls/
    ("vloratopg", "void InitializeVelmForms();", "InitializeVelmForms()"),         # forms/
    ("vlcontrols", "void InitializeVelmForms();", "InitializeVelmForms()"),        # forms/
    ("vlcontrols", "void InitializeVelmDBGrids();", "InitializeVelmDBGrids()"),    # dataviews/
    ("vlcontrols", "void InitializeOraToPGTools();", "InitializeOraToPGTools()"),  # oratopg/
    ("vlframework", "void InitializeUnits();", "InitializeUnits()"),               # installer/
    ("vlframework", "void InitializeOraToPGTools();", "InitializeOraToPGTools()"),  # oratopg/
    ("vlinstaller", "namespace vltest { void StartProgramUnits(); }", "vltest::StartProgramUnits()"),  # tests/
]


def link_command(library):
    """The probe's link command as ninja runs it in BUILD, and the library's archive in it."""
    lines = subprocess.run(["ninja", "-C", BUILD, "-t", "commands", f"probe_{library}"], capture_output=True,
                           text=True, check=True).stdout.strip().splitlines()
    command = lines[-1].removeprefix(": && ").removesuffix(" && :")
    words = shlex.split(command)
    archive = next(w for w in words if os.path.basename(w) == f"lib{library}.a")
    return words, archive


class LinkProbes(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)

    def link(self, words, archive, planted_archive=None):
        out = os.path.join(self.tmp.name, "probe")
        words = [out if w == words[words.index("-o") + 1] else w for w in words]
        if planted_archive:
            words = [planted_archive if w == archive else w for w in words]
        return subprocess.run(words, cwd=BUILD, capture_output=True, text=True)

    def test_probes_link_as_built(self):
        for library in sorted({p[0] for p in PLANTED}):
            with self.subTest(library=library):
                words, archive = link_command(library)
                done = self.link(words, archive)
                self.assertEqual(done.returncode, 0, done.stderr[-2000:])

    def test_planted_calls_fail_their_probe(self):
        for library, declaration, symbol in PLANTED:
            with self.subTest(library=library, symbol=symbol):
                words, archive = link_command(library)
                source = os.path.join(self.tmp.name, "planted.cpp")
                with open(source, "w", encoding="utf-8") as f:
                    f.write(f"{declaration}\nvoid PlantedUpwardCall() {{ {symbol.removesuffix('()')}(); }}\n")
                obj = os.path.join(self.tmp.name, "planted.o")
                subprocess.run([words[0], "-c", source, "-o", obj], check=True)
                planted = os.path.join(self.tmp.name, os.path.basename(archive))
                shutil.copy(os.path.join(BUILD, archive), planted)
                subprocess.run(["ar", "q", planted, obj], check=True)
                done = self.link(words, archive, planted)
                self.assertNotEqual(done.returncode, 0, f"the probe of {library} linked a call to {symbol}")
                # lld names the symbol so, the GNU linker as "undefined reference to `<symbol>'"
                self.assertTrue(f"undefined symbol: {symbol}" in done.stderr
                                or f"undefined reference to `{symbol}'" in done.stderr, done.stderr[-2000:])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
