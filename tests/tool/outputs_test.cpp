// Where the tool's outputs go when the target is not a plain new file:
// standard output ('-'), an existing device or FIFO (written into, never
// replaced), a symbolic link (followed; the file it names is replaced as a
// whole, the link stays). Each output must hold exactly the bytes the same
// run writes into a new regular file.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "png_file.h"
#include "pxl/version.h"
#include "tool_process.h"

namespace tooltest {
namespace {

namespace fs = std::filesystem;

using Arguments = std::vector<std::string>;

// A small scene, so that every output fits a pipe's buffer.
Arguments sceneTo(const std::string& out, Arguments more = {}) {
  Arguments args{"--format", "bayer", "--pattern", "rggb", "--width", "16", "--height", "8"};
  args.insert(args.end(), more.begin(), more.end());
  args.insert(args.end(), {"--out", out});
  return args;
}

std::vector<unsigned char> bytesOf(const std::string& text) {
  return std::vector<unsigned char>(text.begin(), text.end());
}

// What the run writes into a new regular file "reference" of its own
// directory.
std::vector<unsigned char> referenceOutput(const Arguments& more) {
  const TempDir dir;
  const ToolRun run = runTool(sceneTo("reference", more), dir.path());
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  return readFile(dir / "reference");
}

bool isFileType(const fs::path& path, mode_t type) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0 && (info.st_mode & S_IFMT) == type;
}

struct StandardOutputCase {
  const char* name;
  Arguments options;
};

class ToolStandardOutput : public testing::TestWithParam<StandardOutputCase> {};

// '-' writes the output to standard output and creates no file.
TEST_P(ToolStandardOutput, HoldsTheBytesOfAFileOutput) {
  const Arguments& options = GetParam().options;
  const TempDir dir;
  const ToolRun run = runTool(sceneTo("-", options), dir.path());
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(bytesOf(run.out), referenceOutput(options));
  EXPECT_TRUE(dir.entries().empty());
}

INSTANTIATE_TEST_SUITE_P(
    EachOutput, ToolStandardOutput,
    testing::Values(StandardOutputCase{"Png", {"--to", "rgb"}},
                    StandardOutputCase{"GreyPng", {"--to", "grey"}},
                    StandardOutputCase{"Raw", {"--to", "rgb32", "--raw"}},
                    // Both planes' raw bytes are one output.
                    StandardOutputCase{"RawRgbi", {"--to", "rgbi", "--raw"}}),
    [](const testing::TestParamInfo<StandardOutputCase>& info) {
      return std::string(info.param.name);
    });

TEST(ToolStandardOutput, PngDecodes) {
  const TempDir dir;
  const ToolRun run = runTool(sceneTo("-"), dir.path());
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  writeFile(dir / "decoded.png", bytesOf(run.out));
  const PngImage image = readPng(dir / "decoded.png");
  EXPECT_EQ(image.width, 16u);
  EXPECT_EQ(image.height, 8u);
  EXPECT_EQ(image.channels, 3);
}

// Timing lines go to standard error when standard output carries the PNG.
TEST(ToolStandardOutput, TimingMovesToStandardError) {
  const TempDir dir;
  const ToolRun run = runTool(sceneTo("-", {"--time"}), dir.path());
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(bytesOf(run.out), referenceOutput({}));
  EXPECT_NE(run.err.find("pxl_convertBayer8ToRGBTyped"), std::string::npos) << run.err;
}

TEST(ToolStandardOutput, SavedInput) {
  const TempDir dir;
  Arguments args = sceneTo("out.png");
  args.insert(args.end(), {"--save-input", "-"});
  const ToolRun run = runTool(args, dir.path());
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.out.size(), 16u * 8u);
  EXPECT_EQ(readFile(dir / "out.png"), referenceOutput({}));
}

// A FIFO stays a FIFO and its reader gets the output.
TEST(ToolOutputTarget, FifoIsWrittenInto) {
  const TempDir dir;
  const fs::path fifo = dir / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Held open for reading (and writing, so opening it never blocks and no
  // read waits): the tool's open finds a reader, and the output waits in
  // the pipe until the tool has ended.
  const int reader = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const ToolRun run = runTool(sceneTo("pipe"), dir.path());
  std::vector<unsigned char> received;
  unsigned char block[4096];
  for (ssize_t n; (n = ::read(reader, block, sizeof block)) > 0;)
    received.insert(received.end(), block, block + n);
  ::close(reader);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_TRUE(isFileType(fifo, S_IFIFO));
  EXPECT_EQ(received, referenceOutput({}));
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"pipe"});
}

// A pipe named through the descriptor links, as `--out /dev/stdout` names the
// pipe of a shell pipeline: the link's contents ("pipe:[N]") are no path,
// and the pipe is written into like a FIFO.
TEST(ToolOutputTarget, PipeNamedByDescriptorLinkIsWrittenInto) {
  const TempDir dir;
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  // The tool inherits the write end only.
  ASSERT_EQ(::fcntl(ends[0], F_SETFD, FD_CLOEXEC), 0);
  const std::string target = "/dev/fd/" + std::to_string(ends[1]);
  const ToolRun run = runTool(sceneTo(target), dir.path());
  ::close(ends[1]);
  std::vector<unsigned char> received;
  unsigned char block[4096];
  for (ssize_t n; (n = ::read(ends[0], block, sizeof block)) > 0;)
    received.insert(received.end(), block, block + n);
  ::close(ends[0]);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(received, referenceOutput({}));
  EXPECT_TRUE(dir.entries().empty());
}

// Device nodes of the test's own (the null and the full device), so that a
// tool that replaced its target could never touch the system's /dev.
class ToolDeviceOutput : public testing::Test {
 protected:
  fs::path device(const std::string& name, unsigned minor) {
    const fs::path path = dir / name;
    if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) != 0)
      return {};  // not permitted here
    const int fd = ::open(path.c_str(), O_WRONLY);
    if (fd < 0) return {};  // a file system without devices
    ::close(fd);
    return path;
  }
  TempDir dir;
};

TEST_F(ToolDeviceOutput, NullDeviceIsWrittenIntoNotReplaced) {
  const fs::path null = device("null", 3);
  if (null.empty()) GTEST_SKIP() << "cannot create a device node here";
  const ToolRun run = runTool(sceneTo("null"), dir.path());
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_TRUE(isFileType(null, S_IFCHR));
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"null"});
}

// A device that refuses the bytes is a failed output, and stays as it was.
TEST_F(ToolDeviceOutput, FullDeviceFailsTheRun) {
  const fs::path full = device("full", 7);
  if (full.empty()) GTEST_SKIP() << "cannot create a device node here";
  const ToolRun run = runTool(sceneTo("full"), dir.path());
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "pxl-convert: cannot write 'full': No space left on device\n");
  EXPECT_TRUE(isFileType(full, S_IFCHR));
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"full"});
}

// Symbolic links, relative to their own directory and chained, are followed
// to the file they name, which is replaced; the links stay links.
class ToolLinkedOutput : public testing::Test {
 protected:
  ToolLinkedOutput() {
    fs::create_directory(dir / "pictures");
    writeFile(dir / "pictures" / "real.png", old);
    fs::create_symlink("pictures/real.png", dir / "link.png");
    fs::create_symlink("link.png", dir / "chain.png");
  }
  void expectLinksKept() {
    EXPECT_TRUE(fs::is_symlink(dir / "link.png"));
    EXPECT_EQ(fs::read_symlink(dir / "link.png"), "pictures/real.png");
    EXPECT_TRUE(fs::is_symlink(dir / "chain.png"));
    EXPECT_EQ(fs::read_symlink(dir / "chain.png"), "link.png");
  }
  std::vector<std::string> picturesEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir / "pictures"))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  TempDir dir;
  const std::vector<unsigned char> old = bytesOf("old contents");
};

TEST_F(ToolLinkedOutput, LinkedFileIsReplaced) {
  for (const char* target : {"link.png", "chain.png"}) {
    SCOPED_TRACE(target);
    writeFile(dir / "pictures" / "real.png", old);
    const ToolRun run = runTool(sceneTo(target), dir.path());
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    expectLinksKept();
    EXPECT_EQ(readFile(dir / "pictures" / "real.png"), referenceOutput({}));
    // The temporary file was made beside the linked file and renamed there.
    EXPECT_EQ(picturesEntries(), std::vector<std::string>{"real.png"});
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"chain.png", "link.png", "pictures"}));
  }
}

// A link to a file not there yet creates that file, as opening it would.
TEST_F(ToolLinkedOutput, DanglingLinkCreatesItsFile) {
  fs::create_symlink("pictures/new.png", dir / "new-link.png");
  const ToolRun run = runTool(sceneTo("new-link.png"), dir.path());
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_TRUE(fs::is_symlink(dir / "new-link.png"));
  EXPECT_EQ(readFile(dir / "pictures" / "new.png"), referenceOutput({}));
}

// A failed run leaves the linked file's old contents whole.
TEST_F(ToolLinkedOutput, FailedRunKeepsTheLinkedFile) {
  fs::create_directory(dir / "link-intensity.png");
  const ToolRun run = runTool(sceneTo("link.png", {"--to", "rgbi"}), dir.path());
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.err.find("cannot write 'link-intensity.png'"), std::string::npos) << run.err;
  expectLinksKept();
  EXPECT_EQ(readFile(dir / "pictures" / "real.png"), old);
  EXPECT_EQ(picturesEntries(), std::vector<std::string>{"real.png"});
}

TEST_F(ToolLinkedOutput, LinkLoopIsAnError) {
  fs::create_symlink("loop-b.png", dir / "loop-a.png");
  fs::create_symlink("loop-a.png", dir / "loop-b.png");
  const ToolRun run = runTool(sceneTo("loop-a.png"), dir.path());
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "pxl-convert: cannot write 'loop-a.png': Too many levels of symbolic links\n");
  EXPECT_TRUE(fs::is_symlink(dir / "loop-a.png"));
}

TEST(ToolInformation, ShortHelpIsHelp) {
  const TempDir dir;
  const ToolRun shortHelp = runTool({"-h"}, dir.path());
  const ToolRun longHelp = runTool({"--help"}, dir.path());
  EXPECT_EQ(shortHelp.exitStatus, 0);
  EXPECT_EQ(shortHelp.err, "");
  EXPECT_NE(shortHelp.out.find("Usage: pxl-convert"), std::string::npos);
  EXPECT_EQ(shortHelp.out, longHelp.out);
}

// The tool's version, then the library's with the file it was loaded from.
TEST(ToolInformation, Version) {
  const TempDir dir;
  const ToolRun run = runTool({"--version"}, dir.path());
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "");
  const std::string tool = "pxl-convert " PXL_VERSION_STRING "\n";
  const std::string library = "pxl " PXL_VERSION_STRING " (";
  ASSERT_EQ(run.out.rfind(tool, 0), 0u) << run.out;
  EXPECT_EQ(run.out.compare(tool.size(), library.size(), library), 0) << run.out;
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2) << run.out;
}

}  // namespace
}  // namespace tooltest
