# Run as a script (cmake -DPROGRAMS=<a|b|...> -DNM=<nm> -P no_standard_streams.cmake): fails
# naming each program that constructs the C++ standard stream objects (std::cout and the others,
# with the classic locale) at its start, which one <iostream> in any of its sources brings.
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/report_program_failures.cmake)
string(REPLACE "|" ";" programs "${PROGRAMS}")
set(failures "")
foreach(program IN LISTS programs)
  execute_process(COMMAND ${NM} ${program} OUTPUT_VARIABLE symbols RESULT_VARIABLE status
                  ERROR_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot read ${program}")
  endif()
  # std::ios_base::Init::Init(), defined where linked in, undefined where it comes from the
  # shared C++ runtime.
  if(symbols MATCHES "[ \n]_ZNSt8ios_base4InitC[12]Ev\n")
    list(APPEND failures "${program} constructs the standard streams")
  endif()
endforeach()
report_program_failures("${failures}" "${programs}" "no standard streams in")
