// The built-in scene as the tool packs it (--save-input): rgb24 is the
// scene itself, padded rows keep zeros, and a Bayer mosaic keeps at each
// site the colour its pattern names there.
#include "pictures.h"

#include <gtest/gtest.h>

#include "png_file.h"
#include "tool_process.h"

namespace tooltest {
namespace {

constexpr std::int32_t kWidth = 40;
constexpr std::int32_t kHeight = 16;

std::vector<std::string> sceneArguments(const std::string& format) {
  return {
      "--format", format, "--width", std::to_string(kWidth), "--height", std::to_string(kHeight)};
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class ToolScene : public testing::Test {
 protected:
  void SetUp() override {
    const ToolRun run = runTool(
        sceneArguments("rgb24") + std::vector<std::string>{"--save-input", "scene.rgb", "--to",
                                                           "rgb", "--out", "scene.png"},
        dir.path());
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    scene = readFile(dir / "scene.rgb");
  }
  TempDir dir;
  std::vector<unsigned char> scene;
};

TEST_F(ToolScene, Rgb24FrameIsTheSceneAndShowsIt) {
  ASSERT_EQ(scene.size(), std::size_t{3 * kWidth * kHeight});
  const pxlconvert::SceneLayout layout = pxlconvert::sceneLayout(kWidth, kHeight);
  for (std::size_t bar = 0; bar < pxlconvert::kBars; ++bar) {
    const pxlconvert::Rgb c = pxlconvert::kBarColours[bar];
    const std::size_t at = 3 * static_cast<std::size_t>(layout.barStart(bar));
    EXPECT_EQ((std::vector<unsigned char>{scene[at], scene[at + 1], scene[at + 2]}),
              (std::vector<unsigned char>{c.r, c.g, c.b}))
        << pxlconvert::kBarNames[bar];
  }
  // The ramp runs from black at the left to white at the right.
  const std::size_t ramp = 3 * static_cast<std::size_t>(layout.barRows * kWidth);
  EXPECT_EQ(scene[ramp], 0);
  EXPECT_EQ(scene[ramp + 3 * (kWidth - 1)], 255);
  // rgb24 to planar RGB is a plain split, so the PNG is the scene.
  EXPECT_EQ(readPng(dir / "scene.png").pixels,
            std::vector<std::uint8_t>(scene.begin(), scene.end()));
}

TEST_F(ToolScene, PaddedRowsKeepTheSceneAndZeros) {
  const std::int32_t stride = 3 * kWidth + 5;
  ASSERT_EQ(
      runTool(sceneArguments("rgb24") + std::vector<std::string>{"--stride", std::to_string(stride),
                                                                 "--save-input", "padded.rgb"},
              dir.path())
          .exitStatus,
      0);
  const std::vector<unsigned char> padded = readFile(dir / "padded.rgb");
  ASSERT_EQ(padded.size(), std::size_t((kHeight - 1) * stride + 3 * kWidth));
  for (std::int32_t y = 0; y < kHeight; ++y)
    for (std::int32_t x = 0; x < stride && y * stride + x < std::int32_t(padded.size()); ++x) {
      const unsigned char expected = x < 3 * kWidth ? scene[std::size_t(y * 3 * kWidth + x)] : 0;
      ASSERT_EQ(padded[std::size_t(y * stride + x)], expected) << "row " << y << " byte " << x;
    }
}

TEST_F(ToolScene, BayerSitesKeepTheColourTheirPatternNames) {
  for (const std::string pattern : {"grbg", "rggb", "bggr", "gbrg"}) {
    SCOPED_TRACE(pattern);
    ASSERT_EQ(
        runTool(sceneArguments("bayer") +
                    std::vector<std::string>{"--pattern", pattern, "--save-input", "mosaic.raw"},
                dir.path())
            .exitStatus,
        0);
    const std::vector<unsigned char> mosaic = readFile(dir / "mosaic.raw");
    ASSERT_EQ(mosaic.size(), std::size_t(kWidth * kHeight));
    for (std::int32_t y = 0; y < kHeight; ++y)
      for (std::int32_t x = 0; x < kWidth; ++x) {
        // The name spells the first two rows' 2 x 2 layout: row 0 then row 1.
        const char site = pattern[std::size_t(2 * (y % 2) + x % 2)];
        const std::size_t channel = site == 'r' ? 0 : site == 'g' ? 1 : 2;
        ASSERT_EQ(mosaic[std::size_t(y * kWidth + x)],
                  scene[std::size_t(3 * (y * kWidth + x)) + channel])
            << "row " << y << " column " << x;
      }
  }
}

}  // namespace
}  // namespace tooltest
