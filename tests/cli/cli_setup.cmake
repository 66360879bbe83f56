# Lays out WORK for the command line tests: avatars of several kinds, files
# that are no picture, folders to save into, and a card BMP to convert.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/save1" "${WORK}/save2" "${WORK}/folder" "${WORK}/table/avatars")
file(COPY "${QQSHOW}/01.jpg" "${QQSHOW}/03.bmp" "${QQSHOW}/06.gif" DESTINATION "${WORK}")
file(COPY "${QQSHOW}/01.jpg" "${QQSHOW}/06.gif" DESTINATION "${WORK}/table/avatars")
file(COPY "${TABLES}/" DESTINATION "${WORK}/table")
file(WRITE "${WORK}/notes.txt" "not a picture\n")
file(WRITE "${WORK}/empty.jpg" "")
# A JPEG cut off after its first 600 bytes: recognised, but cannot decode.
file(READ "${QQSHOW}/01.jpg" head LIMIT 600 HEX)
string(REGEX REPLACE "(..)" "\\\\x\\1" escaped "${head}")
execute_process(COMMAND printf "${escaped}" OUTPUT_FILE "${WORK}/damaged.jpg")
execute_process(COMMAND "${CLI}" render --ticks 7 "${WORK}/card.bmp" RESULT_VARIABLE rc)
execute_process(COMMAND "${CLI}" render --ticks 7 "${WORK}/card.png" RESULT_VARIABLE rc_png)
# A card with an empty signature given as a separate empty argument.
execute_process(COMMAND "${CLI}" render --ticks 7 --signature "" "${WORK}/empty2.bmp" RESULT_VARIABLE rc_empty)
if(NOT rc EQUAL 0 OR NOT rc_png EQUAL 0 OR NOT rc_empty EQUAL 0 OR NOT EXISTS "${WORK}/card.bmp")
  message(FATAL_ERROR "render failed: ${rc} ${rc_png} ${rc_empty}")
endif()
# table/mid.bmp is the middle of table/wide.bmp that cropping it to fill the
# frame keeps: the cards of mid.bmp stretched are what cropping wide.bmp gives.
file(MAKE_DIRECTORY "${WORK}/save3")
foreach(card fit-mid.bmp fit-mid.jpg)
  execute_process(COMMAND "${CLI}" render --ticks 7 --avatar "${WORK}/table/mid.bmp" "${WORK}/${card}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "render of ${card} failed: ${rc}")
  endif()
endforeach()
execute_process(COMMAND "${CLI}" render --ticks 7 --avatar "${WORK}/table/wide.bmp" "${WORK}/fit-wide.bmp" RESULT_VARIABLE rc)
