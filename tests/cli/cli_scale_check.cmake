# --scale: render makes the card at 2 and 3 times the size, decode reads the
# size back; a batch table's scale column wins over --scale, an empty one
# follows it, and a value out of range is that row's failure.
set(dir "${WORK}/scale")
file(REMOVE_RECURSE "${dir}")
file(MAKE_DIRECTORY "${dir}")
foreach(case "1|273x159" "2|546x318" "3|819x477")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 scale)
  list(GET parts 1 size)
  execute_process(COMMAND "${CLI}" render --ticks 7 --scale ${scale} --avatar table/wide.bmp scale/render-${scale}.bmp
                  WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "render --scale ${scale}: exit ${rc}\n${err}")
  endif()
  execute_process(COMMAND "${CLI}" decode scale/render-${scale}.bmp scale/decoded-${scale}.png WORKING_DIRECTORY "${WORK}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT out MATCHES "^Bmp ${size}\n$")
    message(FATAL_ERROR "render --scale ${scale} made \"${out}\", expected Bmp ${size}\n${err}")
  endif()
endforeach()

file(WRITE "${WORK}/table/scale.csv"
     "avatar,file,scale\nwide.bmp,scale-1.bmp,1\nwide.bmp,scale-2.bmp,\nwide.bmp,scale-3.bmp,3\nwide.bmp,scale-4.bmp,4\n")
execute_process(COMMAND "${CLI}" batch table/scale.csv --dir scale --ticks 7 --scale 2 WORKING_DIRECTORY "${WORK}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(report "exit: ${rc}\nstdout:\n${out}\nstderr:\n${err}")
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "exit status ${rc}, expected 1 (row 5 failed)\n${report}")
endif()
if(NOT err MATCHES "^showcard-cli batch: row 5: scale: \"4\" is not a whole number from 1 to 3\n")
  message(FATAL_ERROR "row 5 should be refused for its scale\n${report}")
endif()
if(EXISTS "${dir}/scale-4.bmp")
  message(FATAL_ERROR "row 5 wrote a card\n${report}")
endif()
foreach(scale 1 2 3)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${dir}/scale-${scale}.bmp" "${dir}/render-${scale}.bmp"
                  RESULT_VARIABLE differ)
  if(differ)
    message(FATAL_ERROR "scale-${scale}.bmp is not the card render --scale ${scale} made\n${report}")
  endif()
endforeach()
