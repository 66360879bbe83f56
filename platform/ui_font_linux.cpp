#include <fontconfig/fontconfig.h>

#include <cstdio>

#include "platform/ui_font.h"

namespace platform {
namespace {

// The installed face of exactly this family: fontconfig always answers with
// its best match, which for a missing family is any font at all.
FontLocation MatchFamily(FcConfig* config, const char* family) {
  FontLocation found;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return found;
  FcChar8* file = nullptr;
  int index = 0;
  // A face may carry several family names (its native ones too); any counts.
  bool family_ok = false;
  FcChar8* matched_family = nullptr;
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &matched_family) == FcResultMatch; ++i) {
    if (FcStrCmpIgnoreCase(matched_family, reinterpret_cast<const FcChar8*>(family)) == 0) family_ok = true;
  }
  if (family_ok && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    found.path = reinterpret_cast<const char*>(file);
    found.face_index = index;
  }
  FcPatternDestroy(match);
  return found;
}

}  // namespace

// A private configuration, freed once the file name is known, leaves the
// process-wide one to whoever else uses fontconfig (the toolkit).
FontLocation LookUpUiFont() {
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return {};
  FontLocation found;
  for (const char* family : kUiFontFamilies) {
    found = MatchFamily(config, family);
    if (!found.path.empty()) break;
  }
  FcConfigDestroy(config);
  return found;
}

const FontLocation& DefaultUiFont() {
  static const FontLocation font = [] {
    FontLocation found = LookUpUiFont();
    if (found.path.empty()) std::fprintf(stderr, "%s\n", kNoChineseFontNotice);
    return found;
  }();
  return font;
}

}  // namespace platform
