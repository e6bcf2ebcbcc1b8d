#!/usr/bin/env bash
# Times `velmora-cli info` and `velmora-cli convert` against the general model importer's
# `assimp info` and `assimp export F out.obj` on the same files, in one run, and prints the
# ratios (ours / theirs; below 1 is faster). The files are every MD2 and MDL of the shared
# fixtures and the generated 2000 x 200 models of bench_load.
#
#   bench/against_peers.sh [BUILD_DIR] [RUNS]     (defaults: build, 15)
#
# Each command runs RUNS times, interleaved with the peer's; the figures are medians of wall
# time and of CPU time (user + system of the child). Our peak RSS comes from one more run under
# /usr/bin/time (a child of this script would count the script's own memory from before its
# exec). Skipped when assimp is not installed.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-15}
cli=$build/bin/velmora-cli
if ! command -v assimp >/dev/null 2>&1; then
    echo "assimp is not installed: nothing to compare against (skipped)"
    exit 0
fi
if [[ ! -x $cli || ! -x $build/bin/bench_load ]]; then
    echo "build velmora-cli and bench_load first (cmake --build $build)" >&2
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
VELMORA_BENCH_MODELS=$work "$build/bin/bench_load" --benchmark_filter='^$' >/dev/null 2>&1 || true
files=("$work"/generated-2000x200.md2 "$work"/generated-2000x200.mdl)
fixtures=../shared/fixtures
if [[ -d $fixtures ]]; then
    for f in "$fixtures"/md2/*.md2 "$fixtures"/mdl/*.mdl; do
        # Only files both programs read: the deliberately broken fixtures are left out.
        if "$cli" info "$f" >/dev/null 2>&1 && assimp info "$f" >/dev/null 2>&1; then
            files+=("$f")
        fi
    done
fi

python3 - "$cli" "$runs" "$work" "${files[@]}" <<'PY'
import os, statistics, subprocess, sys, time

cli, runs, work, files = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4:]

def measure(cmd):
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    if status != 0:
        raise SystemExit("failed: " + " ".join(cmd))
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss

def peak_rss_kb(cmd):
    if not os.access("/usr/bin/time", os.X_OK):
        return float("nan")
    out = os.path.join(work, "rss.txt")
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", out] + cmd,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    with open(out) as f:
        return float(f.read().split()[-1])

def compare(ours, theirs):
    a, b = [], []
    for _ in range(runs):  # interleaved, so both see the same machine load
        a.append(measure(ours))
        b.append(measure(theirs))
    med = lambda xs, k: statistics.median(x[k] for x in xs)
    return [med(a, 0), med(a, 1), peak_rss_kb(ours), med(b, 0), med(b, 1)]

print(f"{'file':34} {'task':8} {'ours ms':>8} {'cpu':>7} {'peer ms':>8} {'cpu':>7} "
      f"{'wall x':>7} {'cpu x':>7} {'our RSS MB':>10}")
for f in files:
    name = os.path.basename(f)
    other = os.path.join(work, "out.mdl" if f.lower().endswith(".md2") else "out.md2")
    tasks = [("info", [cli, "info", f], ["assimp", "info", f]),
             ("convert", [cli, "convert", f, other],
              ["assimp", "export", f, os.path.join(work, "out.obj")])]
    for task, ours, theirs in tasks:
        w, c, rss, pw, pc = compare(ours, theirs)
        print(f"{name[:34]:34} {task:8} {w*1e3:8.2f} {c*1e3:7.2f} {pw*1e3:8.2f} {pc*1e3:7.2f} "
              f"{w/pw:7.2f} {c/max(pc, 1e-9):7.2f} {rss/1024:10.1f}")
PY
