#!/usr/bin/env python3
"""scripts/demo in a copy of the scripts, whose cluster is its own: stop, remove and env say what
they did or what the cluster is, and do it; and the program the demo builds is built as a user runs
it, without the sanitizers of the tests' build and apart from it.

usage: demo_test.py [ROOT]   (the repository; default: two folders above this file)
Exits 77 (skipped) when no PostgreSQL server is installed.
"""
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from xdisplay import scripts_copy

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
PGBIN = (sorted(glob.glob("/usr/lib/postgresql/*/bin")) or [None])[-1]


class DemoTest(unittest.TestCase):
    def setUp(self):
        self.root = scripts_copy(self, ROOT, "vldemo-test-")
        self.cluster = os.path.join(self.root, "build", "demo-pg")
        self.env = dict(os.environ, VL_PG_OWNER=str(os.getpid()))
        for name in ("VL_PG_DIR", "VL_PG_SOCKET_DIR", "VL_PG_KEEP", "PGHOST", "PGPORT", "PGPASSWORD", "DISPLAY"):
            self.env.pop(name, None)

    def tearDown(self):
        subprocess.run([os.path.join(self.root, "scripts", "demo"), "remove"], env=self.env, capture_output=True)

    def start_cluster(self):
        """The demo's cluster as make demo starts it, without building the program."""
        p = subprocess.run([os.path.join(self.root, "scripts", "pg-test-server"), "start"], capture_output=True, text=True,
                           env=dict(self.env, VL_PG_DIR=self.cluster, VL_PG_KEEP="1"), timeout=180)
        self.assertEqual(p.returncode, 0, p.stderr)

    def demo(self, *args, env=None):
        return subprocess.run([os.path.join(self.root, "scripts", "demo"), *args], env=env or self.env,
                              capture_output=True, text=True, timeout=180)

    def test_stop_remove_and_env_say_what_they_did(self):
        self.start_cluster()
        c = self.cluster
        data = os.path.join(c, "data", "PG_VERSION")
        steps = [
            # command, exit code, stdout holds, stderr holds, the cluster's data there after it
            ("env", 0, "export PGPORT=", "", True),
            ("stop", 0, f"demo: the cluster in {c} is stopped; its databases stay, and the next make demo starts it again", "",
             True),
            ("stop", 0, f"demo: the cluster in {c} was not running: nothing to stop", "", True),
            ("env", 1, "", f"demo: the cluster in {c} is stopped; make demo starts it again with its databases", True),
            ("remove", 0, f"demo: the cluster in {c} was deleted with every database in it", "", False),
            ("remove", 0, f"demo: there is no cluster in {c}: nothing to remove", "", False),
            ("stop", 0, f"demo: there is no cluster in {c}: nothing to stop", "", False),
            ("env", 1, "", f"demo: there is no cluster in {c}; make demo makes one", False),
        ]
        for command, code, out, err, kept in steps:
            with self.subTest(command=command, said=out or err):
                p = self.demo(command)
                self.assertEqual(p.returncode, code, p.stderr)
                self.assertIn(out, p.stdout)
                self.assertIn(err, p.stderr)
                if command == "env" and code:
                    self.assertEqual(p.stdout, "", "nothing for eval to take for settings")
                self.assertEqual(os.path.exists(data), kept)
        self.assertFalse(os.path.exists(c), "remove deletes the cluster")

    def test_removing_a_running_cluster_says_it_stopped_it(self):
        self.start_cluster()
        aside = self.cluster + ".damaged-20260101-000000"
        os.makedirs(aside)
        p = self.demo("remove")
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertIn(f"demo: the cluster in {self.cluster} was stopped and deleted with every database in it", p.stdout)
        self.assertIn(f"demo: {aside}, a cluster that did not start, stays", p.stdout)
        self.assertFalse(os.path.exists(self.cluster))

    def test_program_is_built_apart_without_sanitizers(self):
        # the build the demo asks for, as it asks for it: a scripts/build of the copy that only notes it
        fake = os.path.join(self.root, "scripts", "build")
        asked = os.path.join(self.root, "asked")
        with open(fake, "w") as f:
            f.write(f'#!/bin/sh\necho "${{BUILD_DIR:-}}|${{BUILD_TYPE:-}}|$*" > {asked}\nexit 1\n')
        with open(os.path.join(self.root, "scripts", "deps"), "w") as f:
            f.write("#!/bin/sh\nexit 0\n")
        self.demo()
        with open(asked) as f:
            build_dir, build_type, targets = f.read().strip().split("|")
        self.assertEqual(build_dir, os.path.join(self.root, "build-demo"))
        # the parser program too, beside the program, for the programs built on the framework that convert
        self.assertEqual(targets.split(), ["VLInstaller", "SqlParser", "fixture_archives"])

        # that build, configured from the tree: what it compiles and links the programs with
        out = tempfile.mkdtemp(prefix="vldemo-build-")
        try:
            p = subprocess.run([os.path.join(ROOT, "scripts", "build"), "-t", "commands", "VLInstaller", "SqlParser"],
                               env=dict(self.env, BUILD_DIR=out, BUILD_TYPE=build_type),
                               capture_output=True, text=True, timeout=600)
            self.assertEqual(p.returncode, 0, p.stderr)
            commands = p.stdout.splitlines()
            for main in ("installer/main.cpp", "sqlparser/main.cpp"):
                self.assertTrue(any(main in c for c in commands), p.stdout[-2000:])
            # beside the program
            self.assertTrue(any(" -o bin/SqlParser " in c for c in commands), [c for c in commands if "SqlParser" in c])
            for c in commands:
                self.assertNotIn("-fsanitize", c)
                if " -c " in c:
                    self.assertIn("-O", c, "an optimised build")
        finally:
            shutil.rmtree(out, ignore_errors=True)


if __name__ == "__main__":
    if not PGBIN:
        print("demo_test: no PostgreSQL server installed (scripts/deps installs it)")
        sys.exit(77)
    unittest.main(argv=sys.argv[:1], verbosity=2)
