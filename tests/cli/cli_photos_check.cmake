# Photos as people have them (HEIC, AVIF, WebP, a JPEG turned by its Exif
# orientation): decode names each kind and its size as a viewer shows it, and
# render draws each avatar exactly as it draws the picture decode wrote.
set(dir "${WORK}/photos")
file(REMOVE_RECURSE "${dir}")
file(MAKE_DIRECTORY "${dir}")

function(run)
  execute_process(COMMAND "${CLI}" ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                  WORKING_DIRECTORY "${dir}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ARGN}: exit ${rc}: ${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

# file | what decode prints
set(photos
    "drawing.heic|Heif 24x20"
    "drawing.avif|Avif 24x20"
    # Turned a quarter by its container.
    "drawing-turned.heic|Heif 20x24"
    "icon.heic|Heif 16x16"
    "icon.avif|Avif 16x16"
    "drawing.webp|Webp 24x20"
    "icon.webp|Webp 16x16"
    "drawing-lossy.webp|Webp 24x20"
    "animation.webp|Webp 24x20"
    # Stored 40 x 30 with Orientation 6: upright it stands 30 x 40.
    "turned6.jpg|Jpeg 30x40")
foreach(row IN LISTS photos)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 name)
  list(GET row 1 expected)
  run(decode "${PHOTOS}/${name}" "${name}.png")
  string(STRIP "${out}" out)
  if(NOT out STREQUAL expected)
    message(FATAL_ERROR "decode ${name} printed \"${out}\", expected \"${expected}\"")
  endif()
  run(render --ticks 4242 --avatar "${PHOTOS}/${name}" "${name}-card.bmp")
  run(render --ticks 4242 --avatar "${name}.png" "${name}-decoded-card.bmp")
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${dir}/${name}-card.bmp" "${dir}/${name}-decoded-card.bmp"
                  RESULT_VARIABLE differ)
  if(differ)
    message(FATAL_ERROR "the card with ${name} differs from the card with the picture decode wrote of it")
  endif()
endforeach()
