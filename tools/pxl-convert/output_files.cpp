#include "output_files.h"

#include <fcntl.h>
#include <png.h>
#include <zlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "error.h"
#include "pictures.h"

namespace pxlconvert {
namespace {

std::string cannotWrite(const std::string& target, int errorNumber) {
  return withSystemError("cannot write '" + target + "'", errorNumber);
}

// mkstemp creates files readable by their owner only; a finished output
// gets the usual permissions, 0666 less the umask.
mode_t outputMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

// The file a path names once its symbolic links are followed, as the
// system would follow them when opening it: a link in the last component
// is replaced by its contents (relative to the link's directory), again
// until the name is no link. The file itself need not exist yet.
std::string followLinks(const std::string& target) {
  namespace fs = std::filesystem;
  fs::path path = target;
  for (int links = 0;; ++links) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (!fs::is_symlink(status)) return path.string();
    if (links == 40) throw ToolError(cannotWrite(target, ELOOP));
    const fs::path contents = fs::read_symlink(path, error);
    if (error) throw ToolError(cannotWrite(target, error.value()));
    path = contents.is_absolute() ? contents : path.parent_path() / contents;
  }
}

// Whether `path` exists as something other than a regular file.
bool existsAsNonRegular(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

// Writes all `size` bytes to the descriptor `fd`; false with errno set
// when it cannot.
bool writeAll(int fd, const void* bytes, std::size_t size) {
  const auto* p = static_cast<const char*>(bytes);
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = ::write(fd, p + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Copies what `from` holds, from its start, to the descriptor `fd`.
bool copyStream(std::FILE* from, int fd) {
  std::rewind(from);
  char block[1 << 16];
  std::size_t got;
  while ((got = std::fread(block, 1, sizeof block, from)) > 0)
    if (!writeAll(fd, block, got)) return false;
  if (std::ferror(from) != 0) {
    errno = EIO;
    return false;
  }
  return true;
}

// What makes two names one file: device and inode for an existing regular
// file or FIFO, the normal absolute path (links followed) for a file not
// yet there; nothing for a device, a terminal or a name that cannot be
// resolved.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  std::string path;  // empty when known by device and inode
  bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> identityOf(const NamedFile& file) {
  struct stat info;
  const bool exists = file.name == kStandardOutput
                          ? ::fstat(file.input ? STDIN_FILENO : STDOUT_FILENO, &info) == 0
                          : ::stat(file.name.c_str(), &info) == 0;
  if (exists) {
    if (!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode)) return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino, {}};
  }
  if (file.name == kStandardOutput) return std::nullopt;
  try {
    std::error_code error;
    const std::filesystem::path path =
        std::filesystem::weakly_canonical(std::filesystem::absolute(followLinks(file.name)), error);
    if (error) return std::nullopt;
    return FileIdentity{0, 0, path.string()};
  } catch (const ToolError&) {
    return std::nullopt;  // a link loop: creating the output reports it
  }
}

}  // namespace

void refuseSharedFiles(const std::vector<NamedFile>& files) {
  std::vector<std::optional<FileIdentity>> identities;
  for (const NamedFile& file : files) identities.push_back(identityOf(file));
  for (std::size_t i = 0; i < files.size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      if (identities[i] && identities[i] == identities[j])
        throw usageError(files[j].label + " and " + files[i].label + " name the same file");
}

OutputFiles::~OutputFiles() {
  for (Pending& p : pending_) {
    if (p.stream != nullptr) std::fclose(p.stream);
    if (p.kind == Kind::replaced && !p.temporary.empty()) ::unlink(p.temporary.c_str());
  }
}

std::FILE* OutputFiles::create(const std::string& target) {
  if (target == kStandardOutput) {
    for (const Pending& p : pending_)
      if (p.kind == Kind::standardOutput)
        throw usageError("standard output ('-') can take only one output");
    std::FILE* stream = std::tmpfile();
    if (stream == nullptr) throw ToolError(cannotWrite("standard output", errno));
    pending_.push_back({target, target, "", stream, Kind::standardOutput});
    return stream;
  }
  // Asked of the target as given, so the system follows its links, the
  // ones that name no path too (/dev/stdout and /dev/fd/N standing for a
  // pipe), and opened the same way at commit().
  if (existsAsNonRegular(target)) {
    std::FILE* stream = std::tmpfile();
    if (stream == nullptr) throw ToolError(cannotWrite(target, errno));
    pending_.push_back({target, target, "", stream, Kind::direct});
    return stream;
  }
  const std::string path = followLinks(target);
  std::string temporary = path + ".partial-XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) throw ToolError(cannotWrite(target, errno));
  std::FILE* stream = ::fdopen(fd, "wb");
  if (stream == nullptr || ::fchmod(fd, outputMode()) != 0) {
    const int error = errno;
    if (stream != nullptr)
      std::fclose(stream);
    else
      ::close(fd);
    ::unlink(temporary.c_str());
    throw ToolError(cannotWrite(target, error));
  }
  pending_.push_back({target, path, temporary, stream, Kind::replaced});
  return stream;
}

void OutputFiles::writeDirect(Pending& p) {
  if (p.kind == Kind::standardOutput) {
    std::fflush(stdout);
    if (!copyStream(p.stream, STDOUT_FILENO))
      throw ToolError(cannotWrite("standard output", errno));
    return;
  }
  // Opened only now, once every output is complete, so a FIFO's reader
  // gets nothing from a failed run. No O_CREAT: the device or FIFO must
  // still be there, never a new file in its place.
  const int fd = ::open(p.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) throw ToolError(cannotWrite(p.target, errno));
  const bool copied = copyStream(p.stream, fd);
  const int error = errno;
  if (::close(fd) != 0 && copied) throw ToolError(cannotWrite(p.target, errno));
  if (!copied) throw ToolError(cannotWrite(p.target, error));
}

void OutputFiles::commit() {
  for (Pending& p : pending_) {
    const bool writeFailed = std::ferror(p.stream) != 0;
    const int closed = p.kind == Kind::replaced ? std::fclose(p.stream) : std::fflush(p.stream);
    const int error = errno;
    if (p.kind == Kind::replaced) p.stream = nullptr;
    if (writeFailed || closed != 0)
      throw ToolError(cannotWrite(p.target, writeFailed ? EIO : error));
  }
  for (Pending& p : pending_)
    if (p.kind != Kind::replaced) writeDirect(p);
  for (std::size_t i = 0; i < pending_.size(); ++i) {
    Pending& p = pending_[i];
    if (p.kind != Kind::replaced) continue;
    if (::rename(p.temporary.c_str(), p.path.c_str()) != 0) {
      const int error = errno;
      for (std::size_t done = 0; done < i; ++done) {
        if (pending_[done].kind != Kind::replaced) continue;
        ::unlink(pending_[done].path.c_str());
        pending_[done].temporary.clear();  // renamed: nothing left to remove
      }
      throw ToolError(cannotWrite(p.target, error));
    }
  }
  for (Pending& p : pending_)
    if (p.stream != nullptr) std::fclose(p.stream);
  pending_.clear();
}

FrameStream::FrameStream(const std::string& target) : target_(target) {
  if (target == kStandardOutput) {
    fd_ = STDOUT_FILENO;
  } else if (existsAsNonRegular(target)) {
    // No O_CREAT: the device or FIFO must still be there.
    fd_ = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) throw ToolError(cannotWrite(target, errno));
    ownsFd_ = true;
  } else {
    file_ = files_.create(target);
  }
}

FrameStream::~FrameStream() {
  if (ownsFd_) ::close(fd_);
}

void FrameStream::append(std::span<const std::uint8_t> bytes) {
  const bool written = file_ != nullptr ? std::fwrite(bytes.data(), 1, bytes.size(), file_) ==
                                              bytes.size()
                                        : writeAll(fd_, bytes.data(), bytes.size());
  if (!written)
    throw ToolError(cannotWrite(target_ == kStandardOutput ? "standard output" : target_, errno));
}

void FrameStream::commit() {
  if (file_ != nullptr) {
    files_.commit();
    file_ = nullptr;
    return;
  }
  if (ownsFd_) {
    ownsFd_ = false;
    if (::close(fd_) != 0) throw ToolError(cannotWrite(target_, errno));
  }
}

namespace {

void writePngImage(std::FILE* stream, const std::string& target, const void* pixels,
                   std::int32_t width, std::int32_t height, int channels, bool sixteenBits) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = channels == 1 ? PNG_FORMAT_GRAY : PNG_FORMAT_RGB;
  if (sixteenBits) image.format |= PNG_FORMAT_FLAG_LINEAR;
  // Pictures to look at, written often: speed matters more than size.
  image.flags = PNG_IMAGE_FLAG_FAST;
  // Counted in components (bytes, or 16-bit samples).
  const png_int_32 rowStride = width * channels;
  if (png_image_write_to_stdio(&image, stream, 0, pixels, rowStride, nullptr) == 0)
    throw ToolError("cannot write PNG '" + target + "': " + image.message);
}

}  // namespace

void writePng(std::FILE* stream, const std::string& target, const std::uint8_t* pixels,
              std::int32_t width, std::int32_t height, int channels) {
  writePngImage(stream, target, pixels, width, height, channels, false);
}

void writePng16(std::FILE* stream, const std::string& target, const std::uint16_t* samples,
                std::int32_t width, std::int32_t height, int channels, std::uint32_t gamma) {
  if (gamma == kPngLinear) {
    writePngImage(stream, target, samples, width, height, channels, true);
    return;
  }
  // libpng's simplified interface writes 16-bit images as linear light
  // only: the image is made in memory and its gAMA chunk (before the image
  // data, 4 bytes, big-endian) given the curve's value and a new CRC.
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = (channels == 1 ? PNG_FORMAT_GRAY : PNG_FORMAT_RGB) | PNG_FORMAT_FLAG_LINEAR;
  image.flags = PNG_IMAGE_FLAG_FAST;
  const png_int_32 rowStride = width * channels;
  png_alloc_size_t size = 0;
  if (png_image_write_get_memory_size(image, size, 0, samples, rowStride, nullptr) == 0)
    throw ToolError("cannot write PNG '" + target + "': " + image.message);
  std::vector<std::uint8_t> png(size);
  if (png_image_write_to_memory(&image, png.data(), &size, 0, samples, rowStride, nullptr) == 0)
    throw ToolError("cannot write PNG '" + target + "': " + image.message);
  bool tagged = false;
  for (std::size_t at = 8; at + 12 <= size && !tagged;) {
    const std::uint32_t length = (std::uint32_t{png[at]} << 24) | (std::uint32_t{png[at + 1]} << 16) |
                                 (std::uint32_t{png[at + 2]} << 8) | png[at + 3];
    if (length == 4 && std::memcmp(&png[at + 4], "gAMA", 4) == 0 && at + 16 <= size) {
      for (int k = 0; k < 4; ++k)
        png[at + 8 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(gamma >> (24 - 8 * k));
      const uLong crc = crc32(crc32(0L, Z_NULL, 0), &png[at + 4], 8);
      for (int k = 0; k < 4; ++k)
        png[at + 12 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(crc >> (24 - 8 * k));
      tagged = true;
    }
    if (std::memcmp(&png[at + 4], "IDAT", 4) == 0 || length > size - at - 12) break;
    at += 12 + length;
  }
  if (!tagged) throw ToolError("cannot write PNG '" + target + "': libpng wrote no gAMA chunk");
  if (std::fwrite(png.data(), 1, size, stream) != size)
    throw ToolError("cannot write PNG '" + target + "'");
}

std::vector<WrittenPicture> writePngs(OutputFiles& files, const std::string& target, Output output,
                                      const Buffer& out, const FrameGeometry& geometry) {
  std::vector<WrittenPicture> written;
  for (const Picture& picture : picturesOf(output, out, geometry.width, geometry.height)) {
    const std::string file = fileNameWithSuffix(target, picture.suffix);
    writePng(files.create(file), file, picture.pixels.data(), geometry.width, geometry.height,
             picture.channels);
    written.push_back({file, picture.content});
  }
  return written;
}

// ---- Raw video layouts ------------------------------------------------

namespace {

struct RawLayoutInfo {
  RawLayout layout;
  const char* name;
  std::optional<Output> made;  // from this output of the pxl formats by default
  std::optional<Output> alsoMade;  // and from this one
};

constexpr std::array<RawLayoutInfo, 11> kRawLayouts{{
    {RawLayout::gbrp, "gbrp", Output::rgb, Output::rgbi},
    {RawLayout::gray, "gray", Output::grey, Output::rgbi},
    {RawLayout::bgr0, "bgr0", Output::rgb32, std::nullopt},
    {RawLayout::rgb565le, "rgb565le", Output::rgb565, std::nullopt},
    {RawLayout::gbrp16le, "gbrp16le", std::nullopt, std::nullopt},
    {RawLayout::gray16le, "gray16le", std::nullopt, std::nullopt},
    {RawLayout::rgb24, "rgb24", std::nullopt, std::nullopt},
    {RawLayout::bgr24, "bgr24", std::nullopt, std::nullopt},
    {RawLayout::rgba, "rgba", std::nullopt, std::nullopt},
    {RawLayout::bgra, "bgra", std::nullopt, std::nullopt},
    {RawLayout::rgb48le, "rgb48le", std::nullopt, std::nullopt},
}};

const RawLayoutInfo& infoOf(RawLayout layout) {
  return kRawLayouts[static_cast<std::size_t>(layout)];
}

}  // namespace

std::optional<RawLayout> rawLayoutNamed(std::string_view name) {
  for (const RawLayoutInfo& l : kRawLayouts)
    if (name == l.name) return l.layout;
  return std::nullopt;
}

const char* rawLayoutName(RawLayout layout) { return infoOf(layout).name; }

std::string rawLayoutNameList() {
  std::vector<std::string> names;
  for (const RawLayoutInfo& l : kRawLayouts) names.push_back(l.name);
  return nameList(names);
}

std::optional<Output> defaultOutputOf(RawLayout layout) { return infoOf(layout).made; }

bool layoutTakes(RawLayout layout, Output output) {
  return output == infoOf(layout).made || output == infoOf(layout).alsoMade;
}

RawParts rawLayoutParts(std::optional<RawLayout> layout, Output output, const Buffer& out,
                        const FrameGeometry& geometry) {
  const auto n = static_cast<std::size_t>(geometry.pixels());
  const auto plane = [&](std::size_t index) {
    return std::span<const std::uint8_t>(out.data() + index * n, n);
  };
  if (!layout) return {std::span<const std::uint8_t>(out.data(), out.size())};
  switch (*layout) {
    case RawLayout::gbrp: return {plane(1), plane(2), plane(0)};
    case RawLayout::gray: return {plane(output == Output::rgbi ? 3 : 0)};
    default: break;
  }
  return {std::span<const std::uint8_t>(out.data(), out.size())};
}

// ---- Numbered file names ----------------------------------------------

std::optional<NumberedName> NumberedName::parse(const std::string& option,
                                                const std::string& name) {
  // The number: '%', digits, 'd'.
  const auto numberAt = [&](std::size_t at) -> std::size_t {  // its length, or 0
    std::size_t end = at + 1;
    while (end < name.size() && name[end] >= '0' && name[end] <= '9') ++end;
    return end < name.size() && name[end] == 'd' ? end + 1 - at : 0;
  };
  std::size_t numberStart = std::string::npos, numberLength = 0;
  for (std::size_t at = name.find('%'); at != std::string::npos; at = name.find('%', at + 1)) {
    if (at + 1 < name.size() && name[at + 1] == '%') {  // %%, a '%'
      ++at;
      continue;
    }
    if (const std::size_t length = numberAt(at)) {
      if (numberLength != 0)
        throw usageError(option + " '" + name + "' holds more than one number");
      numberStart = at;
      numberLength = length;
    }
  }
  if (numberLength == 0) return std::nullopt;

  NumberedName numbered;
  const std::string digits = name.substr(numberStart + 1, numberLength - 2);
  if (digits.size() > 1 && digits[0] == '0') numbered.zeros_ = true;
  numbered.width_ = digits.empty() ? 0 : digits.back() - '0';
  if (digits.size() > (numbered.zeros_ ? 2u : 1u) || (!digits.empty() && numbered.width_ == 0))
    throw usageError(option + " '" + name + "': the number's width is 1 to 9 (%d, %4d, %04d)");
  // The rest of the name: %% is '%', and no other '%' may appear.
  const auto literal = [&](std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t i = from; i < to; ++i) {
      if (name[i] == '%') {
        if (i + 1 >= to || name[i + 1] != '%')
          throw usageError(option + " '" + name +
                           "': a numbered name writes any other '%' as %%");
        ++i;
      }
      text += name[i];
    }
    return text;
  };
  numbered.before_ = literal(0, numberStart);
  numbered.after_ = literal(numberStart + numberLength, name.size());
  return numbered;
}

std::string NumberedName::withNumber(std::int64_t number) const {
  std::string digits = std::to_string(number);
  if (digits.size() < static_cast<std::size_t>(width_))
    digits.insert(0, static_cast<std::size_t>(width_) - digits.size(), zeros_ ? '0' : ' ');
  return before_ + digits + after_;
}

void writeRaw(OutputFiles& files, const std::string& target, const RawParts& parts) {
  std::FILE* stream = files.create(target);
  for (const std::span<const std::uint8_t> part : parts)
    if (std::fwrite(part.data(), 1, part.size(), stream) != part.size())
      throw ToolError(withSystemError("cannot write '" + target + "'", errno));
}

}  // namespace pxlconvert
