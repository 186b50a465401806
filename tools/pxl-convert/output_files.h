// Writing what the tool produces, PNG pictures or raw bytes, into output
// files that appear complete or not at all.
//
// A regular file (new or existing) is written under a temporary name in its
// directory and renamed onto it by commit(); a symbolic link is followed to
// the file it names, which is then replaced in the same way, so the link
// stays a link. An existing target that is not a regular file (a device, a
// FIFO) is never replaced: commit() writes into it directly, as does the
// target "-", standard output. Until commit() every output is held in a
// temporary file, so a run that fails before it writes nothing anywhere;
// if commit() itself fails, none of the regular targets is left changed
// (and no temporary file is left behind).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "formats.h"

namespace pxlconvert {

// The name that stands for standard output.
inline constexpr const char* kStandardOutput = "-";

class OutputFiles {
 public:
  OutputFiles() = default;
  ~OutputFiles();
  OutputFiles(const OutputFiles&) = delete;
  OutputFiles& operator=(const OutputFiles&) = delete;

  // Opens a temporary file for `target` and returns its stream; throws when
  // the target cannot take it (its directory is missing or not writable,
  // its symbolic links loop, standard output is taken twice).
  std::FILE* create(const std::string& target);

  // Closes every stream (a write error surfaces here), writes the direct
  // targets (devices, FIFOs, standard output), then renames each temporary
  // onto its file. If any step fails, files already renamed by this call
  // are removed again and the error is thrown.
  void commit();

 private:
  enum class Kind { replaced, direct, standardOutput };
  struct Pending {
    std::string target;     // as given, for messages
    std::string path;       // the file written: a replaced target with its
                            // links followed, a direct one as given
    std::string temporary;  // a replaced file's temporary name
    std::FILE* stream;
    Kind kind;
  };
  void writeDirect(Pending& p);
  std::vector<Pending> pending_;
};

// A file the command line names, for refuseSharedFiles.
struct NamedFile {
  std::string label;  // "--out 'o.png'", for the message
  std::string name;   // a path, or "-" for standard input or output
  bool input = false;  // "-" stands for standard input rather than output
};

// Throws a usage error "<one> and <other> name the same file" when two of
// `files` are one file, so that no output overwrites the input or another
// output: an existing regular file or FIFO is the same file when its device
// and inode are (a hard link, a symbolic link to it, another spelling of
// its path, or standard input or output redirected to it); a file not yet
// there, when its path with its links followed is. Devices and terminals
// are not compared: they hold no data an output could lose.
void refuseSharedFiles(const std::vector<NamedFile>& files);

// Writes an 8-bit PNG image to `stream` through libpng: `channels` 1
// (greyscale) or 3 (RGB), rows of width * channels bytes with no padding.
// `target` names the file in error messages.
void writePng(std::FILE* stream, const std::string& target, const std::uint8_t* pixels,
              std::int32_t width, std::int32_t height, int channels);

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
