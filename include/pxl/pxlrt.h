/*
 * pxlrt: the support runtime that the pxl library calls.
 *
 * A small companion library (libpxlrt) providing mathematics, byte vectors
 * and per-call cleanup lists, memory copy, the processor-feature query, the
 * optimisation-inhibit hook and the packed-pel constructors. Every operation
 * that can fail returns a 32-bit status: 0 on success, negative on failure.
 * No failure code lies in pxl's decline family ((s & 0xFFE0) == 0x0600).
 */
#ifndef PXL_PXLRT_H
#define PXL_PXLRT_H

#include <stdint.h>

/* PXLRT_STATIC: the static runtime, defined for its users as PXL_STATIC is
 * (pxl/export.h). */
#if defined(PXLRT_STATIC)
#  define PXLRT_API
#elif defined(_WIN32)
#  if defined(PXLRT_BUILDING_LIBRARY)
#    define PXLRT_API __declspec(dllexport)
#  else
#    define PXLRT_API __declspec(dllimport)
#  endif
#else
#  define PXLRT_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Failure codes ------------------------------------------------------ */

#define RT_STATUS_OK 0
/* An element or byte count is negative. */
#define RT_ERR_INVALID_ARGUMENT ((int32_t)0x80010001u)
/* The memory for a byte vector could not be obtained. */
#define RT_ERR_OUT_OF_MEMORY ((int32_t)0x80010002u)
/* A byte vector was used before a successful create, or after destroy. */
#define RT_ERR_INVALID_OBJECT ((int32_t)0x80010003u)

/* ---- Mathematics --------------------------------------------------------- */

/* The larger and the smaller of two doubles. A NaN argument yields the other. */
PXLRT_API double rt_max(double a, double b);
PXLRT_API double rt_min(double a, double b);
/*
 * Nearest integer; exact halves round away from zero (145.5 -> 146,
 * -2.5 -> -3). Results beyond the 32-bit range saturate; NaN gives 0.
 */
PXLRT_API int32_t rt_round(double x);
/* Largest integer not above x; saturates like rt_round; NaN gives 0. */
PXLRT_API int32_t rt_floor(double x);
/* Nonzero when |a - b| <= tolerance (a difference equal to it is accepted). */
PXLRT_API int32_t rt_epsilonEqual(double a, double b, double tolerance);

/* ---- Byte vectors and cleanup lists ------------------------------------- */

/*
 * A byte vector object lives in the caller's storage; create gives it
 * ownership of `size` bytes of heap memory with unspecified contents.
 * Zero-initialise the object before create only if you wish; create
 * overwrites it.
 */
typedef struct rt_ByteVector {
  uint8_t* data;
  int64_t size;
} rt_ByteVector;

/* Gives `vector` ownership of `count` bytes (0 allowed). On failure the
 * object owns nothing and RT_ERR_INVALID_ARGUMENT (negative count) or
 * RT_ERR_OUT_OF_MEMORY is returned. */
PXLRT_API int32_t rt_byteVectorCreate(rt_ByteVector* vector, int64_t count);
/* Stores the address of the first byte (non-null, also for 0 bytes). */
PXLRT_API int32_t rt_byteVectorData(rt_ByteVector* vector, uint8_t** data);
/* Releases the bytes. Meant to be called through a cleanup list. */
PXLRT_API int32_t rt_byteVectorDestroy(void* vector);

/* The only kind of cleanup entry: release by calling destroy(object). */
#define RT_CLEANUP_KIND_DESTROY 50

typedef int32_t (*rt_DestroyFunction)(void* object);

/* One registration in a per-call cleanup list. */
typedef struct rt_CleanupEntry {
  int32_t ordinal; /* 0 for the function's first registration, then 1, ... */
  int32_t kind;    /* RT_CLEANUP_KIND_DESTROY */
  void* object;    /* the object to release */
  rt_DestroyFunction destroy;
} rt_CleanupEntry;

/*
 * Releases registered entries in reverse order of registration and lowers
 * *count accordingly. `limit` is the number of most recent entries to
 * release; -1 (what pxl always passes) releases all of them. When a release
 * fails and *status is not already negative, its failure is stored in
 * *status. Returns *status as it then stands.
 */
PXLRT_API int32_t rt_runCleanups(rt_CleanupEntry* entries, int32_t* count,
                                 int32_t* status, int32_t limit);

/* ---- Memory --------------------------------------------------------------- */

/* Copies `count` bytes (0 allowed; negative is RT_ERR_INVALID_ARGUMENT). */
PXLRT_API int32_t rt_copyBytes(int64_t count, const void* source,
                               void* destination);

/* ---- Processor features --------------------------------------------------- */

/* The processor runs pxl's packed-integer kernels: SSE2 on x86-64,
 * Advanced SIMD on arm64. */
#define RT_CPU_PACKED_INTEGER 0x1u
/* The processor has AVX2 and the operating system saves the YMM state. */
#define RT_CPU_AVX2 0x2u

typedef struct rt_CpuFeatures {
  uint32_t flags;       /* RT_CPU_* bits */
  uint32_t reserved[7]; /* zero; room for later flags */
} rt_CpuFeatures;

/*
 * Fills the record from the processor itself. On x86-64: CPUID, and XGETBV
 * for the register state the OS saves. On arm64: RT_CPU_PACKED_INTEGER when
 * the operating system reports Advanced SIMD (getauxval(AT_HWCAP) and
 * HWCAP_ASIMD on Linux; IsProcessorFeaturePresent with
 * PF_ARM_NEON_INSTRUCTIONS_AVAILABLE on Windows); RT_CPU_AVX2 is always
 * clear there. A flag is set only when the feature is really present; on
 * other processors every flag is clear.
 *
 * The environment variable PXLRT_CPU_MASK, when it holds a mask, clears
 * every flag not in it: 0 makes pxl run its portable paths everywhere, 1
 * limits its kernels to the packed-integer ones (SSE2 on x86-64). A mask is
 * written in decimal digits only (011 is eleven), or as 0x or 0X followed
 * by hexadecimal digits, and is at most 0xFFFFFFFF. Any other text (empty,
 * with a sign, spaces or other characters before, among or after the
 * digits, or a larger value) is not a mask and is ignored: the flags are
 * then those detected. The variable is read once per process and can only
 * remove flags, never add one. AVX2 is reported only together with the
 * packed-integer flag.
 */
PXLRT_API int32_t rt_queryCpuFeatures(rt_CpuFeatures* features);

/* ---- Optimisation-inhibit hook ------------------------------------------- */

/*
 * Null by default. When set, pxl calls it on every typed Bayer and
 * white-balanced conversion with the export's own name (for example
 * "pxl_convertBayer8ToRGBTyped"); a nonzero result makes that call run the
 * portable path. It may be called from several threads at once.
 */
typedef int32_t (*rt_OptimizationInhibitedHook)(const char* exportName);
PXLRT_API extern rt_OptimizationInhibitedHook rt_optimizationInhibitedHook;

/* ---- Packed pels ----------------------------------------------------------- */

/* Stores the little-endian word ((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3).
 * Components must be 0 to 255. */
PXLRT_API int32_t rt_packRGB16(void* pel, int32_t red, int32_t green,
                               int32_t blue);
/* Stores the bytes blue, green, red, 0 (the little-endian word
 * (r << 16) | (g << 8) | b). Components must be 0 to 255. */
PXLRT_API int32_t rt_packRGB32(void* pel, int32_t red, int32_t green,
                               int32_t blue);

#ifdef __cplusplus
}
#endif

#endif /* PXL_PXLRT_H */
