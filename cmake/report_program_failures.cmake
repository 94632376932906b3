# For the scripts that check the extensions' binaries: ends the run with one line per failure,
# or says which programs passed `check`.
function(report_program_failures failures programs check)
  if(failures)
    list(JOIN failures "\n" text)
    message(FATAL_ERROR "${text}")
  endif()
  message(STATUS "${check}: ${programs}")
endfunction()
