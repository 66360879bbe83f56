#include <iconv.h>
#include <langinfo.h>

#include <cstring>

#include "platform/error_text.h"

namespace platform {
namespace {

// The C library words errno in the locale's language and character set
// (Qt and the command line both take the user's locale); the text is made
// UTF-8 here whatever that set is.
std::string ToUtf8(const std::string& text) {
  const char* codeset = nl_langinfo(CODESET);
  if (!codeset || std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "ANSI_X3.4-1968") == 0) return text;
  iconv_t cd = iconv_open("UTF-8", codeset);
  // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv_open's failure value
  if (cd == reinterpret_cast<iconv_t>(-1)) return text;
  std::string out(text.size() * 4 + 4, '\0');
  char* src = const_cast<char*>(text.data());
  std::size_t src_left = text.size();
  char* dst = out.data();
  std::size_t dst_left = out.size();
  const std::size_t rc = iconv(cd, &src, &src_left, &dst, &dst_left);
  iconv_close(cd);
  if (rc == static_cast<std::size_t>(-1)) return text;
  out.resize(out.size() - dst_left);
  return out;
}

}  // namespace

std::string ErrorText(const std::error_code& error) {
  if (!error) return {};
  return ToUtf8(error.message());
}

}  // namespace platform
