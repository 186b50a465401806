// An 8-bit mosaic with default options gives in PLANES8 exactly the planes
// of pxl_convertBayer8ToRGBTyped and in GREY8 exactly the bytes of
// pxl_convertBayer8ToGreyscaleTyped (with the same weights), for every
// pattern type, widths 1 to 40 and heights 1 to 9.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "harness.h"
#include "pxl/bayer.h"
#include "pxl/raw.h"
#include "random_bytes.h"

namespace {

// Runs both libraries over 4 patterns x 40 widths x 9 heights, 1440 shapes, and compares whole
// buffers. The pxl exports supply the expected bytes, so no reference demosaic is written here.
// Colour is compared once per shape, grey once per weight set.
TEST(RawBayer8, PlanesAndGreyEqualThePxlExports) {
  for (std::int32_t pattern = 0; pattern < 4; ++pattern)
    for (std::int32_t width = 1; width <= 40; ++width)
      for (std::int32_t height = 1; height <= 9; ++height) {
        // Rows are packed without padding: the stride is the width on both sides, so comparing two
        // vectors compares pixels and nothing else.
        const std::vector<std::uint8_t> mosaic =
            pxltest::randomBytes(static_cast<std::size_t>(width * height));
        pxlraw_Source src;
        // The init call already sets 8-bit packing and 8 bits per sample, so only size, pattern,
        // data and stride are filled in below.
        pxlraw_initSource(&src, sizeof src);
        src.width = width;
        src.height = height;
        src.pattern = pattern;
        src.data = mosaic.data();
        src.stride = width;
        const std::size_t size = static_cast<std::size_t>(width * height);

        std::vector<std::uint8_t> want[3], got[3];
        // The expected planes start at 0 and the converted ones at 1, so a conversion that returns
        // ok without writing some byte can't match by accident where the expected value is 0.
        for (auto& p : want) p.assign(size, 0);
        for (auto& p : got) p.assign(size, 1);
        ASSERT_EQ(pxl_convertBayer8ToRGBTyped(width, height, mosaic.data(), width, pattern,
                                              want[0].data(), want[1].data(), want[2].data(),
                                              width),
                  pxl::statusOk);
        pxlraw_Output out;
        pxlraw_initOutput(&out, sizeof out);
        out.format = PXLRAW_FORMAT_PLANES8;
        for (int p = 0; p < 3; ++p) out.data[p] = got[p].data();
        out.stride = width;
        // Null options select the defaults.
        ASSERT_EQ(pxlraw_convert(&src, nullptr, &out), pxl::statusOk);
        for (int p = 0; p < 3; ++p)
          ASSERT_EQ(got[p], want[p]) << "plane " << p << " pattern " << pattern << " width "
                                     << width << " height " << height;

        for (const rawtest::Weights& w : rawtest::weightSets()) {
          std::vector<std::uint8_t> greyWant(size, 0), greyGot(size, 1);
          ASSERT_EQ(pxl_convertBayer8ToGreyscaleTyped(width, height, mosaic.data(), width,
                                                      pattern, w.w[0], w.w[1], w.w[2],
                                                      greyWant.data(), width),
                    pxl::statusOk);
          pxlraw_Options options;
          pxlraw_initOptions(&options, sizeof options);
          for (int i = 0; i < 3; ++i) options.greyWeights[i] = w.w[i];
          // The output record is reused from the planes call: the stride stays at the width, which
          // also suits one grey byte per pixel, and just the format and the first pointer change.
          out.format = PXLRAW_FORMAT_GREY8;
          out.data[0] = greyGot.data();
          ASSERT_EQ(pxlraw_convert(&src, &options, &out), pxl::statusOk);
          ASSERT_EQ(greyGot, greyWant) << "pattern " << pattern << " width " << width
                                       << " height " << height << " weights " << w.w[0] << " "
                                       << w.w[1] << " " << w.w[2];
        }
      }
}

}  // namespace
