# showcard_gbk_texts(TARGET TABLE NAMESPACE HEADER): the texts of TABLE (UTF-8,
# beside the target's sources) in GBK, as the header HEADER ("card/card_texts.h")
# that TARGET and whoever links it include. iconv converts them while building.
find_program(SHOWCARD_ICONV iconv REQUIRED)

function(showcard_gbk_texts target table namespace header)
  set(root ${CMAKE_BINARY_DIR}/gbk_texts/${target})
  set(output ${root}/${header})
  set(table ${CMAKE_CURRENT_SOURCE_DIR}/${table})
  set(script ${PROJECT_SOURCE_DIR}/cmake/gbk_texts.cmake)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DTABLE=${table} -DOUTPUT=${output} -DNAMESPACE=${namespace}
            -DICONV=${SHOWCARD_ICONV} -P ${script}
    DEPENDS ${table} ${script}
    COMMENT "Converting ${header} to GBK")
  target_sources(${target} PRIVATE ${output})
  target_include_directories(${target} PUBLIC ${root})
endfunction()
