#!/usr/bin/env python3
"""CPU time a window frame costs (the game's process, all its threads), for
effects too small to see through a shared machine's wall-clock noise.

    tools/frame_cpu.py EXE [EXE...] [--runs 5] [--cores 0,1] [--quality low]
        [--env NAME=VALUE] [--scenes SCENE...]

Each run is timed at two frame counts and the difference divided by the
frames between them, so start-up drops out. Runs of the executables are
interleaved; prints the median per executable and scene.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import tempfile


def cpu_seconds(exe, scene, frames, args):
    data = tempfile.mkdtemp()
    try:
        if args.quality:
            with open(os.path.join(data, "settings.json"), "w") as f:
                f.write('{"shadow_quality": "%s"}\n' % args.quality)
        times = os.path.join(data, "times")
        cmd = ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", "/usr/bin/time", "-o", times, "-f", "%U %S", exe,
               "--scene", scene, "--seed", "1", "--bench-frames", str(frames), "--data-dir", data]
        if args.day_time is not None:
            cmd += ["--day-time", str(args.day_time)]
        if args.cores:
            cmd = ["taskset", "-c", args.cores] + cmd
        env = dict(os.environ)
        for pair in args.env:
            name, _, value = pair.partition("=")
            env[name] = value
        r = subprocess.run(cmd, capture_output=True, text=True, env=env)
        if r.returncode != 0:
            raise SystemExit(f"{exe} {scene}: exit {r.returncode}\n{r.stdout}{r.stderr}")
        with open(times) as f:
            user, sys_ = f.read().split()[-2:]
        return float(user) + float(sys_)
    finally:
        shutil.rmtree(data, ignore_errors=True)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("exes", nargs="+")
    p.add_argument("--scenes", nargs="+", default=["Meadow"])
    p.add_argument("--runs", type=int, default=5)
    p.add_argument("--frames", type=int, nargs=2, default=[60, 360])
    p.add_argument("--cores")
    p.add_argument("--quality")
    p.add_argument("--day-time", type=float)
    p.add_argument("--env", action="append", default=[])
    args = p.parse_args()
    lo, hi = args.frames
    for scene in args.scenes:
        per = {exe: [] for exe in args.exes}
        for _ in range(args.runs):
            for exe in args.exes:
                a = cpu_seconds(exe, scene, lo, args)
                b = cpu_seconds(exe, scene, hi, args)
                per[exe].append(round((b - a) / (hi - lo) * 1000, 2))
        for exe, ms in per.items():
            print(f"{scene} {exe}: {statistics.median(ms):.2f} ms CPU a frame; runs {ms}; load "
                  f"{os.getloadavg()[0]:.1f}", flush=True)


if __name__ == "__main__":
    main()
