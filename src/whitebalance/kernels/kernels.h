// Row kernels of the white-balanced conversions: one output row of the
// red, green, blue and intensity planes from a mosaic row and the two rows
// that stand above and below it. A kernel knows nothing of images, chunks
// or strides; the driver (whitebalance/rows.h) picks the neighbour rows and,
// once per call, the kernel table.
//
// For each column j, with l and r its left and right neighbour columns
// (mirrored at the row's ends: l = 1 at column 0, r = width - 2 at the last
// column; in a one-column row l = r = 0) and s_c(x) the balanced sample of
// colour c:
//   own-colour site: own     = s_own(C[j])
//                    green   = m(m(s_G(P[j]), s_G(N[j])), m(s_G(C[l]), s_G(C[r])))
//                    missing = m(m(s_miss(P[l]), s_miss(N[l])), m(s_miss(P[r]), s_miss(N[r])))
//   green site:      green   = s_G(C[j])
//                    own     = m(s_own(C[l]), s_own(C[r]))
//                    missing = m(s_miss(P[j]), s_miss(N[j]))
// where P, C, N are the rows above, current and below, "own" is the colour
// the row carries besides green (red in a red row) and "missing" the other
// of red and blue. Each sample is balanced with the gain its position in the
// formula names. Intensity is
//   clamp((W_R * R + W_G * G + W_B * B) >> 8, 0, 255)
// in 64-bit arithmetic with an arithmetic shift.
//
// Every variant (scalar reference, SSE2, AVX2, NEON) writes the same bytes for
// the same arguments, for every width >= 1 and every table. A kernel reads
// exactly columns 0 .. width - 1 of the three source rows and writes
// exactly those columns of the four planes; no pointer needs alignment, and
// any two source rows may be the same row.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "frame/compiler.h"
#include "frame/instruction_sets.h"
#include "pxl/pxlrt.h"
#include "whitebalance/balance_tables.h"

namespace pxl::whitebalance::kernels {

// The class of a row: whether it is a red row and whether its own colour
// sits at even columns.
struct BalancedRowClass {
  bool redRow;
  bool ownColourFirst;
};

// The three source rows of one output row; any two may be the same row.
struct BalancedRowSource {
  const std::uint8_t* above;
  const std::uint8_t* row;
  const std::uint8_t* below;
};

struct BalancedRowPlanes {
  std::uint8_t* r;
  std::uint8_t* g;
  std::uint8_t* b;
  std::uint8_t* i;
};

// Columns 0 .. width - 1 of one row, width >= 1. No allocation, no division.
using DemosaicBalancedRow = void (*)(const BalanceTables& tables, BalancedRowClass rowClass,
                                     const BalancedRowSource& source, std::int32_t width,
                                     const BalancedRowPlanes& planes);

struct KernelTable {
  DemosaicBalancedRow demosaicBalancedRow;
  // Rows of at least this many columns never read tables.balanced (the
  // vector steps balance samples by multiplying), so a driver whose rows
  // are all this wide need not build that table. Empty when rows of every
  // width read it (the scalar reference).
  std::optional<std::int32_t> widthWithoutSampleTable;
};

// The tables. The scalar table runs anywhere and is the reference; the SSE2
// and AVX2 tables exist in x86-64 builds only, the NEON table in arm64
// builds only.
extern const KernelTable scalarKernels;
#if PXL_ARCH_X86_64
extern const KernelTable sse2Kernels;
extern const KernelTable avx2Kernels;
#endif
#if PXL_ARCH_ARM64
extern const KernelTable neonKernels;
#endif

// One variant: its instruction set (name and the RT_CPU_* flags the
// processor record must all hold for it to run) and its table.
using Variant = frame::KernelVariant<KernelTable>;

// Every variant built for this architecture, widest first; the last one is
// the scalar reference and needs no flag.
std::span<const Variant> variants() noexcept;

// The variant of a call whose processor record holds `flags` (a failed
// query passes frame::kBaselineFlags): frame::pick over variants(), the
// widest whose flags `flags` all holds, else the scalar reference. The one
// place of the choice (kernels/select.cpp).
const Variant& variantFor(std::uint32_t flags) noexcept;

}  // namespace pxl::whitebalance::kernels
