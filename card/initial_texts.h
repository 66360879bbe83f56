#pragma once
// The texts the window starts with, as GBK bytes, and the publisher's details.
#include <string>

#include "card/card_texts.h"

namespace card {

// "KW-T"
inline const std::string kInitialNickname = "KW-T";
inline const std::string kInitialQqNumber = "581264079";
inline const std::string kInitialSignature{texts::kInitialSignature};
inline const std::string kInitialImpression{texts::kInitialImpression};  // 24 bytes, the last a blank

inline const std::string kPublisherDomain = "hemu.example";

}  // namespace card
