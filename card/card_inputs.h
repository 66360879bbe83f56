#pragma once
// The inputs a card is composed from, as read from wherever the user keeps
// them (the window's edit boxes): four GBK texts, the avatar's path as the
// system names it, and how the avatar goes into its frame.
#include <filesystem>
#include <string>

#include "canvas/picture_fit.h"

namespace card {

struct CardInputs {
  std::string nickname;
  std::string qq_number;
  std::string signature;
  std::string impression;
  std::filesystem::path avatar_path;
  canvas::PictureFit avatar_fit = canvas::PictureFit::Stretch;
};

}  // namespace card
