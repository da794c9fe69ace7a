# Compiles the player's fixture title at build time, quietly. The fixture holds a jump to an
# unknown context string on purpose, so the compiler reports errors; its output goes to
# compile-output.txt beside the title, and the build fails (and shows it) only when the title is
# not written or the log's error count is not the one the fixture means to have.
#   cmake -DCOMPILER=<MVCC14N.EXE> -DPROJECT=<fixture>/Player.MVP -DEXPECTED_ERRORS=<n> -P compile_fixture.cmake
get_filename_component(dir "${PROJECT}" DIRECTORY)
get_filename_component(base "${PROJECT}" NAME_WE)
set(output "${dir}/compile-output.txt")
set(title "${dir}/${base}.M14")
set(log "${dir}/${base}.LOG")

execute_process(COMMAND "${COMPILER}" "${PROJECT}" WORKING_DIRECTORY "${dir}"
  RESULT_VARIABLE status OUTPUT_FILE "${output}" ERROR_FILE "${output}")

set(errors "")
if(EXISTS "${log}")
  file(STRINGS "${log}" summary REGEX "^Errors: [0-9]+")
  if(summary MATCHES "^Errors: ([0-9]+)")
    set(errors "${CMAKE_MATCH_1}")
  endif()
endif()

# The compiler may exit nonzero for a log with errors; a crash or a missing title is a failure.
if(NOT status MATCHES "^[0-9]+$" OR NOT EXISTS "${title}" OR NOT errors STREQUAL "${EXPECTED_ERRORS}")
  file(READ "${output}" shown)
  if(EXISTS "${log}")
    file(READ "${log}" logText)
    string(APPEND shown "\n${logText}")
  endif()
  message(FATAL_ERROR "compiling ${PROJECT} went wrong (exit ${status}, errors '${errors}', "
    "expected ${EXPECTED_ERRORS}):\n${shown}")
endif()
