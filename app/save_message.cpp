/*
 * Turns a save's outcome into the caption, text and path the window shows, with the texts kept in
 * GBK.
 */
#include "app/save_message.h"

#include <string_view>

#include "app/window_texts.h"
#include "platform/error_text.h"
#include "platform/gbk.h"

namespace app {
namespace {

using texts::kCardNotWrittenText;
using texts::kFailureCaption;
using texts::kSnapshotEmptyText;
using texts::kSuccessCaption;
using texts::kSuccessText;

std::string_view FailureText(save::SaveFailure failure) {
  switch (failure) {
    case save::SaveFailure::None: break;
    case save::SaveFailure::SnapshotEmpty: return kSnapshotEmptyText;
    case save::SaveFailure::CardFileNotReserved:
    case save::SaveFailure::CardNotEncoded:
    case save::SaveFailure::CardFileNotWritten: return kCardNotWrittenText;
  }
  // SaveFailure::None, or a value outside the listed ones, gives an empty text.
  return {};
}

}  // namespace

SaveMessage SaveMessageFor(const save::SaveOutcome& outcome) {
  // A saved outcome ignores its failure and error fields.
  if (outcome.Saved()) return SaveMessage{std::string(kSuccessCaption), std::string(kSuccessText), outcome.path};
  // What failed, and the system's own words for why (in its user's language)
  // where a file operation failed.
  std::string text(FailureText(outcome.failure));
  // The system's reason comes as UTF-8 and is converted to GBK so the whole text stays GBK; it is
  // appended straight after the failure text, with nothing between them.
  text += platform::GbkFromUtf8(platform::ErrorText(outcome.error));
  return SaveMessage{std::string(kFailureCaption), std::move(text), outcome.path};
}

}  // namespace app
