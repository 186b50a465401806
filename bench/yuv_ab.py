"""Times the YUV and RGB24 exports of several builds in one interleaved run.

    python3 bench/yuv_ab.py ROUNDS FILTER DIR...

Each DIR holds a build's pxl_yuv_bench with its libpxl.so.1 and
libpxlrt.so.1 beside it (copied there, so that two builds of one tree can be
compared); the first is the reference. The builds run one after another,
ROUNDS times, in alternating order (the machine's load drifts), each time
every benchmark matching FILTER for 0.1 s. Prints per benchmark and build
the minimum, median and maximum ns per pixel over the rounds, and the last
build's median over the first's."""
import json
import os
import statistics
import subprocess
import sys
import tempfile

rounds, pattern, dirs = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
times = {}
for r in range(rounds):
    for d in dirs if r % 2 == 0 else dirs[::-1]:
        fd, out = tempfile.mkstemp(suffix=".json")
        os.close(fd)
        subprocess.run([os.path.join(d, "pxl_yuv_bench"), f"--benchmark_filter={pattern}",
                        "--benchmark_min_time=0.1", f"--benchmark_out={out}",
                        "--benchmark_out_format=json"],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True,
                       env=dict(os.environ, LD_LIBRARY_PATH=d))
        with open(out) as f:
            for b in json.load(f)["benchmarks"]:
                w, h = (int(x) for x in b["run_name"].split("/")[2].split("x"))
                times.setdefault(b["run_name"], {}).setdefault(d, []).append(
                    b["real_time"] / (w * h))
        os.unlink(out)
names = [os.path.basename(os.path.normpath(d)) for d in dirs]
print("%-36s" % "benchmark", *("%22s" % n[:22] for n in names))
for name, by in times.items():
    cells = ["%6.3f %6.3f %6.3f" % (min(v), statistics.median(v), max(v))
             for v in (by[d] for d in dirs)]
    change = statistics.median(by[dirs[-1]]) / statistics.median(by[dirs[0]]) - 1
    print("%-36s" % name, *("%22s" % c for c in cells), "%+.1f%%" % (100 * change))
