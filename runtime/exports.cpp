// The exported rt_ interface of libpxlrt: thin forwards to the shared core.
#include "core.h"

extern "C" {

// Starts null, so code that reads this exported pointer must test it before calling through it.
rt_OptimizationInhibitedHook rt_optimizationInhibitedHook = nullptr;

// Computed with fmax, and rt_min with fmin: when one operand is NaN the other is returned.
double rt_max(double a, double b) { return pxlrt::core::max(a, b); }
double rt_min(double a, double b) { return pxlrt::core::min(a, b); }
// Exact halves go away from zero, 2.5 to 3 and -2.5 to -3; out-of-range values saturate and NaN
// gives 0.
int32_t rt_round(double x) { return pxlrt::core::round(x); }
int32_t rt_floor(double x) { return pxlrt::core::floor(x); }
// The bound is inclusive. A NaN difference compares false, so two equal infinities give 0.
int32_t rt_epsilonEqual(double a, double b, double tolerance) {
  return pxlrt::core::epsilonEqual(a, b, tolerance);
}

int32_t rt_byteVectorCreate(rt_ByteVector* vector, int64_t count) {
  return pxlrt::core::byteVectorCreate(vector, count);
}
int32_t rt_byteVectorData(rt_ByteVector* vector, uint8_t** data) {
  return pxlrt::core::byteVectorData(vector, data);
}
int32_t rt_byteVectorDestroy(void* vector) {
  return pxlrt::core::byteVectorDestroy(vector);
}
// Returns the value left in *status, not the number of entries released.
int32_t rt_runCleanups(rt_CleanupEntry* entries, int32_t* count, int32_t* status,
                       int32_t limit) {
  return pxlrt::core::runCleanups(entries, count, status, limit);
}

int32_t rt_copyBytes(int64_t count, const void* source, void* destination) {
  return pxlrt::core::copyBytes(count, source, destination);
}

// The flags are computed once per process, so changing PXLRT_CPU_MASK after the first query has no
// effect.
int32_t rt_queryCpuFeatures(rt_CpuFeatures* features) {
  return pxlrt::core::queryCpuFeatures(features);
}

int32_t rt_packRGB16(void* pel, int32_t red, int32_t green, int32_t blue) {
  return pxlrt::core::packRGB16(pel, red, green, blue);
}
int32_t rt_packRGB32(void* pel, int32_t red, int32_t green, int32_t blue) {
  return pxlrt::core::packRGB32(pel, red, green, blue);
}

}  // extern "C"
