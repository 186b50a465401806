"""Cycles per pixel of each raw row loop in the assembly bench/mca/raw.sh
made, as bench/mca/steps.py measures the YUV steps: each function mca_<row>
(and mca_scalar_<row>) has its row loop; its body goes to llvm-mca, and
the cycles of a turn are divided by the pixels it stores (the bytes it
stores over the row's output bytes per pixel).
"""
import re
import sys

from steps import SETS, cycles, loop_body
from steps import stored_bytes as vector_stored_bytes

ROWS = {  # output bytes per pixel
    "unpack16LE": 2, "unpackCsi2Raw10": 2, "unpackCsi2Raw12": 2, "unpackCsi2Raw14": 2,
    "unpackPfnc10": 2, "unpackPfnc12": 2, "unpackPfnc14": 2, "unpackGige12": 2,
    "balance": 2, "horizontalPass": 4, "meanRows": 2, "blendRows": 2, "greyRow": 2,
    "storePlane8": 1, "storeRGB24": 3, "storeRGB48": 6,
}


def stored_bytes(instr, arch):
    """steps.py's count, and the scalar stores of 16 and 32 bits it leaves out."""
    n = vector_stored_bytes(instr, arch)
    if n:
        return n
    s = instr.strip()
    if arch == "x86_64":
        m = re.match(r"mov([bwl])\s+%\w+,\s*\S*\(", s)
        return {"b": 1, "w": 2, "l": 4}[m.group(1)] if m else 0
    if re.match(r"(strh|sturh)\s", s):
        return 2
    m = re.match(r"(st[1-4]|str|stur|stp)\s+(.*)", s)
    if not m:
        return 0
    operands = m.group(2).split("[")[0]
    wide = re.findall(r"v\d+\.(8h|4s|2d)", operands)
    narrow = re.findall(r"v\d+\.(4h|2s)", operands)
    return 16 * len(wide) + 8 * len(narrow) + 4 * len(re.findall(r"\bw\d+\b", operands))


def main(directory):
    print("| row | " + " | ".join(f"{s} {c}" for s, (_, cs) in SETS.items() for c in cs) +
          " | scalar / neon (A76) | neon / sse2 |")
    print("|---" * (3 + sum(len(cs) for _, cs in SETS.values())) + "|")
    for row, per_pixel in ROWS.items():
        cells, values = [], {}
        for name, (triple, cpus) in SETS.items():
            lines = open(f"{directory}/{'neon' if name == 'scalar' else name}.s").read().split("\n")
            body = loop_body(lines, f"scalar_{row}" if name == "scalar" else row)
            pixels = sum(stored_bytes(l, triple) for l in body) / per_pixel
            if pixels == 0:
                raise SystemExit(f"{name} {row}: no stores counted in\n" + "\n".join(body))
            for c in cpus:
                values[(name, c)] = cycles(body, triple, c) / pixels
                cells.append(f"{values[(name, c)]:.3f}")
        cells.append(f"{values[('scalar', 'cortex-a76')] / values[('neon', 'cortex-a76')]:.1f}")
        cells.append(f"{values[('neon', 'cortex-a76')] / values[('sse2', 'znver3')]:.2f}")
        print(f"| {row} | " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main(sys.argv[1])
