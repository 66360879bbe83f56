# batch over table/cards.csv in WORK: quoted fields with commas and quotes, a
# signature with a line break (one record over two lines, so the rows after
# it keep their numbers; refused, as the window's box holds one line),
# avatars relative to the table's folder, three more bad rows, and a last row
# of empty cells, which is no card. Run on one job and on three with the
# same ticks: the same cards, written in row order after the IMG1.jpg
# already there, each the very file render makes of its row, and nothing
# from the bad rows.
include(${CMAKE_CURRENT_LIST_DIR}/cli_steps.cmake)
set(expected_out "out/IMG2.jpg;out/ann.png")
set(expected_err
    "showcard-cli batch: row 3: signature: a line break at byte 11, where the window's box holds one line"
    "showcard-cli batch: row 4: nickname: \"ë\" (U+00EB) has no GBK form"
    "showcard-cli batch: row 5: cannot read avatar \"table/avatars/missing.jpg\": No such file or directory"
    "showcard-cli batch: row 7: qq: 15 bytes in GBK, more than the 10 the window's box holds")
set(expected_files "IMG1.jpg;IMG2.jpg;ann.png")

function(lines text out)
  string(REGEX REPLACE "\n$" "" text "${text}")
  string(REPLACE ";" "\\;" text "${text}")
  string(REPLACE "\n" ";" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

foreach(jobs 1 3)
  set(dir "${WORK}/out${jobs}")
  fresh_folder("${dir}")
  file(WRITE "${dir}/IMG1.jpg" "taken")
  execute_process(COMMAND "${CLI}" batch table/cards.csv --dir out${jobs} --jobs ${jobs} --ticks 77
                  WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(report "jobs ${jobs}\nexit: ${rc}\nstdout:\n${out}\nstderr:\n${err}")
  if(NOT rc EQUAL 1)
    message(FATAL_ERROR "exit status ${rc}, expected 1 (some rows failed)\n${report}")
  endif()
  string(REPLACE "out/" "out${jobs}/" want_out "${expected_out}")
  lines("${out}" got_out)
  if(NOT got_out STREQUAL want_out)
    message(FATAL_ERROR "stdout should list ${want_out}\n${report}")
  endif()
  lines("${err}" got_err)
  list(POP_BACK got_err summary)
  if(NOT got_err STREQUAL expected_err)
    message(FATAL_ERROR "stderr should report rows 3, 4, 5 and 7 in this order:\n${expected_err}\n${report}")
  endif()
  if(NOT summary MATCHES "^showcard-cli batch: 2 of 6 cards written in .* on ${jobs} jobs?, 4 rows failed$")
    message(FATAL_ERROR "unexpected summary \"${summary}\"\n${report}")
  endif()
  file(GLOB names RELATIVE "${dir}" "${dir}/*")
  list(SORT names)
  if(NOT names STREQUAL expected_files)
    message(FATAL_ERROR "out${jobs} holds ${names}, expected ${expected_files}\n${report}")
  endif()
  file(READ "${dir}/ann.png" magic LIMIT 4 HEX)
  if(NOT magic STREQUAL "89504e47")
    message(FATAL_ERROR "ann.png is no PNG\n${report}")
  endif()
endforeach()

foreach(name IN LISTS expected_files)
  expect_same("${WORK}/out1/${name}" "${WORK}/out3/${name}" "${name} differs between one job and three")
endforeach()

# Rows 2 and 6 as render makes them.
run_cli("${WORK}" render --ticks 77 "--nickname=Li, Lei" --qq 10001 "--signature=He said \"hi\"" --impression "爱笑、爱旅行"
        --avatar table/avatars/01.jpg row2.jpg)
run_cli("${WORK}" render --ticks 77 --nickname Ann --qq 10005 --signature "a, b, c" --impression "甲、乙、丙"
        --avatar table/avatars/06.gif row6.png)
foreach(pair "IMG2.jpg|row2.jpg" "ann.png|row6.png")
  split_pair("${pair}" batch render)
  expect_same("${WORK}/out1/${batch}" "${WORK}/${render}" "the batch's ${batch} differs from render's ${render}")
endforeach()
