# --scale: render makes the card at 2 and 3 times the size, decode reads the
# size back; a batch table's scale column wins over --scale, an empty one
# follows it, and a value out of range is that row's failure.
include(${CMAKE_CURRENT_LIST_DIR}/cli_steps.cmake)
set(dir "${WORK}/scale")
fresh_folder("${dir}")
foreach(case "1|273x159" "2|546x318" "3|819x477")
  split_pair("${case}" scale size)
  run_cli("${WORK}" render --ticks 7 --scale ${scale} --avatar table/wide.bmp scale/render-${scale}.bmp)
  run_cli("${WORK}" decode scale/render-${scale}.bmp scale/decoded-${scale}.png)
  if(NOT out MATCHES "^Bmp ${size}\n$")
    message(FATAL_ERROR "render --scale ${scale} made \"${out}\", expected Bmp ${size}")
  endif()
endforeach()

file(WRITE "${WORK}/table/scale.csv"
     "avatar,file,scale\nwide.bmp,scale-1.bmp,1\nwide.bmp,scale-2.bmp,\nwide.bmp,scale-3.bmp,3\nwide.bmp,scale-4.bmp,4\n")
batch_refusing("row 5: scale: \"4\" is not a whole number from 1 to 3" "${dir}/scale-4.bmp"
               table/scale.csv --dir scale --ticks 7 --scale 2)
foreach(scale 1 2 3)
  expect_same("${dir}/scale-${scale}.bmp" "${dir}/render-${scale}.bmp"
              "scale-${scale}.bmp is not the card render --scale ${scale} made\n${report}")
endforeach()
