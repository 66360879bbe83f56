# render picks the format by the output's name: .bmp the 273 x 159 snapshot,
# .png the same pixels, .jpg and .jpeg the very bytes save writes for the same
# inputs and ticks; --format with "-" writes the same bytes to stdout.
set(card --ticks 4242 --nickname "名片" --qq 12345 --impression "ab、cd" --avatar "${WORK}/01.jpg")
include(${CMAKE_CURRENT_LIST_DIR}/cli_steps.cmake)
set(dir "${WORK}/formats")
fresh_folder("${dir}")
file(MAKE_DIRECTORY "${dir}/save")

function(run)
  run_cli("${dir}" ${ARGN})
endfunction()

function(same a b)
  expect_same("${dir}/${a}" "${dir}/${b}" "${a} and ${b} differ")
endfunction()

function(head file expected)
  file(READ "${dir}/${file}" bytes LIMIT 4 HEX)
  if(NOT bytes STREQUAL expected)
    message(FATAL_ERROR "${file} starts with ${bytes}, expected ${expected}")
  endif()
endfunction()

foreach(name card.bmp card.png card.jpg card.jpeg CARD.JPG)
  run(render ${card} ${name})
endforeach()
run(save --dir save ${card})
run(render ${card} --format png stdout.png)
execute_process(COMMAND "${CLI}" render ${card} --format jpg - OUTPUT_FILE "${dir}/stdout.jpg" RESULT_VARIABLE rc)

# BMP: BM, width 273 (0x111), height 159 (0x9f), 24 bits per pixel, 130434 bytes.
file(SIZE "${dir}/card.bmp" size)
file(READ "${dir}/card.bmp" bmp LIMIT 30 HEX)
string(SUBSTRING "${bmp}" 0 4 magic)
string(SUBSTRING "${bmp}" 36 8 width)
string(SUBSTRING "${bmp}" 44 8 height)
string(SUBSTRING "${bmp}" 56 4 bits)
if(NOT size EQUAL 130434 OR NOT magic STREQUAL "424d" OR NOT width STREQUAL "11010000"
   OR NOT height STREQUAL "9f000000" OR NOT bits STREQUAL "1800")
  message(FATAL_ERROR "card.bmp is not the 273 x 159 24-bit snapshot: ${size} bytes, header ${bmp}")
endif()
head(card.png 89504e47)
head(card.jpg ffd8ffe0)
same(card.jpg save/IMG1.jpg)
same(card.jpeg card.jpg)
same(CARD.JPG card.jpg)
same(stdout.png card.png)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "render to stdout exited ${rc}")
endif()
same(stdout.jpg card.jpg)
# The PNG holds the snapshot's pixels: the converter makes the same JPEG of both.
run(convert card.bmp from-bmp.jpg)
run(convert card.png from-png.jpg)
same(from-bmp.jpg from-png.jpg)
