#pragma once
// The window's words for the outcome of a save.
#include "app/window_behaviour.h"
#include "save/save_card.h"

namespace app {

// "保存成功" with "恭喜您，保存成功！" and the card file, or "保存失败" with
// what failed, the system's reason, and the path it failed on.
SaveMessage SaveMessageFor(const save::SaveOutcome& outcome);

}  // namespace app
