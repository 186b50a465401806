/*
 * Renders one scene, converts it with each row of the conversion table and twice with pxlraw, and
 * writes the pictures as PNG files with an HTML index. runDemo checks the options and the size for
 * all formats before it creates anything, then packs the scene once per format and pattern type
 * and hands the packed frame to runConversion. Each picture written adds an IndexEntry to a shared
 * list, from which writeIndex builds the table, so the index has to come after the pictures. The
 * commit of the output files is the last step that can fail the run.
 */
#include "demo.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>
#include <utility>

#include "error.h"
#include "formats.h"
#include "output_files.h"
#include "pictures.h"
#include "pxl/raw.h"
#include "raw_conversion.h"
#include "raw_scene.h"
#include "white_balance.h"

namespace pxlconvert {
namespace {

// The width has to be a multiple of each format's pixel group; 1280 divides by 4, 2 and 1.
constexpr std::int32_t kDemoWidth = 1280;
constexpr std::int32_t kDemoHeight = 720;
// Odd, so that every other chunk starts at an odd row and is converted
// with that row's pattern type.
constexpr std::int32_t kDemoChunkRows = 45;
// With the default height of 720 this makes 45 updates, the last one reporting row 719.
constexpr std::int32_t kDemoArrivingRows = 16;

// One row of the index. The strings are plain text, escaped only when writeIndex prints them, and
// file is a bare name because index.html lies in the same directory.
struct IndexEntry {
  std::string file;
  std::string exportName;
  std::string shows;
};

// Throws a usage error for the first listed option that was given. Size, chunk rows, arriving
// rows, portable paths and timing are not in the list because runDemo uses them.
void rejectSingleConversionOptions(const Options& o) {
  const std::pair<bool, const char*> single[] = {
      {o.in.has_value(), "--in"},
      {o.out.has_value(), "--out"},
      {o.format.has_value(), "--format"},
      {o.to.has_value(), "--to"},
      {o.pattern.has_value(), "--pattern"},
      {o.stride.has_value(), "--stride"},
      {o.raw, "--raw"},
      {o.rawOut.has_value(), "--raw-out"},
      {o.frames.has_value(), "--frames"},
      {o.skip.has_value(), "--skip"},
      {o.saveInput.has_value(), "--save-input"},
      {o.develop, "--develop"},
      {o.greyWorld, "--gains grey-world"},
      {o.demosaic.has_value(), "--demosaic"},
      {o.matrix.has_value(), "--matrix"},
      {o.curve.has_value(), "--curve"},
  };
  for (const auto& [given, name] : single)
    if (given) throw usageError(std::string(name) + " does not apply to --demo");
}

// "bayer-rggb-rgbi-chunks-untyped.png" and the like.
std::string fileStem(const Conversion& c, std::int32_t patternType) {
  // The stem has to differ for each conversion and pattern type, or one picture would take the
  // file name of another. Format, pattern, output, mode and the untyped mark together tell the
  // table's rows apart.
  std::string stem = infoOf(c.format).name;
  if (c.format == Format::bayer) stem += std::string("-") + patternName(patternType);
  stem += std::string("-") + infoOf(c.output).name;
  if (c.mode == Mode::chunks) stem += "-chunks";
  if (c.mode == Mode::arriving) stem += "-arriving";
  // The typed export also runs on the mosaic type that the untyped one is tied to, so without this
  // suffix both would give the same name.
  if (c.fixedPatternType != kTyped) stem += "-untyped";
  return stem;
}

// "the scene as 8-bit Bayer mosaic (rggb), shown as the intensity plane,
// converted by chunks of 45 rows".
std::string describe(const Conversion& c, std::int32_t patternType, const Settings& settings,
                     const std::string& pictureContent) {
  std::string text = std::string("the scene as ") + infoOf(c.format).description;
  if (c.format == Format::bayer) text += std::string(" (") + patternName(patternType) + ")";
  text += ", shown as " + pictureContent;
  if (c.mode == Mode::chunks)
    text += ", converted by chunks of " + std::to_string(settings.chunkRows) + " rows";
  if (c.mode == Mode::arriving)
    text += ", converted by partial processing as the frame arrives " +
            std::to_string(settings.arrivingRows) + " rows at a time";
  if (c.fixedPatternType != kTyped)
    text += "; the untyped export, which passes pattern type " +
            std::to_string(c.fixedPatternType);
  return text;
}

// Works character by character on the input, so the ampersand of an entity just added is not
// escaped again. Double quotes are covered because writeIndex puts the text inside quoted
// attributes.
std::string htmlEscaped(const std::string& text) {
  std::string out;
  for (char ch : text) {
    switch (ch) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += ch;
    }
  }
  return out;
}

void writeIndex(std::FILE* index, std::int32_t width, std::int32_t height,
                const std::vector<IndexEntry>& entries) {
  std::fprintf(index,
               "<!doctype html>\n<html><head><meta charset=\"utf-8\">\n"
               "<title>pxl-convert demo</title>\n"
               "<style>body{font-family:sans-serif}td{vertical-align:top;padding:4px}"
               "img{width:320px}</style>\n</head><body>\n<h1>pxl-convert demo</h1>\n"
               "<p>The built-in scene, %dx%d pixels: eight colour bars (white, yellow, cyan, "
               "green, magenta, red, blue, black) over the top half, a grey ramp from black to "
               "white, and a zone plate whose rings reach the finest detail a row can hold at "
               "its left and right edges. Each row of the table is one output of one export; "
               "its colour bars should show the colours of the scene's.</p>\n"
               "<table>\n<tr><th>picture</th><th>file</th><th>export</th>"
               "<th>what it shows</th></tr>\n",
               width, height);
  for (const IndexEntry& e : entries) {
    // Escaped once and used four times below: link, image source, alternative text and table cell.
    const std::string file = htmlEscaped(e.file);
    std::fprintf(index,
                 "<tr><td><a href=\"%s\"><img src=\"%s\" alt=\"%s\"></a></td><td>%s</td>"
                 "<td><code>%s</code></td><td>%s</td></tr>\n",
                 file.c_str(), file.c_str(), file.c_str(), file.c_str(),
                 htmlEscaped(e.exportName).c_str(), htmlEscaped(e.shows).c_str());
  }
  std::fprintf(index, "</table>\n</body></html>\n");
}

// Gains are fixed-point numbers in which PXLRAW_GAIN_ONE stands for 1.0; one and a half times that
// constant prints as 1.500.
std::string gainText(std::uint32_t gain) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(gain) / PXLRAW_GAIN_ONE);
  return text;
}

// The scene as a 12-bit RGGB sensor sees it (raw_scene.h), side by side:
// converted with pxlraw's default options (linear, the black level and the
// light's colour left in), and developed as --develop --black 256 --gains
// grey-world makes it.
void addRawPictures(OutputFiles& files, const std::filesystem::path& dir, const Buffer& scene,
                    std::int32_t width, std::int32_t height, bool portable,
                    std::vector<IndexEntry>& entries) {
  // source keeps only a pointer into this buffer, so the buffer has to live until the last
  // pxlraw_convert below.
  const Buffer mosaic = rawMosaicScene(scene, width, height);
  pxlraw_Source source;
  pxlraw_initSource(&source, sizeof source);
  source.width = width;
  source.height = height;
  source.packing = PXLRAW_PACKING_16LE;
  source.bits = RawScene::kBits;
  source.pattern = RawScene::kPattern;
  source.data = mosaic.data();
  // Two bytes per sample and no padding: 1280 pixels give a stride of 2560. The widening comes
  // before the multiplication.
  source.stride = std::int64_t{width} * 2;

  pxlraw_Options plain;
  pxlraw_initOptions(&plain, sizeof plain);
  // Copied before any change, so that plain keeps the library's defaults and both pictures differ
  // only in the settings made below.
  pxlraw_Options developed = plain;
  for (std::uint32_t& level : developed.blackLevel) level = RawScene::kBlackLevel;
  // The sums are taken with the same four black levels that the conversion gets, so the gains fit
  // the samples they are applied to.
  const std::array<std::uint32_t, 3> gains = greyWorldGains(
      colourSums(source, {RawScene::kBlackLevel, RawScene::kBlackLevel, RawScene::kBlackLevel,
                          RawScene::kBlackLevel}));
  for (std::size_t k = 0; k < 3; ++k) developed.gain[k] = gains[k];
  developed.demosaic = PXLRAW_DEMOSAIC_GRADIENT;
  developed.curve = PXLRAW_CURVE_SRGB;

  const std::string sensor =
      "the scene as a 12-bit RGGB sensor sees it under a warm light (16-bit words, black level " +
      std::to_string(RawScene::kBlackLevel) + ", red and blue weaker than green)";
  const struct {
    const char* file;
    const pxlraw_Options* options;
    std::string shows;
  } pictures[] = {
      {"raw-rggb12-plain.png", &plain,
       sensor + ", converted with default options: linear values, the black level and the "
                "light's colour left in"},
      {"raw-rggb12-developed.png", &developed,
       "the same frame developed (--develop --black 256 --gains grey-world): black level "
       "subtracted, grey-world gains red " +
           gainText(gains[0]) + " and blue " + gainText(gains[2]) +
           ", gradient demosaic, sRGB curve; it should look like the scene"},
  };
  // Three bytes per pixel, 2764800 for 1280x720. Both pictures share the buffer, which works
  // because each is written to its PNG before the next conversion overwrites it.
  Buffer out(std::size_t{3} * static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (const auto& picture : pictures) {
    pxlraw_Output output;
    pxlraw_initOutput(&output, sizeof output);
    output.format = PXLRAW_FORMAT_RGB24;
    output.data[0] = out.data();
    output.stride = std::int64_t{width} * 3;
    // A named object, so that it lasts to the end of the loop body and covers the conversion; an
    // unnamed temporary would be gone before the call.
    const PortablePaths paths(portable);
    const std::uint32_t status = pxlraw_convert(&source, picture.options, &output);
    if (status != statusOk) throw ToolError("pxlraw_convert failed with " + describeRawStatus(status));
    const std::string path = (dir / picture.file).string();
    writePng(files.create(path), path, out.data(), width, height, 3);
    entries.push_back({picture.file, "pxlraw_convert", picture.shows});
  }
}

}  // namespace

void runDemo(const Options& o) {
  rejectSingleConversionOptions(o);
  Settings settings = settingsFrom(o);
  // Zero means that the option was absent, as settingsFrom rejects counts below the minimum. It
  // must not reach the runners: their loops advance by these counts and would not end.
  if (settings.chunkRows == 0) settings.chunkRows = kDemoChunkRows;
  if (settings.arrivingRows == 0) settings.arrivingRows = kDemoArrivingRows;
  const std::int32_t width = o.width.value_or(kDemoWidth);
  const std::int32_t height = o.height.value_or(kDemoHeight);
  // Every format must take this width, so check it against all of them first.
  for (const FormatInfo& f : allFormats()) describeFrame(f.format, width, height, std::nullopt, 0);

  // Needs demoDir to be set; the caller has to check that --demo was given.
  const std::filesystem::path dir(*o.demoDir);
  std::error_code error;
  // A directory that already exists is not an error here.
  std::filesystem::create_directories(dir, error);
  if (error) throw ToolError("cannot create directory '" + dir.string() + "': " + error.message());

  const Buffer scene = renderScene(width, height);
  OutputFiles files;
  std::vector<IndexEntry> entries;
  {
    const std::string file = "scene.png";
    const std::string path = (dir / file).string();
    writePng(files.create(path), path, scene.data(), width, height, 3);
    entries.push_back({file, "(none)", "the scene as rendered: what every picture shows"});
  }

  // Packed frames by format and pattern type, with type 0 for formats that have no pattern. Four
  // plain formats and four mosaics make at most eight frames for the 41 conversions run below.
  std::map<std::pair<Format, std::int32_t>, Buffer> frames;
  for (const Conversion& c : allConversions()) {
    std::vector<std::int32_t> types{0};
    // A typed Bayer export runs on all four mosaics, an untyped one only on the type it assumes,
    // since another mosaic would come out in wrong colours. Other formats run once.
    if (c.format == Format::bayer && c.fixedPatternType == kTyped) types = {0, 1, 2, 3};
    if (c.fixedPatternType != kTyped) types = {c.fixedPatternType};
    for (const std::int32_t type : types) {
      const FrameGeometry geometry = describeFrame(c.format, width, height, std::nullopt, type);
      // The Buffer is created empty and filled only when the key is new; later conversions of the
      // same format and type reuse its bytes.
      auto [slot, added] = frames.try_emplace({c.format, type});
      if (added) slot->second = packScene(scene, geometry);
      const Frame frame{geometry, slot->second.data()};
      const Buffer out = runConversion(c, frame, settings, {o.portable, o.time});
      const std::string stem = fileStem(c, type);
      // One conversion can give several pictures, so the index takes the names and contents that
      // writePngs reports.
      for (const WrittenPicture& w :
           writePngs(files, (dir / (stem + ".png")).string(), c.output, out, geometry))
        entries.push_back({std::filesystem::path(w.file).filename().string(), c.exportName,
                           describe(c, type, settings, w.content)});
    }
  }

  addRawPictures(files, dir, scene, width, height, o.portable, entries);

  const std::string indexPath = (dir / "index.html").string();
  writeIndex(files.create(indexPath), width, height, entries);
  // Reached only when every picture and the index were written; an exception above leaves before
  // the commit.
  files.commit();
  std::printf("wrote %zu pictures and index.html into %s\n", entries.size(), dir.string().c_str());
}

}  // namespace pxlconvert
