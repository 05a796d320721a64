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


# Name, what it stands for, and its CMake settings (a function, as some ask dpkg).
TYPES = {
    DEFAULT: ("no build type given: RelWithDebInfo, -O2 -g", lambda: []),
    "Release": ("-O3", lambda: ["-DCMAKE_BUILD_TYPE=Release"]),
    "MinSizeRel": ("-Os", lambda: ["-DCMAKE_BUILD_TYPE=MinSizeRel"]),
    "debian": ("the package: None with dpkg-buildflags", debian_flags),
    "Debug": ("-O0 -g, not a player's build", lambda: ["-DCMAKE_BUILD_TYPE=Debug"]),
}


def build(name, tree, jobs):
    settings = TYPES[name][1]()
    configure = ["cmake", "-S", str(SOURCE), "-B", str(tree), "-G", "Ninja",
                 "-DPAZUNO_BUILD_TESTS=OFF", "-DPAZUNO_BUILD_BENCH=ON", *settings]
    print(f"{name}: {shlex.join(configure[5:])}", flush=True)
    # Flags from the caller's environment would reach every type alike, unseen.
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


def main():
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
    args = parser.parse_args()
    names = [n for n in args.types.split(",") if n]
    for n in names:
        if n not in TYPES:
            sys.exit(f"unknown build type {n}: choose from {', '.join(TYPES)}")
    if DEFAULT not in names:
        names.insert(0, DEFAULT)

    trees = {n: args.builds.resolve() / n for n in names}
    if not args.no_build:
        for n in names:
            build(n, trees[n], args.jobs)
    for also in args.also:
        label, sep, tree = also.partition("=")
        if not sep or not label or label in trees:
            sys.exit(f"--also {also}: give LABEL=TREE, with a label of its own")
        trees[label] = Path(tree).resolve()
        names.append(label)
    programs = {n: trees[n] / "bench" / "pazuno_bench" for n in names}
    for n, p in programs.items():
        if not p.exists():
            sys.exit(f"{p} is missing: build it first (leave out --no-build)")

    with tempfile.TemporaryDirectory() as runtime:
        os.chmod(runtime, 0o700)
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=runtime)
        results = {n: {k: [] for k in BENCHMARKS.values()} for n in names}
        load_before = os.getloadavg()[0]
        for r in range(args.rounds):
            order = names[r % len(names):] + names[:r % len(names)]
            for n in order:
                for k, ms in run_once(programs[n], env).items():
                    results[n][k].append(ms)
            print(f"round {r + 1} of {args.rounds} done", file=sys.stderr, flush=True)
        load_after = os.getloadavg()[0]

    median = {n: {k: statistics.median(v) for k, v in results[n].items()} for n in names}
    base = median[DEFAULT]
    print()
    print(f"Machine:  {machine()}")
    print(f"Compiler: {compiler_of(trees[DEFAULT])}")
    print(f"Date:     {time.strftime('%Y-%m-%d %H:%M %Z')}; load average "
          f"{load_before:.1f} before, {load_after:.1f} after")
    print(f"Command:  {shlex.join([sys.argv[0], *sys.argv[1:]])}")
    print(f"Median of {args.rounds} runs, each the median ms of 200 boards (seeds 1..200);"
          f" ratio to {DEFAULT}")
    print()
    print(f"| {'build type':<16} | generate ms | ratio | range       | start ms | ratio | range       |")
    print(f"|{'-' * 18}|------------:|------:|-------------|---------:|------:|-------------|")
    for n in names:
        m, r = median[n], results[n]
        print(f"| {n:<16} | {m['generate']:11.2f} | {m['generate'] / base['generate']:5.2f} "
              f"| {min(r['generate']):5.2f}–{max(r['generate']):<5.2f} "
              f"| {m['start']:8.2f} | {m['start'] / base['start']:5.2f} "
              f"| {min(r['start']):5.2f}–{max(r['start']):<5.2f} |")
    print()
    print("The model's flags:")
    for n in names:
        print(f"  {n}: {flags_of(trees[n])}")

if __name__ == "__main__":
    main()
