# Builds one layer probe and checks that the compiler accepted or refused its
# include, as the table in CMakeLists.txt says. A refusal only counts when it
# is the header that could not be found, not some other failure.
execute_process(
  COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --target "${TARGET}"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)

if (OUTCOME STREQUAL "accepted")
  if (NOT result EQUAL 0)
    message(FATAL_ERROR "${HEADER} should compile against ${TARGET}'s library:\n${output}")
  endif ()
elseif (OUTCOME STREQUAL "refused")
  if (result EQUAL 0)
    message(FATAL_ERROR "${HEADER} compiled although its folder is not linked:\n${output}")
  endif ()
  string(FIND "${output}" "${HEADER}: No such file or directory" missing)
  if (missing EQUAL -1)
    message(FATAL_ERROR "The probe failed, but not for want of ${HEADER}:\n${output}")
  endif ()
else ()
  message(FATAL_ERROR "Unknown outcome '${OUTCOME}'")
endif ()
