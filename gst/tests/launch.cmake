# Runs one gst-launch-1.0 pipeline (or another GStreamer tool) and checks
# what it did:
#   cmake -DTOOL=... -DARGS="..." [-DOUTPUT=file -DOUTPUT_BYTES=n]
#         [-DCONTAINS="a;b"] [-DNO_PXL_WARNINGS=1] -P launch.cmake
# ARGS is split as a shell would; the tool must exit 0. OUTPUT must then hold
# exactly OUTPUT_BYTES bytes; the tool's output must contain every string of
# CONTAINS; with NO_PXL_WARNINGS (run under GST_DEBUG=*:2) no WARN or ERROR
# line of the debug log may come from a pxl element or category.
separate_arguments(args UNIX_COMMAND "${ARGS}")
if(OUTPUT)
  file(REMOVE "${OUTPUT}")
endif()
execute_process(COMMAND "${TOOL}" ${args}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TOOL} ${ARGS}\nexited with ${status}\n${out}\n${err}")
endif()
if(OUTPUT)
  file(SIZE "${OUTPUT}" size)
  if(NOT size EQUAL OUTPUT_BYTES)
    message(FATAL_ERROR "${OUTPUT} holds ${size} bytes, not ${OUTPUT_BYTES}")
  endif()
endif()
foreach(text IN LISTS CONTAINS)
  string(FIND "${out}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the output lacks \"${text}\":\n${out}")
  endif()
endforeach()
if(NO_PXL_WARNINGS)
  string(REPLACE "\n" ";" lines "${err}")
  foreach(line IN LISTS lines)
    if(line MATCHES "(WARN|ERROR)" AND line MATCHES "pxl")
      message(FATAL_ERROR "a pxl warning or error in the debug log:\n${line}")
    endif()
  endforeach()
endif()
