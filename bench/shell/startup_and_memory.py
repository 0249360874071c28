#!/usr/bin/env python3
"""Start-up time (process start to the page's first script) and idle resident
memory (native process plus its web processes) of the application, side by side
with a bare WebKitGTK window, in the same run under the same Xvfb."""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
BUILD = os.path.join(ROOT, "build")
DISPLAY_HELPER = os.path.join(ROOT, "tests", "e2e", "lib", "display.mjs")
RUNS = int(sys.argv[1]) if len(sys.argv) > 1 else 5


def tree_rss_kib(pid):
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                ppid = int(f.read().rsplit(")", 1)[1].split()[1])
            children.setdefault(ppid, []).append(int(entry))
        except (OSError, IndexError, ValueError):
            pass
    total, stack = 0, [pid]
    while stack:
        p = stack.pop()
        stack.extend(children.get(p, []))
        try:
            with open(f"/proc/{p}/status") as f:
                for line in f:
                    if line.startswith("VmRSS:"):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


def measure(binary, env):
    times, rss = [], []
    for _ in range(RUNS):
        start = time.monotonic()
        proc = subprocess.Popen([binary], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        for line in proc.stdout:
            if "first command from the page" in line:
                times.append((time.monotonic() - start) * 1000)
                break
        time.sleep(3)
        rss.append(tree_rss_kib(proc.pid) / 1024)
        proc.terminate()
        proc.wait()
    return statistics.median(times), statistics.median(rss)


def build():
    # The bare window is a benchmark program, built only when benchmarks are on.
    subprocess.run(["cmake", "-S", ROOT, "-B", BUILD, "-DPELLOW_BUILD_BENCH=ON"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", BUILD, "-j4", "--target", "pellow-desk", "minimal_webkit_window"],
                   check=True, stdout=subprocess.DEVNULL)


def main():
    build()
    # The tests' display helper: Xvfb picks a free display number itself.
    xvfb = subprocess.Popen(["node", DISPLAY_HELPER, "--no-window-manager"], stdout=subprocess.PIPE, text=True)
    display = xvfb.stdout.readline().strip()
    if not display:
        sys.exit("no X display: the display helper ended")
    home = tempfile.mkdtemp()
    env = dict(os.environ, DISPLAY=display, HOME=home, XDG_CONFIG_HOME=home + "/c", XDG_DATA_HOME=home + "/d")
    try:
        app = measure(os.path.join(BUILD, "pellow-desk"), env)
        bare = measure(os.path.join(BUILD, "bench", "shell", "minimal_webkit_window"), env)
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(home, ignore_errors=True)
    print(f"median of {RUNS} starts          application   bare WebKitGTK window")
    print(f"start to first page script   {app[0]:8.0f} ms   {bare[0]:8.0f} ms")
    print(f"idle resident memory         {app[1]:8.1f} MB   {bare[1]:8.1f} MB")


if __name__ == "__main__":
    main()
