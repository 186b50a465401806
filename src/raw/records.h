// The records of pxl/raw.h as the library reads them: each caller's record
// is copied over this version's defaults for the bytes its structSize
// covers, so fields a shorter (older) record lacks keep their defaults and
// fields of a longer (newer) one past this version are ignored.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pxl/raw.h"

namespace pxl::raw {

// The size of a record's first version: its fields up to `lastEnd`, padded
// to the record's alignment. A record shorter than this is refused.
constexpr std::uint32_t firstVersionSize(std::size_t lastEnd, std::size_t alignment) noexcept {
  return static_cast<std::uint32_t>((lastEnd + alignment - 1) / alignment * alignment);
}

inline constexpr std::uint32_t kSourceFirstSize =
    firstVersionSize(offsetof(pxlraw_Source, stride) + sizeof(std::int64_t), alignof(pxlraw_Source));
inline constexpr std::uint32_t kOutputFirstSize =
    firstVersionSize(offsetof(pxlraw_Output, stride) + sizeof(std::int64_t), alignof(pxlraw_Output));
inline constexpr std::uint32_t kOptionsFirstSize =
    firstVersionSize(offsetof(pxlraw_Options, scale16) + sizeof(std::int32_t),
                     alignof(pxlraw_Options));

// This version's defaults (structSize set to this version's size).
pxlraw_Source defaultSource() noexcept;
pxlraw_Output defaultOutput() noexcept;
pxlraw_Options defaultOptions() noexcept;

// Whether a record of `structSize` bytes holds the field ending at `end`.
constexpr bool holds(std::uint32_t structSize, std::size_t end) noexcept {
  return structSize >= end;
}

// The caller's record over the defaults; `record` is not null and its
// structSize at least the first version's.
pxlraw_Source readSource(const pxlraw_Source& record) noexcept;
pxlraw_Output readOutput(const pxlraw_Output& record) noexcept;
// A null options pointer gives the defaults.
pxlraw_Options readOptions(const pxlraw_Options* record) noexcept;

}  // namespace pxl::raw
