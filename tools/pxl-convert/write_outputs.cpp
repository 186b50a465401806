/*
 * Turns conversion results into files through the caller's OutputFiles, which supplies each open
 * stream; nothing here closes one.
 */
#include "write_outputs.h"

#include <cerrno>
#include <cstdio>

#include "error.h"
#include "pictures.h"
#include "png_output.h"

namespace pxlconvert {

std::vector<WrittenPicture> writePngs(OutputFiles& files, const std::string& target, Output output,
                                      const Buffer& out, const FrameGeometry& geometry) {
  std::vector<WrittenPicture> written;
  for (const Picture& picture : picturesOf(output, out, geometry.width, geometry.height)) {
    const std::string file = fileNameWithSuffix(target, picture.suffix);
    // The file is created before its picture is encoded, so a throw midway leaves earlier pictures
    // already written.
    writePng(files.create(file), file, picture.pixels.data(), geometry.width, geometry.height,
             picture.channels);
    written.push_back({file, picture.content});
  }
  return written;
}

void writeRaw(OutputFiles& files, const std::string& target, const std::uint8_t* bytes,
              std::size_t size) {
  // A size of 0 passes, since fwrite then returns 0. Output is buffered, so a full count doesn't
  // prove the bytes reached the disk.
  if (std::fwrite(bytes, 1, size, files.create(target)) != size)
    throw ToolError(withSystemError("cannot write '" + target + "'", errno));
}

}  // namespace pxlconvert
