#!/usr/bin/env python3
"""Prints the medians of pxl_bands_bench's JSON output as Markdown tables
of ns per output pixel: one row per workload and frame size. The first
table weighs the layer's default (auto) and threads started per call
(own-N) against one call (pxl-1) from VGA to 4K; the second has every
runner at 1920x1080 and 4096x3072, with how many times faster the band
layer on 15 threads (own threads and on a pool) is than OpenCV with its
default threads."""
import json
import sys

SWEEP = ["pxl-1", "auto", "own-2", "own-4", "own-8", "own-15"]
RUNNERS = ["pxl-1", "auto", "pxl-2", "pxl-4", "pxl-8", "pxl-15", "pool-2", "pool-4", "pool-8",
           "pool-15", "process-15", "floor-15", "stream-15", "cv-1", "cv-N"]


def medians(data, sweep):
    table, order = {}, []
    for b in data["benchmarks"]:
        if b.get("aggregate_name", "median") != "median":
            continue
        parts = b["run_name"].split("/")
        if (parts[0] == "sweep") != sweep:
            continue
        if sweep:
            parts = parts[1:]
        key = (parts[0], parts[1])
        if key not in table:
            table[key] = {}
            order.append(key)
        table[key][parts[2]] = b["ns/px"]
    return table, order


def show(table, order, runners, ratios):
    if not order:
        return
    head = ["workload", "size"] + runners + ["cv-N / " + r for r in ratios]
    print("| " + " | ".join(head) + " |")
    print("|" + "---|" * 2 + "---:|" * (len(head) - 2))
    for key in order:
        row = table[key]
        cells = [key[0], key[1]]
        cells += ["%.3f" % row[r] if r in row else "" for r in runners]
        for r in ratios:
            cells.append("%.2f" % (row["cv-N"] / row[r]) if "cv-N" in row and r in row else "")
        print("| " + " | ".join(cells) + " |")
    print()


def main(path):
    with open(path) as f:
        data = json.load(f)
    show(*medians(data, True), SWEEP, [])
    show(*medians(data, False), RUNNERS, ["pxl-15", "pool-15"])


if __name__ == "__main__":
    main(sys.argv[1])
