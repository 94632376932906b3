# Run as a script (cmake -DPROGRAMS=<a|b|...> -DNM=<nm> -DREADELF=<readelf> -P no_icu.cmake):
# fails naming each program that loads an ICU library or carries ICU code linked in statically.
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/report_program_failures.cmake)
string(REPLACE "|" ";" programs "${PROGRAMS}")
set(failures "")
foreach(program IN LISTS programs)
  execute_process(COMMAND ${READELF} -d ${program} OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot read ${program}")
  endif()
  string(REGEX MATCHALL "\\[libicu[^]]*\\]" needed "${dynamic}")
  if(needed)
    list(APPEND failures "${program} loads ${needed}")
  endif()
  # ICU's symbols carry its version: the icu_NN C++ namespace, its data blob icudtNN, and the
  # C functions' _NN suffix (u_strlen_72, ucal_open_72).
  execute_process(COMMAND ${NM} -A ${program} OUTPUT_VARIABLE symbols ERROR_QUIET)
  string(REGEX MATCH "[^\n]*(icu_[0-9]+|icudt[0-9]+|[ _]u[a-z]*_[A-Za-z0-9]+_[0-9][0-9]\n)[^\n]*" linked "${symbols}")
  if(linked)
    list(APPEND failures "${program} links ICU (${linked})")
  endif()
endforeach()
report_program_failures("${failures}" "${programs}" "no ICU in")
