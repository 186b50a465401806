#include "output_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "error.h"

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

}  // namespace

OutputFiles::~OutputFiles() {
  for (Pending& p : pending_) {
    if (p.stream != nullptr) std::fclose(p.stream);
    ::unlink(p.temporary.c_str());
  }
}

std::FILE* OutputFiles::create(const std::string& target) {
  std::string temporary = target + ".partial-XXXXXX";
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
  pending_.push_back({target, temporary, stream});
  return stream;
}

void OutputFiles::commit() {
  for (Pending& p : pending_) {
    const bool writeFailed = std::ferror(p.stream) != 0;
    const int closed = std::fclose(p.stream);
    const int error = errno;
    p.stream = nullptr;
    if (writeFailed || closed != 0)
      throw ToolError(cannotWrite(p.target, writeFailed ? EIO : error));
  }
  for (std::size_t i = 0; i < pending_.size(); ++i) {
    if (::rename(pending_[i].temporary.c_str(), pending_[i].target.c_str()) != 0) {
      const int error = errno;
      for (std::size_t done = 0; done < i; ++done) ::unlink(pending_[done].target.c_str());
      // The destructor removes the temporaries not yet renamed.
      pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(i));
      throw ToolError(cannotWrite(pending_.front().target, error));
    }
  }
  pending_.clear();
}

}  // namespace pxlconvert
