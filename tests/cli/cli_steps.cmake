# Steps the cli_*_check.cmake scripts share; they run as scripts with CLI
# (the program) and WORK (the laid-out folder) defined.

# `dir` made afresh, empty.
function(fresh_folder dir)
  file(REMOVE_RECURSE "${dir}")
  file(MAKE_DIRECTORY "${dir}")
endfunction()

# "a|b" as two variables.
macro(split_pair pair first second)
  string(REPLACE "|" ";" split_pair_parts "${pair}")
  list(GET split_pair_parts 0 ${first})
  list(GET split_pair_parts 1 ${second})
endmacro()

# Runs the program in `dir` with the arguments that follow; fails unless it
# exits 0. Its standard output is left in `out`.
function(run_cli dir)
  execute_process(COMMAND "${CLI}" ${ARGN} WORKING_DIRECTORY "${dir}" RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ARGN}: exit ${rc}: ${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

# Fails with `why` unless files `a` and `b` hold the same bytes.
function(expect_same a b why)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${a}" "${b}" RESULT_VARIABLE differ)
  if(differ)
    message(FATAL_ERROR "${why}")
  endif()
endfunction()

# Runs batch in WORK with the arguments that follow, on a table with one bad
# row: it must exit 1, report `refusal` (a pattern, after "row N: ") first on
# standard error and leave `unwritten` unwritten. What it printed is left in
# `report`.
function(batch_refusing refusal unwritten)
  execute_process(COMMAND "${CLI}" batch ${ARGN} WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  set(report "exit: ${rc}\nstdout:\n${out}\nstderr:\n${err}")
  if(NOT rc EQUAL 1)
    message(FATAL_ERROR "exit status ${rc}, expected 1 (one row failed)\n${report}")
  endif()
  if(NOT err MATCHES "^showcard-cli batch: ${refusal}\n")
    message(FATAL_ERROR "expected first on stderr: ${refusal}\n${report}")
  endif()
  if(EXISTS "${unwritten}")
    message(FATAL_ERROR "the bad row wrote ${unwritten}\n${report}")
  endif()
  set(report "${report}" PARENT_SCOPE)
endfunction()
