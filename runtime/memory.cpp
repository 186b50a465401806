// Byte vectors, cleanup lists and byte copies.
#include <cstdlib>
#include <cstring>
#include <limits>

#include "core.h"

namespace pxlrt::core {

// The fields are cleared before any check, so after a failure the vector holds null data, which
// byteVectorData and byteVectorDestroy both refuse.
std::int32_t byteVectorCreate(rt_ByteVector* vector, std::int64_t count) noexcept {
  vector->data = nullptr;
  vector->size = 0;
  if (count < 0) return RT_ERR_INVALID_ARGUMENT;
  // Keeps the count + 1 below from wrapping to 0, which a 32-bit size_t would do for a count of
  // 4294967295.
  if (static_cast<std::uint64_t>(count) >= std::numeric_limits<std::size_t>::max())
    return RT_ERR_OUT_OF_MEMORY;
  // One byte more than asked, so a zero-length vector still has a unique,
  // non-null first-byte address.
  void* bytes = std::malloc(static_cast<std::size_t>(count) + 1);
  if (bytes == nullptr) return RT_ERR_OUT_OF_MEMORY;
  vector->data = static_cast<std::uint8_t*>(bytes);
  vector->size = count;
  return RT_STATUS_OK;
}

std::int32_t byteVectorData(rt_ByteVector* vector, std::uint8_t** data) noexcept {
  if (vector->data == nullptr) return RT_ERR_INVALID_OBJECT;
  *data = vector->data;
  return RT_STATUS_OK;
}

// Frees the bytes but not the rt_ByteVector itself. Nulling data makes a second destroy return
// RT_ERR_INVALID_OBJECT instead of freeing twice.
std::int32_t byteVectorDestroy(void* object) noexcept {
  auto* vector = static_cast<rt_ByteVector*>(object);
  if (vector->data == nullptr) return RT_ERR_INVALID_OBJECT;
  std::free(vector->data);
  vector->data = nullptr;
  vector->size = 0;
  return RT_STATUS_OK;
}

// A negative limit releases everything. With *count 5 and limit 2, entries 4 and 3 are released
// and *count ends at 3.
std::int32_t runCleanups(rt_CleanupEntry* entries, std::int32_t* count,
                         std::int32_t* status, std::int32_t limit) noexcept {
  std::int32_t toRelease = *count;
  if (limit >= 0 && limit < toRelease) toRelease = limit;
  // Newest first, so later objects that depend on earlier ones go first.
  for (; toRelease > 0; --toRelease) {
    rt_CleanupEntry& entry = entries[*count - 1];
    // The entry leaves the list before its destroy runs. Skipped entries use up the limit too.
    --*count;
    if (entry.kind != RT_CLEANUP_KIND_DESTROY || entry.destroy == nullptr) continue;
    const std::int32_t released = entry.destroy(entry.object);
    // The first failure is kept, and the remaining entries are still released.
    if (released < 0 && *status >= 0) *status = released;
  }
  return *status;
}

std::int32_t copyBytes(std::int64_t count, const void* source,
                       void* destination) noexcept {
  if (count < 0) return RT_ERR_INVALID_ARGUMENT;
  if (count > 0) std::memmove(destination, source, static_cast<std::size_t>(count));
  return RT_STATUS_OK;
}

}  // namespace pxlrt::core
