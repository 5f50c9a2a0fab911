#!/usr/bin/env python3
"""The README's program that calls the conversion, taken from README.md itself ("A program that calls
the conversion": its CMakeLists.txt, its source and its command lines), built as the README says
against the libraries of this tree's build and run on the Oracle code of tests/fixtures/oratopg/program
through the build's parser program, as the README runs it. What it writes is created on the test server
in a schema of its own (with the converter's runtime), and every call the section writes is run there
with the answers the section gives; without the parser program the program says what the section says.

usage: readme_program_test.py ROOT BUILD   (the repository and the tests' build tree; the test server's
settings in the environment)
Exits 77 (skipped) when cmake or the build's package is missing.
"""
import datetime
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
BUILD = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "build"))
FIXTURES = os.path.join(ROOT, "tests", "fixtures", "oratopg", "program")
PARSER = os.path.join(BUILD, "bin", "SqlParser")
SECTION = "### A program that calls the conversion"


def section():
    """The README's section on a program of one's own, up to the next heading."""
    with open(os.path.join(ROOT, "README.md")) as f:
        readme = f.read()
    start = readme.index("\n" + SECTION + "\n")
    end = re.compile(r"\n#{2,3} ").search(readme, start + 1)
    return readme[start:end.start() if end else None]


def blocks(text):
    """The indented blocks of text, each its lines without the indentation; blank lines inside kept."""
    found, current = [], None
    for line in text.split("\n"):
        if line.startswith("    "):
            if current is None:
                current = []
                found.append(current)
            current.append(line[4:])
        elif line.strip() == "" and current is not None:
            current.append("")
        else:
            current = None
    return ["\n".join(b).strip("\n") + "\n" for b in found]


class ReadmeProgramTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="vlreadme-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.runtime = tempfile.mkdtemp(prefix="vlreadme-run-")
        os.chmod(self.runtime, 0o700)
        self.addCleanup(shutil.rmtree, self.runtime, True)
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, QT_QPA_PLATFORM="offscreen")
        if shutil.which("ninja"):
            self.env["CMAKE_GENERATOR"] = "Ninja"
        if shutil.which("ccache"):
            # the folder changes at every run: the cache keys on paths relative to it
            self.env.update(CMAKE_CXX_COMPILER_LAUNCHER="ccache", CCACHE_BASEDIR=self.dir, CCACHE_NOHASHDIR="1")
        self.parser = None

    def shell(self, lines):
        """The README's command lines as written, BUILD put in, run by the shell in the program's folder."""
        script = "set -e\n" + lines.replace("BUILD", BUILD)
        return subprocess.run(["bash", "-c", script], cwd=self.dir, env=self.env, capture_output=True, text=True,
                              timeout=600)

    def start_parser(self):
        self.parser = subprocess.Popen([PARSER], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                       text=True)
        line = self.parser.stderr.readline()
        self.assertIn("serving the exchange folder", line)

    def stop_parser(self):
        if self.parser:
            self.parser.terminate()
            self.parser.wait(30)
            self.parser.stderr.close()
            self.parser = None

    def psql(self, database, *commands, options=""):
        cmd = ["psql", "-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1", "-d", database]
        scripts = tempfile.TemporaryDirectory()
        self.addCleanup(scripts.cleanup)
        for i, c in enumerate(commands):
            # a command line holds no argument past 128 KiB, which the runtime's text outgrows: psql runs
            # files and commands in the order given
            if len(c.encode()) > 65536:
                path = os.path.join(scripts.name, f"{i}.sql")
                with open(path, "w", encoding="utf-8") as f:
                    f.write(c)
                cmd += ["-f", path]
            else:
                cmd += ["-c", c]
        env = dict(os.environ, PGOPTIONS=options + " -c client_min_messages=warning")
        p = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=120)
        self.assertEqual(p.returncode, 0, p.stderr)
        return p.stdout.splitlines()

    def test_program_of_the_readme_builds_converts_and_its_calls_answer(self):
        text = section()
        found = blocks(text)
        cmakelists = [b for b in found if b.startswith("cmake_minimum_required")]
        source = [b for b in found if "int main(" in b]
        build = [b for b in found if b.startswith("cmake -S")]
        run = [b for b in found if b.startswith("out/oracle2pg")]
        self.assertEqual([len(cmakelists), len(source), len(build), len(run)], [1, 1, 1, 1], found)
        with open(os.path.join(self.dir, "CMakeLists.txt"), "w") as f:
            f.write(cmakelists[0])
        with open(os.path.join(self.dir, "oracle2pg.cpp"), "w") as f:
            f.write(source[0])
        for name in os.listdir(FIXTURES):
            shutil.copy(os.path.join(FIXTURES, name), self.dir)

        started = time.monotonic()
        p = self.shell(build[0])
        self.assertEqual(p.returncode, 0, p.stdout[-4000:] + p.stderr[-4000:])
        print(f"readme_program: the README's program configured and built in {time.monotonic() - started:.1f} s")

        # through the parser program, as the README runs it
        self.start_parser()
        self.addCleanup(self.stop_parser)
        p = self.shell(run[0])
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertEqual(p.stderr, "")
        with open(os.path.join(self.dir, "statements_pg.sql")) as f:
            statements = f.read()
        with open(os.path.join(self.dir, "pkg_cont_pg.sql")) as f:
            package = f.read()
        # their layout is not the point: blanks and line breaks as one blank, none beside a parenthesis
        squeezed = lambda t: re.sub(r" ?([(),]) ?", r"\1", " ".join(t.split()))
        self.assertIn("COALESCE(nume,'anonim')", squeezed(statements))
        self.assertIn("CREATE OR REPLACE FUNCTION f_dublu(VLE_Result INOUT numeric,p INOUT numeric)", squeezed(statements))
        for routine in ("pkg_cont_vle_init()", "pkg_cont_SETg_total(", "pkg_cont_g_total(", "pkg_cont_GETg_total(",
                        "pkg_cont_adauga(VLE_Result INOUT numeric"):
            self.assertIn("CREATE OR REPLACE FUNCTION " + routine, squeezed(package))

        # without it, what the section says
        self.stop_parser()
        p = self.shell("out/oracle2pg statements.sql")
        self.assertEqual(p.returncode, 1, p.stderr)
        self.assertIn("oracle2pg: Server TO_XML inactiv\n", p.stderr)
        self.assertIn("oracle2pg: no answer of the parser program\n", p.stderr)
        said = " ".join(text.split())
        claim = '"Server TO_XML inactiv" and "no answer of the parser program" and ends with 1'
        self.assertTrue(claim in said, f"the section does not say {claim!r}")

        # the outputs created in a database for converted code, and the section's calls run there
        if not os.environ.get("VL_PG_TCP_PORT"):
            print("readme_program: no test server: the converted code was not run")
            return
        schema = f"vl_readme_{os.getpid()}"
        self.psql("vl_oratopg", f"DROP SCHEMA IF EXISTS {schema} CASCADE", f"CREATE SCHEMA {schema}")
        self.addCleanup(self.psql, "vl_oratopg", f"DROP SCHEMA IF EXISTS {schema} CASCADE")
        path = f"-c search_path={schema},public,oracle,pg_catalog"
        with open(os.path.join(ROOT, "oratopg", "OraToPGRuntime.sql")) as f:
            runtime = f.read()
        self.psql("vl_oratopg", runtime, "CREATE TABLE clienti (id numeric, nume varchar(40), sold numeric)",
                  "INSERT INTO clienti VALUES (7, NULL, NULL)", "CREATE TABLE jurnal (text varchar(100))",
                  statements, package, options=path)
        self.assertEqual(self.psql("vl_oratopg", "SELECT sold FROM clienti WHERE id = 7", options=path), ["1"])
        calls = re.findall(r"`(SELECT [^`]*)`", text)
        self.assertTrue(calls, text)
        answers = self.psql("vl_oratopg", *calls, "SELECT vle_result FROM pkg_cont_g_total(NULL, NULL)",
                            "SELECT string_agg(text, ',') FROM jurnal", options=path)
        # each call, what the section says of it, and its answer
        expected = {"SELECT vle_result FROM f_dublu(NULL, 21)": ("gives 42", "42"),
                    "SELECT vle_result FROM f_azi(NULL, NULL)": ("today's date",
                                                                  datetime.date.today().strftime("%Y-%m-%d 00:00:00")),
                    "SELECT p_noteaza('intrare')": ("runs the procedure", ""),
                    "SELECT vle_result FROM pkg_cont_adauga(NULL, 5)": ("adds 5 to the package's `g_total` and gives it",
                                                                         "5"),
                    "SELECT vle_result FROM pkg_cont_g_total(NULL, NULL)": ("reads it", "5"),
                    "SELECT pkg_cont_SETg_total(100)": ("sets it", "")}
        self.assertEqual(calls, list(expected), "the section's calls, in its order")
        for call, (claim, _) in expected.items():
            self.assertTrue(f"`{call}` {claim}" in said, f"the section does not say `{call}` {claim}")
        self.assertEqual(answers, [answer for _, answer in expected.values()] + ["100", "intrare"])


if __name__ == "__main__":
    for needed in ("cmake", "psql"):
        if not shutil.which(needed):
            print(f"readme_program_test: {needed} is missing")
            sys.exit(77)
    for needed in (os.path.join(BUILD, "VLInstallerConfig.cmake"), PARSER):
        if not os.path.exists(needed):
            print(f"readme_program_test: {needed} is missing (build the tree first)")
            sys.exit(77)
    unittest.main(argv=sys.argv[:1], verbosity=2)
