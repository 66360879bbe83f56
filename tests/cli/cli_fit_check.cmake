# batch over table/fit.csv in WORK with --fit crop: a row's fit column wins
# over --fit, an empty one follows it, and a value that is no fit is that
# row's failure. table/mid.bmp is the middle of table/wide.bmp that cropping
# keeps, so each card is the one render made of mid.bmp or wide.bmp.
set(dir "${WORK}/fit")
file(REMOVE_RECURSE "${dir}")
file(MAKE_DIRECTORY "${dir}")
execute_process(COMMAND "${CLI}" batch table/fit.csv --dir fit --ticks 7 --fit crop WORKING_DIRECTORY "${WORK}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(report "exit: ${rc}\nstdout:\n${out}\nstderr:\n${err}")
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "exit status ${rc}, expected 1 (row 5 failed)\n${report}")
endif()
if(NOT err MATCHES "^showcard-cli batch: row 5: fit: \"squash\" is neither stretch nor crop\n")
  message(FATAL_ERROR "row 5 should be refused for its fit\n${report}")
endif()
if(EXISTS "${dir}/fit-squash.bmp")
  message(FATAL_ERROR "row 5 wrote a card\n${report}")
endif()
foreach(pair "fit-crop.bmp|fit-mid.bmp" "fit-mid.bmp|fit-mid.bmp" "fit-stretch.bmp|fit-wide.bmp")
  string(REPLACE "|" ";" files "${pair}")
  list(GET files 0 batch)
  list(GET files 1 render)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${dir}/${batch}" "${WORK}/${render}"
                  RESULT_VARIABLE differ)
  if(differ)
    message(FATAL_ERROR "${batch} is not the card render made as ${render}\n${report}")
  endif()
endforeach()
