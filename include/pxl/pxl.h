/*
 * pxl: pixel-format conversions for raw colour camera data.
 *
 * Every export is a plain C function that works on caller-owned memory
 * described by pointers, a width, a height and row strides, and returns a
 * 32-bit status (pxl/status.h). Arguments are checked in a fixed order before
 * any pixel is read or written: width, height, source stride, destination
 * stride, then the family's own checks; pxl/geometry.h states these rules
 * as functions. Pointers are never tested. The library keeps nothing
 * between calls; exports are re-entrant and may run on any threads at once
 * as long as their destinations do not overlap.
 */
#ifndef PXL_PXL_H
#define PXL_PXL_H

#include "pxl/version.h"
#include "pxl/status.h"
#include "pxl/geometry.h"
#include "pxl/yuv.h"
#include "pxl/bayer.h"
#include "pxl/whitebalance.h"

#endif /* PXL_PXL_H */
