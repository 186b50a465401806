/* Symbol visibility of the pxl exports. They use the platform's standard C
 * calling convention (the only one on x86-64) and undecorated names. */
#ifndef PXL_EXPORT_H
#define PXL_EXPORT_H

/* PXL_STATIC: the static library (the CMake target and the pkg-config file
 * of a static build define it for its users). Its exports are plain
 * functions, linked into their host and not exported from it. */
#if defined(PXL_STATIC)
#  define PXL_API
#elif defined(_WIN32)
#  if defined(PXL_BUILDING_LIBRARY)
#    define PXL_API __declspec(dllexport)
#  else
#    define PXL_API __declspec(dllimport)
#  endif
#else
#  define PXL_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
#  define PXL_EXTERN_C_BEGIN extern "C" {
#  define PXL_EXTERN_C_END }
#else
#  define PXL_EXTERN_C_BEGIN
#  define PXL_EXTERN_C_END
#endif

#endif /* PXL_EXPORT_H */
