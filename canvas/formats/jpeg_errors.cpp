#include "canvas/formats/jpeg_errors.h"

namespace canvas {
namespace {

// The library's message is formatted, as libjpeg expects of an error exit,
// and dropped: callers learn of the failure from their own result.
[[noreturn]] void JumpToCaller(j_common_ptr cinfo) {
  char message[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, message);
  std::longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
}

void IgnoreMessage(j_common_ptr, int) {}

}  // namespace

jpeg_error_mgr* UseJpegErrorManager(JpegErrorManager& errors) {
  jpeg_error_mgr* base = jpeg_std_error(&errors.base);
  errors.base.error_exit = JumpToCaller;
  errors.base.emit_message = IgnoreMessage;
  return base;
}

}  // namespace canvas
