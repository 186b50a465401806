#!/usr/bin/env python3
"""Prints the medians of pxl_bands_bench's JSON output as a Markdown table:
one row per workload and frame size, ns per output pixel for each runner,
and how many times faster the band layer on 15 threads (own threads and
on a pool) is than OpenCV with its default threads."""
import json
import sys

RUNNERS = ["pxl-1", "pxl-2", "pxl-4", "pxl-8", "pxl-15", "pool-2", "pool-4", "pool-8", "pool-15",
           "floor-15", "stream-15", "cv-1", "cv-N"]


def main(path):
    with open(path) as f:
        data = json.load(f)
    table = {}
    order = []
    for b in data["benchmarks"]:
        if b.get("aggregate_name", "median") != "median":
            continue
        workload, size, runner = b["run_name"].split("/")[:3]
        key = (workload, size)
        if key not in table:
            table[key] = {}
            order.append(key)
        table[key][runner] = b["ns/px"]
    head = ["workload", "size"] + RUNNERS + ["cv-N / pxl-15", "cv-N / pool-15"]
    print("| " + " | ".join(head) + " |")
    print("|" + "---|" * 2 + "---:|" * (len(head) - 2))
    for key in order:
        row = table[key]
        cells = [key[0], key[1]]
        cells += ["%.3f" % row[r] if r in row else "" for r in RUNNERS]
        for r in ("pxl-15", "pool-15"):
            cells.append("%.2f" % (row["cv-N"] / row[r]) if "cv-N" in row and r in row else "")
        print("| " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main(sys.argv[1])
