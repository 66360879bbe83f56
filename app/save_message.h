#pragma once
// The window's words for the outcome of a save.
#include <string>

#include "platform/files.h"
#include "save/save_card.h"

namespace app {

// What the user is told after a save: GBK texts, then the path the save
// wrote or failed on.
struct SaveMessage {
  std::string caption;
  std::string text;
  platform::Path path;
};

// "保存成功" with "恭喜您，保存成功！" and the card file, or "保存失败" with
// what failed, the system's reason, and the path it failed on.
SaveMessage SaveMessageFor(const save::SaveOutcome& outcome);

}  // namespace app
