/*
 * Starts a program as a child process, waits for it and returns its exit status with the captured
 * output. runTool builds an argument vector and runShell a bash command line; both end in
 * runProcess, which sets up the child's streams and working directory, spawns it, waits, and then
 * reads the captured files. Those files live in a TempDir that is deleted when runProcess returns,
 * so their contents are copied into the result first. The other functions manage scratch
 * directories and move bytes between files and memory.
 */
#include "tool_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <iterator>
#include <stdexcept>

// POSIX leaves this declaration to the program; runProcess passes it on so that the child gets the
// caller's environment.
extern char** environ;

namespace tooltest {
namespace {

// A file that cannot be opened gives an empty string here, whereas readFile throws.
std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Starts argv[0] (found on PATH) with `argv` in `directory` and waits.
ToolRun runProcess(const std::vector<std::string>& argv, const std::filesystem::path& directory,
                   int stdinFd, int stderrFd);

// The emulator's command line, PXL_CONVERT_LAUNCHER's words separated by
// '|', or nothing.
std::vector<std::string> launcherWords() {
  std::vector<std::string> words;
  for (std::string_view launcher = PXL_CONVERT_LAUNCHER; !launcher.empty();) {
    // For "a|b" the first pass takes a and the second takes b: with no bar left, substr(0, npos)
    // is the whole rest and the view becomes empty, which ends the loop.
    const std::size_t bar = launcher.find('|');
    words.emplace_back(launcher.substr(0, bar));
    launcher = bar == std::string_view::npos ? std::string_view{} : launcher.substr(bar + 1);
  }
  return words;
}

std::string shellQuoted(const std::string& word) {
  std::string quoted = "'";
  // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
  // quote and opens a new one: it's becomes 'it'\''s'.
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::string toolCommand() {
  std::string command;
  for (const std::string& word : launcherWords()) command += shellQuoted(word) + " ";
  return command + shellQuoted(PXL_CONVERT_PATH);
}

ToolRun runShell(const std::string& command, const std::filesystem::path& directory) {
  return runProcess({"bash", "-c", "set -o pipefail; " + command}, directory, -1, -1);
}

ToolRun runTool(const std::vector<std::string>& arguments, const std::filesystem::path& directory,
                int stdinFd, int stderrFd) {
  // A cross-built suite runs under an emulator, and so does the tool.
  std::vector<std::string> argv = launcherWords();
  argv.emplace_back(PXL_CONVERT_PATH);
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return runProcess(argv, directory, stdinFd, stderrFd);
}

namespace {

ToolRun runProcess(const std::vector<std::string>& arguments, const std::filesystem::path& directory,
                   int stdinFd, int stderrFd) {
  // Captured streams go to a directory of their own, so that a test that
  // checks what the tool left in `directory` sees only the tool's files.
  const TempDir streams;
  const std::string outPath = (streams / "stdout").string();
  const std::string errPath = (streams / "stderr").string();

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdinFd >= 0)
    posix_spawn_file_actions_adddup2(&actions, stdinFd, STDIN_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // With files instead of pipes the child cannot block on a full pipe while the parent sits in
  // waitpid without reading.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (stderrFd >= 0)
    posix_spawn_file_actions_adddup2(&actions, stderrFd, STDERR_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The tool is started by absolute path and works in `directory`.
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());

  // The spawn call wants writable char pointers ended by a null. They point into this copy, so it
  // must stay unchanged until the child is started.
  std::vector<std::string> argv = arguments;
  std::vector<char*> pointers;
  for (std::string& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);

  pid_t pid = 0;
  const int spawned =
      posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, pointers.data(), environ);
  // Released before the result is checked, so that the throw does not skip it.
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + argv[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  ToolRun run;
  // A child killed by a signal has no exit code and is reported as -1.
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = slurp(outPath);
  if (stderrFd < 0) run.err = slurp(errPath);
  return run;
}

}  // namespace

TempDir::TempDir() {
  // mkdtemp replaces the six X characters in place, so the string must be writable and is the real
  // path only after the call.
  std::string pattern = (std::filesystem::temp_directory_path() / "pxl-tool-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempDir::entries() const {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(path_))
    names.push_back(e.path().filename().string());
  // Directory iteration has no defined order; sorting lets tests compare against a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<unsigned char> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // This also catches a failed open, because writing to a failed stream leaves it failed.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace tooltest
