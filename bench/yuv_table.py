"""Prints the YUV benchmark's medians as a table (see bench/run.sh yuv).

Per export and size: pxl's ns per output pixel, the copy floor's, pxl over
the floor, the fastest peer that ran (ns/px) and how many times faster pxl
is than it, and the target (ns/px at 1920 x 1080, one thread)."""
import json
import sys

with open(sys.argv[1]) as f:
    report = json.load(f)

# name: export/path/WxH/real_time
# With repetitions the medians are read; a single run is read as it is.
runs = report["benchmarks"]
if any(b.get("run_type") == "aggregate" for b in runs):
    runs = [b for b in runs if b.get("aggregate_name") == "median"]
median = {}
for b in runs:
    export, path, size = b["run_name"].split("/")[:3]
    w, h = (int(x) for x in size.split("x"))
    median[(export, size, path)] = b["real_time"] / (w * h)  # ns per pixel

exports = ["uyvy-grey", "uyyvyy-grey", "uyv-grey", "rgb24-grey",
           "uyvy-planes", "uyyvyy-planes", "uyv-planes", "rgb24-planes"]
# Targets: ns/px, or a multiple of the floor.
targets = {"uyvy-grey": 0.08, "uyyvyy-grey": "2x floor", "uyv-grey": "2x floor",
           "rgb24-grey": 0.25, "uyvy-planes": 0.25, "uyyvyy-planes": 0.25,
           "uyv-planes": 0.28, "rgb24-planes": 0.17}
peer_note = {("uyvy-grey", "libyuv"): "UYVY->Y, no range expansion",
             ("uyvy-grey", "opencv"): "UYVY->GRAY + LUT",
             ("rgb24-grey", "libyuv"): "RAW->J400, fixed integer weights",
             ("rgb24-grey", "opencv"): "RGB->GRAY",
             ("uyvy-planes", "libyuv"): "UYVY->ARGB + split",
             ("uyvy-planes", "opencv"): "YUV2RGB_UYVY + split",
             ("uyv-planes", "opencv"): "YUV->RGB + split",
             ("rgb24-planes", "libyuv"): "SplitRGBPlane",
             ("rgb24-planes", "opencv"): "split"}
sizes = sorted({k[1] for k in median}, key=lambda s: int(s.split("x")[0]))

print(f"{'export':<14} {'size':>9} {'pxl ns/px':>9} {'floor':>7} {'x floor':>7} "
      f"{'peer ns/px':>10} {'x faster than the peer':>22}  {'target':>8}  peer")
for e in exports:
    for s in sizes:
        ours = median.get((e, s, "pxl"))
        if ours is None:
            continue
        floor = median.get((e, s, "floor"))
        peers = [(median[(e, s, p)], p) for p in ("libyuv", "opencv") if (e, s, p) in median]
        row = f"{e:<14} {s:>9} {ours:>9.3f}"
        row += f" {floor:>7.3f} {ours / floor:>7.2f}" if floor else f" {'':>7} {'':>7}"
        if peers:
            best, name = min(peers)
            row += f" {best:>10.3f} {best / ours:>22.2f}"
        else:
            row += f" {'':>10} {'':>22}"
        t = targets[e]
        row += f"  {t if isinstance(t, str) else format(t, '.2f'):>8}"
        if peers:
            row += "  " + "; ".join(f"{p} {median[(e, s, p)]:.3f} ({peer_note[(e, p)]})"
                                    for _, p in sorted(peers))
        print(row)
    print()
