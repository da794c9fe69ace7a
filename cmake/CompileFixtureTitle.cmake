# cmake -DCOMPILER=<MVCC14N.EXE> -DPROJECT=<Name.MVP> -P CompileFixtureTitle.cmake
# Compiles a test fixture title at build time. Fixtures may hold errors on purpose (a jump to an
# unknown topic, say), for which the compiler exits 1 with the title written; only a compile that
# wrote no title fails the build. The compiler's report stays in Name.LOG.
execute_process(COMMAND "${COMPILER}" "${PROJECT}" RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT (status EQUAL 0 OR status EQUAL 1))
  string(REGEX REPLACE "\\.[^.]*$" ".LOG" log "${PROJECT}")
  message(FATAL_ERROR "${PROJECT}: no title written (exit status ${status}); see ${log}")
endif()
