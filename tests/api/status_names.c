/* A C99 program that switches on every status code the library has, prints
 * each code's name and checks pxl_statusName: the library's own names, the
 * names of other statuses written into a buffer, and truncation. */
#include <pxl/pxl.h>
#include <pxl/pxlrt.h>
#include <stdio.h>
#include <string.h>

/* What a caller writes: one case per code. */
static const char* describe(uint32_t status) {
  switch (status) {
    case statusOk: return "statusOk";
    case errBadWidth: return "errBadWidth";
    case errBadHeight: return "errBadHeight";
    case errBadStride: return "errBadStride";
    case errNegativeWeight: return "errNegativeWeight";
    case errWeightSum: return "errWeightSum";
    case errBadPatternType: return "errBadPatternType";
    case errIntensityWeightSum: return "errIntensityWeightSum";
    case errRowNotReached: return "errRowNotReached";
    case errNotAccelerated: return "errNotAccelerated";
    default: return NULL;
  }
}

static int failures = 0;

static void expectName(uint32_t status, const char* name, char* buffer, size_t size) {
  const char* got = pxl_statusName(status, buffer, size);
  if (got == NULL || strcmp(got, name) != 0) {
    fprintf(stderr, "status 0x%08X: name \"%s\", expected \"%s\"\n", (unsigned)status,
            got ? got : "(null)", name);
    ++failures;
  }
}

int main(void) {
  static const uint32_t codes[] = {statusOk,          errBadWidth,      errBadHeight,
                                   errBadStride,      errNegativeWeight, errWeightSum,
                                   errBadPatternType, errIntensityWeightSum,
                                   errRowNotReached,  errNotAccelerated};
  char buffer[PXL_STATUS_NAME_SIZE];
  char small[8];
  size_t i;

  for (i = 0; i < sizeof codes / sizeof codes[0]; ++i) {
    const char* name = describe(codes[i]);
    /* The library's own names are literals: the buffer is not touched. */
    memset(buffer, '#', sizeof buffer);
    expectName(codes[i], name, buffer, sizeof buffer);
    if (pxl_statusName(codes[i], buffer, sizeof buffer) == buffer || buffer[0] != '#') ++failures;
    expectName(codes[i], name, NULL, 0);
    printf("0x%08X %s\n", (unsigned)codes[i], pxl_statusName(codes[i], buffer, sizeof buffer));
  }

  /* Support-runtime failures, passed on by the exports unchanged. */
  expectName((uint32_t)RT_ERR_OUT_OF_MEMORY, "support-runtime failure 0x80010002", buffer,
             sizeof buffer);
  if (pxl_statusName((uint32_t)RT_ERR_OUT_OF_MEMORY, buffer, sizeof buffer) != buffer) ++failures;
  expectName(0xFFFFFFFFu, "support-runtime failure 0xFFFFFFFF", buffer, sizeof buffer);
  /* Codes next to the library's own are not its codes. */
  expectName(0x80000B40u, "support-runtime failure 0x80000B40", buffer, sizeof buffer);
  expectName(0x80000B49u, "support-runtime failure 0x80000B49", buffer, sizeof buffer);
  expectName(0x00000B41u, "not a pxl status 0x00000B41", buffer, sizeof buffer);
  expectName(0x00000001u, "not a pxl status 0x00000001", buffer, sizeof buffer);
  expectName(0x7FFFFFFFu, "not a pxl status 0x7FFFFFFF", buffer, sizeof buffer);
  /* Exactly the room the longest name needs, then less: truncated, always
   * terminated, nothing written past size. */
  expectName(0x80010002u, "support-runtime failure 0x80010002", buffer, 35);
  memset(small, '#', sizeof small);
  expectName(0x80010002u, "suppor", small, 7);
  if (small[7] != '#') ++failures;
  expectName(0x80010002u, "", small, 1);
  /* No room at all: the name without its number, nothing written. */
  memset(small, '#', sizeof small);
  expectName(0x80010002u, "support-runtime failure", small, 0);
  expectName(0x00000002u, "not a pxl status", NULL, 0);
  if (small[0] != '#') ++failures;

  printf("%s\n", pxl_statusName((uint32_t)RT_ERR_OUT_OF_MEMORY, buffer, sizeof buffer));
  /* The headers' version is the project's. */
  printf("pxl %s\n", PXL_VERSION_STRING);
  if (strcmp(PXL_VERSION_STRING, PXL_PROJECT_VERSION) != 0) {
    fprintf(stderr, "headers say version %s, the project %s\n", PXL_VERSION_STRING,
            PXL_PROJECT_VERSION);
    ++failures;
  }
  if (failures != 0) fprintf(stderr, "%d failures\n", failures);
  return failures == 0 ? 0 : 1;
}
