/* The version of the pxl headers and of the library built with them. */
#ifndef PXL_VERSION_H
#define PXL_VERSION_H

/* The project's version: the build reads these three lines, so the library,
 * its package files and these macros always agree. The major version is the
 * shared library's ABI version (libpxl.so.1). */
#define PXL_VERSION_MAJOR 1
#define PXL_VERSION_MINOR 0
#define PXL_VERSION_PATCH 0

/* One number for comparisons: major * 10000 + minor * 100 + patch. */
#define PXL_VERSION \
  (PXL_VERSION_MAJOR * 10000 + PXL_VERSION_MINOR * 100 + PXL_VERSION_PATCH)

/* "1.0.0" */
#define PXL_VERSION_STRINGIFY_(x) #x
#define PXL_VERSION_STRINGIFY(x) PXL_VERSION_STRINGIFY_(x)
#define PXL_VERSION_STRING                       \
  PXL_VERSION_STRINGIFY(PXL_VERSION_MAJOR) "."   \
  PXL_VERSION_STRINGIFY(PXL_VERSION_MINOR) "."   \
  PXL_VERSION_STRINGIFY(PXL_VERSION_PATCH)

#endif /* PXL_VERSION_H */
