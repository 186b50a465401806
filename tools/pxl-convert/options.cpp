/*
 * Turns the command line into Options by way of a table of rules, one for each long option.
 * parseArguments splits each argument into name and value, finds the rule and lets it parse and
 * store the value; options not given keep their defaults, so later code can tell "absent" from
 * "given". Problems with a single value are reported while parsing, while settingsFrom checks row
 * counts and threads afterwards, when the options can be compared with each other. The help and
 * version texts are built here too.
 */
#include "options.h"

#include <dlfcn.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <set>
#include <string_view>
#include <vector>

#include "error.h"
#include "pxl/pxl.h"
#include "pxl/raw.h"

namespace pxlconvert {
namespace {

// Accepts the text only if strtoll used it up entirely, so "12x" is refused. errno has to be
// cleared first, because strtoll sets it on overflow but never resets it.
std::int32_t parseInteger(std::string_view option, const std::string& text) {
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  // The empty text needs its own test: strtoll stops at once on the terminator, which would look
  // like a complete number. A value such as 2147483648 fits long long and is caught by the range
  // comparison.
  if (text.empty() || *end != '\0' || errno == ERANGE ||
      value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max())
    throw usageError(std::string(option) + " needs a 32-bit integer, not '" + text + "'");
  return static_cast<std::int32_t>(value);
}

// N finite numbers separated by commas ("R,G,B" for three).
template <std::size_t N>
std::array<double, N> parseNumbers(std::string_view option, const std::string& text) {
  // `p` walks through the text, one number per round. For N = 3, "1,0.5,2" must stop at a comma
  // twice and then at the terminator; "1,2" fails in the second round and "1,2,3,4" in the third.
  std::array<double, N> values{};
  const char* p = text.c_str();
  for (std::size_t i = 0; i < N; ++i) {
    char* end = nullptr;
    values[i] = std::strtod(p, &end);
    const char expected = i + 1 < N ? ',' : '\0';
    // Weights, gains and coefficients are finite by their meaning; strtod
    // would also take "nan" and "inf".
    if (end == p || *end != expected || !std::isfinite(values[i]))
      throw usageError(std::string(option) + " needs " +
                       (N == 3 ? std::string("three finite numbers R,G,B")
                               : std::to_string(N) + " finite numbers separated by commas") +
                       ", not '" + text + "'");
    // Steps over the comma. After the last number it points just past the terminator and is not
    // read again.
    p = end + 1;
  }
  return values;
}

std::array<double, 3> parseTriple(std::string_view option, const std::string& text) {
  return parseNumbers<3>(option, text);
}

// --curve srgb, linear or gamma:G (G from 0.1 to 10).
Curve parseCurve(const std::string& text) {
  if (text == "linear") return {PXLRAW_CURVE_LINEAR, 2.2};
  if (text == "srgb") return {PXLRAW_CURVE_SRGB, 2.2};
  if (text.rfind("gamma:", 0) == 0) {
    // 6 is the length of "gamma:", so "gamma:2.4" leaves "2.4".
    const std::string value = text.substr(6);
    char* end = nullptr;
    const double gamma = std::strtod(value.c_str(), &end);
    // "nan" fails both comparisons and is refused without a test of its own.
    if (!value.empty() && *end == '\0' && gamma >= 0.1 && gamma <= 10) return {PXLRAW_CURVE_GAMMA, gamma};
    throw usageError("--curve gamma:G needs G from 0.1 to 10, not '" + value + "'");
  }
  throw usageError("unknown --curve '" + text + "' (choose srgb, linear or gamma:G)");
}

// A file name: never empty (an empty name opens nothing).
std::string parseFileName(std::string_view option, const std::string& text) {
  if (text.empty()) throw usageError(std::string(option) + " needs a file name, not ''");
  return text;
}

// The caller has already done the lookup; an empty `value` means the name was not found. `choices`
// goes into the message as it stands, so it must match what the lookup accepts.
template <typename T>
T parseName(std::string_view option, const std::string& text, std::optional<T> value,
            const std::string& choices) {
  if (!value)
    throw usageError("unknown " + std::string(option) + " '" + text + "' (choose " + choices + ")");
  return *value;
}

// --black: one level for every site, or four (the 2x2 sites in row order).
std::array<std::int32_t, 4> parseBlackLevels(const std::string& text) {
  // Cuts the text at commas: "64" gives one level, "64,65,66,67" four. A trailing or doubled comma
  // yields an empty piece, which parseInteger refuses.
  std::vector<std::int32_t> levels;
  for (std::size_t start = 0;;) {
    const std::size_t comma = text.find(',', start);
    // Without a further comma, `comma` is npos and the length is far too large; substr then stops
    // at the end of the text.
    const std::int32_t level = parseInteger("--black", text.substr(start, comma - start));
    if (level < 0) throw usageError("--black levels are at least 0, not '" + text + "'");
    levels.push_back(level);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // A single level is repeated, so the callers always get four.
  if (levels.size() == 1) return {levels[0], levels[0], levels[0], levels[0]};
  if (levels.size() != 4)
    throw usageError("--black needs one level or four (the 2x2 sites), not '" + text + "'");
  return {levels[0], levels[1], levels[2], levels[3]};
}

// A count of frames: at least `minimum`; "all" too for --frames.
std::int32_t parseFrameCount(std::string_view option, const std::string& text,
                             std::int32_t minimum, bool takesAll) {
  // "all" is tested before parsing, as it is no number, and only where `takesAll` allows it;
  // elsewhere it fails as a bad integer.
  if (takesAll && text == "all") return kAllFrames;
  const std::int32_t value = parseInteger(option, text);
  if (value < minimum)
    throw usageError(std::string(option) + " must be at least " + std::to_string(minimum) +
                     (takesAll ? " (or all)" : "") + ", not " + text);
  return value;
}

// Short forms of long options.
std::string longName(const std::string& name) {
  // Maps to the long name before the lookup, so the rule table needs no entries for short forms.
  // Other names pass unchanged.
  if (name == "-h") return "--help";
  if (name == "-o") return "--out";
  return name;
}

// One option: its long name, whether a value must follow, and the code that stores it. For an
// option without a value, apply is given an empty string and ignores it.
struct OptionRule {
  const char* name;
  bool takesValue;
  std::function<void(Options&, const std::string&)> apply;
};

// Built once, on the first call, and kept until the program ends, so parseArguments can hold a
// pointer to a rule. To add an option, add its entry here; the parser itself needs no change.
const std::vector<OptionRule>& optionRules() {
  static const std::vector<OptionRule> rules{
      {"--help", false, [](Options& o, const std::string&) { o.help = true; }},
      {"--version", false, [](Options& o, const std::string&) { o.version = true; }},
      {"--in", true,
       [](Options& o, const std::string& v) { o.in = parseFileName("--in", v); }},
      {"--out", true,
       [](Options& o, const std::string& v) { o.out = parseFileName("--out", v); }},
      {"--save-input", true,
       [](Options& o, const std::string& v) { o.saveInput = parseFileName("--save-input", v); }},
      {"--demo", true,
       [](Options& o, const std::string& v) { o.demoDir = parseFileName("--demo", v); }},
      {"--format", true,
       [](Options& o, const std::string& v) {
         // Raw format names are tried first, and the library's formats only if that fails. A
         // successful parse therefore sets just one of rawFormat and format, and
         // runCommandLineConversion picks its route by which one it is.
         o.rawFormat = rawFormatNamed(v);
         if (!o.rawFormat)
           o.format = parseName("--format", v, formatNamed(v),
                                formatNameList() + ", or a raw format: bayer_rggb12p, "
                                                   "mono12p, raw and more in --help");
       }},
      {"--packing", true,
       [](Options& o, const std::string& v) {
         o.packing = parseName("--packing", v, packingNamed(v), packingNameList());
       }},
      {"--bits", true,
       [](Options& o, const std::string& v) { o.bits = parseInteger("--bits", v); }},
      {"--black", true,
       [](Options& o, const std::string& v) { o.blackLevels = parseBlackLevels(v); }},
      {"--white", true,
       [](Options& o, const std::string& v) {
         // Stored before it is checked; that does no harm, since the exception abandons the whole
         // Options object.
         o.whiteLevel = parseInteger("--white", v);
         if (*o.whiteLevel < 1)
           throw usageError("--white must be at least 1, not " + std::to_string(*o.whiteLevel));
       }},
      {"--depth", true,
       [](Options& o, const std::string& v) {
         o.depth = parseInteger("--depth", v);
         if (*o.depth != 8 && *o.depth != 16)
           throw usageError("--depth is 8 or 16, not " + v);
       }},
      {"--scale16", true,
       [](Options& o, const std::string& v) {
         // Stored as a number, 0 for native and 1 for full; another word becomes nullopt, which
         // parseName reports.
         o.scale16 = parseName("--scale16", v,
                               v == "native" ? std::optional<std::int32_t>(0)
                               : v == "full" ? std::optional<std::int32_t>(1)
                                             : std::nullopt,
                               "native or full");
       }},
      {"--to", true,
       [](Options& o, const std::string& v) {
         o.to = parseName("--to", v, outputNamed(v), outputNameList());
       }},
      {"--pattern", true,
       [](Options& o, const std::string& v) {
         // "mono" is accepted here for every format, because --format may come later on the
         // command line; rejectRawOptions refuses it for library formats.
         o.pattern = parseName("--pattern", v,
                               v == "mono" ? std::optional<std::int32_t>(kMonochrome)
                                           : patternNamed(v),
                               patternNameList() + ", or mono for raw formats");
       }},
      {"--width", true,
       [](Options& o, const std::string& v) { o.width = parseInteger("--width", v); }},
      {"--height", true,
       [](Options& o, const std::string& v) { o.height = parseInteger("--height", v); }},
      {"--stride", true,
       [](Options& o, const std::string& v) { o.stride = parseInteger("--stride", v); }},
      {"--weights", true,
       [](Options& o, const std::string& v) { o.weights = parseTriple("--weights", v); }},
      {"--gains", true,
       [](Options& o, const std::string& v) {
         // Grey-world sets only its flag and leaves `gains` unset, so code that looks for fixed
         // gains does not find any.
         if (v == "grey-world")
           o.greyWorld = true;
         else
           o.gains = parseTriple("--gains", v);
       }},
      {"--develop", false, [](Options& o, const std::string&) { o.develop = true; }},
      {"--demosaic", true,
       [](Options& o, const std::string& v) {
         o.demosaic = parseName("--demosaic", v,
                                v == "bilinear"   ? std::optional<std::int32_t>(PXLRAW_DEMOSAIC_BILINEAR)
                                : v == "gradient" ? std::optional<std::int32_t>(PXLRAW_DEMOSAIC_GRADIENT)
                                                  : std::nullopt,
                                "bilinear or gradient");
       }},
      {"--matrix", true,
       [](Options& o, const std::string& v) { o.matrix = parseNumbers<9>("--matrix", v); }},
      {"--curve", true, [](Options& o, const std::string& v) { o.curve = parseCurve(v); }},
      {"--chunk-rows", true,
       [](Options& o, const std::string& v) { o.chunkRows = parseInteger("--chunk-rows", v); }},
      {"--arriving", true,
       [](Options& o, const std::string& v) { o.arrivingRows = parseInteger("--arriving", v); }},
      {"--threads", true,
       [](Options& o, const std::string& v) { o.threads = parseInteger("--threads", v); }},
      {"--frames", true,
       [](Options& o, const std::string& v) {
         // At least one frame must be asked for, or "all"; --skip below may be 0 but takes no
         // "all".
         o.frames = parseFrameCount("--frames", v, 1, true);
       }},
      {"--skip", true,
       [](Options& o, const std::string& v) { o.skip = parseFrameCount("--skip", v, 0, false); }},
      {"--raw-out", true,
       [](Options& o, const std::string& v) {
         o.rawOut = parseName("--raw-out", v, rawLayoutNamed(v), rawLayoutNameList());
       }},
      {"--quiet", false, [](Options& o, const std::string&) { o.quiet = true; }},
      {"--raw", false, [](Options& o, const std::string&) { o.raw = true; }},
      {"--time", false, [](Options& o, const std::string&) { o.time = true; }},
      {"--portable", false, [](Options& o, const std::string&) { o.portable = true; }},
  };
  return rules;
}

// The file the pxl exports were loaded from, with its links followed (so
// its name carries the full version, libpxl.so.1.0.0); empty when they
// are part of the program (a static build) or the system cannot say.
std::string loadedLibraryFile() {
  Dl_info info{};
  // dladdr takes a data pointer, hence the cast from a function; any function exported by the
  // library would serve to find its file.
  const auto exportAddress = reinterpret_cast<void*>(&pxl_convertUYVYToGreyscale);
  if (::dladdr(exportAddress, &info) == 0 || info.dli_fname == nullptr) return {};
  // With a null second argument realpath allocates the result, so it is copied into a string and
  // freed here.
  char* resolved = ::realpath(info.dli_fname, nullptr);
  if (resolved == nullptr) return {};
  std::string file = resolved;
  std::free(resolved);
  // In a static build dladdr names the program itself. Both paths have their links resolved, so
  // comparing them as text is enough to tell.
  char* self = ::realpath("/proc/self/exe", nullptr);
  // If the program's own path cannot be found, the file is reported as a library.
  const bool inProgram = self != nullptr && file == self;
  std::free(self);
  return inProgram ? std::string() : file;
}

}  // namespace

// Accepts "--name value" and "--name=value" and applies the rules in the order given. The first
// mistake throws, so a caller receives either a complete Options or none.
Options parseArguments(int argc, const char* const* argv) {
  Options options;
  std::set<std::string> given;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    // Splits at the first '=' only, so a value may contain more: "--out=a=b.png" names the file
    // a=b.png.
    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    const std::string ruleName = longName(name);
    const OptionRule* rule = nullptr;
    for (const OptionRule& s : optionRules())
      if (ruleName == s.name) rule = &s;
    if (rule == nullptr) {
      if (argument.rfind("-", 0) == 0)
        throw usageError("unknown option '" + name + "' (see --help)");
      throw usageError("unexpected argument '" + argument + "' (see --help)");
    }
    // A second value would silently override the first: refused.
    if (!given.insert(rule->name).second)
      throw usageError(std::string(rule->name) + " is given more than once");
    // Stays empty for an option without a value. The set above holds the rule's long name, so -o
    // followed by --out counts as a repeat.
    std::string value;
    if (!rule->takesValue) {
      if (equals != std::string::npos) throw usageError(name + " takes no value");
    } else if (equals != std::string::npos) {
      // "--out=" reaches the rule as an empty value, and the rule decides; parseFileName refuses
      // it.
      value = argument.substr(equals + 1);
    } else if (i + 1 < argc) {
      // The next argument is taken whatever it looks like, which lets "--in -" name standard
      // input. Advancing `i` keeps it from being parsed as an option itself.
      value = argv[++i];
    } else {
      throw usageError(name + " needs a value");
    }
    rule->apply(options, value);
  }
  return options;
}

const char* helpText() {
  // The included file supplies the expression to return, so it must consist of string literals.
  // The text has static storage and is not to be freed.
  return
#include "help_text.inc"
      ;
}

std::string versionText() {
  // The literals and the version macros are joined at compile time, which works only while both
  // macros expand to string literals.
  std::string text = "pxl-convert " PXL_CONVERT_VERSION "\npxl " PXL_VERSION_STRING;
  const std::string library = loadedLibraryFile();
  text += library.empty() ? " (linked in)" : " (" + library + ")";
  return text + "\n";
}


// Starts from the defaults of Settings and overrides only what was given.
Settings settingsFrom(const Options& o) {
  Settings settings;
  if (o.weights) settings.weights = *o.weights;
  if (o.gains) settings.gains = *o.gains;
  if (o.chunkRows && *o.chunkRows < 2)
    throw usageError("--chunk-rows must be at least 2, not " + std::to_string(*o.chunkRows));
  if (o.arrivingRows && *o.arrivingRows < 1)
    throw usageError("--arriving must be at least 1, not " + std::to_string(*o.arrivingRows));
  // 0 stands for "not given"; it cannot be confused with a user's value, because the checks above
  // refuse 0 for both options.
  settings.chunkRows = o.chunkRows.value_or(0);
  settings.arrivingRows = o.arrivingRows.value_or(0);
  if (o.threads && *o.threads < 0)
    throw usageError("--threads must be at least 0, not " + std::to_string(*o.threads));
  // Presence counts here, not the value: even --threads 1 is refused together with either row
  // option.
  if (o.threads && (o.chunkRows || o.arrivingRows))
    throw usageError(std::string("--threads does not apply to ") +
                     (o.chunkRows ? "--chunk-rows" : "--arriving"));
  // The negative check above must come before this cast, which would turn -1 into 4294967295 with
  // a 32-bit unsigned. Without --threads the value is 1; an explicit 0 is passed on as it is.
  settings.threads = static_cast<unsigned>(o.threads.value_or(1));
  return settings;
}

}  // namespace pxlconvert
