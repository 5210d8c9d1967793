#!/usr/bin/env python3
"""Window frame times of two builds side by side, runs interleaved so that a
shared machine's load falls on both alike; prints the median of each.

    tools/frame_figures.py BASE_EXE NEW_EXE [--runs 5] [--frames 240]
        [--cores 0,1] [--quality low] [--content DIR] -- SCENE [SCENE...]

Each run is a fresh data folder under Xvfb at 1280x720 with --seed 1 and
--bench-frames; --cores pins the run with taskset.
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import tempfile


def run(exe, scene, args):
    data = tempfile.mkdtemp()
    try:
        if args.quality:
            with open(os.path.join(data, "settings.json"), "w") as f:
                f.write('{"shadow_quality": "%s"}\n' % args.quality)
        cmd = ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", exe, "--scene", scene, "--seed", "1",
               "--bench-frames", str(args.frames), "--data-dir", data]
        if args.content:
            cmd += ["--content", args.content]
        if args.day_time is not None:
            cmd += ["--day-time", str(args.day_time)]
        if args.cores:
            cmd = ["taskset", "-c", args.cores] + cmd
        r = subprocess.run(cmd, capture_output=True, text=True)
        out = r.stdout + r.stderr
        m = re.search(r"([0-9.]+) ms a frame", out)
        if not m:
            raise SystemExit(f"{exe} {scene}: no bench line\n{out}")
        return float(m.group(1))
    finally:
        shutil.rmtree(data, ignore_errors=True)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("base")
    p.add_argument("new")
    p.add_argument("scenes", nargs="+")
    p.add_argument("--runs", type=int, default=5)
    p.add_argument("--frames", type=int, default=240)
    p.add_argument("--cores")
    p.add_argument("--quality")
    p.add_argument("--content")
    p.add_argument("--day-time", type=float)
    args = p.parse_args()
    for scene in args.scenes:
        times = {"base": [], "new": []}
        loads = []
        for _ in range(args.runs):
            loads.append(os.getloadavg()[0])
            times["base"].append(run(args.base, scene, args))
            times["new"].append(run(args.new, scene, args))
        b, n = statistics.median(times["base"]), statistics.median(times["new"])
        print(f"{scene}: base {b:.1f} ms ({1000 / b:.0f} fps), new {n:.1f} ms ({1000 / n:.0f} fps); "
              f"load {min(loads):.0f}-{max(loads):.0f}; runs base {times['base']} new {times['new']}", flush=True)


if __name__ == "__main__":
    main()
