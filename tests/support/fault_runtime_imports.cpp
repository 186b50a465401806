// On Windows the library's objects reach the support runtime through import
// pointers (the __imp_ names that dllimport declarations compile to), which
// the import library of pxlrt.dll normally provides. The fault tests link
// the same objects against the test runtime in the executable instead, so
// the pointers are defined here, pointing at the test runtime.
#include <pxl/pxlrt.h>

extern "C" {

#define PXLTEST_IMPORT_POINTER(name) decltype(&name) __imp_##name = &name;
PXLTEST_IMPORT_POINTER(rt_max)
PXLTEST_IMPORT_POINTER(rt_min)
PXLTEST_IMPORT_POINTER(rt_round)
PXLTEST_IMPORT_POINTER(rt_floor)
PXLTEST_IMPORT_POINTER(rt_epsilonEqual)
PXLTEST_IMPORT_POINTER(rt_byteVectorCreate)
PXLTEST_IMPORT_POINTER(rt_byteVectorData)
PXLTEST_IMPORT_POINTER(rt_byteVectorDestroy)
PXLTEST_IMPORT_POINTER(rt_runCleanups)
PXLTEST_IMPORT_POINTER(rt_copyBytes)
PXLTEST_IMPORT_POINTER(rt_queryCpuFeatures)
PXLTEST_IMPORT_POINTER(rt_packRGB16)
PXLTEST_IMPORT_POINTER(rt_packRGB32)
PXLTEST_IMPORT_POINTER(rt_optimizationInhibitedHook)
#undef PXLTEST_IMPORT_POINTER

}  // extern "C"
