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
  # GCC's and Clang's words for a header that is not on the include path.
  string(FIND "${output}" "${HEADER}: No such file or directory" missing_gcc)
  string(FIND "${output}" "'${HEADER}' file not found" missing_clang)
  if (missing_gcc EQUAL -1 AND missing_clang EQUAL -1)
    message(FATAL_ERROR "The probe failed, but not for want of ${HEADER}:\n${output}")
  endif ()
else ()
  message(FATAL_ERROR "Unknown outcome '${OUTCOME}'")
endif ()
