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
#include <optional>
#include <span>
#include <string>
#include <string_view>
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

// One output that the frames of a sequence are appended to as they are
// converted. Standard output ("-"), a device or a FIFO is written into at
// once, frame by frame, so a reader such as a video encoder takes each
// frame as it comes; a regular file is written under a temporary name and
// renamed onto the target by commit() (as OutputFiles does), holding the
// frames appended until then.
class FrameStream {
 public:
  explicit FrameStream(const std::string& target);
  ~FrameStream();
  FrameStream(const FrameStream&) = delete;
  FrameStream& operator=(const FrameStream&) = delete;

  void append(std::span<const std::uint8_t> bytes);
  void commit();

 private:
  std::string target_;
  int fd_ = -1;  // a direct target's descriptor, -1 for a regular file
  bool ownsFd_ = false;
  OutputFiles files_;
  std::FILE* file_ = nullptr;  // a regular file's temporary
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

// The gAMA value (the image gamma times 100000) a 16-bit PNG is tagged
// with: linear light, as sensor values are; the sRGB curve's stand-in.
inline constexpr std::uint32_t kPngLinear = 100000;
inline constexpr std::uint32_t kPngSrgb = 45455;

// The same for 16-bit samples in the processor's byte order (PNG stores
// them big-endian), tagged with gAMA `gamma` (kPngLinear by default; a
// curve's 1 / G as 100000 / G) and sRGB's chromaticities.
void writePng16(std::FILE* stream, const std::string& target, const std::uint16_t* samples,
                std::int32_t width, std::int32_t height, int channels,
                std::uint32_t gamma = kPngLinear);

struct WrittenPicture {
  std::string file;
  std::string content;  // what the picture shows
};

// One PNG per picture of the output (pictures.h): `target` for the main
// picture, `target` with the picture's suffix for the others.
std::vector<WrittenPicture> writePngs(OutputFiles& files, const std::string& target, Output output,
                                      const Buffer& out, const FrameGeometry& geometry);

// ---- Raw video layouts (--raw-out) ------------------------------------
//
// The frame layouts of raw video as other programs name them (a video
// encoder's -pix_fmt), each made of the library's output of one
// conversion without copying: its planes reordered or its pels as they are.
// From the pxl formats' outputs:
//   gbrp      planes G, B, R of W*H bytes, from rgb (or rgbi's balanced
//             planes)
//   gray      W*H bytes, from grey (or rgbi's intensity plane)
//   bgr0      W*H pels of bytes B, G, R, 0, from rgb32
//   rgb565le  W*H 16-bit little-endian 5-6-5 pels, from rgb565
// The raw formats make gbrp, gray and bgr0 (its fourth byte 255) and the
// rest (raw_conversion.h): gbrp16le, gray16le, rgb24, bgr24, rgba, bgra,
// rgb48le.
enum class RawLayout {
  gbrp, gray, bgr0, rgb565le,
  gbrp16le, gray16le, rgb24, bgr24, rgba, bgra, rgb48le
};

std::optional<RawLayout> rawLayoutNamed(std::string_view name);
const char* rawLayoutName(RawLayout layout);
// "gbrp, gray, bgr0 or rgb565le".
std::string rawLayoutNameList();
// For the pxl formats: the output a layout is made from when --to is not
// given (none for the layouts of raw formats only), and whether it can be
// made from `output`.
std::optional<Output> defaultOutputOf(RawLayout layout);
bool layoutTakes(RawLayout layout, Output output);
// The parts of `out` (the library's output of `output`, laid out as at
// Job, for a frame of `geometry`) that make one frame of `layout`, in
// order; with no layout, `out` as it is (--raw). The layout must take the
// output.
using RawParts = std::vector<std::span<const std::uint8_t>>;
RawParts rawLayoutParts(std::optional<RawLayout> layout, Output output, const Buffer& out,
                        const FrameGeometry& geometry);

// ---- Numbered file names ----------------------------------------------

// An output name that holds a printf-style number, "out-%04d.png": %d,
// %Nd or %0Nd (N 1 to 9). In such a name every other '%' is written %%;
// a name with no %d, %Nd or %0Nd is no numbered name, and its '%'
// characters are taken as they are.
class NumberedName {
 public:
  // nullopt when `name` holds no number; throws a usage error naming
  // `option` for a numbered name with a second number or another '%'
  // (%s, a lone '%').
  static std::optional<NumberedName> parse(const std::string& option, const std::string& name);
  std::string withNumber(std::int64_t number) const;

 private:
  std::string before_, after_;
  int width_ = 0;
  bool zeros_ = false;
};

// The parts one after another, as they are.
void writeRaw(OutputFiles& files, const std::string& target, const RawParts& parts);

}  // namespace pxlconvert
