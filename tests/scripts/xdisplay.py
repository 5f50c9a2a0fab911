"""What the script tests that run the real program share: its virtual display, the search of its windows
there, the test server's psql, a wait for a condition, and a copy of the scripts whose demo has a
cluster of its own."""
import atexit
import os
import shutil
import subprocess
import tempfile
import time


class Display:
    """An Xvfb display of its own for the whole run. Xvfb takes the first free number itself and
    says which once it listens, so that tests (and a demo) starting at once never race for one. It
    is not reset when its last client leaves: a program started while the server resets cannot
    connect. It ends with the run, however the run ends."""

    def __init__(self):
        read, write = os.pipe()
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                                      "-nolisten", "tcp", "-noreset"], pass_fds=(write,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        atexit.register(self.close)
        with os.fdopen(read) as said:
            number = said.readline().strip()   # empty when Xvfb ended without a display
        if not number.isdigit():
            raise RuntimeError("Xvfb did not start")
        self.name = f":{number}"

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait()


class Windows:
    """The program's windows on a display (env names it), found by name among the visible ones (name is
    a regular expression, as xdotool's --name takes it). xdotool ends at the first X error it meets,
    which a window that closes while its search walks the windows gives, with an empty answer and the
    error on stderr: such an answer says nothing of the windows, so every search here is made again,
    until it meets no error or its own time is up."""

    def __init__(self, env):
        self.env = env

    def xdotool(self, *args, timeout=30):
        """xdotool's words of output."""
        return subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True,
                              timeout=timeout).stdout.split()

    def search(self, name, timeout=30):
        """The visible windows named name, as a search that met no X error answers (RuntimeError when
        none did within timeout seconds)."""
        deadline = time.monotonic() + timeout
        while True:
            p = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name], env=self.env,
                               capture_output=True, text=True, timeout=30)
            if p.returncode in (0, 1) and not p.stderr.strip():   # 1: no such window
                return p.stdout.split()
            if time.monotonic() > deadline:
                raise RuntimeError(f"xdotool could not search the windows named {name!r}: {p.stderr.strip()}")
            time.sleep(0.1)

    def wait(self, name, timeout=90):
        """The first visible window named name once one shows, or None when none did within timeout
        seconds (the program starts slowly under the sanitizers)."""
        deadline = time.monotonic() + timeout
        while True:
            found = self.search(name)
            if found:
                return found[0]
            if time.monotonic() > deadline:
                return None
            time.sleep(0.1)

    def gone(self, name, window=None, timeout=30):
        """Whether window (None: every window named name) has left the visible windows named name
        within timeout seconds."""
        return poll(lambda: (window not in self.search(name)) if window else not self.search(name), timeout)


def psql(*commands, database=None):
    """The rows of the commands run by psql on the test server (its settings in the environment), one
    word a value."""
    cmd = ["psql", "-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1"] + (["-d", database] if database else [])
    for sql in commands:
        cmd += ["-c", sql]
    return subprocess.run(cmd, check=True, capture_output=True, text=True, timeout=60).stdout.split()


def roles():
    return set(psql("SELECT rolname FROM pg_roles"))


def poll(condition, timeout):
    """Whether condition() came true within timeout seconds."""
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.1)
    return True


def scripts_copy(test, root, prefix):
    """A folder of its own with a copy of root's scripts and the converter's runtime, which the demo's
    cluster is given, removed when test ends."""
    folder = tempfile.mkdtemp(prefix=prefix)
    test.addCleanup(shutil.rmtree, folder, True)
    os.chmod(folder, 0o755)   # the server's user enters it
    shutil.copytree(os.path.join(root, "scripts"), os.path.join(folder, "scripts"))
    os.makedirs(os.path.join(folder, "oratopg"))
    shutil.copy(os.path.join(root, "oratopg", "OraToPGRuntime.sql"), os.path.join(folder, "oratopg"))
    return folder
