// The support runtime's operations, without their exported rt_ names, so
// that the real runtime and the test runtime share one implementation.
#pragma once

#include <cstdint>

#include "pxl/pxlrt.h"

namespace pxlrt::core {

double max(double a, double b) noexcept;
double min(double a, double b) noexcept;
std::int32_t round(double x) noexcept;
std::int32_t floor(double x) noexcept;
std::int32_t epsilonEqual(double a, double b, double tolerance) noexcept;

std::int32_t byteVectorCreate(rt_ByteVector* vector, std::int64_t count) noexcept;
std::int32_t byteVectorData(rt_ByteVector* vector, std::uint8_t** data) noexcept;
std::int32_t byteVectorDestroy(void* vector) noexcept;
std::int32_t runCleanups(rt_CleanupEntry* entries, std::int32_t* count,
                         std::int32_t* status, std::int32_t limit) noexcept;

std::int32_t copyBytes(std::int64_t count, const void* source,
                       void* destination) noexcept;

// The flags the processor and operating system really support, before any
// PXLRT_CPU_MASK is applied.
std::uint32_t detectCpuFlags() noexcept;
// detectCpuFlags() restricted by PXLRT_CPU_MASK (read once per process).
std::uint32_t availableCpuFlags() noexcept;
std::int32_t queryCpuFeatures(rt_CpuFeatures* features) noexcept;

std::int32_t packRGB16(void* pel, std::int32_t red, std::int32_t green,
                       std::int32_t blue) noexcept;
std::int32_t packRGB32(void* pel, std::int32_t red, std::int32_t green,
                       std::int32_t blue) noexcept;

}  // namespace pxlrt::core
