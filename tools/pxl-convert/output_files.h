// Output files that appear complete or not at all. A regular file (new or
// existing) is written under a temporary name in its directory and renamed
// onto it by commit(); a symbolic link is followed to the file it names,
// which is then replaced in the same way, so the link stays a link. An
// existing target that is not a regular file (a device, a FIFO) is never
// replaced: commit() writes into it directly, as does the target "-",
// standard output. Until commit() every output is held in a temporary file,
// so a run that fails before it writes nothing anywhere; if commit() itself
// fails, none of the regular targets is left changed (and no temporary
// file is left behind).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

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

}  // namespace pxlconvert
