/*
 * Tests the numbered save, which writes the card's snapshot to a temp file and its JPEG under the
 * first free IMGn.jpg name in the card folder. Most tests compose a card with the shared composer,
 * save it through the one-folder wrappers below, and check the outcome, the folder's sorted
 * entries and the file bytes. Failures are checked by kind, path and system error code. Partial
 * writes are forced by running a save in a forked child under a file size limit, and the last test
 * runs four savers at once in one folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <thread>

#include "canvas/font_face.h"
#include "canvas/formats/decode_picture.h"
#include "canvas/take_snapshot.h"
#include "card/card_background.h"
#include "card/compose_card.h"
#include "platform/files.h"
#include "save/convert_to_jpeg.h"
#include "save/save_card.h"
#include "save_test_support.h"

namespace {

using save::SaveFailure;
using save_test::Bytes;
using save_test::ScratchFolder;

// Turns each outcome kind into text so EXPECT_STREQ reports a mismatch by name; a value outside
// the listed kinds gives "?".
const char* Name(SaveFailure failure) {
  switch (failure) {
    case SaveFailure::None: return "None";
    case SaveFailure::SnapshotEmpty: return "SnapshotEmpty";
    case SaveFailure::CardFileNotReserved: return "CardFileNotReserved";
    case SaveFailure::CardNotEncoded: return "CardNotEncoded";
    case SaveFailure::CardFileNotWritten: return "CardFileNotWritten";
  }
  return "?";
}

// The window saves into its run directory: cards and temp in one folder.
save::SaveOutcome Save(const canvas::CardCanvas& card, const std::string& folder) {
  return save::SaveCard(card, folder, folder);
}
save::SaveOutcome SaveBytes(const Bytes& snapshot, const std::string& folder) {
  return save::SaveSnapshot(snapshot, folder, folder);
}

// What failed, on which path, and (for the file steps) the system's reason.
void ExpectFailure(const save::SaveOutcome& outcome, SaveFailure failure, const std::string& path, int error = 0) {
  // An error of 0 skips the system-reason check, for failures such as SnapshotEmpty that are not
  // file operations; otherwise the code is compared and its message printed on mismatch.
  EXPECT_FALSE(outcome.Saved());
  EXPECT_STREQ(Name(outcome.failure), Name(failure));
  EXPECT_EQ(outcome.path, platform::Path(path));
  if (error != 0) {
    EXPECT_EQ(outcome.error.value(), error) << outcome.error.message();
  }
}

// The JPEG a save writes for this snapshot.
Bytes CardJpeg(const Bytes& snapshot) {
  Bytes jpeg;
  // Encodes with default JpegSettings, the settings the saves are expected to use, so tests can
  // compare a saved card file with this byte for byte.
  EXPECT_EQ(save::EncodeAsJpeg(snapshot, save::JpegSettings{}, jpeg).code, save::ConversionOk);
  return jpeg;
}

TEST(SaveCard, FirstSaveWritesTempAndImg1) {
  canvas::FontFace font = canvas::OpenUiFont();
  ScratchFolder dir;
  const auto card = save_test::ComposedCard(font);
  const auto outcome = Save(card, dir.Path());
  ASSERT_TRUE(outcome.Saved()) << Name(outcome.failure);
  EXPECT_EQ(outcome.path, platform::Path(dir / "IMG1.jpg"));
  EXPECT_FALSE(outcome.error);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"IMG1.jpg", "temp"}));

  const Bytes snapshot = canvas::TakeSnapshot(card, 0, 0);
  EXPECT_TRUE(save_test::ReadFile(dir / "temp") == snapshot);
  // The card file is the temp file converted at quality 75, optimized.
  ASSERT_EQ(save::ConvertToJpeg(dir / "temp", dir / "expected", save::JpegSettings{}).code, save::ConversionOk);
  EXPECT_TRUE(save_test::ReadFile(dir / "IMG1.jpg") == save_test::ReadFile(dir / "expected"));
  const auto picture = canvas::DecodePicture(save_test::ReadFile(dir / "IMG1.jpg"));
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->format, canvas::PictureFormat::Jpeg);
  EXPECT_EQ(picture->width, 273);
  EXPECT_EQ(picture->height, 159);
}

TEST(SaveCard, TwoSavesOfOneCardGiveTwoEqualFiles) {
  canvas::FontFace font = canvas::OpenUiFont();
  ScratchFolder dir;
  const auto card = save_test::ComposedCard(font);
  EXPECT_EQ(Save(card, dir.Path()).path, platform::Path(dir / "IMG1.jpg"));
  EXPECT_EQ(Save(card, dir.Path()).path, platform::Path(dir / "IMG2.jpg"));
  // Equal bytes from two saves show that encoding one card is deterministic; only the name
  // differs.
  EXPECT_TRUE(save_test::ReadFile(dir / "IMG1.jpg") == save_test::ReadFile(dir / "IMG2.jpg"));
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"IMG1.jpg", "IMG2.jpg", "temp"}));
}

// Which number a save takes, given what the folder already holds.
TEST(SaveCard, NumberingRules) {
  canvas::FontFace font = canvas::OpenUiFont();
  struct Case {
    const char* what;
    std::vector<std::string> files, folders, links;
    const char* expected;
  };
  const Case cases[] = {
      {"empty folder", {}, {}, {}, "IMG1.jpg"},
      {"IMG1 and IMG2 taken", {"IMG1.jpg", "IMG2.jpg"}, {}, {}, "IMG3.jpg"},
      {"a freed number is used again", {"IMG1.jpg", "IMG3.jpg"}, {}, {}, "IMG2.jpg"},
      {"a gap at the start", {"IMG2.jpg"}, {}, {}, "IMG1.jpg"},
      {"a folder takes its number", {}, {"IMG1.jpg"}, {}, "IMG2.jpg"},
      {"a link takes its number, even one to nothing", {}, {}, {"IMG1.jpg"}, "IMG2.jpg"},
      {"IMG01.jpg does not take 1", {"IMG01.jpg", "IMG001.jpg"}, {}, {}, "IMG1.jpg"},
      {"other letter cases are other names here", {"img1.jpg", "IMG1.JPG", "IMG1.jpeg", "IMG1"}, {}, {}, "IMG1.jpg"},
      {"numbers past 9",
       {"IMG1.jpg", "IMG2.jpg", "IMG3.jpg", "IMG4.jpg", "IMG5.jpg", "IMG6.jpg", "IMG7.jpg", "IMG8.jpg", "IMG9.jpg"},
       {},
       {},
       "IMG10.jpg"},
  };
  const Bytes snapshot = canvas::TakeSnapshot(save_test::ComposedCard(font), 0, 0);
  for (const Case& c : cases) {
    ScratchFolder dir;
    // Pre-existing files hold a marker so the check below can prove the save never overwrote a
    // name it did not reserve.
    const Bytes marker{'o', 'l', 'd'};
    for (const auto& name : c.files) save_test::WriteFile(dir / name, marker);
    for (const auto& name : c.folders) std::filesystem::create_directory(dir / name);
    // Every link points at "nowhere", which is never created, so a save that wrote through a link
    // would make it appear.
    for (const auto& name : c.links) std::filesystem::create_symlink(dir / "nowhere", dir / name);
    const auto outcome = SaveBytes(snapshot, dir.Path());
    EXPECT_TRUE(outcome.Saved()) << c.what;
    EXPECT_EQ(outcome.path, platform::Path(dir / c.expected)) << c.what;
    for (const auto& name : c.files) EXPECT_TRUE(save_test::ReadFile(dir / name) == marker) << c.what << ": " << name;
    EXPECT_FALSE(save_test::Exists(dir / "nowhere")) << c.what << ": a link is never written through";
  }
}

TEST(SaveCard, EverySaveSearchesFromOne) {
  canvas::FontFace font = canvas::OpenUiFont();
  ScratchFolder dir;
  const auto card = save_test::ComposedCard(font);
  save_test::WriteFile(dir / "IMG1.jpg", {});
  save_test::WriteFile(dir / "IMG2.jpg", {});
  // Trace: IMG1 and IMG2 exist, so a search from 1 lands on 3; once IMG2 is removed it lands on 2
  // again; with 1, 2 and 3 taken the third save gets 4, so no last-used number is remembered
  // between saves.
  EXPECT_EQ(Save(card, dir.Path()).path, platform::Path(dir / "IMG3.jpg"));
  std::filesystem::remove(dir / "IMG2.jpg");
  EXPECT_EQ(Save(card, dir.Path()).path, platform::Path(dir / "IMG2.jpg"));
  EXPECT_EQ(Save(card, dir.Path()).path, platform::Path(dir / "IMG4.jpg"));
}

TEST(SaveCard, TempIsReplacedWholeAndLeftWritable) {
  canvas::FontFace font = canvas::OpenUiFont();
  ScratchFolder dir;
  // The old temp is large and read-only: the save must still replace it, and reading back exactly
  // the snapshot shows no old tail bytes remain.
  save_test::WriteFile(dir / "temp", Bytes(200000, 0x11));
  ASSERT_EQ(::chmod((dir / "temp").c_str(), 0444), 0);
  const auto card = save_test::ComposedCard(font);
  ASSERT_TRUE(Save(card, dir.Path()).Saved());
  EXPECT_TRUE(save_test::ReadFile(dir / "temp") == canvas::TakeSnapshot(card, 0, 0));
  struct stat st {};
  ASSERT_EQ(::stat((dir / "temp").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0600, 0600u);
}

// Folder names are the system's own: names outside GBK, a "€" (one byte in
// code page 936) and bytes that are no UTF-8 all save where they say.
TEST(SaveCard, FoldersNamedAsTheSystemNamesThem) {
  canvas::FontFace font = canvas::OpenUiFont();
  const char* const names[] = {
      "\xC3\x81rea de Trabalho/\xE4\xBB\xB7\xE2\x82\xAC",  // Área de Trabalho/价€
      "zo\xC3\xAB",                                        // zoë
      "\xEC\xB9\xB4\xEB\x93\x9C",                          // 카드
      "\xC3\xFB\xC6\xAC",                                  // 名片 in GBK bytes, no UTF-8
  };
  for (const char* name : names) {
    ScratchFolder parent;
    // The name is joined as raw bytes, and the card path below is compared to the native string
    // byte for byte, so the name must reach the system unconverted.
    const std::string folder = parent / name;
    std::filesystem::create_directories(folder);
    const auto outcome = Save(save_test::ComposedCard(font), folder);
    ASSERT_TRUE(outcome.Saved()) << name << ": " << Name(outcome.failure) << " " << outcome.error.message();
    EXPECT_EQ(outcome.path.native(), folder + "/IMG1.jpg");
    EXPECT_TRUE(save_test::Exists(folder + "/IMG1.jpg")) << name;
    EXPECT_TRUE(save_test::Exists(folder + "/temp")) << name;
  }
}

// The folder for cards and the folder for temp may differ.
TEST(SaveCard, CardsAndTempInTwoFolders) {
  canvas::FontFace font = canvas::OpenUiFont();
  ScratchFolder cards, work;
  const auto card = save_test::ComposedCard(font);
  const auto outcome = save::SaveCard(card, cards.Path(), work.Path());
  ASSERT_TRUE(outcome.Saved());
  EXPECT_EQ(outcome.path, platform::Path(cards / "IMG1.jpg"));
  EXPECT_EQ(cards.Entries(), (std::vector<std::string>{"IMG1.jpg"}));
  EXPECT_EQ(work.Entries(), (std::vector<std::string>{"temp"}));

  // The card folder is missing while the work folder exists: the failure is reported at reserving
  // the first name, with ENOENT from the system.
  ExpectFailure(save::SaveCard(card, cards / "gone", work.Path()), SaveFailure::CardFileNotReserved,
                cards / "gone/IMG1.jpg", ENOENT);
}

// temp is a by-product: a temp that cannot be written (a folder of that name,
// a link into a folder that is gone) still gives the card, save after save.
TEST(SaveCard, TempThatCannotBeWrittenDoesNotStopTheCard) {
  canvas::FontFace font = canvas::OpenUiFont();
  const auto card = save_test::ComposedCard(font);
  // The expected bytes come from the in-memory snapshot, so a card file equal to them shows the
  // card does not depend on reading temp back.
  const Bytes jpeg = CardJpeg(canvas::TakeSnapshot(card, 0, 0));
  struct Case {
    const char* name;
    std::function<void(const std::string& temp)> make;
  };
  const Case cases[] = {
      {"a folder", [](const std::string& temp) { std::filesystem::create_directory(temp); }},
      {"a link into a folder that is gone",
       [](const std::string& temp) { std::filesystem::create_symlink("gone/temp", temp); }},
  };
  for (const Case& c : cases) {
    ScratchFolder dir;
    // The link target is relative, so it resolves inside the scratch folder to a directory that
    // does not exist.
    c.make(dir / "temp");
    // Two saves per case show that an unwritable temp stops neither later saves nor their
    // numbering.
    for (const char* card_file : {"IMG1.jpg", "IMG2.jpg"}) {
      const auto outcome = Save(card, dir.Path());
      ASSERT_TRUE(outcome.Saved()) << c.name << ": " << Name(outcome.failure) << " " << outcome.error.message();
      EXPECT_EQ(outcome.path, platform::Path(dir / card_file)) << c.name;
      EXPECT_TRUE(save_test::ReadFile(dir / card_file) == jpeg) << c.name;
    }
  }
}

TEST(SaveCard, MissingRunDirectoryStopsTheSave) {
  canvas::FontFace font = canvas::OpenUiFont();
  ScratchFolder dir;
  ExpectFailure(Save(save_test::ComposedCard(font), dir / "gone"), SaveFailure::CardFileNotReserved,
                dir / "gone/IMG1.jpg", ENOENT);
  EXPECT_TRUE(dir.Entries().empty());
}

TEST(SaveCard, EmptySnapshotWritesNothing) {
  ScratchFolder dir;
  const Bytes old_temp{'o', 'l', 'd'};
  save_test::WriteFile(dir / "temp", old_temp);
  // An empty snapshot is reported against the temp path and stops before any file is touched, so
  // the old temp keeps its bytes.
  ExpectFailure(SaveBytes({}, dir.Path()), SaveFailure::SnapshotEmpty, dir / "temp");
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"temp"}));
  EXPECT_TRUE(save_test::ReadFile(dir / "temp") == old_temp);
}

TEST(SaveCard, UnconvertibleSnapshotLeavesNoCardFile) {
  ScratchFolder dir;
  // An 8-bit BMP built from an empty pixel list: it is stored as temp but cannot be converted to a
  // card file.
  const Bytes eight_bit = save_test::BuildBmp({.width = 4, .height = 4, .bits = 8}, {});
  ExpectFailure(SaveBytes(eight_bit, dir.Path()), SaveFailure::CardNotEncoded, dir / "IMG1.jpg");
  // IMG1.jpg was reserved before encoding failed, and it must be gone afterwards.
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"temp"})) << "the reserved name is given back";
}

// A temp that cannot be written whole (a full disk; here the size limit stops
// it part-way, where the card's JPEG still fits) is removed, and the card is
// saved.
TEST(SaveCard, TempFailingPartWayLeavesNoTempAndTheCardIsSaved) {
  canvas::FontFace font = canvas::OpenUiFont();
  ScratchFolder dir;
  const auto card = save_test::ComposedCard(font);
  const Bytes snapshot = canvas::TakeSnapshot(card, 0, 0);
  const Bytes jpeg = CardJpeg(snapshot);
  constexpr std::uint64_t kLimit = 65536;
  // These two bounds make the limit hit only the temp write: the JPEG fits under it, the snapshot
  // does not.
  ASSERT_LT(jpeg.size(), kLimit);
  ASSERT_GT(snapshot.size(), kLimit);
  save_test::WriteFile(dir / "temp", Bytes{'o', 'l', 'd'});
  // Only an int crosses back from the child, so the outcome kind and a +100 penalty for a wrong
  // path are packed into one exit status.
  const int failure = save_test::RunWithFileSizeLimit(kLimit, [&] {
    const auto outcome = Save(card, dir.Path());
    return static_cast<int>(outcome.failure) + (outcome.path == platform::Path(dir / "IMG1.jpg") ? 0 : 100);
  });
  EXPECT_EQ(failure, static_cast<int>(SaveFailure::None));
  // The old three-byte temp is gone as well, so the failed temp write left no partial file.
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"IMG1.jpg"}));
  EXPECT_TRUE(save_test::ReadFile(dir / "IMG1.jpg") == jpeg);
}

// A card file that cannot be written whole leaves no file under its name: a
// one-pixel snapshot (58 bytes) fits under the limit, its JPEG does not.
TEST(SaveCard, CardFileFailingPartWayLeavesNoFile) {
  ScratchFolder dir;
  const Bytes tiny = save_test::BuildBmp({.width = 1, .height = 1}, save_test::Pattern(1, 1));
  ASSERT_TRUE(SaveBytes(tiny, dir.Path()).Saved());
  // A first unlimited save measures the JPEG size; removing its file lets the limited save below
  // reserve IMG1.jpg again.
  const std::uint64_t jpeg_size = save_test::ReadFile(dir / "IMG1.jpg").size();
  std::filesystem::remove(dir / "IMG1.jpg");
  // With the snapshot under half the JPEG size, a limit of half the JPEG lets temp be written
  // whole while the card file stops part-way.
  ASSERT_LT(tiny.size() * 2, jpeg_size);

  const int failure = save_test::RunWithFileSizeLimit(jpeg_size / 2, [&] {
    const auto outcome = SaveBytes(tiny, dir.Path());
    // Adds 100 for a wrong path and 200 when the system reason is not EFBIG, the error a write
    // beyond the size limit gives.
    return static_cast<int>(outcome.failure) + (outcome.path == platform::Path(dir / "IMG1.jpg") ? 0 : 100) +
           (outcome.error.value() == EFBIG ? 0 : 200);
  });
  EXPECT_EQ(failure, static_cast<int>(SaveFailure::CardFileNotWritten));
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"temp"}));
  EXPECT_TRUE(save_test::ReadFile(dir / "temp") == tiny);
}

// Saves into one folder at the same time each keep their own card: every
// card file holds the card of the save that reserved its name, though all
// of them write the one temp file.
TEST(SaveCard, ParallelSavesEachKeepTheirOwnCard) {
  canvas::FontFace font = canvas::OpenUiFont();
  ScratchFolder dir;
  constexpr int kSavers = 4;
  constexpr int kSavesEach = 25;
  const char* const nicknames[kSavers] = {"A", "B", "C", "D"};
  std::vector<canvas::CardCanvas> cards;
  std::vector<Bytes> expected;
  for (const char* nickname : nicknames) {
    // Cards are composed with the same fixed tick count and differ only in nickname, so each
    // saver's expected JPEG is known in advance.
    canvas::CardCanvas& card = cards.emplace_back(font, card::CardBackgroundBytes(), 96);
    platform::FixedTickCounter ticks(777);
    card::TagColorCounter tag_colors;
    ASSERT_TRUE(card::ComposeCard(card, card::PickCardDrawing({nickname, "12345", "", "", ""}, ticks, tag_colors), {}));
    expected.push_back(CardJpeg(canvas::TakeSnapshot(card, 0, 0)));
  }
  // Unless the cards differ, a file holding another save's card could not be told apart.
  ASSERT_FALSE(expected[0] == expected[1]) << "the cards differ";

  // Each saver appends only to its own inner vector, sized before the threads start, so the
  // results need no lock.
  std::vector<std::vector<platform::Path>> written(kSavers);
  std::vector<std::thread> savers;
  for (int s = 0; s < kSavers; ++s)
    savers.emplace_back([&, s] {
      for (int k = 0; k < kSavesEach; ++k) {
        const auto outcome = Save(cards[static_cast<std::size_t>(s)], dir.Path());
        // Failed saves are not recorded, so the count check below also proves every save
        // succeeded.
        if (outcome.Saved()) written[static_cast<std::size_t>(s)].push_back(outcome.path);
      }
    });
  for (std::thread& saver : savers) saver.join();

  std::size_t files = 0;
  for (int s = 0; s < kSavers; ++s) {
    EXPECT_EQ(written[static_cast<std::size_t>(s)].size(), static_cast<std::size_t>(kSavesEach)) << nicknames[s];
    for (const platform::Path& path : written[static_cast<std::size_t>(s)]) {
      EXPECT_TRUE(save_test::ReadFile(path.native()) == expected[static_cast<std::size_t>(s)])
          << path << " holds another save's card";
      ++files;
    }
  }
  // Every reserved name became exactly one file, and the shared temp is the only other entry.
  EXPECT_EQ(dir.Entries().size(), files + 1) << "every card file and temp";
}

}  // namespace
