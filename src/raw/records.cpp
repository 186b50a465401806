#include "raw/records.h"

#include <cstring>

#include "raw/colour.h"

namespace pxl::raw {

namespace {

// The first min(structSize, sizeof T) bytes of the caller's record over
// `defaults`. Every field of this version lies wholly inside or wholly
// outside a record of at least the first version's size, since later
// fields are appended whole.
template <typename T>
T overDefaults(const T& record, T defaults) noexcept {
  const std::uint32_t size = record.structSize;
  std::memcpy(&defaults, &record, size < sizeof(T) ? size : sizeof(T));
  defaults.structSize = static_cast<std::uint32_t>(sizeof(T));
  return defaults;
}

}  // namespace

pxlraw_Source defaultSource() noexcept {
  pxlraw_Source s;
  std::memset(&s, 0, sizeof s);
  s.structSize = sizeof s;
  s.width = 0;
  s.height = 0;
  s.packing = PXLRAW_PACKING_8BIT;
  s.bits = 8;
  s.pattern = PXLRAW_PATTERN_GRBG;
  s.data = nullptr;
  s.stride = 0;
  return s;
}

pxlraw_Output defaultOutput() noexcept {
  pxlraw_Output o;
  std::memset(&o, 0, sizeof o);
  o.structSize = sizeof o;
  o.format = PXLRAW_FORMAT_SAMPLES16;
  for (void*& d : o.data) d = nullptr;
  o.stride = 0;
  return o;
}

pxlraw_Options defaultOptions() noexcept {
  pxlraw_Options o;
  std::memset(&o, 0, sizeof o);
  o.structSize = sizeof o;
  for (std::uint32_t& b : o.blackLevel) b = 0;
  o.whiteLevel = 0;
  for (std::uint32_t& g : o.gain) g = PXLRAW_GAIN_ONE;
  o.greyWeights[0] = 0.299;
  o.greyWeights[1] = 0.587;
  o.greyWeights[2] = 0.114;
  o.scale16 = PXLRAW_SCALE_NATIVE;
  setQualityDefaults(o);
  return o;
}

pxlraw_Source readSource(const pxlraw_Source& record) noexcept {
  return overDefaults(record, defaultSource());
}

pxlraw_Output readOutput(const pxlraw_Output& record) noexcept {
  return overDefaults(record, defaultOutput());
}

pxlraw_Options readOptions(const pxlraw_Options* record) noexcept {
  if (record == nullptr) return defaultOptions();
  pxlraw_Options options = overDefaults(*record, defaultOptions());
  keepQualityDefaultsOfShortRecords(record, options);
  return options;
}

}  // namespace pxl::raw
