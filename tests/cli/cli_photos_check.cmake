# Photos as people have them (HEIC, AVIF, WebP, a JPEG turned by its Exif
# orientation): decode names each kind and its size as a viewer shows it, and
# render draws each avatar exactly as it draws the picture decode wrote.
include(${CMAKE_CURRENT_LIST_DIR}/cli_steps.cmake)
set(dir "${WORK}/photos")
fresh_folder("${dir}")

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
  split_pair("${row}" name expected)
  run_cli("${dir}" decode "${PHOTOS}/${name}" "${name}.png")
  string(STRIP "${out}" out)
  if(NOT out STREQUAL expected)
    message(FATAL_ERROR "decode ${name} printed \"${out}\", expected \"${expected}\"")
  endif()
  run_cli("${dir}" render --ticks 4242 --avatar "${PHOTOS}/${name}" "${name}-card.bmp")
  run_cli("${dir}" render --ticks 4242 --avatar "${name}.png" "${name}-decoded-card.bmp")
  expect_same("${dir}/${name}-card.bmp" "${dir}/${name}-decoded-card.bmp"
              "the card with ${name} differs from the card with the picture decode wrote of it")
endforeach()
