#pragma once
// libjpeg's error handling as every part of the program uses it: an error
// jumps back to the caller's setjmp point instead of ending the process, and
// warnings about damaged data are dropped (decoding goes on).
#include <csetjmp>
#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace canvas {

struct JpegErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

// Sets `errors` up and returns what goes into cinfo.err, before
// jpeg_create_compress or jpeg_create_decompress. The caller's
// `setjmp(errors.jump)` is where any later error lands; nothing with a
// destructor may live in the frames between.
jpeg_error_mgr* UseJpegErrorManager(JpegErrorManager& errors);

}  // namespace canvas
