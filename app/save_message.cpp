#include "app/save_message.h"

#include <string_view>

#include "platform/error_text.h"
#include "platform/gbk.h"

namespace app {
namespace {

// "保存成功"
constexpr std::string_view kSuccessCaption = "\xB1\xA3\xB4\xE6\xB3\xC9\xB9\xA6";
// "恭喜您，保存成功！"
constexpr std::string_view kSuccessText = "\xB9\xA7\xCF\xB2\xC4\xFA\xA3\xAC\xB1\xA3\xB4\xE6\xB3\xC9\xB9\xA6\xA3\xA1";
// "保存失败"
constexpr std::string_view kFailureCaption = "\xB1\xA3\xB4\xE6\xCA\xA7\xB0\xDC";
// "名片截图为空，没有写入临时文件："
constexpr std::string_view kSnapshotEmptyText =
    "\xC3\xFB\xC6\xAC\xBD\xD8\xCD\xBC\xCE\xAA\xBF\xD5\xA3\xAC\xC3\xBB\xD3\xD0\xD0\xB4\xC8\xEB\xC1\xD9\xCA\xB1\xCE\xC4"
    "\xBC\xFE\xA3\xBA";
// "名片文件无法写入："
constexpr std::string_view kCardNotWrittenText =
    "\xC3\xFB\xC6\xAC\xCE\xC4\xBC\xFE\xCE\xDE\xB7\xA8\xD0\xB4\xC8\xEB\xA3\xBA";

std::string_view FailureText(save::SaveFailure failure) {
  switch (failure) {
    case save::SaveFailure::None: break;
    case save::SaveFailure::SnapshotEmpty: return kSnapshotEmptyText;
    case save::SaveFailure::CardFileNotReserved:
    case save::SaveFailure::CardNotEncoded:
    case save::SaveFailure::CardFileNotWritten: return kCardNotWrittenText;
  }
  return {};
}

}  // namespace

SaveMessage SaveMessageFor(const save::SaveOutcome& outcome) {
  if (outcome.Saved()) return SaveMessage{std::string(kSuccessCaption), std::string(kSuccessText), outcome.path};
  // What failed, and the system's own words for why (in its user's language)
  // where a file operation failed.
  std::string text(FailureText(outcome.failure));
  text += platform::GbkFromUtf8(platform::ErrorText(outcome.error));
  return SaveMessage{std::string(kFailureCaption), std::move(text), outcome.path};
}

}  // namespace app
