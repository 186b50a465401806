/*
 * Converts a run of frames from one input, one at a time, and writes each before reading the next.
 * runSequence checks the options, skips, then loops: the reader fills a buffer, the FrameWork
 * callbacks convert it, and the result goes either to one raw stream or to files of its own.
 * conversionWork builds those callbacks for a conversion from the table. When a ToolError stops
 * the loop, the frames already written are kept and named in the message.
 */
#include "sequence.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>

#include "error.h"
#include "input.h"
#include "output_files.h"
#include "pictures.h"

namespace pxlconvert {
namespace {

// ---- Progress ---------------------------------------------------------

// "pxl-convert: frame 12 of 100, 45.2 frames/s, 0:02 left", rewritten in
// place on standard error (at most four times a second, and for the last
// frame) when it is shown at all; the line is ended when the object goes,
// so an error message starts on a line of its own.
class Progress {
 public:
  using Clock = std::chrono::steady_clock;

  // The clock starts here, after runSequence has skipped frames, so skipping does not lower the
  // rate shown.
  Progress(bool shown, std::optional<std::int64_t> total)
      : shown_(shown), total_(total), start_(Clock::now()) {}
  // The last frames may have fallen inside the quarter second between updates, so the line is
  // drawn once more with the final count. If no line was ever shown, nothing is printed.
  ~Progress() {
    if (lineWidth_ > 0) {
      show();
      std::fputc('\n', stderr);
    }
  }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void frameDone() {
    ++done_;
    if (!shown_) return;
    const Clock::time_point now = Clock::now();
    // A width of 0 means nothing has been shown yet, so the first frame is reported at once and
    // the unset lastShown_ does not matter.
    if (lineWidth_ == 0 || now - lastShown_ >= std::chrono::milliseconds(250) ||
        (total_ && done_ == *total_)) {
      lastShown_ = now;
      show();
    }
  }

 private:
  void show() {
    const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
    const double rate = seconds > 0 ? static_cast<double>(done_) / seconds : 0;
    char text[160];
    int n;
    if (total_) {
      n = std::snprintf(text, sizeof text, "pxl-convert: frame %lld of %lld, %.1f frames/s",
                        static_cast<long long>(done_), static_cast<long long>(*total_), rate);
      // The length test keeps text + n inside the buffer, and the rate test avoids a division by
      // zero. Adding 0.5 rounds to whole seconds: 88 frames left at 45.2 a second are 1.95 s,
      // shown as 0:00:02; 3725 s would be 1:02:05.
      if (rate > 0 && n > 0 && static_cast<std::size_t>(n) < sizeof text) {
        const auto left = static_cast<long long>(
            static_cast<double>(std::max<std::int64_t>(0, *total_ - done_)) / rate + 0.5);
        n += std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n),
                           ", %lld:%02lld:%02lld left", left / 3600, left / 60 % 60, left % 60);
      }
    } else {
      n = std::snprintf(text, sizeof text, "pxl-convert: frame %lld, %.1f frames/s",
                        static_cast<long long>(done_), rate);
    }
    if (n < 0) return;
    // snprintf returns the length it wanted, which can exceed the buffer; the text really held is
    // at most 159 characters.
    const auto width = std::min(static_cast<std::size_t>(n), sizeof text - 1);
    // Spaces over the rest of a longer line before it.
    std::fprintf(stderr, "\r%s%*s", text, static_cast<int>(lineWidth_ > width ? lineWidth_ - width : 0),
                 "");
    std::fflush(stderr);
    lineWidth_ = std::max(lineWidth_, width);
  }

  bool shown_;
  std::optional<std::int64_t> total_;
  std::int64_t done_ = 0;
  Clock::time_point start_;
  Clock::time_point lastShown_;
  std::size_t lineWidth_ = 0;  // of the longest line shown; 0 before the first
};

// ---- Checks -----------------------------------------------------------

bool writesRaw(const Options& o) { return o.raw || o.rawOut.has_value(); }

// How the command line combines with a sequence, checked before anything
// is read or written.
// Returns --out as a numbered name, if it is one.
std::optional<NumberedName> checkSequenceOptions(const Options& o) {
  if (!o.in)
    throw usageError("--frames, --skip and numbered --out names take their frames from --in");
  if (o.time) throw usageError("--time applies to one frame, not to --frames or --skip");
  if (o.saveInput)
    throw usageError("--save-input applies to one frame, not to --frames or --skip");
  if (!o.out) throw usageError("nothing to do: give --out FILE");
  std::optional<NumberedName> numbered = NumberedName::parse("--out", *o.out);
  // Every frame would replace the same PNG file. Raw frames may share a name because they are
  // appended to one stream. An unset --frames also differs from 1, so --skip alone does not make a
  // plain PNG name acceptable.
  if (!writesRaw(o) && !numbered && o.frames != 1)
    throw usageError("--out '" + *o.out +
                     "' names one PNG file: give a numbered name such as out-%04d.png for a "
                     "sequence, --frames 1, or --raw-out for raw frames");
  return numbered;
}

// " (frames 3 to 5 were written)" and the like; nothing when none was.
std::string writtenNote(std::int64_t first, std::int64_t count) {
  // With first 3 and count 3 the last frame is 3 + 3 - 1 = 5, giving "frames 3 to 5".
  if (count == 0) return "";
  if (count == 1) return " (frame " + std::to_string(first) + " was written)";
  return " (frames " + std::to_string(first) + " to " + std::to_string(first + count - 1) +
         " were written)";
}

}  // namespace

bool asksForSequence(const Options& o) {
  return o.frames || o.skip || (o.out && NumberedName::parse("--out", *o.out));
}

// The callbacks hold copies of the settings, geometry and options they use, but `conversion` only
// by reference, so it must outlive the returned FrameWork.
FrameWork conversionWork(const Options& o, const Conversion& conversion,
                         const FrameGeometry& geometry, const Settings& settings,
                         bool timingToStandardError) {
  const Output output = conversion.output;
  const RunOptions run{o.portable, o.time, timingToStandardError};
  return {
      [&conversion, settings, run](const Frame& frame) {
        return runConversion(conversion, frame, settings, run);
      },
      pictureSuffixes(output),
      [output, geometry](OutputFiles& files, const std::string& target, const Buffer& out) {
        writePngs(files, target, output, out, geometry);
      },
      [layout = o.rawOut, output, geometry](const Buffer& out) {
        return rawLayoutParts(layout, output, out, geometry);
      },
  };
}

void runSequence(const Options& o, const FrameGeometry& geometry, const FrameWork& work) {
  // This comes first because it guarantees that --in and --out are set, and both are dereferenced
  // from here on.
  const std::optional<NumberedName> numbered = checkSequenceOptions(o);
  const NamedFile input{"--in '" + *o.in + "'", *o.in, true};
  // Numbered names differ from frame to frame and are checked in the loop instead.
  if (!numbered) refuseSharedFiles({input, {"--out '" + *o.out + "'", *o.out}});

  FrameReader reader(*o.in, geometry);
  reader.skip(o.skip.value_or(0));
  const std::int64_t limit = o.frames.value_or(kAllFrames);
  // Only the progress line uses the total; the loop ends at the limit or when the reader has no
  // more. It stays unset when the reader cannot tell its length and no --frames is given.
  std::optional<std::int64_t> total;
  if (const std::optional<std::int64_t> left = reader.framesLeft())
    total = std::min(limit, *left);
  else if (limit != kAllFrames)
    total = limit;

  // The stream is opened after the input, so an input that fails to open or to skip throws before
  // the output is touched.
  std::optional<FrameStream> stream;
  if (writesRaw(o) && !numbered) stream.emplace(*o.out);
  // Taken before the loop, since frameNumber() moves on with each frame read; writtenNote needs
  // the number of the first.
  const std::int64_t first = reader.frameNumber() + 1;
  std::int64_t written = 0;
  {
    Progress progress(!o.quiet && ::isatty(STDERR_FILENO) == 1, total);
    Buffer frame;
    try {
      // The limit is tested first, so no frame beyond it is read from the input.
      while (written < limit && reader.next(frame)) {
        const Buffer out = work.convert(Frame{geometry, frame.data()});
        if (stream) {
          for (const auto part : work.rawParts(out)) stream->append(part);
        } else {
          const std::string name = numbered ? numbered->withNumber(reader.frameNumber()) : *o.out;
          std::vector<NamedFile> files{input};
          for (const std::string& suffix :
               writesRaw(o) ? std::vector<std::string>{""} : work.pictureSuffixes)
            files.push_back({"--out's '" + fileNameWithSuffix(name, suffix) + "'",
                             fileNameWithSuffix(name, suffix)});
          // Checks every file this frame will produce, together with the input, before any of them
          // is opened.
          refuseSharedFiles(files);
          OutputFiles outputs;
          if (writesRaw(o))
            writeRaw(outputs, name, work.rawParts(out));
          else
            work.writePictures(outputs, name, out);
          outputs.commit();
        }
        // Counted only once the frame is appended or its files are committed, so a frame that
        // fails on the way is not reported as written.
        ++written;
        progress.frameDone();
      }
    } catch (const ToolError& e) {
      // What was converted stays: a regular --out gets the complete frames.
      if (stream && written > 0) stream->commit();
      throw ToolError(e.what() + writtenNote(first, written), e.exitStatus());
    }
  }
  // Tested before the final commit, so an input without frames ends in an error and the stream is
  // not committed.
  if (written == 0)
    throw ToolError(reader.name() + " holds no frame" +
                    (o.skip.value_or(0) > 0
                         ? " after the " + std::to_string(*o.skip) + " that --skip passes over"
                         : std::string()));
  if (stream) stream->commit();
}

}  // namespace pxlconvert
