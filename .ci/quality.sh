#!/usr/bin/env bash
# Picture quality of the raw demosaic methods: CPSNR over photographs against measured floors.
# The photographs are scikit-image's sample images (Debian
# python3-skimage), read with libpng and libjpeg; the test (label quality,
# tests/quality) mosaics each to every pattern type at 8 and 12 bits,
# converts it back with both methods and fails when a picture gets worse
# than its floor or the gradient-corrected method falls to the bilinear.
source "$(dirname "$0")/lib.sh"
ci_install python3-skimage libpng-dev libjpeg-dev

build="$ci_source_dir/build/quality"
cmake --preset dev -B "$build" -DPXL_QUALITY_IMAGES=/usr/lib/python3/dist-packages/skimage/data \
  >/dev/null
cmake --build "$build" -j "$ci_jobs" --target pxlraw_quality
# --no-tests=error: a configure that left the test out (no images, no
# decoder) fails the stage rather than passing it empty.
ctest --test-dir "$build" -L quality --no-tests=error --output-on-failure
