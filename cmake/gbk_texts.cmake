# Turns a table of texts written in UTF-8 into a header of their GBK bytes, so
# that the texts are read and edited as text and converted once, here.
#   cmake -DTABLE=texts.txt -DOUTPUT=texts.h -DNAMESPACE=card::texts -DICONV=iconv -P gbk_texts.cmake
# Each line of the table is `kName "text"`; blank lines and lines starting
# with # are skipped. A text holds no double quote and no backslash.
foreach(var TABLE OUTPUT NAMESPACE ICONV)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "gbk_texts.cmake: ${var} is not given")
  endif()
endforeach()

# The bytes of FILE as a C++ string literal: ASCII as it is, every other byte
# as \xNN, and a literal split after an escape that a hex digit follows (which
# would otherwise continue the escape).
function(literal_of file out)
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" length)
  set(literal "\"")
  set(after_escape FALSE)
  set(i 0)
  while(i LESS length)
    string(SUBSTRING "${hex}" ${i} 2 byte)
    math(EXPR value "0x${byte}")
    if(value GREATER_EQUAL 128 OR value LESS 32 OR value EQUAL 34 OR value EQUAL 92)
      string(TOUPPER "${byte}" byte)
      string(APPEND literal "\\x${byte}")
      set(after_escape TRUE)
    else()
      string(ASCII ${value} char)
      if(after_escape AND char MATCHES "[0-9A-Fa-f]")
        string(APPEND literal "\" \"")
      endif()
      string(APPEND literal "${char}")
      set(after_escape FALSE)
    endif()
    math(EXPR i "${i} + 2")
  endwhile()
  set(${out} "${literal}\"" PARENT_SCOPE)
endfunction()

file(STRINGS ${TABLE} lines ENCODING UTF-8)
get_filename_component(table_name ${TABLE} NAME)
get_filename_component(work ${OUTPUT} DIRECTORY)
set(work ${work}/gbk_texts_work)
file(MAKE_DIRECTORY ${work})

set(constants "")
set(rows "")
set(count 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^[ \t]*(#|$)")
    continue()
  endif()
  if(NOT line MATCHES "^(k[A-Za-z0-9]+)[ \t]+\"([^\"\\\\]*)\"[ \t]*$")
    message(FATAL_ERROR "${TABLE}: not `kName \"text\"`: ${line}")
  endif()
  set(name ${CMAKE_MATCH_1})
  set(text "${CMAKE_MATCH_2}")
  file(WRITE ${work}/${name}.utf8 "${text}")
  execute_process(COMMAND ${ICONV} -f UTF-8 -t GBK ${work}/${name}.utf8
                  OUTPUT_FILE ${work}/${name}.gbk ERROR_VARIABLE error RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${TABLE}: ${name} \"${text}\" has no GBK form: ${error}")
  endif()
  literal_of(${work}/${name}.gbk gbk)
  literal_of(${work}/${name}.utf8 utf8)
  string(APPEND constants "// \"${text}\"\ninline constexpr std::string_view ${name} = ${gbk};\n")
  string(APPEND rows "    {\"${name}\", ${utf8}, ${name}},\n")
  math(EXPR count "${count} + 1")
endforeach()

set(content "// Made by the build from ${table_name} (cmake/gbk_texts.cmake): edit that table, not this.
#pragma once
#include <array>
#include <string_view>

namespace ${NAMESPACE} {

${constants}
// Every text above with its UTF-8 form, for the test that each converts back and forth.
struct Text {
  std::string_view name;
  std::string_view utf8;
  std::string_view gbk;
};
inline constexpr std::array<Text, ${count}> kAllTexts = {{
${rows}}};

}  // namespace ${NAMESPACE}
")
# Rewritten only when it changes, so that a touched table rebuilds nothing it need not.
file(CONFIGURE OUTPUT ${OUTPUT} CONTENT "${content}" @ONLY)
file(REMOVE_RECURSE ${work})
