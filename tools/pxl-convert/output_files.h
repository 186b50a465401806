// Output files that appear complete or not at all. Each file is written
// under a temporary name in its target's directory; commit() renames them
// onto their targets. A run that fails before commit, or whose commit
// fails, leaves none of its targets behind (and no temporary files).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace pxlconvert {

class OutputFiles {
 public:
  OutputFiles() = default;
  ~OutputFiles();
  OutputFiles(const OutputFiles&) = delete;
  OutputFiles& operator=(const OutputFiles&) = delete;

  // Opens a temporary file for `target` and returns its stream; throws when
  // the target's directory cannot take it.
  std::FILE* create(const std::string& target);

  // Closes every stream (a write error surfaces here) and renames each
  // temporary onto its target. If any step fails, targets already renamed
  // by this call are removed again and the error is thrown.
  void commit();

 private:
  struct Pending {
    std::string target;
    std::string temporary;
    std::FILE* stream;
  };
  std::vector<Pending> pending_;
};

}  // namespace pxlconvert
