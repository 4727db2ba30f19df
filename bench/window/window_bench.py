#!/usr/bin/python3
"""The real program in a window under Xvfb, driven like a person drags the globe.

Each run starts its own Xvfb (1280 x 720) and the program in it, then measures:
  launch     seconds from starting the program to the last change of the screen before it
             stays still for --still seconds, two by default (the view at its final picture; a
             program that freezes longer than that while loading reads as done early: give the
             8K globe more)
  idle       CPU of the still view, percent of one core, over --idle seconds
  drag       a mouse drag of +-120 px at 240 px/s (60 motion events a second) through the
             centre: CPU ms per drawn frame, frames per second, p95 of the gap between frames
  peak       the peak resident memory (VmHWM) at the end
CPU is the whole process's (all threads, the rasteriser's included). Drawn frames are counted
from the X server's damage events on the screen, so a program that draws nothing is not counted
and any program can be measured the same way.

Scenarios:
  globe      Kestrane's 2K globe view (EnterGlobe2K at the first frame)
  globe8k    the same with the 8K globe
  menu       Kestrane's main menu with its turning globe (CPU and frames while it turns)
  curved     Kestrane's curved region view: Sicily bent onto the globe ("TileCurvedSwitcher")
  flat       Kestrane's flat region view: Sicily ("LoadTileDemo1")
  marble     Marble's globe view, the same drag (Debian package "marble", when installed)

Pinned runs (--cores 0,1) use taskset and LP_NUM_THREADS=2, as on a machine of two cores.
Several runs of each scenario are interleaved and the medians printed.

  bench/window/window_bench.py --program build/default/app/kestrane --cores 0,1 \
      --scenarios globe,menu,marble --runs 3
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

from Xlib import X, display
from Xlib.ext import damage

WIDTH, HEIGHT = 1280, 720
TICKS = os.sysconf("SC_CLK_TCK")
# Damage reports closer together than this belong to one drawn frame.
SAME_FRAME_SECONDS = 0.004


def process_cpu_seconds(pid):
    """User + system time of the process, its ended threads included."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def threads_cpu_seconds(pid):
    """Run time of the live threads in nanoseconds' resolution (for short, quiet windows)."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except OSError:
            pass
    return total / 1e9


def peak_megabytes(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return 0.0


class DamageWatch:
    """Counts drawn frames from the damage events of the screen's root window."""

    def __init__(self, name):
        self.display = display.Display(name)
        self.display.damage_query_version()
        self.root = self.display.screen().root
        self.watched = {}  # window id -> damage object
        self.frames = []  # times of drawn frames
        self.lock = threading.Lock()
        self.stop = False
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _watch_new_windows(self):
        # Damage on a window does not include its children: every window is watched.
        pending = [self.root]
        while pending:
            window = pending.pop()
            try:
                pending.extend(window.query_tree().children)
            except Exception:
                continue
            if window.id not in self.watched:
                self.watched[window.id] = window.damage_create(damage.DamageReportRawRectangles)

    def _run(self):
        next_scan = 0.0
        while not self.stop:
            if time.monotonic() >= next_scan:
                self._watch_new_windows()
                next_scan = time.monotonic() + 0.1
            while self.display.pending_events():
                event = self.display.next_event()
                if type(event).__name__ == "DamageNotify":
                    now = time.monotonic()
                    with self.lock:
                        if not self.frames or now - self.frames[-1] > SAME_FRAME_SECONDS:
                            self.frames.append(now)
            self.display.flush()
            time.sleep(0.0005)

    def between(self, start, end):
        with self.lock:
            return [t for t in self.frames if start <= t < end]

    def last(self):
        with self.lock:
            return self.frames[-1] if self.frames else None

    def close(self):
        self.stop = True
        self.thread.join()
        self.display.close()


def wait_still(watch, started, quiet=2.0, limit=20.0):
    """Waits until the screen has not changed for `quiet` seconds; the time of its last change."""
    while time.monotonic() - started < limit:
        last = watch.last()
        if last is not None and time.monotonic() - last >= quiet:
            return last
        time.sleep(0.02)
    return watch.last()


def xdotool(name, *args):
    subprocess.run(["xdotool", *map(str, args)], env={**os.environ, "DISPLAY": name}, check=True)


def drag(name, seconds, centre, events_per_second=60, speed=240, amplitude=120):
    """Presses at the centre and moves back and forth; returns the drag's start and end."""
    cx, cy = centre
    disp = display.Display(name)
    from Xlib.ext import xtest

    def move(x, y):
        xtest.fake_input(disp, X.MotionNotify, x=int(x), y=int(y))
        disp.sync()

    move(cx, cy)
    xtest.fake_input(disp, X.ButtonPress, 1)
    disp.sync()
    step = speed / events_per_second
    x, direction = float(cx), 1
    start = time.monotonic()
    due = start
    while time.monotonic() - start < seconds:
        x += direction * step
        if abs(x - cx) >= amplitude:
            direction = -direction
        move(x, cy)
        due += 1 / events_per_second
        time.sleep(max(0.0, due - time.monotonic()))
    end = time.monotonic()
    xtest.fake_input(disp, X.ButtonRelease, 1)
    disp.sync()
    disp.close()
    return start, end


def p95(values):
    if not values:
        return float("nan")
    values = sorted(values)
    return values[min(len(values) - 1, int(round(0.95 * (len(values) - 1))))]


# The settings file of the globe runs: the defaults with the sun standing (speed step 0), so that
# the view comes to rest.
STILL_SUN_SETTINGS = ("ToggleAir=1\nToggleLights=1\nToggleDisasters=1\nDropdownCityDisplay=3\n"
                      "SliderSunRotationSpeed=0\nSliderDate=172\nSliderTimeZone=11\n")


def command_for(scenario, program, data_dir):
    if scenario == "marble":
        return ["marble", "--map", "earth/bluemarble/bluemarble.dgml"]
    args = [program, "--data-dir", data_dir, "--size", f"{WIDTH}x{HEIGHT}"]
    os.makedirs(data_dir, exist_ok=True)
    if scenario != "menu":
        with open(os.path.join(data_dir, "settings.text"), "w") as f:
            f.write(STILL_SUN_SETTINGS)
    if scenario == "globe":
        args += ["--command", "EnterGlobe2K@5"]
    elif scenario == "globe8k":
        args += ["--command", "EnterGlobe8K@5"]
    elif scenario == "curved":
        args += ["--command", "LoadTileDemo1@5", "--command", "TileCurvedSwitcher@60"]
    elif scenario == "flat":
        args += ["--command", "LoadTileDemo1@5"]
    return args


def run_once(scenario, options, display_number):
    name = f":{display_number}"
    home = tempfile.mkdtemp(prefix="window-bench-")
    xvfb = subprocess.Popen(["Xvfb", name, "-screen", "0", f"{WIDTH}x{HEIGHT}x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        for _ in range(200):
            if os.path.exists(f"/tmp/.X11-unix/X{display_number}"):
                break
            time.sleep(0.02)
        time.sleep(0.2)
        watch = DamageWatch(name)
        env = {**os.environ, "DISPLAY": name, "HOME": home, "XDG_DATA_HOME": f"{home}/data",
               "XDG_CONFIG_HOME": f"{home}/config", "XDG_CACHE_HOME": f"{home}/cache"}
        env.pop("WAYLAND_DISPLAY", None)
        # Marble's help browser refuses to start as root without this.
        env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
        command = command_for(scenario, options.program, f"{home}/kestrane")
        if options.cores:
            env["LP_NUM_THREADS"] = str(len(options.cores.split(",")))
            command = ["taskset", "-c", options.cores] + command
        started = time.monotonic()
        child = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        result = {}
        try:
            if scenario == "menu":
                # The menu never stands still: let it start, then measure a while of it turning.
                time.sleep(options.settle)
                t0, c0 = time.monotonic(), process_cpu_seconds(child.pid)
                time.sleep(options.idle)
                t1, c1 = time.monotonic(), process_cpu_seconds(child.pid)
                frames = watch.between(t0, t1)
                result["menu_cpu_percent"] = 100 * (c1 - c0) / (t1 - t0)
                result["menu_fps"] = len(frames) / (t1 - t0)
            else:
                last = wait_still(watch, started, quiet=options.still)
                result["launch_s"] = (last - started) if last else float("nan")
                centre = (WIDTH // 2, HEIGHT // 2)
                if scenario == "marble":
                    # Its main window to the screen's size; the globe sits right of the side panel.
                    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "marble"],
                                           env=env, capture_output=True, text=True).stdout.split()
                    if found:
                        xdotool(name, "windowsize", found[0], WIDTH, HEIGHT)
                        xdotool(name, "windowmove", found[0], 0, 0)
                    wait_still(watch, time.monotonic())
                    centre = (780, 372)
                time.sleep(0.3)
                t0, c0 = time.monotonic(), threads_cpu_seconds(child.pid)
                time.sleep(options.idle)
                t1, c1 = time.monotonic(), threads_cpu_seconds(child.pid)
                result["idle_cpu_percent"] = 100 * (c1 - c0) / (t1 - t0)
                c0 = process_cpu_seconds(child.pid)
                start, end = drag(name, options.drag, centre)
                # The frames of the drag and those that finish it, a little after the release.
                time.sleep(0.15)
                c1 = process_cpu_seconds(child.pid)
                frames = watch.between(start, end + 0.15)
                gaps = [b - a for a, b in zip(frames, frames[1:])]
                result["drag_frames"] = len(frames)
                result["drag_cpu_ms_per_frame"] = 1000 * (c1 - c0) / max(1, len(frames))
                result["drag_fps"] = len(frames) / (end - start)
                result["drag_gap_p95_ms"] = 1000 * p95(gaps)
            result["peak_mb"] = peak_megabytes(child.pid)
        finally:
            child.terminate()
            try:
                child.wait(timeout=10)
            except subprocess.TimeoutExpired:
                child.kill()
                child.wait()
            watch.close()
        return result
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(home, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", default="build/default/app/kestrane")
    parser.add_argument("--scenarios", default="globe,menu")
    parser.add_argument("--cores", default="", help="pin to these cores, e.g. 0,1")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--drag", type=float, default=6.0, help="seconds of dragging")
    parser.add_argument("--idle", type=float, default=5.0, help="seconds of the still view")
    parser.add_argument("--settle", type=float, default=3.0, help="menu: seconds before measuring")
    parser.add_argument("--still", type=float, default=2.0,
                        help="launch: seconds of a still screen that end it")
    parser.add_argument("--display", type=int, default=91)
    options = parser.parse_args()
    scenarios = options.scenarios.split(",")
    if "marble" in scenarios and not shutil.which("marble"):
        print("window_bench: marble is not installed; skipping it", file=sys.stderr)
        scenarios.remove("marble")
    results = {s: [] for s in scenarios}
    for run in range(options.runs):
        for scenario in scenarios:  # interleaved, so that the machine's load falls on each alike
            r = run_once(scenario, options, options.display)
            results[scenario].append(r)
            print(f"# run {run + 1} {scenario}: " + ", ".join(f"{k} {v:.2f}" for k, v in r.items()),
                  file=sys.stderr, flush=True)
    pinned = f"cores {options.cores}, LP_NUM_THREADS={len(options.cores.split(','))}" if options.cores else "all cores"
    print(f"medians of {options.runs} runs, {pinned}, {WIDTH}x{HEIGHT}")
    for scenario, runs in results.items():
        keys = runs[0].keys()
        print(f"{scenario:8s} " + "  ".join(f"{k} {statistics.median(r[k] for r in runs):.2f}" for k in keys))


if __name__ == "__main__":
    main()
