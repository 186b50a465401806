// The elements' output against the library's own calls: known frames are
// pushed through appsrc into a pipeline built with gst_parse_launch, and
// every plane row pulled from appsink must equal the direct call's on the
// same frame, byte for byte. Then pipelines that must be refused: caps no
// element can take, and properties the library rejects.
//
// Needs GST_PLUGIN_PATH naming the build's plugin directory (ctest sets it).
#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "pxl/pxl.h"
#include "pxl/pxlrt.h"
#include "pxl/raw.h"
#include "random_bytes.h"

namespace {

// Runs three tables of pipelines and counts what goes wrong in one shared counter. For a frame
// case, run() builds random input with makeFrame(), lets the case's Expect function fill tight
// planes from a direct library call, then starts the pipeline, pushes the same bytes and hands the
// pulled samples to compare(). The direct calls must finish before the pipeline starts, since some
// of them swap a global hook. refuse() and negotiates() build complete pipelines from text and
// look at the bus error or at the settled caps instead of at pixels. Checks report through fail(),
// and the counter becomes the exit status of main().
int failures = 0;

// Records the failure and returns, so the caller decides whether to stop. The functions below
// leave early where going on makes no sense, yet main() still runs the remaining cases, and one
// run lists the failures of the whole set.
void fail(const std::string& name, const std::string& what) {
  std::fprintf(stderr, "FAIL %s: %s\n", name.c_str(), what.c_str());
  ++failures;
}

// One input frame as the exports take it.
struct Input {
  // Not owned: makeFrame() points it into the bytes vector of the Frame holding this Input. It is
  // valid only as long as that storage is.
  const std::uint8_t* data;
  // Because YUV and RGB inputs give bytes here, the number of output pixels cannot be read from
  // this field; yuvRGB(), yuvGrey() and rgbGrey() take it as an argument of their own.
  std::int32_t width;   // pixels (Bayer, raw) or the export's row bytes (YUV, RGB)
  std::int32_t height;
  std::int32_t stride;
  // The index follows the order grbg, rggb, bggr, gbrg, which the name tables in rawSourceOf() and
  // makeFrame() share; reordering one of them would give the direct call the wrong mosaic. YUV and
  // RGB inputs carry 0 and their Expect functions do not read it.
  std::int32_t patternType;  // Bayer and raw: 0 to 3, or PXLRAW_MONOCHROME
  // The defaults here and for bits let makeFrame() initialise an 8-bit mosaic with five values and
  // still give raw() a complete source.
  std::int32_t packing = PXLRAW_PACKING_8BIT;  // raw sources
  std::int32_t bits = 8;
};

// The expected rows of one output component: `rowBytes` bytes of `rows`
// rows, back to back.
struct Plane {
  // compare() takes the plane's start from this component, including its offset inside a pel. For
  // packed output it must therefore be the component at offset 0, such as B for BGRx; another one
  // would shift each row by a byte or more.
  int component;  // GST_VIDEO_COMP_*; for packed pels the first byte's
  // Must not be 0, and bytes must hold a whole number of such rows: compare() divides the size by
  // it to get the row count. A 64 x 48 BGRx frame has 256 bytes a row, and 12288 / 256 gives back
  // 48 rows.
  std::int64_t rowBytes;
  std::vector<std::uint8_t> bytes;
};

using Expect = std::function<std::uint32_t(const Input&, std::vector<Plane>&)>;

// One pipeline and the direct call it has to match. The property text in element and the numbers
// given to expect state the same settings twice, so a change to one needs the same change to the
// other. Entries are aggregate initialisers: a case that sets vetoed has to spell out metaStride
// as well, as 0 where it wants none.
struct Case {
  const char* name;
  std::string inCaps;
  const char* element;  // with its properties
  // Becomes a caps filter between the element and the sink, which pins the output format. The
  // components that expect fills must exist in that format, or compare() would address planes that
  // are not there.
  const char* outCaps;
  Expect expect;
  // At 0 no meta is attached and rows use the 4-byte rounding. Otherwise it has to be at least the
  // row's bytes: 40 for 30 one-byte samples, 70 for 30 two-byte samples, which are 60 bytes.
  gint metaStride = 0;  // Bayer input rows this far apart, told by a GstVideoMeta
  // Goes with portable=true in element, so that both sides leave the accelerated path. run()
  // installs the hook around the direct call alone.
  bool vetoed = false;  // the direct call with the hook vetoing the accelerated path
};

// Planes for the components, `pels` bytes per pixel, `width` pixels.
std::vector<Plane>& planes(std::vector<Plane>& out, std::initializer_list<int> components,
                           std::int32_t width, std::int32_t height, int pelBytes = 1) {
  // Appends in the order given, and the callers then use out[0], out[1] and so on by that order.
  // This requires out to arrive empty, as run() passes it. The callers take data pointers only
  // after this returns, because growing the outer vector may move its elements.
  for (int c : components) {
    // Rows are tight, without the padding GStreamer may add: 3 BGRx pixels make 12 bytes. Widening
    // before the multiplication keeps the product out of 32-bit arithmetic.
    const std::int64_t rowBytes = std::int64_t{width} * pelBytes;
    out.push_back({c, rowBytes, std::vector<std::uint8_t>(static_cast<std::size_t>(rowBytes * height))});
  }
  return out;
}

// ---- Expected outputs: the exports called directly --------------------------

Expect bayerRGB() {
  return [](const Input& in, std::vector<Plane>& out) {
    // Listed as R, G, B to suit the order of the export's output arguments. GBR stores its planes
    // in another order, which does not matter here, since compare() looks each one up by
    // component.
    planes(out, {GST_VIDEO_COMP_R, GST_VIDEO_COMP_G, GST_VIDEO_COMP_B}, in.width, in.height);
    return pxl_convertBayer8ToRGBTyped(in.width, in.height, in.data, in.stride, in.patternType,
                                       out[0].bytes.data(), out[1].bytes.data(),
                                       out[2].bytes.data(), in.width);
  };
}

// The weights are captured by value because the returned function is called from run(), long after
// this call has ended. They must equal the element's properties, or its defaults where the case
// sets none.
Expect bayerGrey(double r, double g, double b) {
  return [=](const Input& in, std::vector<Plane>& out) {
    planes(out, {GST_VIDEO_COMP_Y}, in.width, in.height);
    return pxl_convertBayer8ToGreyscaleTyped(in.width, in.height, in.data, in.stride,
                                             in.patternType, r, g, b, out[0].bytes.data(),
                                             in.width);
  };
}

Expect bayerPacked32() {
  return [](const Input& in, std::vector<Plane>& out) {
    planes(out, {GST_VIDEO_COMP_B}, in.width, in.height, 4);
    // The export writes 32-bit words, so it gets a vector of that type rather than the byte vector
    // of the plane. The copy below keeps the words' byte order in memory, which is what the
    // element's output is compared with. The output stride passed is in.width, counted in pels and
    // not in bytes.
    std::vector<std::uint32_t> pels(static_cast<std::size_t>(in.width) * in.height);
    const std::uint32_t s = pxl_convertBayer8ToPacked32Typed(
        in.width, in.height, in.data, in.stride, in.patternType, pels.data(), in.width);
    std::memcpy(out[0].bytes.data(), pels.data(), out[0].bytes.size());
    return s;
  };
}

// Follows bayerPacked32() with two bytes a pel. In RGB16 the three colours share one 16-bit word
// and GStreamer gives R the offset 0, so naming R addresses the word's first byte.
Expect bayerPacked16() {
  return [](const Input& in, std::vector<Plane>& out) {
    planes(out, {GST_VIDEO_COMP_R}, in.width, in.height, 2);
    std::vector<std::uint16_t> pels(static_cast<std::size_t>(in.width) * in.height);
    const std::uint32_t s = pxl_convertBayer8ToPacked16Typed(
        in.width, in.height, in.data, in.stride, in.patternType, pels.data(), in.width);
    std::memcpy(out[0].bytes.data(), pels.data(), out[0].bytes.size());
    return s;
  };
}

// The first three numbers are gains and the last three weights, in the order R, G, B. The fourth
// output goes to component A, so the intensity is compared as the alpha plane of GBRA. Properties
// a case leaves out appear here as 1.0 for a gain and 0.299, 0.587, 0.114 for the weights.
Expect whiteBalanced(double rg, double gg, double bg, double rw, double gw, double bw) {
  return [=](const Input& in, std::vector<Plane>& out) {
    planes(out, {GST_VIDEO_COMP_R, GST_VIDEO_COMP_G, GST_VIDEO_COMP_B, GST_VIDEO_COMP_A},
           in.width, in.height);
    return pxl_convertBayer8ToWhiteBalancedRGBITyped(
        in.width, in.height, in.data, in.stride, in.patternType, rg, gg, bg, rw, gw, bw,
        out[0].bytes.data(), out[1].bytes.data(), out[2].bytes.data(), out[3].bytes.data(),
        in.width);
  };
}

using ToRGB = decltype(&pxl_convertUYVYToRGB);
using ToGrey = decltype(&pxl_convertUYVYToGreyscale);

// The YUV and RGB24 exports: `pixels` output pixels per row.
Expect yuvRGB(ToRGB convert, std::int32_t pixels) {
  // pixels has to equal the width in the case's caps, as it sizes the planes and serves as their
  // stride. in.width would be wrong for both: a row of 31 RGB pixels is 93 bytes long.
  return [=](const Input& in, std::vector<Plane>& out) {
    planes(out, {GST_VIDEO_COMP_R, GST_VIDEO_COMP_G, GST_VIDEO_COMP_B}, pixels, in.height);
    return convert(in.width, in.height, in.data, in.stride, out[0].bytes.data(),
                   out[1].bytes.data(), out[2].bytes.data(), pixels);
  };
}

// Taking the export as a function pointer lets one helper serve UYVY, IYU1 and IYU2. RGB needs
// rgbGrey() instead, because its export also takes weights and so has another signature.
Expect yuvGrey(ToGrey convert, std::int32_t pixels) {
  return [=](const Input& in, std::vector<Plane>& out) {
    planes(out, {GST_VIDEO_COMP_Y}, pixels, in.height);
    return convert(in.width, in.height, in.data, in.stride, out[0].bytes.data(), pixels);
  };
}

Expect rgbGrey(double r, double g, double b, std::int32_t pixels) {
  return [=](const Input& in, std::vector<Plane>& out) {
    planes(out, {GST_VIDEO_COMP_Y}, pixels, in.height);
    return pxl_convertRGB24ToGreyscale(in.width, in.height, in.data, in.stride, r, g, b,
                                       out[0].bytes.data(), pixels);
  };
}

// pxlraw_convert on the frame into `format`, written as the planes of
// `components` of `pelBytes` bytes a pel, with the options `set` makes of
// the defaults.
Expect raw(std::int32_t format, std::vector<int> components, int pelBytes,
           std::function<void(pxlraw_Options&)> set = {}) {
  return [=](const Input& in, std::vector<Plane>& out) {
    // Does the work of planes() over a vector. An initializer_list could not be captured here,
    // since its array would be gone by the time run() calls the function.
    for (int c : components) {
      const std::int64_t rowBytes = std::int64_t{in.width} * pelBytes;
      out.push_back({c, rowBytes, std::vector<std::uint8_t>(static_cast<std::size_t>(rowBytes) *
                                                            static_cast<std::size_t>(in.height))});
    }
    // The init calls come first and the fields are set after them; the other way round, the
    // defaults could overwrite what the case asks for. Packing, depth and pattern come from the
    // caps by way of rawSourceOf(), or from the defaults of Input for an 8-bit mosaic.
    pxlraw_Source source;
    pxlraw_initSource(&source, sizeof source);
    source.width = in.width;
    source.height = in.height;
    source.packing = in.packing;
    source.bits = in.bits;
    source.pattern = in.patternType;
    source.data = in.data;
    source.stride = in.stride;
    pxlraw_Options options;
    pxlraw_initOptions(&options, sizeof options);
    // A case without options passes an empty std::function. It tests false, and calling it would
    // throw.
    if (set) set(options);
    pxlraw_Output output;
    pxlraw_initOutput(&output, sizeof output);
    output.format = format;
    // Pointers follow the component order of the case: three entries for R, G, B, a single one for
    // grey or packed pels.
    for (std::size_t i = 0; i < out.size(); ++i) output.data[i] = out[i].bytes.data();
    // One stride in bytes covers all planes, which works because they have equal rows. For
    // GBR_12LE at 34 pixels it is 68.
    output.stride = out[0].rowBytes;
    return pxlraw_convert(&source, &options, &output);
  };
}

// Options of the raw cases.
std::function<void(pxlraw_Options&)> levels(std::uint32_t black, std::uint32_t white) {
  // Sets the same black level for every entry of the array, as the single black-level property is
  // expected to do. The cases pass a white of 0 where their element text sets no white-level, for
  // example levels(16, 0) beside black-level=16.
  return [=](pxlraw_Options& o) {
    for (std::uint32_t& b : o.blackLevel) b = black;
    o.whiteLevel = white;
  };
}

// Wanted by the cases with GRAY16_LE output, except the two that say full-scale=false; those leave
// the library's own default in place.
std::function<void(pxlraw_Options&)> fullScale() {
  return [](pxlraw_Options& o) { o.scale16 = PXLRAW_SCALE_FULL; };
}

// Ignores its argument and answers 1 whatever it is asked about. It is a plain function because
// the hook is a function pointer, which a capturing lambda could not become.
std::int32_t vetoEverything(const char*) { return 1; }

// ---- Running a case ----------------------------------------------------------

// A frame of random bytes laid out as the caps say, and its Input.
struct Frame {
  std::vector<std::uint8_t> bytes;
  // Its data pointer refers to bytes above. Moving a Frame keeps it right, since a moved vector
  // hands over its storage; a copy would go on pointing into the original's bytes.
  Input input;
};

// The raw sources other than 8-bit mosaics: packing, depth and pattern
// of the caps, as GStreamer and the plugin name them; false for other caps.
bool rawSourceOf(const GstStructure* s, Input* in) {
  static const char* const patterns[] = {"grbg", "rggb", "bggr", "gbrg"};
  // The caps must carry a format string: the getter returns null without one, and a std::string
  // may not be built from null.
  const std::string format = gst_structure_get_string(s, "format");
  if (gst_structure_has_name(s, "video/x-bayer")) {
    for (std::int32_t type = 0; type < 4; ++type) {
      for (std::int32_t bits : {10, 12, 14, 16}) {
        // Rebuilds each name and compares whole strings, so "bggr10le" gives type 2 and 10 bits. A
        // plain "bggr" matches none of them, and the false below sends makeFrame() on to its 8-bit
        // branch.
        if (format == patterns[type] + std::to_string(bits) + "le") {
          *in = {nullptr, 0, 0, 0, type, PXLRAW_PACKING_16LE, bits};
          return true;
        }
      }
    }
    return false;
  }
  if (gst_structure_has_name(s, "video/x-raw")) {
    if (format == "GRAY8") *in = {nullptr, 0, 0, 0, PXLRAW_MONOCHROME, PXLRAW_PACKING_8BIT, 8};
    if (format == "GRAY16_LE") *in = {nullptr, 0, 0, 0, PXLRAW_MONOCHROME, PXLRAW_PACKING_16LE, 16};
    // UYVY, IYU1, IYU2 and RGB come through here too. For them the Input is left untouched and the
    // answer is false, so that makeFrame() goes on to GstVideoInfo.
    return format == "GRAY8" || format == "GRAY16_LE";
  }
  if (!gst_structure_has_name(s, "video/x-pxl-packed")) return false;
  // Only csi2 and pfnc are compared by name further down; another packing counts as gige12. A new
  // packing in the caps would need its own test there.
  const std::string packing = gst_structure_get_string(s, "packing");
  gint bits = 0;
  gst_structure_get_int(s, "bits", &bits);
  // Stays in force when no pattern name matches, which is how "mono" becomes monochrome.
  std::int32_t type = PXLRAW_MONOCHROME;
  for (std::int32_t t = 0; t < 4; ++t) {
    if (format == patterns[t]) type = t;
  }
  *in = {nullptr, 0, 0, 0, type,
         packing == "csi2" ? PXLRAW_PACKING_CSI2
                           : packing == "pfnc" ? PXLRAW_PACKING_PFNC : PXLRAW_PACKING_GIGE12,
         bits};
  return true;
}

// Picks one of three layouts from the caps: raw sources, 8-bit mosaics, or formats GStreamer
// describes itself. The bytes serve both sides of the test: expect reads them through input, and
// bufferOf() copies them into the buffer that is pushed. Pointers, size and stride must therefore
// describe exactly what the element will assume from the same caps.
Frame makeFrame(const Case& c, GstCaps* caps) {
  const GstStructure* s = gst_caps_get_structure(caps, 0);
  Frame f{};
  gint width = 0;
  gint height = 0;
  gst_structure_get_int(s, "width", &width);
  gst_structure_get_int(s, "height", &height);
  // Has to be asked before the 8-bit branch: both share the name video/x-bayer, and the table walk
  // there has no entry for a name such as bggr10le. On success it has filled in packing, bits and
  // pattern, and the lines below add the data, size and stride.
  if (rawSourceOf(s, &f.input)) {
    // Row bytes of the packing; rows GST_ROUND_UP_4 of them apart unless a
    // GstVideoMeta says otherwise.
    const std::int32_t rowBytes =
        f.input.packing == PXLRAW_PACKING_8BIT   ? width
        : f.input.packing == PXLRAW_PACKING_16LE ? 2 * width
                                                 : width * f.input.bits / 8;
    // A csi2 row of 64 pixels at 10 bits is 64 * 10 / 8 = 80 bytes and stays 80 apart. A pfnc row
    // of 20 pixels at 14 bits is 35 bytes, laid out 36 apart. The division is exact only for
    // widths of whole groups, which the packed cases keep to.
    const gint stride = c.metaStride != 0 ? c.metaStride : GST_ROUND_UP_4(rowBytes);
    // The padding after each row, the last one included, is random as well, so a converter that
    // took the wrong stride would read different samples instead of zeros. The cast makes the
    // product a size_t one.
    f.bytes = pxltest::randomBytes(static_cast<std::size_t>(stride) * height);
    f.input.data = f.bytes.data();
    f.input.width = width;
    f.input.height = height;
    f.input.stride = stride;
    return f;
  }
  if (gst_structure_has_name(s, "video/x-bayer")) {
    static const char* const names[] = {"grbg", "rggb", "bggr", "gbrg"};
    const char* format = gst_structure_get_string(s, "format");
    // The walk below stops only at a match, so the format must be one of the four names; "bggr"
    // stops at 2. The 16-bit names have been taken out by rawSourceOf() before this point.
    std::int32_t type = 0;
    while (std::strcmp(names[type], format) != 0) ++type;
    // GStreamer's Bayer rows are GST_ROUND_UP_4(width) apart unless a
    // GstVideoMeta says otherwise.
    const gint stride = c.metaStride != 0 ? c.metaStride : GST_ROUND_UP_4(width);
    f.bytes = pxltest::randomBytes(static_cast<std::size_t>(stride) * height);
    f.input = {f.bytes.data(), width, height, stride, type};
    return f;
  }
  GstVideoInfo info;
  gst_video_info_from_caps(&info, caps);
  // Serves RGB, the one remaining input format of the cases, which falls through the switch
  // unchanged. A case with a new YUV format needs a line there, or its row bytes would be worked
  // out as for RGB24.
  std::int32_t format = PXL_FORMAT_RGB24;
  switch (GST_VIDEO_INFO_FORMAT(&info)) {
    case GST_VIDEO_FORMAT_UYVY: format = PXL_FORMAT_UYVY; break;
    case GST_VIDEO_FORMAT_IYU1: format = PXL_FORMAT_UYYVYY; break;
    case GST_VIDEO_FORMAT_IYU2: format = PXL_FORMAT_UYV; break;
    default: break;
  }
  // The size GStreamer computes from the caps includes its row padding, so it agrees with the
  // plane stride used below.
  f.bytes = pxltest::randomBytes(GST_VIDEO_INFO_SIZE(&info));
  // Row bytes and stride are different things here: 31 RGB pixels fill 93 bytes, while GStreamer
  // sets the rows 96 apart. The trailing 0 is the pattern type, which has no meaning for these
  // formats.
  f.input = {f.bytes.data(), static_cast<std::int32_t>(pxl_rowBytes(format, width)), height,
             GST_VIDEO_INFO_PLANE_STRIDE(&info, 0), 0};
  return f;
}

// Copies the bytes, so the buffer does not depend on the Frame's lifetime. The caller owns the
// returned reference and run() passes it on to appsrc.
GstBuffer* bufferOf(const Case& c, const Frame& f) {
  GstBuffer* buffer = gst_buffer_new_memdup(f.bytes.data(), f.bytes.size());
  if (c.metaStride != 0) {
    gsize offset[GST_VIDEO_MAX_PLANES] = {0};
    gint stride[GST_VIDEO_MAX_PLANES] = {c.metaStride};
    // A GstVideoMeta has to name a GstVideoFormat, and GRAY8 is used for Bayer bytes and 16-bit
    // words alike. What it is there to tell is one plane at offset 0 with the case's stride.
    gst_buffer_add_video_meta_full(buffer, GST_VIDEO_FRAME_FLAG_NONE, GST_VIDEO_FORMAT_GRAY8,
                                   static_cast<guint>(f.input.width),
                                   static_cast<guint>(f.input.height), 1, offset, stride);
  }
  return buffer;
}

// The first error on the bus, or "".
std::string busError(GstElement* pipeline, GstClockTime timeout) {
  GstBus* bus = gst_element_get_bus(pipeline);
  // Waiting for EOS as well as for errors lets a stream that ends normally return at once instead
  // of using up the timeout. A timeout of 0 just polls; on expiry the message is null and the text
  // stays empty.
  GstMessage* m = gst_bus_timed_pop_filtered(
      bus, timeout, static_cast<GstMessageType>(GST_MESSAGE_ERROR | GST_MESSAGE_EOS));
  std::string text;
  if (m != nullptr && GST_MESSAGE_TYPE(m) == GST_MESSAGE_ERROR) {
    GError* error = nullptr;
    gchar* debug = nullptr;
    gst_message_parse_error(m, &error, &debug);
    // Message and debug text are joined because refuse() searches the result, and GStreamer puts
    // the flow reason, such as not-negotiated, in the debug part. That part may be null, and null
    // must not be appended to a std::string.
    text = std::string(error->message) + " (" + (debug != nullptr ? debug : "") + ")";
    g_error_free(error);
    g_free(debug);
  }
  if (m != nullptr) gst_message_unref(m);
  gst_object_unref(bus);
  return text;
}

// Checks one sample against the planes of the direct call and stops at the first row that differs,
// so a sample adds at most one failure. Only the payload of each row is looked at.
void compare(const Case& c, int frame, const std::vector<Plane>& expected, GstSample* sample) {
  GstVideoInfo info;
  if (!gst_video_info_from_caps(&info, gst_sample_get_caps(sample))) {
    fail(c.name, "the output caps are not raw video");
    return;
  }
  GstVideoFrame out;
  // Mapping as a video frame takes the strides from a GstVideoMeta if the buffer has one, so the
  // output may be laid out differently from what its caps alone imply.
  if (!gst_video_frame_map(&out, &info, gst_sample_get_buffer(sample), GST_MAP_READ)) {
    fail(c.name, "cannot map the output");
    return;
  }
  for (const Plane& p : expected) {
    const auto* data = static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_COMP_DATA(&out, p.component));
    const gint stride = GST_VIDEO_FRAME_COMP_STRIDE(&out, p.component);
    const std::size_t rows = p.bytes.size() / static_cast<std::size_t>(p.rowBytes);
    for (std::size_t r = 0; r < rows; ++r) {
      // The two sides step differently: the output by its stride, the expectation by its tight row
      // length. At 30 pixels of GBR with default strides that is 32 against 30 bytes, and the two
      // bytes between are not compared.
      if (std::memcmp(data + static_cast<std::ptrdiff_t>(stride) * static_cast<std::ptrdiff_t>(r),
                      p.bytes.data() + static_cast<std::size_t>(p.rowBytes) * r,
                      static_cast<std::size_t>(p.rowBytes)) != 0) {
        fail(c.name, "frame " + std::to_string(frame) + ", component " +
                         std::to_string(p.component) + ", row " + std::to_string(r) +
                         " differs from the direct call");
        // The early return must unmap too, or the frame would keep its hold on the sample's
        // buffer.
        gst_video_frame_unmap(&out);
        return;
      }
    }
  }
  gst_video_frame_unmap(&out);
}

void run(const Case& c) {
  // format=time matches the timestamps put on the buffers below. sync=false stops appsink from
  // holding samples back until their time on the clock, so the cases run as fast as they convert.
  const std::string description = std::string("appsrc name=src format=time ! ") + c.element +
                                  " ! " + c.outCaps + " ! appsink name=sink sync=false";
  GError* error = nullptr;
  GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
  // gst_parse_launch can return a pipeline and set an error as well, when it recovered from part
  // of the description. Either sign counts as failure, and whichever of the two exists is
  // released.
  if (pipeline == nullptr || error != nullptr) {
    fail(c.name, std::string("gst_parse_launch: ") + (error != nullptr ? error->message : "?"));
    if (error != nullptr) g_error_free(error);
    if (pipeline != nullptr) gst_object_unref(pipeline);
    return;
  }
  // gst_bin_get_by_name returns a new reference, here and for the sink, so both are released at
  // the end besides the pipeline itself.
  GstElement* src = gst_bin_get_by_name(GST_BIN(pipeline), "src");
  GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
  GstCaps* caps = gst_caps_from_string(c.inCaps.c_str());
  g_object_set(src, "caps", caps, nullptr);

  // Two frames of different contents, so that no state of one frame can
  // pass for the next. The direct calls are made before the pipeline runs:
  // a vetoing hook of the test's must not be in place while the elements
  // convert (nor the element's replaced when the test's is removed).
  constexpr int kFrames = 2;
  std::vector<std::vector<Plane>> expected(kFrames);
  std::vector<Frame> frames;
  for (int i = 0; i < kFrames; ++i) {
    frames.push_back(makeFrame(c, caps));
    // The hook is global to the process. The old value is kept and put back straight after the
    // call, whether or not the status was good.
    const rt_OptimizationInhibitedHook before = rt_optimizationInhibitedHook;
    if (c.vetoed) rt_optimizationInhibitedHook = vetoEverything;
    const std::uint32_t status =
        c.expect(frames.back().input, expected[static_cast<std::size_t>(i)]);
    rt_optimizationInhibitedHook = before;
    if (status != PXL_STATUS_OK) fail(c.name, "the direct call failed");
  }
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  for (int i = 0; i < kFrames; ++i) {
    GstBuffer* buffer = bufferOf(c, frames[static_cast<std::size_t>(i)]);
    // The second frame starts at 1000000000 / 30 = 33333333 ns, in line with the 30/1 framerate of
    // the caps.
    GST_BUFFER_PTS(buffer) = static_cast<GstClockTime>(i) * GST_SECOND / 30;
    GST_BUFFER_DURATION(buffer) = GST_SECOND / 30;
    // Takes over the reference, so the buffer is not released here.
    gst_app_src_push_buffer(GST_APP_SRC(src), buffer);
  }
  gst_app_src_end_of_stream(GST_APP_SRC(src));

  int pulled = 0;
  // Each pull blocks for a sample and yields null once the stream has ended and the queue is
  // empty. Without the end of stream sent above, the loop would wait for a third frame.
  while (GstSample* sample = gst_app_sink_pull_sample(GST_APP_SINK(sink))) {
    // There are expectations for kFrames frames only. A surplus sample is counted but not
    // compared, and the count check below reports it.
    if (pulled < kFrames) compare(c, pulled, expected[static_cast<std::size_t>(pulled)], sample);
    ++pulled;
    gst_sample_unref(sample);
  }
  // No waiting is needed, as the loop above has already run to the end of the stream.
  const std::string problem = busError(pipeline, 0);
  if (!problem.empty()) fail(c.name, "pipeline error: " + problem);
  if (pulled != kFrames) fail(c.name, std::to_string(pulled) + " frames out of " + std::to_string(kFrames));
  // GStreamer wants elements in the NULL state before their last reference goes; this also stops
  // the streaming threads.
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_caps_unref(caps);
  gst_object_unref(src);
  gst_object_unref(sink);
  gst_object_unref(pipeline);
}

// Caps an element cannot take: refused when the pipeline is linked (the
// pad templates do not intersect) or when it negotiates.
const char* const kCapsRefused = "caps";

// A pipeline that must stop with an error whose text names `reason`, or,
// for kCapsRefused, be refused for its caps.
void refuse(const char* name, const char* description, const char* reason) {
  // Passes at one of two stages: while the description is parsed and linked, or once the pipeline
  // runs. Ending without an error is a failure, reported as "none".
  GError* error = nullptr;
  GstElement* pipeline = gst_parse_launch(description, &error);
  const bool capsRefusal = std::strcmp(reason, kCapsRefused) == 0;
  // A parse error is acceptable only for kCapsRefused. A case that waits for a library status must
  // get as far as converting, so failing to link is wrong there even if the text happened to
  // contain the reason. The pipeline was never started, so it can be released without a state
  // change.
  if (error != nullptr) {
    const std::string text = error->message;
    g_error_free(error);
    if (pipeline != nullptr) gst_object_unref(pipeline);
    // Linking fails for caps: the element's template, or (after a
    // capssetter) the caps a peer insists on.
    if (!capsRefusal || (text.find("can't handle caps") == std::string::npos &&
                         text.find("could not link") == std::string::npos)) {
      fail(name, "gst_parse_launch: " + text);
    }
    return;
  }
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  // The test sources send one buffer, so a pipeline that wrongly works reaches EOS and returns
  // early; the 20 seconds limit one that hangs.
  const std::string problem = busError(pipeline, 20 * GST_SECOND);
  if (problem.find(capsRefusal ? "not-negotiated" : reason) == std::string::npos) {
    fail(name, "expected an error naming " + std::string(reason) + ", got: " +
                   (problem.empty() ? "none" : problem));
  }
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
}

// The format element "e" of a pipeline settles on, at the size given:
// the pipeline is prerolled and the pad's caps read.
void negotiates(const char* name, const char* description, const char* format) {
  GError* error = nullptr;
  GstElement* pipeline = gst_parse_launch(description, &error);
  if (pipeline == nullptr || error != nullptr) {
    fail(name, std::string("gst_parse_launch: ") + (error != nullptr ? error->message : "?"));
    if (error != nullptr) g_error_free(error);
    if (pipeline != nullptr) gst_object_unref(pipeline);
    return;
  }
  // In PAUSED the sink takes its first buffer and holds, so the caps are settled and still on the
  // pad. The change is asynchronous, which is why the next line waits for it before the pad is
  // read.
  gst_element_set_state(pipeline, GST_STATE_PAUSED);
  gst_element_get_state(pipeline, nullptr, nullptr, 20 * GST_SECOND);
  // The description must name the element under test "e"; the lookup gives null otherwise, and the
  // pad is fetched from it directly.
  GstElement* e = gst_bin_get_by_name(GST_BIN(pipeline), "e");
  GstPad* src = gst_element_get_static_pad(e, "src");
  GstCaps* caps = gst_pad_get_current_caps(src);
  std::string got = "no caps";
  gint width = 0;
  gint height = 0;
  if (caps != nullptr) {
    const GstStructure* s = gst_caps_get_structure(caps, 0);
    const char* f = gst_structure_get_string(s, "format");
    // Copied into a std::string because f belongs to the caps, which are released a few lines
    // down.
    got = f != nullptr ? f : "no format";
    gst_structure_get_int(s, "width", &width);
    gst_structure_get_int(s, "height", &height);
    gst_caps_unref(caps);
  }
  if (got != format) fail(name, "negotiated " + got + ", not " + format);
  // The source descriptions in main() ask for this size, so a different one means the element
  // changed it. Without caps both values are still 0, and this check fails along with the format.
  if (width != 64 || height != 48) fail(name, "the output is not 64 x 48");
  gst_object_unref(src);
  gst_object_unref(e);
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
}

}  // namespace

int main(int argc, char** argv) {
  gst_init(&argc, &argv);
  // The same decimals appear in the property texts of the cases that use these, since bytes are
  // compared and both sides must compute with equal doubles.
  const double wr = 0.2126, wg = 0.7152, wb = 0.0722;
  // Sizes are chosen for their edges as well as for the fast path: 30 x 7 needs row padding, 1 x 1
  // has no neighbours to interpolate from, and 256 x 300 gives several threads something to share.
  // Weights may leave the range 0 to 1 if their sum is right: 1.2 - 0.1 - 0.1 = 1.0 is accepted.
  std::vector<Case> cases = {
      // Every pattern type to planar RGB, at a width the accelerated path takes.
      {"bayer grbg GBR", "video/x-bayer,format=grbg,width=64,height=48,framerate=30/1",
       "pxlbayer", "video/x-raw,format=GBR", bayerRGB()},
      {"bayer rggb GBR", "video/x-bayer,format=rggb,width=64,height=48,framerate=30/1",
       "pxlbayer", "video/x-raw,format=GBR", bayerRGB()},
      {"bayer bggr GBR", "video/x-bayer,format=bggr,width=64,height=48,framerate=30/1",
       "pxlbayer", "video/x-raw,format=GBR", bayerRGB()},
      {"bayer gbrg GBR", "video/x-bayer,format=gbrg,width=64,height=48,framerate=30/1",
       "pxlbayer", "video/x-raw,format=GBR", bayerRGB()},
      // Odd sizes: rows padded to 4 bytes in and out; a 1 x 1 frame.
      {"bayer 30x7 GBR", "video/x-bayer,format=rggb,width=30,height=7,framerate=30/1",
       "pxlbayer", "video/x-raw,format=GBR", bayerRGB()},
      {"bayer 1x1 GBR", "video/x-bayer,format=bggr,width=1,height=1,framerate=30/1",
       "pxlbayer", "video/x-raw,format=GBR", bayerRGB()},
      {"bayer 3x2 BGRx", "video/x-bayer,format=gbrg,width=3,height=2,framerate=30/1",
       "pxlbayer", "video/x-raw,format=BGRx", bayerPacked32()},
      // Rows 40 bytes apart as a GstVideoMeta says.
      {"bayer meta stride", "video/x-bayer,format=grbg,width=30,height=9,framerate=30/1",
       "pxlbayer", "video/x-raw,format=GBR", bayerRGB(), 40},
      // Greyscale with its weights as properties, and the default weights.
      {"bayer GRAY8 weights", "video/x-bayer,format=bggr,width=64,height=48,framerate=30/1",
       "pxlbayer red-weight=0.2126 green-weight=0.7152 blue-weight=0.0722",
       "video/x-raw,format=GRAY8", bayerGrey(wr, wg, wb)},
      {"bayer GRAY8 default", "video/x-bayer,format=gbrg,width=37,height=5,framerate=30/1",
       "pxlbayer", "video/x-raw,format=GRAY8", bayerGrey(0.299, 0.587, 0.114)},
      // Packed pels on the path the library picks, and on the portable path.
      {"bayer BGRx", "video/x-bayer,format=grbg,width=64,height=48,framerate=30/1", "pxlbayer",
       "video/x-raw,format=BGRx", bayerPacked32()},
      {"bayer BGRx portable", "video/x-bayer,format=grbg,width=64,height=48,framerate=30/1",
       "pxlbayer portable=true", "video/x-raw,format=BGRx", bayerPacked32(), 0, true},
      {"bayer RGB16", "video/x-bayer,format=rggb,width=64,height=48,framerate=30/1", "pxlbayer",
       "video/x-raw,format=RGB16", bayerPacked16()},
      {"bayer RGB16 portable", "video/x-bayer,format=rggb,width=64,height=48,framerate=30/1",
       "pxlbayer portable=true", "video/x-raw,format=RGB16", bayerPacked16(), 0, true},
      // Bands on several threads: the one-call bytes.
      {"bayer GBR threads", "video/x-bayer,format=gbrg,width=256,height=300,framerate=30/1",
       "pxlbayer threads=4", "video/x-raw,format=GBR", bayerRGB()},
      {"bayer BGRx threads portable",
       "video/x-bayer,format=bggr,width=256,height=300,framerate=30/1",
       "pxlbayer threads=3 portable=true", "video/x-raw,format=BGRx", bayerPacked32(), 0, true},
      {"bayer GRAY8 threads", "video/x-bayer,format=rggb,width=200,height=120,framerate=30/1",
       "pxlbayer threads=0", "video/x-raw,format=GRAY8", bayerGrey(0.299, 0.587, 0.114)},
      // White balance: every pattern type, the intensity in the alpha plane.
      {"wb grbg", "video/x-bayer,format=grbg,width=64,height=48,framerate=30/1",
       "pxlwhitebalance red-gain=1.5 blue-gain=0.75 red-weight=0.3 green-weight=0.5 "
       "blue-weight=0.2",
       "video/x-raw,format=GBRA", whiteBalanced(1.5, 1.0, 0.75, 0.3, 0.5, 0.2)},
      {"wb rggb", "video/x-bayer,format=rggb,width=64,height=48,framerate=30/1",
       "pxlwhitebalance green-gain=1.25", "video/x-raw,format=GBRA",
       whiteBalanced(1.0, 1.25, 1.0, 0.299, 0.587, 0.114)},
      {"wb bggr", "video/x-bayer,format=bggr,width=33,height=5,framerate=30/1",
       "pxlwhitebalance blue-gain=2", "video/x-raw,format=GBRA",
       whiteBalanced(1.0, 1.0, 2.0, 0.299, 0.587, 0.114)},
      {"wb gbrg threads", "video/x-bayer,format=gbrg,width=200,height=160,framerate=30/1",
       "pxlwhitebalance threads=4 red-weight=1.2 green-weight=-0.1 blue-weight=-0.1",
       "video/x-raw,format=GBRA", whiteBalanced(1.0, 1.0, 1.0, 1.2, -0.1, -0.1)},
      // Packed YUV and RGB.
      {"UYVY GBR", "video/x-raw,format=UYVY,width=64,height=16,framerate=30/1", "pxlyuv",
       "video/x-raw,format=GBR", yuvRGB(pxl_convertUYVYToRGB, 64)},
      {"UYVY 21 GBR", "video/x-raw,format=UYVY,width=21,height=5,framerate=30/1", "pxlyuv",
       "video/x-raw,format=GBR", yuvRGB(pxl_convertUYVYToRGB, 21)},
      {"UYVY GRAY8", "video/x-raw,format=UYVY,width=30,height=7,framerate=30/1", "pxlyuv",
       "video/x-raw,format=GRAY8", yuvGrey(pxl_convertUYVYToGreyscale, 30)},
      {"IYU1 GBR", "video/x-raw,format=IYU1,width=48,height=6,framerate=30/1", "pxlyuv",
       "video/x-raw,format=GBR", yuvRGB(pxl_convertUYYVYYToRGB, 48)},
      {"IYU1 50 GRAY8", "video/x-raw,format=IYU1,width=50,height=6,framerate=30/1", "pxlyuv",
       "video/x-raw,format=GRAY8", yuvGrey(pxl_convertUYYVYYToGreyscale, 50)},
      {"IYU2 GBR", "video/x-raw,format=IYU2,width=33,height=4,framerate=30/1", "pxlyuv",
       "video/x-raw,format=GBR", yuvRGB(pxl_convertUYVToRGB, 33)},
      {"IYU2 GRAY8", "video/x-raw,format=IYU2,width=33,height=4,framerate=30/1", "pxlyuv",
       "video/x-raw,format=GRAY8", yuvGrey(pxl_convertUYVToGreyscale, 33)},
      {"RGB GBR", "video/x-raw,format=RGB,width=31,height=5,framerate=30/1", "pxlyuv",
       "video/x-raw,format=GBR", yuvRGB(pxl_convertRGB24ToRGB, 31)},
      {"RGB GRAY8 weights", "video/x-raw,format=RGB,width=31,height=5,framerate=30/1",
       "pxlyuv red-weight=0.25 green-weight=0.5 blue-weight=0.25", "video/x-raw,format=GRAY8",
       rgbGrey(0.25, 0.5, 0.25, 31)},
      {"UYVY GBR threads", "video/x-raw,format=UYVY,width=320,height=240,framerate=30/1",
       "pxlyuv threads=4", "video/x-raw,format=GBR", yuvRGB(pxl_convertUYVYToRGB, 320)},
  };
  // pxlraw: every depth of the 16-bit Bayer words and every packing, into
  // each output; the options as properties.
  const std::vector<int> rgb = {GST_VIDEO_COMP_R, GST_VIDEO_COMP_G, GST_VIDEO_COMP_B};
  const std::vector<int> grey = {GST_VIDEO_COMP_Y};
  // The first byte of the RGB, RGBA and RGBx outputs; blue below is that of BGR, BGRA and BGRx. A
  // packed output has one Plane, so one component names it.
  const std::vector<int> red = {GST_VIDEO_COMP_R};
  const std::vector<int> blue = {GST_VIDEO_COMP_B};
  // Builds an option setter with gains in fixed point, where 4096 stands for 1.0: a property of
  // 1.5 becomes 6144, 2.25 becomes 9216 and 0.5 becomes 2048. A channel the element text leaves
  // out is passed as 4096. The optional second setter runs afterwards, to add levels or scaling.
  const auto gains = [](std::uint32_t r, std::uint32_t g, std::uint32_t b,
                        std::function<void(pxlraw_Options&)> more = {}) {
    return [=](pxlraw_Options& o) {
      o.gain[0] = r;
      o.gain[1] = g;
      o.gain[2] = b;
      if (more) more(o);
    };
  };
  // Ends in a comma so that a case can append its format, packing, bits and size. The appended
  // text makes these caps run-time strings, which is why inCaps is a std::string.
  const char* packed = "video/x-pxl-packed,framerate=30/1,";
  const std::vector<Case> rawCases = {
      {"raw bggr10le GBR", "video/x-bayer,format=bggr10le,width=64,height=48,framerate=30/1",
       "pxlraw", "video/x-raw,format=GBR", raw(PXLRAW_FORMAT_PLANES8, rgb, 1)},
      {"raw rggb12le GBR", "video/x-bayer,format=rggb12le,width=64,height=48,framerate=30/1",
       "pxlraw", "video/x-raw,format=GBR", raw(PXLRAW_FORMAT_PLANES8, rgb, 1)},
      {"raw grbg14le GBR", "video/x-bayer,format=grbg14le,width=64,height=48,framerate=30/1",
       "pxlraw", "video/x-raw,format=GBR", raw(PXLRAW_FORMAT_PLANES8, rgb, 1)},
      {"raw gbrg16le GBR", "video/x-bayer,format=gbrg16le,width=64,height=48,framerate=30/1",
       "pxlraw", "video/x-raw,format=GBR", raw(PXLRAW_FORMAT_PLANES8, rgb, 1)},
      // Odd sizes (rows of 62 bytes 64 apart), 1 x 1, a GstVideoMeta stride.
      {"raw 31x7 RGB", "video/x-bayer,format=rggb12le,width=31,height=7,framerate=30/1",
       "pxlraw", "video/x-raw,format=RGB", raw(PXLRAW_FORMAT_RGB24, red, 3)},
      {"raw 1x1 GBR", "video/x-bayer,format=grbg10le,width=1,height=1,framerate=30/1", "pxlraw",
       "video/x-raw,format=GBR", raw(PXLRAW_FORMAT_PLANES8, rgb, 1)},
      {"raw meta stride", "video/x-bayer,format=gbrg16le,width=30,height=9,framerate=30/1",
       "pxlraw", "video/x-raw,format=BGR", raw(PXLRAW_FORMAT_BGR24, blue, 3), 70},
      // Every packed output; RGBx and BGRx as RGBA32 and BGRA32.
      {"raw RGBA", "video/x-bayer,format=bggr12le,width=40,height=6,framerate=30/1", "pxlraw",
       "video/x-raw,format=RGBA", raw(PXLRAW_FORMAT_RGBA32, red, 4)},
      {"raw BGRA", "video/x-bayer,format=bggr12le,width=40,height=6,framerate=30/1", "pxlraw",
       "video/x-raw,format=BGRA", raw(PXLRAW_FORMAT_BGRA32, blue, 4)},
      {"raw RGBx", "video/x-bayer,format=grbg10le,width=40,height=6,framerate=30/1", "pxlraw",
       "video/x-raw,format=RGBx", raw(PXLRAW_FORMAT_RGBA32, red, 4)},
      {"raw BGRx", "video/x-bayer,format=gbrg14le,width=40,height=6,framerate=30/1", "pxlraw",
       "video/x-raw,format=BGRx", raw(PXLRAW_FORMAT_BGRA32, blue, 4)},
      // 8-bit mosaics with gains and a black level.
      {"raw 8-bit gains", "video/x-bayer,format=grbg,width=37,height=9,framerate=30/1",
       "pxlraw black-level=16 red-gain=1.5 blue-gain=2.25", "video/x-raw,format=RGB",
       raw(PXLRAW_FORMAT_RGB24, red, 3, gains(6144, 4096, 9216, levels(16, 0)))},
      // Levels, gains and weights on a mosaic's grey, 8 and 16 bits.
      {"raw grey levels", "video/x-bayer,format=bggr14le,width=64,height=20,framerate=30/1",
       "pxlraw black-level=512 white-level=12000 red-gain=1.75 green-gain=0.5 blue-gain=3 "
       "red-weight=0.2126 green-weight=0.7152 blue-weight=0.0722",
       "video/x-raw,format=GRAY16_LE",
       raw(PXLRAW_FORMAT_GREY16, grey, 2, gains(7168, 2048, 12288, [=](pxlraw_Options& o) {
             // levels() and fullScale() return setters, so the second pair of parentheses applies
             // them to the same options. The grey weights are then added to what they set.
             levels(512, 12000)(o);
             fullScale()(o);
             o.greyWeights[0] = wr;
             o.greyWeights[1] = wg;
             o.greyWeights[2] = wb;
           }))},
      {"raw grey8 weights", "video/x-bayer,format=rggb16le,width=33,height=5,framerate=30/1",
       "pxlraw red-weight=0.25 green-weight=0.5 blue-weight=0.25", "video/x-raw,format=GRAY8",
       raw(PXLRAW_FORMAT_GREY8, grey, 1, [](pxlraw_Options& o) {
         o.greyWeights[0] = 0.25;
         o.greyWeights[1] = 0.5;
         o.greyWeights[2] = 0.25;
       })},
      // 16-bit planes: the values themselves, 12 and 10 bits.
      {"raw GBR_12LE", "video/x-bayer,format=rggb12le,width=34,height=10,framerate=30/1",
       "pxlraw black-level=64 white-level=3000 green-gain=1.125", "video/x-raw,format=GBR_12LE",
       raw(PXLRAW_FORMAT_PLANES16, rgb, 2, gains(4096, 4608, 4096, levels(64, 3000)))},
      {"raw GBR_10LE", "video/x-bayer,format=gbrg10le,width=64,height=12,framerate=30/1",
       "pxlraw", "video/x-raw,format=GBR_10LE", raw(PXLRAW_FORMAT_PLANES16, rgb, 2)},
      // Monochrome: GRAY16_LE full scale by default, or the values.
      {"raw GRAY16 to GRAY8", "video/x-raw,format=GRAY16_LE,width=33,height=7,framerate=30/1",
       "pxlraw white-level=4095", "video/x-raw,format=GRAY8",
       raw(PXLRAW_FORMAT_GREY8, grey, 1, levels(0, 4095))},
      {"raw GRAY16 full", "video/x-raw,format=GRAY16_LE,width=33,height=7,framerate=30/1",
       "pxlraw black-level=100 white-level=4000 green-gain=1.5", "video/x-raw,format=GRAY16_LE",
       raw(PXLRAW_FORMAT_GREY16, grey, 2, gains(4096, 6144, 4096, [](pxlraw_Options& o) {
             levels(100, 4000)(o);
             fullScale()(o);
           }))},
      {"raw GRAY16 native", "video/x-raw,format=GRAY16_LE,width=32,height=4,framerate=30/1",
       "pxlraw black-level=100 full-scale=false", "video/x-raw,format=GRAY16_LE",
       raw(PXLRAW_FORMAT_GREY16, grey, 2, levels(100, 0))},
      {"raw GRAY8 black", "video/x-raw,format=GRAY8,width=30,height=5,framerate=30/1",
       "pxlraw black-level=20", "video/x-raw,format=GRAY8",
       raw(PXLRAW_FORMAT_GREY8, grey, 1, levels(20, 0))},
      // Packed rows: each packing and depth, mosaics and monochrome.
      {"raw csi2 10 GBR",
       std::string(packed) + "format=bggr,packing=csi2,bits=10,width=64,height=8",
       "pxlraw", "video/x-raw,format=GBR_10LE", raw(PXLRAW_FORMAT_PLANES16, rgb, 2)},
      {"raw csi2 12 mono",
       std::string(packed) + "format=mono,packing=csi2,bits=12,width=30,height=8",
       "pxlraw", "video/x-raw,format=GRAY16_LE", raw(PXLRAW_FORMAT_GREY16, grey, 2, fullScale())},
      {"raw csi2 14 BGRx",
       std::string(packed) + "format=rggb,packing=csi2,bits=14,width=36,height=6",
       "pxlraw", "video/x-raw,format=BGRx", raw(PXLRAW_FORMAT_BGRA32, blue, 4)},
      {"raw pfnc 10 GBR",
       std::string(packed) + "format=grbg,packing=pfnc,bits=10,width=36,height=6",
       "pxlraw", "video/x-raw,format=GBR", raw(PXLRAW_FORMAT_PLANES8, rgb, 1)},
      {"raw pfnc 12 GBR_12LE",
       std::string(packed) + "format=gbrg,packing=pfnc,bits=12,width=34,height=6",
       "pxlraw black-level=200", "video/x-raw,format=GBR_12LE",
       raw(PXLRAW_FORMAT_PLANES16, rgb, 2, levels(200, 0))},
      {"raw pfnc 14 mono",
       std::string(packed) + "format=mono,packing=pfnc,bits=14,width=20,height=3",
       "pxlraw", "video/x-raw,format=GRAY8", raw(PXLRAW_FORMAT_GREY8, grey, 1)},
      {"raw gige12 RGB",
       std::string(packed) + "format=bggr,packing=gige12,bits=12,width=26,height=6",
       "pxlraw red-gain=1.25", "video/x-raw,format=RGB",
       raw(PXLRAW_FORMAT_RGB24, red, 3, gains(5120, 4096, 4096))},
      {"raw gige12 mono",
       std::string(packed) + "format=mono,packing=gige12,bits=12,width=26,height=6",
       "pxlraw full-scale=false", "video/x-raw,format=GRAY16_LE",
       raw(PXLRAW_FORMAT_GREY16, grey, 2)},
      // Bands on several threads: the one-call bytes.
      {"raw threads GBR", "video/x-bayer,format=rggb12le,width=256,height=300,framerate=30/1",
       "pxlraw threads=4 black-level=128", "video/x-raw,format=GBR",
       raw(PXLRAW_FORMAT_PLANES8, rgb, 1, levels(128, 0))},
      {"raw threads csi2 GRAY16",
       std::string(packed) + "format=gbrg,packing=csi2,bits=10,width=200,height=160",
       "pxlraw threads=3 red-gain=2", "video/x-raw,format=GRAY16_LE",
       raw(PXLRAW_FORMAT_GREY16, grey, 2, gains(8192, 4096, 4096, fullScale()))},
      {"raw threads 0 GRAY8", "video/x-raw,format=GRAY16_LE,width=160,height=200,framerate=30/1",
       "pxlraw threads=0", "video/x-raw,format=GRAY8", raw(PXLRAW_FORMAT_GREY8, grey, 1)},
  };
  // Appended to one list, so that they run through the same loop and are included in the case
  // count printed at the end.
  cases.insert(cases.end(), rawCases.begin(), rawCases.end());
  // One case at a time: a case may replace the global hook for its direct call, which must not
  // overlap another case's conversion.
  for (const Case& c : cases) run(c);

  // Ends in a link so that an element can be appended. rgb2bayer supplies the mosaic, and the
  // single buffer lets the stream end by itself.
  const char* bayer = "videotestsrc num-buffers=1 ! video/x-raw,width=64,height=48 ! rgb2bayer ! ";
  const char* grey16 =
      "videotestsrc num-buffers=1 ! video/x-raw,format=GRAY16_LE,width=64,height=48 ! ";
  // Name, description and expected reason. capssetter with replace=true rewrites the caps and
  // leaves the bytes alone, which offers elements caps that videotestsrc cannot make. Some of the
  // numbers: 30 pixels at 10 bits would be 37.5 bytes, no whole groups; a level of 256 exceeds the
  // 8-bit maximum of 255; a red weight of 0.5 beside pxlbayer's default 0.587 and 0.114 sums to
  // 1.201.
  const std::string refusals[][3] = {
      {"yuv refuses I420",
       "videotestsrc num-buffers=1 ! video/x-raw,format=I420 ! pxlyuv ! fakesink",
       kCapsRefused},
      {"yuv refuses RGB output", "videotestsrc num-buffers=1 ! video/x-raw,format=UYVY ! pxlyuv ! "
       "video/x-raw,format=RGB ! fakesink", kCapsRefused},
      {"bayer refuses xRGB", std::string(bayer) + "pxlbayer ! video/x-raw,format=xRGB ! fakesink",
       kCapsRefused},
      {"bayer refuses a new size",
       std::string(bayer) + "pxlbayer ! video/x-raw,format=GBR,width=32 ! fakesink",
       kCapsRefused},
      {"white balance refuses GBR",
       std::string(bayer) + "pxlwhitebalance ! video/x-raw,format=GBR ! fakesink",
       kCapsRefused},
      {"IYU1 to GBR refuses width 42",
       "videotestsrc num-buffers=1 ! video/x-raw,format=IYU1,width=42,height=8 ! pxlyuv ! "
       "video/x-raw,format=GBR ! fakesink", kCapsRefused},
      {"bayer refuses raw input",
       "videotestsrc num-buffers=1 ! video/x-raw,format=GRAY8 ! pxlbayer ! fakesink",
       kCapsRefused},
      // Weights the library rejects stop the stream with its status.
      {"bayer GRAY8 weight sum", std::string(bayer) +
       "pxlbayer red-weight=0.5 ! video/x-raw,format=GRAY8 ! fakesink", "errWeightSum"},
      {"white balance weight sum", std::string(bayer) +
       "pxlwhitebalance red-weight=0.5 ! fakesink", "errIntensityWeightSum"},
      // pxlraw: colour of monochrome, 16-bit planes of another depth, a new
      // size, formats it has not, a packed width of no whole groups, a
      // packing's depth it has not.
      {"raw refuses colour of monochrome", std::string(grey16) + "pxlraw ! "
       "video/x-raw,format=GBR ! fakesink", kCapsRefused},
      {"raw refuses GBR_12LE of 8 bits",
       std::string(bayer) + "pxlraw ! video/x-raw,format=GBR_12LE ! fakesink", kCapsRefused},
      {"raw refuses GBR_10LE of 12 bits", std::string(grey16) + "capssetter join=false replace=true "
       "caps=\"video/x-bayer,format=rggb12le,width=64,height=48,framerate=30/1\" ! pxlraw ! "
       "video/x-raw,format=GBR_10LE ! fakesink", kCapsRefused},
      {"raw refuses a new size",
       std::string(bayer) + "pxlraw ! video/x-raw,format=GBR,width=32 ! fakesink", kCapsRefused},
      {"raw refuses xRGB", std::string(bayer) + "pxlraw ! video/x-raw,format=xRGB ! fakesink",
       kCapsRefused},
      {"raw refuses I420",
       "videotestsrc num-buffers=1 ! video/x-raw,format=I420 ! pxlraw ! fakesink", kCapsRefused},
      {"raw refuses csi2 10 of width 30", "videotestsrc num-buffers=1 ! "
       "video/x-raw,format=GRAY8,width=30,height=8 ! capssetter join=false replace=true "
       "caps=\"video/x-pxl-packed,format=mono,packing=csi2,bits=10,width=30,height=8,"
       "framerate=30/1\" ! pxlraw ! fakesink", kCapsRefused},
      {"raw refuses gige12 of 10 bits", std::string(grey16) + "capssetter join=false replace=true "
       "caps=\"video/x-pxl-packed,format=mono,packing=gige12,bits=10,width=64,height=48,"
       "framerate=30/1\" ! pxlraw ! fakesink", kCapsRefused},
      // Levels and weights the library rejects stop the stream with its status.
      {"raw black level above the depth", "videotestsrc num-buffers=1 ! "
       "video/x-raw,format=GRAY8 ! pxlraw black-level=256 ! fakesink", "PXLRAW_ERR_BAD_LEVEL"},
      {"raw white level above the depth", "videotestsrc num-buffers=1 ! "
       "video/x-raw,format=GRAY8 ! pxlraw white-level=256 ! fakesink", "PXLRAW_ERR_BAD_LEVEL"},
      {"raw weight sum", std::string(bayer) +
       "pxlraw red-weight=0.5 ! video/x-raw,format=GRAY8 ! fakesink", "errWeightSum"},
  };
  for (const auto& r : refusals) refuse(r[0].c_str(), r[1].c_str(), r[2].c_str());

  // Of the formats downstream takes, the element's first: videoconvert
  // before pngenc offers GRAY8 ahead of GBR, a capsfilter BGRx ahead of
  // GRAY8.
  const char* yuv = "videotestsrc num-buffers=1 ! video/x-raw,format=UYVY,width=64,height=48 ! ";
  // Name, description and expected format. Two of the caps lists put another format first on
  // purpose: BGRx stands before GRAY8, so the result shows the element's own order winning, and
  // GBR_10LE stands before GBR_12LE, so it shows the depth of the 12-bit source deciding.
  const std::string negotiations[][3] = {
      {"yuv prefers GBR", std::string(yuv) + "pxlyuv name=e ! videoconvert ! pngenc ! fakesink",
       "GBR"},
      {"bayer prefers GBR",
       std::string(bayer) + "pxlbayer name=e ! videoconvert ! pngenc ! fakesink", "GBR"},
      {"bayer prefers GRAY8 to BGRx", std::string(bayer) +
       "pxlbayer name=e ! video/x-raw,format={BGRx,GRAY8} ! fakesink", "GRAY8"},
      {"white balance gives GBRA",
       std::string(bayer) + "pxlwhitebalance name=e ! videoconvert ! fakesink", "GBRA"},
      {"raw prefers GBR", std::string(bayer) + "pxlraw name=e ! videoconvert ! pngenc ! fakesink",
       "GBR"},
      {"raw monochrome gives GRAY8",
       std::string(grey16) + "pxlraw name=e ! videoconvert ! fakesink", "GRAY8"},
      {"raw 12 bits gives GBR_12LE", std::string(grey16) + "capssetter join=false replace=true "
       "caps=\"video/x-bayer,format=rggb12le,width=64,height=48,framerate=30/1\" ! "
       "pxlraw name=e ! video/x-raw,format={GBR_10LE,GBR_12LE} ! fakesink", "GBR_12LE"},
  };
  for (const auto& n : negotiations) negotiates(n[0].c_str(), n[1].c_str(), n[2].c_str());

  std::printf("%zu frame cases, %zu refusals, %zu negotiations, %d failures\n", cases.size(),
              sizeof refusals / sizeof refusals[0], sizeof negotiations / sizeof negotiations[0],
              failures);
  // Returns 1 and not the count, because many systems keep just the low 8 bits of an exit status,
  // and 256 failures would then read as success.
  return failures == 0 ? 0 : 1;
}
