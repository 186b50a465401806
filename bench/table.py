"""Prints a benchmark's medians as a table (see bench/run.sh)."""
import json
import sys

with open(sys.argv[1]) as f:
    report = json.load(f)

# name: conversion/path/WxH/real_time
median = {}
for b in report["benchmarks"]:
    if b.get("aggregate_name") != "median":
        continue
    conversion, path, size = b["run_name"].split("/")[:3]
    w, h = (int(x) for x in size.split("x"))
    median[(conversion, size, path)] = (b["real_time"], w * h)

conversions = ["greyscale", "planar", "packed16", "packed32", "rgbi"]
sizes = sorted({k[1] for k in median}, key=lambda s: int(s.split("x")[0]))
paths = ["accelerated", "portable", "image", "chunk", "partial", "avx2", "sse2", "scalar",
         "floor", "opencv"]
opencv_name = {"greyscale": "Bayer->GRAY", "planar": "Bayer->BGR",
               "packed16": "Bayer->BGR->BGR565", "packed32": "Bayer->BGRA",
               "rgbi": "Bayer->BGR, split, 3 convertTo, 2 addWeighted"}

print(f"{'conversion':<10} {'size':>9} {'path':<12} {'median us':>10} {'ns/px':>7} "
      f"{'MP/s':>7} {'x floor':>8} {'OpenCV/us':>9}")
for c in (c for c in conversions if any(k[0] == c for k in median)):
    for s in sizes:
        floor = median.get((c, s, "floor"))
        opencv = median.get((c, s, "opencv"))
        for p in paths:
            if (c, s, p) not in median:
                continue
            us, pixels = median[(c, s, p)]
            row = f"{c:<10} {s:>9} {p:<12} {us:>10.1f} {us * 1e3 / pixels:>7.3f} {pixels / us:>7.0f}"
            row += f" {us / floor[0]:>8.2f}" if floor and p != "floor" else f" {'':>8}"
            if opencv and p not in ("floor", "opencv"):
                row += f" {opencv[0] / us:>9.2f}"
            elif p == "opencv":
                row += f"  ({opencv_name[c]})"
            print(row)
    print()
