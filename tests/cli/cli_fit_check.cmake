# batch over table/fit.csv in WORK with --fit crop: a row's fit column wins
# over --fit, an empty one follows it, and a value that is no fit is that
# row's failure. table/mid.bmp is the middle of table/wide.bmp that cropping
# keeps, so each card is the one render made of mid.bmp or wide.bmp.
include(${CMAKE_CURRENT_LIST_DIR}/cli_steps.cmake)
set(dir "${WORK}/fit")
fresh_folder("${dir}")
batch_refusing("row 5: fit: \"squash\" is neither stretch nor crop" "${dir}/fit-squash.bmp"
               table/fit.csv --dir fit --ticks 7 --fit crop)
foreach(pair "fit-crop.bmp|fit-mid.bmp" "fit-mid.bmp|fit-mid.bmp" "fit-stretch.bmp|fit-wide.bmp")
  split_pair("${pair}" batch render)
  expect_same("${dir}/${batch}" "${WORK}/${render}" "${batch} is not the card render made as ${render}\n${report}")
endforeach()
