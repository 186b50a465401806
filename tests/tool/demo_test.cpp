// --demo: the scene through every export. One demo run serves all tests.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>

#include "png_file.h"
#include "pictures.h"
#include "raw_scene.h"
#include "tool_process.h"

namespace tooltest {
namespace {

// Runs the tool once with --demo and judges what it wrote by reading the files back. The fixture
// makes a temporary directory, runs the tool there before the first test and keeps both objects
// behind static pointers that the tests only read, so the tests may run in any order. They check
// the set of files, the shape of each picture, the mean colour of its bars and the equality of
// pictures made by different routes. The size constants go both to the tool and to the scene
// layout, so that the bars are looked for where they were drawn.
constexpr std::int32_t kWidth = 128;
constexpr std::int32_t kHeight = 64;

class ToolDemo : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The directory must exist before the run: the relative name "pictures" is resolved inside it.
    dir_ = new TempDir;
    run_ = new ToolRun(runTool({"--demo", "pictures", "--width", std::to_string(kWidth), "--height",
                                std::to_string(kHeight)},
                               dir_->path()));
  }
  static void TearDownTestSuite() {
    delete run_;
    delete dir_;
  }
  // A fatal failure in SetUp makes gtest skip the test body, so after a failed run each test
  // reports the tool's own error text and does not go on to read missing pictures.
  void SetUp() override { ASSERT_EQ(run_->exitStatus, 0) << run_->err; }

  static std::filesystem::path picturesDir() { return dir_->path() / "pictures"; }
  static PngImage picture(const std::string& name) { return readPng(picturesDir() / name); }
  static std::string index() {
    // An index that cannot be opened gives an empty string, and the searches for export names then
    // fail.
    std::ifstream in(picturesDir() / "index.html");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static std::vector<std::string> pngFiles() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(picturesDir()))
      if (e.path().extension() == ".png") names.push_back(e.path().filename().string());
    // Directory iteration has no specified order; sorting makes the order of checks and messages
    // repeatable.
    std::sort(names.begin(), names.end());
    return names;
  }

  static TempDir* dir_;
  static ToolRun* run_;
};

TempDir* ToolDemo::dir_ = nullptr;
ToolRun* ToolDemo::run_ = nullptr;

// The file name alone decides the expected channel count: bayer-gbrg-rgbi-intensity.png must have
// one channel, bayer-gbrg-rgbi.png three. A new kind of grey picture needs its ending added here.
bool isGreyPicture(const std::string& name) {
  return name.ends_with("-grey.png") || name.ends_with("-grey-untyped.png") ||
         name.ends_with("-intensity.png");
}

TEST_F(ToolDemo, IndexNamesEveryExportAndEveryPicture) {
  const std::string html = index();
  std::ifstream exports(PXL_EXPORTS_FILE);
  std::string name;
  int count = 0;
  while (exports >> name) {
    ++count;
    EXPECT_NE(html.find(name), std::string::npos) << name << " is not in the demo";
  }
  // The fixed count also catches an export list that is missing or empty, for which the loop above
  // would check nothing. It has to follow the list when an export is added.
  EXPECT_EQ(count, 21);

  std::set<std::string> linked;
  const std::regex href("href=\"([^\"]+)\"");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), href); it != std::sregex_iterator();
       ++it)
    linked.insert((*it)[1].str());
  const std::vector<std::string> files = pngFiles();
  // Equality works both ways: a link without a file fails, and so does a picture that the index
  // does not link.
  EXPECT_EQ(linked, std::set<std::string>(files.begin(), files.end()));
  // Nothing but the pictures and the index, no temporary files.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(picturesDir()),
                          std::filesystem::directory_iterator()),
            static_cast<std::ptrdiff_t>(files.size() + 1));
}

TEST_F(ToolDemo, PicturesHaveTheSceneSizeAndTheirColourType) {
  for (const std::string& name : pngFiles()) {
    SCOPED_TRACE(name);
    const PngImage image = picture(name);
    EXPECT_EQ(image.width, static_cast<std::uint32_t>(kWidth));
    EXPECT_EQ(image.height, static_cast<std::uint32_t>(kHeight));
    EXPECT_EQ(image.channels, isGreyPicture(name) ? 1 : 3);
  }
}

// The mean of each colour bar's inside, away from the edges where the
// conversions blend neighbouring bars (chroma interpolation, demosaicing),
// against the scene's colour: the one comparison that needs a tolerance.
// Grey pictures are compared with the bar's luma.
TEST_F(ToolDemo, ColourBarsShowTheScenesColours) {
  const pxlconvert::SceneLayout layout = pxlconvert::sceneLayout(kWidth, kHeight);
  constexpr std::int32_t kMargin = 4;
  constexpr double kTolerance = 4.0;
  int checked = 0;
  for (const std::string& name : pngFiles()) {
    SCOPED_TRACE(name);
    const PngImage image = picture(name);
    const int channels = image.channels;
    for (std::size_t bar = 0; bar < pxlconvert::kBars; ++bar) {
      SCOPED_TRACE(pxlconvert::kBarNames[bar]);
      const pxlconvert::Rgb colour = pxlconvert::kBarColours[bar];
      std::array<double, 3> expected{double(colour.r), double(colour.g), double(colour.b)};
      // A one-channel picture uses only the first entry. A colour of (200, 100, 0) gives 59.8 +
      // 58.7 + 0 = 118.5.
      if (channels == 1) expected[0] = 0.299 * colour.r + 0.587 * colour.g + 0.114 * colour.b;
      // The plain raw picture shows what the sensor saw: the black level
      // and the light's colour in, linear values over 2^12 - 1.
      if (name == "raw-rggb12-plain.png")
        for (std::size_t c = 0; c < 3; ++c) {
          // The sRGB curve undone, from a code value to linear light: 255 gives 1, and 128 gives
          // about 0.216.
          const double e = expected[c] / 255;
          const double light = e <= 0.04045 ? e / 12.92 : std::pow((e + 0.055) / 1.055, 2.4);
          using pxlconvert::RawScene;
          // The sensor value is scaled from 0..4095 to the picture's 0..255, so 2048 becomes about
          // 127.5.
          expected[c] = (RawScene::kBlackLevel +
                         light * RawScene::kResponse[c] * RawScene::kGreenWhite) *
                        255 / 4095;
        }
      std::array<double, 3> sum{};
      int pixels = 0;
      for (std::int32_t y = 1; y < layout.barRows - 2; ++y)
        for (std::int32_t x = layout.barStart(bar) + kMargin;
             x < layout.barStart(bar + 1) - kMargin; ++x) {
          ++pixels;
          for (int c = 0; c < channels; ++c)
            sum[static_cast<std::size_t>(c)] +=
                image.pixels[static_cast<std::size_t>((y * kWidth + x) * channels + c)];
        }
      // Bars no wider than twice the margin would leave no pixels, and the mean below would divide
      // by zero.
      ASSERT_GT(pixels, 0);
      for (int c = 0; c < channels; ++c)
        EXPECT_NEAR(sum[static_cast<std::size_t>(c)] / pixels,
                    expected[static_cast<std::size_t>(c)], kTolerance)
            << "channel " << c;
    }
    ++checked;
  }
  // Every Bayer pattern and every YUV format was among them.
  for (const char* part : {"bayer-grbg-rgb.png", "bayer-rggb-rgb565.png", "bayer-bggr-rgb32.png",
                           "bayer-gbrg-rgbi.png", "uyvy-rgb.png", "uyyvyy-rgb.png", "uyv-rgb.png",
                           "raw-rggb12-plain.png", "raw-rggb12-developed.png"})
    EXPECT_TRUE(std::filesystem::exists(picturesDir() / part)) << part;
  // A lower bound, so that a run which wrote few pictures cannot pass by having little to compare.
  EXPECT_GT(checked, 40);
}

// Chunks, partial processing and the untyped exports give exactly the
// pictures of the whole-frame typed exports.
TEST_F(ToolDemo, ChunkedArrivingAndUntypedPicturesEqualTheWholeFrameOnes) {
  const std::pair<const char*, const char*> same[] = {
      {"bayer-grbg-grey-untyped.png", "bayer-grbg-grey.png"},
      {"bayer-grbg-rgb-untyped.png", "bayer-grbg-rgb.png"},
      {"bayer-gbrg-rgbi-untyped.png", "bayer-gbrg-rgbi.png"},
      {"bayer-gbrg-rgbi-untyped-intensity.png", "bayer-gbrg-rgbi-intensity.png"},
      {"bayer-gbrg-rgbi-chunks-untyped.png", "bayer-gbrg-rgbi.png"},
      {"bayer-gbrg-rgbi-arriving-untyped.png", "bayer-gbrg-rgbi.png"},
  };
  for (const auto& [a, b] : same)
    EXPECT_EQ(picture(a).pixels, picture(b).pixels) << a << " vs " << b;
  for (const char* pattern : {"grbg", "rggb", "bggr", "gbrg"})
    for (const char* mode : {"chunks", "arriving"})
      for (const char* plane : {"", "-intensity"}) {
        // For rggb, chunks and the intensity plane this compares
        // bayer-rggb-rgbi-chunks-intensity.png with bayer-rggb-rgbi-intensity.png. The loops make
        // 4 x 2 x 2 = 16 such comparisons.
        const std::string stem = std::string("bayer-") + pattern + "-rgbi";
        EXPECT_EQ(picture(stem + "-" + mode + plane + ".png").pixels,
                  picture(stem + plane + ".png").pixels)
            << stem << " " << mode << plane;
      }
}

}  // namespace
}  // namespace tooltest
