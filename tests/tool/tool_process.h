// Runs pxl-convert as a user would: a separate process with its own
// standard input, output and error.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tooltest {

struct ToolRun {
  int exitStatus = -1;  // the process's exit status; -1 if it did not exit normally
  std::string out;      // standard output
  std::string err;      // standard error
};

// Runs the tool with `arguments` in the working directory `directory`.
// Standard input is `stdinFd` when given (shared with the caller, so
// several runs can read one stream in turn), else /dev/null. Standard
// error is `stderrFd` when given (a terminal, say; `err` is then empty),
// else captured into `err`.
ToolRun runTool(const std::vector<std::string>& arguments, const std::filesystem::path& directory,
                int stdinFd = -1, int stderrFd = -1);

// Runs `command` with bash in `directory`, with pipefail set (a pipeline
// fails when any of its commands does), standard input /dev/null unless
// the command redirects it. The tool is named by toolCommand().
ToolRun runShell(const std::string& command, const std::filesystem::path& directory);

// The tool as a word of a shell command: its path, quoted, after the
// emulator of a cross-built suite.
std::string toolCommand();

// A fresh directory, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  // Names of the files in the directory, sorted.
  std::vector<std::string> entries() const;

 private:
  std::filesystem::path path_;
};

std::vector<unsigned char> readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes);

}  // namespace tooltest
