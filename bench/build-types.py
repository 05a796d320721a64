#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Board generation and Start per build type, side by side.

Builds the benchmarks once per build type (the default, Release, MinSizeRel, Debug, and
the Debian package's flags), then runs BM_GenerateBoard and BM_StartToFullBoard from each
in turn, the order rotated every round, so that the machine's moods reach every build
alike. Prints one table: the median over the rounds of each run's median milliseconds
per board, and its ratio to the default build. A benchmark, not a test.

    bench/build-types.py [--rounds N] [--jobs N] [--builds DIR] [--types A,B,...]
                         [--no-build] [--also LABEL=TREE ...]

From the source folder or anywhere; the build trees go to build/types/<type>. --also puts
a build tree made elsewhere (another checkout's, say) in the same rounds, as it is.
"""

import argparse
import json
import os
import platform
import shlex
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

SOURCE = Path(__file__).resolve().parent.parent
BENCHMARKS = {"BM_GenerateBoard": "generate", "BM_StartToFullBoard": "start"}
DEFAULT = "default"


def debian_flags():
    """CMake settings of the package build: build type None and dpkg-buildflags' flags,
    CPPFLAGS added to CXXFLAGS as debhelper's cmake build system does (CMake reads no
    CPPFLAGS), with the hardening debian/rules asks for."""
    env = dict(os.environ, DEB_BUILD_MAINT_OPTIONS="hardening=+all")

    def get(name):
        return subprocess.run(["dpkg-buildflags", "--get", name], cwd=SOURCE, env=env,
                              check=True, capture_output=True, text=True).stdout.strip()

    cxxflags = " ".join(f for f in (get("CXXFLAGS"), get("CPPFLAGS")) if f)
    return ["-DCMAKE_BUILD_TYPE=None", f"-DCMAKE_CXX_FLAGS={cxxflags}",
            f"-DCMAKE_EXE_LINKER_FLAGS={get('LDFLAGS')}"]


# Each build type's CMake settings (functions, as the package's ask dpkg-buildflags).
# Debug is measured too, though no player gets it.
TYPES = {
    DEFAULT: lambda: [],  # no build type given: the project's RelWithDebInfo
    "Release": lambda: ["-DCMAKE_BUILD_TYPE=Release"],
    "MinSizeRel": lambda: ["-DCMAKE_BUILD_TYPE=MinSizeRel"],
    "debian": debian_flags,
    "Debug": lambda: ["-DCMAKE_BUILD_TYPE=Debug"],
}


def build(name, tree, jobs):
    settings = TYPES[name]()
    configure = ["cmake", "-S", str(SOURCE), "-B", str(tree), "-G", "Ninja",
                 "-DPAZUNO_BUILD_TESTS=OFF", "-DPAZUNO_BUILD_BENCH=ON", *settings]
    print(f"{name}: {shlex.join(configure[5:])}", flush=True)
    # Flags in the caller's environment would slip into every build type unseen.
    env = {k: v for k, v in os.environ.items() if k not in ("CXXFLAGS", "CPPFLAGS", "LDFLAGS")}
    subprocess.run(configure, env=env, check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", str(tree), "--target", "pazuno_bench", "-j", str(jobs)],
                   check=True, stdout=subprocess.DEVNULL)


def compiler_of(tree):
    """The compiler CMake found for this tree, as `c++ --version` names it."""
    cache = (tree / "CMakeCache.txt").read_text()
    for line in cache.splitlines():
        if line.startswith("CMAKE_CXX_COMPILER:"):
            cxx = line.split("=", 1)[1]
            out = subprocess.run([cxx, "--version"], capture_output=True, text=True).stdout
            return out.splitlines()[0] if out else cxx
    return "?"


def flags_of(tree):
    """The flags the model was compiled with in this tree."""
    commands = json.loads((tree / "compile_commands.json").read_text())
    for entry in commands:
        if entry["file"].endswith("model/Generate.cpp"):
            words = shlex.split(entry["command"])
            return " ".join(w for w in words[1:] if w.startswith(("-O", "-g", "-f", "-D_F")))
    return "?"


def run_once(program, env):
    """One pass of both benchmarks: {"generate": ms, "start": ms}, each the run's median."""
    out = subprocess.run(
        [str(program), "--benchmark_filter=^(BM_GenerateBoard|BM_StartToFullBoard)/",
         "--benchmark_format=json"],
        env=env, check=True, capture_output=True, text=True).stdout
    medians = {}
    for b in json.loads(out)["benchmarks"]:
        key = BENCHMARKS.get(b["name"].split("/")[0])
        if key:
            medians[key] = b["median_ms"]
    missing = set(BENCHMARKS.values()) - set(medians)
    if missing:
        sys.exit(f"{program}: no result for {', '.join(sorted(missing))}")
    return medians


def machine():
    model = "?"
    try:
        for line in Path("/proc/cpuinfo").read_text().splitlines():
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    except OSError:
        pass
    release = "?"
    try:
        for line in Path("/etc/os-release").read_text().splitlines():
            if line.startswith("PRETTY_NAME="):
                release = line.split("=", 1)[1].strip('"')
    except OSError:
        pass
    return f"{model}, {os.cpu_count()} CPUs, {release}, {platform.machine()}"


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rounds", type=int, default=7,
                        help="passes over every build type (default 7)")
    parser.add_argument("--jobs", type=int, default=6, help="parallel build jobs (default 6)")
    parser.add_argument("--builds", type=Path, default=SOURCE / "build" / "types",
                        help="where the build trees go (default build/types)")
    parser.add_argument("--types", default=",".join(TYPES),
                        help=f"which build types (default {','.join(TYPES)})")
    parser.add_argument("--no-build", action="store_true",
                        help="take the build trees as they are")
    parser.add_argument("--also", action="append", default=[], metavar="LABEL=TREE",
                        help="a build tree made elsewhere, run in the same rounds")
    return parser.parse_args()


def trees_of(args):
    """Each label's build tree, in the table's order: the default first."""
    names = [n for n in args.types.split(",") if n]
    for n in names:
        if n not in TYPES:
            sys.exit(f"unknown build type {n}: choose from {', '.join(TYPES)}")
    if DEFAULT not in names:
        names.insert(0, DEFAULT)
    trees = {n: args.builds.resolve() / n for n in names}
    for also in args.also:
        label, sep, tree = also.partition("=")
        if not sep or not label or label in trees:
            sys.exit(f"--also {also}: give LABEL=TREE, with a label of its own")
        trees[label] = Path(tree).resolve()
    return trees


def run_rounds(programs, rounds):
    """Every program once per round, the order rotated: {label: {"generate": [ms...], ...}}."""
    names = list(programs)
    results = {n: {k: [] for k in BENCHMARKS.values()} for n in names}
    with tempfile.TemporaryDirectory() as runtime:
        os.chmod(runtime, 0o700)
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=runtime)
        for r in range(rounds):
            for n in names[r % len(names):] + names[:r % len(names)]:
                for k, ms in run_once(programs[n], env).items():
                    results[n][k].append(ms)
            print(f"round {r + 1} of {rounds} done", file=sys.stderr, flush=True)
    return results


def print_report(trees, results, rounds, loads):
    median = {n: {k: statistics.median(v) for k, v in r.items()} for n, r in results.items()}
    base = median[DEFAULT]
    print()
    print(f"Machine:  {machine()}")
    print(f"Compiler: {compiler_of(trees[DEFAULT])}")
    print(f"Date:     {time.strftime('%Y-%m-%d %H:%M %Z')}; load average "
          f"{loads[0]:.1f} before, {loads[1]:.1f} after")
    print(f"Command:  {shlex.join(sys.argv)}")
    print(f"Median of {rounds} runs, each the median ms of 200 boards (seeds 1..200);"
          f" ratio to {DEFAULT}")
    print()
    print(f"| {'build type':<16} | generate ms | ratio | range       "
          f"| start ms | ratio | range       |")
    print(f"|{'-' * 18}|------------:|------:|-------------|---------:|------:|-------------|")
    for n, m in median.items():
        r = results[n]
        print(f"| {n:<16} | {m['generate']:11.2f} | {m['generate'] / base['generate']:5.2f} "
              f"| {min(r['generate']):5.2f}–{max(r['generate']):<5.2f} "
              f"| {m['start']:8.2f} | {m['start'] / base['start']:5.2f} "
              f"| {min(r['start']):5.2f}–{max(r['start']):<5.2f} |")
    print()
    print("The model's flags:")
    for n, tree in trees.items():
        print(f"  {n}: {flags_of(tree)}")


def main():
    args = parse_args()
    trees = trees_of(args)
    if not args.no_build:
        for n in trees:
            if n in TYPES:
                build(n, trees[n], args.jobs)
    programs = {n: tree / "bench" / "pazuno_bench" for n, tree in trees.items()}
    for p in programs.values():
        if not p.exists():
            sys.exit(f"{p} is missing: build it first (leave out --no-build)")
    load_before = os.getloadavg()[0]
    results = run_rounds(programs, args.rounds)
    print_report(trees, results, args.rounds, (load_before, os.getloadavg()[0]))

if __name__ == "__main__":
    main()
