#!/usr/bin/env bash
# The GStreamer plugin built (GCC and Clang, warnings as errors), its tests run, also under ASan and UBSan, and it installed and found.
# GStreamer's development files, tools and the base, good and bad plugins
# (the tests use videotestsrc, rgb2bayer, videoconvert, appsrc and appsink)
# come from Debian. The plugin is installed into a scratch prefix and
# inspected there, found through GST_PLUGIN_PATH as a distribution's users
# find it in the prefix's gstreamer-1.0 directory.
source "$(dirname "$0")/lib.sh"
ci_install libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev gstreamer1.0-tools \
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad

for compiler in gcc clang; do
  build="$ci_source_dir/build/gstreamer-$compiler"
  if [[ $compiler == gcc ]]; then cc=gcc cxx=g++; else cc=clang cxx=clang++; fi
  ci_step "$compiler: the plugin and its tests"
  cmake -S "$ci_source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=$cc -DCMAKE_CXX_COMPILER=$cxx -DPXL_WERROR=ON \
    -DPXL_BUILD_GSTREAMER=ON -DPXL_BUILD_TESTS=OFF -DPXL_BUILD_TOOLS=OFF \
    -DPXL_BUILD_BENCH=OFF -DPXL_BUILD_EXAMPLES=OFF >/dev/null
  cmake --build "$build" -j "$ci_jobs"
  ctest --test-dir "$build" -L gstreamer -j "$ci_jobs" --output-on-failure
done

ci_step "the frames and destination tests under AddressSanitizer and UndefinedBehaviorSanitizer (Clang)"
# The test program is instrumented and loads the instrumented plugin itself:
# the registry is built in its own process (GST_REGISTRY_FORK=no), not by
# GStreamer's uninstrumented plugin scanner. GStreamer keeps its registry
# and types until exit, so leaks are not checked.
asan="$ci_source_dir/build/gstreamer-sanitize"
cmake -S "$ci_source_dir" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DPXL_WERROR=ON -DPXL_SANITIZE=ON \
  -DPXL_BUILD_GSTREAMER=ON -DPXL_BUILD_TESTS=OFF -DPXL_BUILD_TOOLS=OFF \
  -DPXL_BUILD_BENCH=OFF -DPXL_BUILD_EXAMPLES=OFF >/dev/null
cmake --build "$asan" -j "$ci_jobs" --target gstpxl pxl_gst_frames_test pxl_gst_destination_test
rm -f "$asan/frames.registry"
GST_REGISTRY_FORK=no GST_REGISTRY="$asan/frames.registry" GST_PLUGIN_PATH="$asan/gst/plugin" \
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  "$asan/gst/tests/pxl_gst_frames_test"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 "$asan/gst/tests/pxl_gst_destination_test"

ci_step "installed into a prefix's gstreamer-1.0 directory"
prefix="$build/prefix"
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
plugin_dir="$prefix/$(cmake -LA -N "$build" | sed -n "s/^CMAKE_INSTALL_LIBDIR:[A-Z]*=//p")/gstreamer-1.0"
[[ -f $plugin_dir/libgstpxl.so ]] || { echo "libgstpxl.so not installed in $plugin_dir"; exit 1; }
# The installed plugin finds the installed libraries through its RUNPATH.
GST_PLUGIN_PATH="$plugin_dir" GST_REGISTRY="$build/installed.registry" \
  gst-inspect-1.0 pxl | grep -q "4 elements"
GST_PLUGIN_PATH="$plugin_dir" GST_REGISTRY="$build/installed.registry" \
  gst-launch-1.0 -q videotestsrc num-buffers=2 ! rgb2bayer ! pxlbayer ! fakesink
GST_PLUGIN_PATH="$plugin_dir" GST_REGISTRY="$build/installed.registry" \
  gst-launch-1.0 -q videotestsrc num-buffers=2 ! video/x-raw,format=GRAY16_LE ! pxlraw ! fakesink
echo "ok: the installed plugin loads and runs"
