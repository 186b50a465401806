"""Prints the raw benchmark's medians as a Markdown table (bench/run.sh raw).

Per conversion and size: ns per pixel of pxlraw_convert as a caller gets
it, of its portable kernels, of the copy floor and of the OpenCV pipeline;
pxlraw over the floor, and how many times faster pxlraw is than OpenCV
(OpenCV's time over pxlraw's). The ratios are of the medians printed."""
import json
import sys

with open(sys.argv[1]) as f:
    report = json.load(f)

# name: conversion/path/WxH/real_time
# With repetitions the medians are read; a single run is read as it is.
runs = report["benchmarks"]
if any(b.get("run_type") == "aggregate" for b in runs):
    runs = [b for b in runs if b.get("aggregate_name") == "median"]
median = {}
order = []
for b in runs:
    conversion, path, size = b["run_name"].split("/")[:3]
    if "error_occurred" in b:
        continue
    w, h = (int(x) for x in size.split("x"))
    median[(conversion, size, path)] = b["real_time"] * 1e3 / (w * h)  # ns per pixel (us runs)
    if (conversion, size) not in order:
        order.append((conversion, size))


def cell(v):
    return f"{v:.3f}" if v is not None else ""


print("| conversion | size | pxlraw ns/px | portable ns/px | copy floor | x floor "
      "| OpenCV ns/px | x faster than OpenCV |")
print("|---|---|---|---|---|---|---|---|")
for conversion, size in order:
    ours = median.get((conversion, size, "pxlraw"))
    if ours is None:
        continue
    floor = median.get((conversion, size, "floor"))
    cv = median.get((conversion, size, "opencv"))
    ratio = f"{ours / floor:.2f}" if floor else ""
    faster = f"{cv / ours:.2f}" if cv else ""
    print(f"| {conversion} | {size.replace('x', ' x ')} | {ours:.3f} "
          f"| {cell(median.get((conversion, size, 'portable')))} | {cell(floor)} "
          f"| {ratio} | {cell(cv)} | {faster} |")
