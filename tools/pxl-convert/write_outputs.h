// Writing conversion results into output files: PNG pictures or raw bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "buffer.h"
#include "formats.h"
#include "frame.h"
#include "output_files.h"

namespace pxlconvert {

struct WrittenPicture {
  std::string file;
  std::string content;  // what the picture shows
};

// One PNG per picture of the output (pictures.h): `target` for the main
// picture, `target` with the picture's suffix for the others.
std::vector<WrittenPicture> writePngs(OutputFiles& files, const std::string& target, Output output,
                                      const Buffer& out, const FrameGeometry& geometry);

// The bytes as they are.
void writeRaw(OutputFiles& files, const std::string& target, const std::uint8_t* bytes,
              std::size_t size);

}  // namespace pxlconvert
