"""What the script tests that run the real program share: its virtual display, the test server's psql
and a wait for a condition."""
import os
import subprocess
import time


class Display:
    """An Xvfb display of its own for the whole run: the first free one from FIRST on (each test
    starts from a number of its own, so that two running at once do not race for one)."""

    def __init__(self, first):
        n = first
        while os.path.exists(f"/tmp/.X11-unix/X{n}") or os.path.exists(f"/tmp/.X{n}-lock"):
            n += 1
        self.name = f":{n}"
        self.proc = subprocess.Popen(["Xvfb", self.name, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists(f"/tmp/.X11-unix/X{n}"):
                return
            time.sleep(0.1)
        raise RuntimeError("Xvfb did not start")

    def close(self):
        self.proc.terminate()
        self.proc.wait()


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
