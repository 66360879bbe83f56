#pragma once
// The five inputs a card is composed from, read afresh from wherever the user
// keeps them (the window's edit boxes): four GBK texts and the avatar's path
// as the system names it, and how the avatar goes into its frame.
#include <filesystem>
#include <string>

#include "canvas/picture_fit.h"

namespace card {

class CardInputSource {
 public:
  virtual ~CardInputSource() = default;
  virtual std::string Nickname() = 0;
  virtual std::string QqNumber() = 0;
  virtual std::string Signature() = 0;
  virtual std::string Impression() = 0;
  virtual std::filesystem::path AvatarPath() = 0;
  // Stretched into the frame unless the user asked to keep the proportions.
  virtual canvas::PictureFit AvatarFit() { return canvas::PictureFit::Stretch; }
};

struct CardInputs {
  std::string nickname;
  std::string qq_number;
  std::string signature;
  std::string impression;
  std::filesystem::path avatar_path;
  canvas::PictureFit avatar_fit = canvas::PictureFit::Stretch;
};

// Inputs held in memory, for the command line and tests.
class FixedCardInputs final : public CardInputSource {
 public:
  explicit FixedCardInputs(CardInputs inputs) : inputs_(std::move(inputs)) {}
  std::string Nickname() override { return inputs_.nickname; }
  std::string QqNumber() override { return inputs_.qq_number; }
  std::string Signature() override { return inputs_.signature; }
  std::string Impression() override { return inputs_.impression; }
  std::filesystem::path AvatarPath() override { return inputs_.avatar_path; }
  canvas::PictureFit AvatarFit() override { return inputs_.avatar_fit; }

 private:
  CardInputs inputs_;
};

}  // namespace card
