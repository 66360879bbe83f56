# Each target sees the headers of its own folder and of the targets it links,
# nothing else: the project's root is no include folder, so a file that names a
# floor above its own ("card/..." from canvas/) does not compile.
#
# showcard_include_root(TARGET [FOLDERS dir...] [HEADERS file...] [EXCLUDE file...])
# gives TARGET an include folder of its own in the build tree, holding links to
# the headers of each FOLDER (not its subfolders, which are targets of their
# own) and to each single HEADER, at the paths the sources name them by
# ("canvas/picture.h"), so that no #include line changes. Libraries pass it on
# to whoever links them; programs keep it to themselves. Paths are relative to
# the project's root; EXCLUDE names headers of a FOLDER another target owns.
function(showcard_include_root target)
  cmake_parse_arguments(ROOT "" "" "FOLDERS;HEADERS;EXCLUDE" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  # Afresh at every configuration: a header removed from the folder goes too.
  file(REMOVE_RECURSE ${root})
  set(headers ${ROOT_HEADERS})
  foreach(folder IN LISTS ROOT_FOLDERS)
    file(GLOB found CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${folder}/*.h)
    list(APPEND headers ${found})
  endforeach()
  if(ROOT_EXCLUDE)
    list(REMOVE_ITEM headers ${ROOT_EXCLUDE})
  endif()
  foreach(header IN LISTS headers)
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${header})
      message(FATAL_ERROR "showcard_include_root(${target}): no header ${header}")
    endif()
    get_filename_component(folder ${root}/${header} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${header} ${root}/${header} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
