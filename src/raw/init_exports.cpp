// The record init functions and pxlraw_rowBytes.
#include <cstring>

#include "pxl/raw.h"
#include "raw/packings.h"
#include "raw/records.h"

namespace {

// Writes the defaults into the first structSize bytes of the caller's
// record: this version's fields, then zero bytes for any a longer record
// has beyond them; sets structSize.
template <typename T>
std::uint32_t initRecord(T* record, std::uint32_t structSize, std::uint32_t firstSize,
                         T defaults) {
  if (record == nullptr || structSize < firstSize) return PXLRAW_ERR_BAD_RECORD;
  const std::size_t own = structSize < sizeof(T) ? structSize : sizeof(T);
  defaults.structSize = structSize;
  std::memcpy(record, &defaults, own);
  if (structSize > sizeof(T))
    std::memset(reinterpret_cast<unsigned char*>(record) + sizeof(T), 0, structSize - sizeof(T));
  return pxl::statusOk;
}

}  // namespace

extern "C" {

PXLRAW_API uint32_t pxlraw_initSource(pxlraw_Source* record, uint32_t structSize) {
  return initRecord(record, structSize, pxl::raw::kSourceFirstSize, pxl::raw::defaultSource());
}

PXLRAW_API uint32_t pxlraw_initOutput(pxlraw_Output* record, uint32_t structSize) {
  return initRecord(record, structSize, pxl::raw::kOutputFirstSize, pxl::raw::defaultOutput());
}

PXLRAW_API uint32_t pxlraw_initOptions(pxlraw_Options* record, uint32_t structSize) {
  return initRecord(record, structSize, pxl::raw::kOptionsFirstSize, pxl::raw::defaultOptions());
}

// A null `bytes` gets nothing written: the call then only checks the row.
PXLRAW_API uint32_t pxlraw_rowBytes(int32_t width, int32_t packing, int32_t bits,
                                    int64_t* bytes) {
  if (const pxl::Status s = pxl::raw::checkRow(width, packing, bits); s != pxl::statusOk)
    return s;
  if (bytes != nullptr) *bytes = pxl::raw::rowBytesOf(width, packing, bits);
  return pxl::statusOk;
}

}  // extern "C"
