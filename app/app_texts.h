#pragma once
// The window program's own texts, as GBK bytes (written as text in
// window_texts.txt); the initial box texts and the publisher's domain come from
// card/initial_texts.h.
#include <string>

#include "app/window_texts.h"
#include "card/initial_texts.h"

namespace app {

// "Pinwell 禾木小站 hemu.example"
inline const std::string kWindowCaption = std::string(texts::kCaptionStart) + card::kPublisherDomain;

// The home page, a bare host name without a scheme.
inline const std::string kHomePageAddress = card::kPublisherDomain;

// CreditBox: caption "Hemu.Example"; text "本软件由 KW-T（581264079）制作",
// CR LF, "禾木小站  Hemu.Example".
inline const std::string kCreditCaption = "Hemu.Example";
inline const std::string kCreditText = std::string(texts::kCreditMadeBy) + card::kInitialNickname +
                                       std::string(texts::kCreditOpen) + card::kInitialQqNumber +
                                       std::string(texts::kCreditClose) + "\r\n" + card::kInitialSignature;

inline const std::string kNicknameLabel{texts::kNicknameLabel};
inline const std::string kQqNumberLabel{texts::kQqNumberLabel};
inline const std::string kSignatureLabel{texts::kSignatureLabel};
inline const std::string kImpressionLabel{texts::kImpressionLabel};
inline const std::string kAvatarPathLabel{texts::kAvatarPathLabel};

inline const std::string kGenerateText{texts::kGenerateText};
inline const std::string kSaveText{texts::kSaveText};

// The picker's one file type, and its second: every kind the card reads by
// every name such files go by.
inline const std::string kPictureFileTypeDescription{texts::kPictureFileTypeDescription};
inline const std::string kAllPicturesFileTypeDescription{texts::kAllPicturesFileTypeDescription};

}  // namespace app
