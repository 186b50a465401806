// The packed paths' scratch: one byte vector of 9 sections of S bytes,
// S = ceil(width / 2048) * 2048 + 128 (2176 for widths up to 2048), holding
// the slot rows of slot_rows.h. Each area starts at a whole section; its
// rows lie `width` bytes apart. Sizes are 64-bit: for the largest widths
// the block is about 19 GiB.
#pragma once

#include <cstdint>

#include "bayer/slot_rows.h"
#include "frame/cleanup.h"

namespace pxl::bayer {

// Section index of each area within the block.
inline constexpr std::int64_t packedRedSection = 0;      // the two red slots
inline constexpr std::int64_t packedRingSection = 2;     // the green ring, four slots
inline constexpr std::int64_t packedBlueSection = 6;     // the two blue slots
inline constexpr std::int64_t packedBlendedSection = 8;  // the blended-green row
inline constexpr std::int64_t packedSections = 9;

constexpr std::int64_t packedSectionBytes(std::int32_t width) noexcept {
  return (static_cast<std::int64_t>(width) + 2047) / 2048 * 2048 + 128;
}

constexpr std::int64_t packedBlockBytes(std::int32_t width) noexcept {
  return packedSections * packedSectionBytes(width);
}

inline SlotRows packedSlotRows(std::uint8_t* block, std::int32_t width) noexcept {
  const std::int64_t s = packedSectionBytes(width);
  SlotRows rows;
  rows.redSlots = block + packedRedSection * s;
  rows.ring = GreenRing{block + packedRingSection * s, width};
  rows.blueSlots = block + packedBlueSection * s;
  rows.blendedGreen = block + packedBlendedSection * s;
  rows.width = width;
  return rows;
}

// Creates the block, registers it in `list` and lays the slot rows out in
// it. False when a runtime call failed (its status is in the list).
template <int N>
bool createPackedBlock(frame::CleanupList<N>& list, std::int32_t width, SlotRows* rows) {
  std::uint8_t* block = nullptr;
  if (!list.create(packedBlockBytes(width), &block)) return false;
  *rows = packedSlotRows(block, width);
  return true;
}

}  // namespace pxl::bayer
