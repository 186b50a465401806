"""Cycles per pixel of each step loop in the assembly bench/mca/run.sh made.

Each function mca_<row> has one loop, one step per turn; its body goes to
llvm-mca, and the cycles of a turn are divided by the pixels of a step
(the output bytes it stores over the row's output bytes per pixel).
"""
import re
import subprocess
import sys

ROWS = {  # output bytes per pixel
    "uyvyToGreyscale": 1, "uyyvyyToGreyscale": 1, "uyvToGreyscale": 1,
    "rgb24ToGreyscale": 1, "uyvyToPlanes": 3, "uyyvyyToPlanes": 3,
    "uyvToPlanes": 3, "rgb24ToPlanes": 3,
    "whiteBalancedRow": 4,  # R, G, B and I planes
    # Bayer, per column of the row: the split writes two rows, the packs
    # 2 or 4 bytes a pel.
    "bayerSplit": 2, "bayerBlend": 1, "bayerGrey": 1, "bayerGreyPaired": 1,
    "bayerRGB16": 2, "bayerRGB32": 4,
}
SETS = {"scalar": ("aarch64", ["cortex-a76", "cortex-a72"]),
        "neon": ("aarch64", ["cortex-a76", "cortex-a72"]),
        "neon2": ("aarch64", ["cortex-a76", "cortex-a72"]),
        "sse2": ("x86_64", ["znver3"]), "avx2": ("x86_64", ["znver3"])}


def loop_body(lines, name):
    start = next(i for i, l in enumerate(lines) if l.startswith(f"mca_{name}:"))
    body = []
    for line in lines[start + 1:]:
        if line.startswith(".Lfunc_end"):
            break
        body.append(line)
    labels = {m.group(1): i for i, l in enumerate(body)
              if (m := re.match(r"^(\.L\w+):", l))}
    loops = {}  # header line -> its last back edge
    for i, line in enumerate(body):
        m = re.search(r"\s(\.L\w+)\s*$", line)
        if m and m.group(1) in labels and labels[m.group(1)] < i:
            loops[labels[m.group(1)]] = i
    # The step loop is the outermost; a loop inside it (RGB24 greyscale's
    # recomputation of undecided pixels) is left out, as rarely taken.
    for header, end in sorted(loops.items()):
        if "Depth=1" not in body[header] and "Loop Header" not in body[header]:
            continue
        inner = [(h, e) for h, e in loops.items() if header < h and e < end]
        return [l for k, l in enumerate(body[header + 1:end + 1], header + 1)
                if l.strip() and not l.strip().startswith((".", "#", "//"))
                and not any(h <= k <= e for h, e in inner)]
    raise SystemExit(f"no loop in mca_{name}")


def stored_bytes(instr, arch):
    s = instr.strip()
    if arch == "x86_64":
        if not re.match(r"v?mov\w*\s+%[xy]mm\d+,\s*\S*\(", s) or "(%rsp" in s:
            return 0
        return 32 if "%ymm" in s else 8 if re.match(r"v?movq|v?movlps", s) else 16
    if re.match(r"(strb|sturb)\s", s):
        return 1
    m = re.match(r"(st[1-4]|stp|str|stur)\s+(.*)", s)
    if not m or "[sp" in m.group(2):  # no output: a spill to the stack
        return 0
    regs = re.findall(r"\b([qdx])\d+\b", m.group(2).split("[")[0])
    vecs = re.findall(r"v\d+\.(16|8)b", m.group(2))
    return sum({"q": 16, "d": 8, "x": 8}[r] for r in regs) + sum(int(v) for v in vecs)


def cycles(body, triple, cpu):
    text = "\n".join(l.split("//")[0] for l in body) + "\n"
    out = subprocess.run(["llvm-mca-14", f"-mtriple={triple}", f"-mcpu={cpu}",
                          "-iterations=500"], input=text, capture_output=True,
                         text=True, check=True).stdout
    return int(re.search(r"Total Cycles:\s+(\d+)", out).group(1)) / 500


def main(directory):
    print("| row | " + " | ".join(f"{s} {c}" for s, (_, cs) in SETS.items() for c in cs) + " |")
    print("|---" * (1 + sum(len(cs) for _, cs in SETS.values())) + "|")
    for row, per_pixel in ROWS.items():
        cells = []
        for name, (triple, cpus) in SETS.items():
            lines = open(f"{directory}/{'neon' if name == 'scalar' else name}.s").read().split("\n")
            if name == "scalar" and not any(l.startswith(f"mca_scalar_{row}:") for l in lines):
                cells += ["" for c in cpus]  # no scalar loop measured
                continue
            body = loop_body(lines, f"scalar_{row}" if name == "scalar" else row)
            pixels = sum(stored_bytes(l, triple) for l in body) / per_pixel
            cells += [f"{cycles(body, triple, c) / pixels:.3f}" for c in cpus]
        print(f"| {row} | " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main(sys.argv[1])
