#!/usr/bin/env python3
"""scripts/pg-test-server on clusters of its own: a cluster that keeps its data (VL_PG_KEEP=1, the
demo's) comes back with its databases, port and password after its own halt, after the server's
own stop and with its port taken (saying which port it listens on instead); a damaged one is moved
aside and a new one made; a throwaway cluster (the tests') is made anew once stopped.

usage: pg_test_server_test.py [ROOT]   (the repository; default: two folders above this file)
Exits 77 (skipped) when no PostgreSQL server is installed.
"""
import glob
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
SCRIPT = os.path.join(ROOT, "scripts", "pg-test-server")
PGBIN = (sorted(glob.glob("/usr/lib/postgresql/*/bin")) or [None])[-1]


class Cluster:
    def __init__(self, folder, keep):
        self.env = dict(os.environ, VL_PG_DIR=folder, VL_PG_OWNER=str(os.getpid()))
        for name in ("VL_PG_SOCKET_DIR", "VL_PG_KEEP", "PGHOST", "PGPORT", "PGPASSWORD"):
            self.env.pop(name, None)
        if keep:
            self.env["VL_PG_KEEP"] = "1"
        self.folder = folder
        self.settings = {}

    def run(self, command):
        p = subprocess.run([SCRIPT, command], env=self.env, capture_output=True, text=True, timeout=180)
        if p.returncode != 0:
            raise AssertionError(f"pg-test-server {command}: {p.returncode}\n{p.stderr}")
        return p

    def start(self):
        """Starts it; returns what it said on stderr."""
        p = self.run("start")
        self.settings = dict(line[len("export "):].split("=", 1) for line in p.stdout.splitlines())
        self.settings = {k: v.strip("'") for k, v in self.settings.items()}
        return p.stderr

    def sql(self, text):
        env = dict(self.env, PGPASSWORD=self.settings["PGPASSWORD"])
        return subprocess.run(["psql", "-X", "-At", "-h", self.settings["VL_PG_TCP_HOST"], "-p", self.settings["PGPORT"],
                               "-U", "postgres", "-d", "postgres", "-c", text], env=env, capture_output=True, text=True,
                              check=True).stdout.strip()

    def databases(self):
        return self.sql("SELECT string_agg(datname, ',' ORDER BY datname) FROM pg_database WHERE datname LIKE 'kept%'")

    def server_stop(self):
        """The server's own stop, as at a reboot: the folder is left as it is."""
        args = [os.path.join(PGBIN, "pg_ctl"), "-D", os.path.join(self.folder, "data"), "-m", "fast", "-w", "stop"]
        if os.getuid() == 0:
            args = ["runuser", "-u", "postgres", "--"] + args
        subprocess.run(args, cwd="/", check=True, capture_output=True)


class PgTestServerTest(unittest.TestCase):
    def setUp(self):
        self.parent = tempfile.mkdtemp(prefix="vlkeep-")
        os.chmod(self.parent, 0o755)   # the server's user enters it
        self.clusters = []

    def tearDown(self):
        for c in self.clusters:
            subprocess.run([SCRIPT, "stop"], env=c.env, capture_output=True)
        shutil.rmtree(self.parent, ignore_errors=True)

    def cluster(self, keep, name="c"):
        c = Cluster(os.path.join(self.parent, name), keep)
        self.clusters.append(c)
        return c

    def test_kept_cluster_comes_back_with_its_data(self):
        c = self.cluster(keep=True)
        self.assertIn("a new one is made", c.start())
        c.sql("CREATE DATABASE kept1")
        first = dict(c.settings)

        self.assertIn("running: reused", c.start())
        c.run("halt")
        self.assertIn("started again with its data", c.start())
        self.assertEqual(c.databases(), "kept1")
        self.assertEqual((c.settings["PGPORT"], c.settings["PGPASSWORD"]), (first["PGPORT"], first["PGPASSWORD"]))

        c.server_stop()
        self.assertIn("started again with its data", c.start())
        self.assertEqual(c.databases(), "kept1")

        # another program took its port meanwhile: a new port, the same data and password
        c.run("halt")
        with socket.socket() as taken:
            # the closed sessions of the cluster's last run may still wait on the port
            taken.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            taken.bind(("127.0.0.1", int(first["PGPORT"])))
            taken.listen()
            said = c.start()
        self.assertIn("started again with its data", said)
        self.assertNotEqual(c.settings["PGPORT"], first["PGPORT"])
        self.assertIn(f"port {first['PGPORT']} is taken by another program: the cluster listens on port "
                      f"{c.settings['PGPORT']} now", said)
        self.assertEqual(c.settings["PGPASSWORD"], first["PGPASSWORD"])
        self.assertEqual(c.databases(), "kept1")

    def test_damaged_kept_cluster_is_moved_aside_and_made_anew(self):
        c = self.cluster(keep=True)
        c.start()
        c.sql("CREATE DATABASE kept2")
        c.run("halt")
        with open(os.path.join(c.folder, "data", "postgresql.conf"), "a") as conf:
            conf.write("this is no setting\n")
        said = c.start()
        self.assertIn("did not start", said)
        aside = glob.glob(c.folder + ".damaged-*")
        self.assertEqual(len(aside), 1, said)
        self.assertTrue(os.path.exists(os.path.join(aside[0], "data", "PG_VERSION")), "the old data is kept")
        self.assertEqual(c.databases(), "")

    def test_throwaway_cluster_is_made_anew_once_stopped(self):
        c = self.cluster(keep=False)
        self.assertEqual(c.start(), "", "a throwaway cluster starts without a word")
        c.sql("CREATE DATABASE kept3")
        password = c.settings["PGPASSWORD"]
        c.server_stop()
        c.start()
        self.assertEqual(c.databases(), "")
        self.assertNotEqual(c.settings["PGPASSWORD"], password)
        c.run("stop")
        self.assertFalse(os.path.exists(c.folder))


if __name__ == "__main__":
    if not PGBIN:
        print("pg_test_server_test: no PostgreSQL server installed (scripts/deps installs it)")
        sys.exit(77)
    unittest.main(argv=sys.argv[:1], verbosity=2)
