# The libraries behind the WebP, HEIF and AVIF decoders, found through
# pkg-config and offered as two plain targets:
#   showcard::webp  libwebp and libwebpdemux (an animation's first frame)
#   showcard::heif  libheif with its HEVC and AV1 decoders
# A static build (the Windows programs) sets SHOWCARD_STATIC_PICTURE_LIBS, so
# that the libraries' own dependencies (pkg-config's private ones) are linked too.
option(SHOWCARD_STATIC_PICTURE_LIBS "Link libwebp and libheif with pkg-config's --static lists" OFF)

pkg_check_modules(SHOWCARD_WEBP REQUIRED libwebp libwebpdemux)
pkg_check_modules(SHOWCARD_HEIF REQUIRED libheif)

function(showcard_picture_library target prefix)
  add_library(${target} INTERFACE)
  if(SHOWCARD_STATIC_PICTURE_LIBS)
    set(kind ${prefix}_STATIC)
  else()
    set(kind ${prefix})
  endif()
  target_include_directories(${target} SYSTEM INTERFACE ${${kind}_INCLUDE_DIRS})
  target_compile_options(${target} INTERFACE ${${kind}_CFLAGS_OTHER})
  target_link_directories(${target} INTERFACE ${${kind}_LIBRARY_DIRS})
  target_link_libraries(${target} INTERFACE ${${kind}_LIBRARIES} ${${kind}_LDFLAGS_OTHER})
endfunction()

showcard_picture_library(showcard_webp SHOWCARD_WEBP)
showcard_picture_library(showcard_heif SHOWCARD_HEIF)
add_library(showcard::webp ALIAS showcard_webp)
add_library(showcard::heif ALIAS showcard_heif)
