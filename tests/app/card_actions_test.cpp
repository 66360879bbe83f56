// The card's menu, copying, saving as and dropping, against a fake toolkit.
#include "app/card_actions.h"
#include "canvas/font_face.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/save_location.h"
#include "app/window_behaviour.h"
#include "app/window_layout.h"
#include "canvas/formats/decode_picture.h"
#include "canvas/take_snapshot.h"
#include "card/card_background.h"
#include "platform/gbk.h"
#include "tests/app/fake_toolkit.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using testing::FakeToolkit;

const std::string kSavedCaption = "\xB1\xA3\xB4\xE6\xB3\xC9\xB9\xA6";   // 保存成功
const std::string kFailedCaption = "\xB1\xA3\xB4\xE6\xCA\xA7\xB0\xDC";  // 保存失败

// Reads the whole file as bytes. A file that cannot be opened reads as empty, which the save tests
// check for.
std::vector<std::uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each test gets a fresh folder, named by the process id, under the temporary directory. That
// folder is also the behaviour's run directory, and a card is already composed from every box's
// initial text.
class CardActionsTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, not in the order of this list. font_ is declared
  // before canvas_, so the canvas gets an opened font; moving font_ below canvas_ would hand it
  // one not yet built.
  CardActionsTest()
      : dir_(fs::temp_directory_path() / ("showcard-card-actions-" + std::to_string(::getpid()))),
        canvas_(font_, card::CardBackgroundBytes(), 96),
        ticks_(1000),
        behaviour_(toolkit_, canvas_, ticks_, dir_, '/', DefaultCardSaver()) {
    // Clears anything left by an earlier run with the same process id before the folder is made.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (const BoxRules& entry : kBoxes) toolkit_.Text(entry.box) = *entry.initial_text;
    // So every test starts with a card drawn from the initial texts.
    behaviour_.ComposeCard();
  }
  ~CardActionsTest() override { fs::remove_all(dir_); }

  // The canvas as packed RGB, row after row, kWidth * kHeight * 3 bytes. It is a copy, so later
  // compositions do not change it.
  std::vector<std::uint8_t> Pixels() const {
    return {canvas_.Pixels(), canvas_.Pixels() + canvas::CardCanvas::kWidth * canvas::CardCanvas::kHeight * 3};
  }

  fs::path dir_;
  FakeToolkit toolkit_;
  canvas::FontFace font_ = canvas::OpenUiFont();
  canvas::CardCanvas canvas_;
  platform::FixedTickCounter ticks_;
  WindowBehaviour behaviour_;
};

// --- Keys -------------------------------------------------------------------

// The card's keys are rows of the window's key table (app/window_keys.h).
TEST(CardShortcuts, KeysAndTheirModifiers) {
  struct Case {
    int key, modifiers;
    Action expected;
  };
  const Case cases[] = {
      {'C', kCtrl | kShift, Action::CopyPicture},
      {'S', kCtrl | kShift, Action::SaveAs},
      {kKeyContextMenu, 0, Action::CanvasMenu},
      {kKeyF10, kShift, Action::CanvasMenu},
      // Ctrl+C and Ctrl+S stay the boxes' own; other modifiers make other keys.
      {'C', kCtrl, Action::None},
      {'S', kCtrl, Action::None},
      {'C', kShift, Action::None},
      {'C', kCtrl | kShift | kAlt, Action::None},
      {'S', kAlt, Action::ClickButton},  // Alt+S is the Save button's mnemonic
      {'A', kCtrl | kShift, Action::None},
      {kKeyContextMenu, kShift, Action::None},
      {kKeyF10, 0, Action::None},
      {kKeyF10, kCtrl | kShift, Action::None},
      {13, 0, Action::None},
  };
  // Every control counts as usable, so each case turns on the key and its modifiers alone.
  const auto usable = [](Control) { return true; };
  // Each key is decided as if it were pressed in the Nickname box.
  for (const Case& c : cases)
    EXPECT_EQ(DecideWindowKey(Control::Nickname, c.key, c.modifiers, usable).action, c.expected)
        << c.key << " " << c.modifiers;
}

// --- The menu ---------------------------------------------------------------

TEST_F(CardActionsTest, MenuOffersCopySaveAsAndKeepProportionsWhereTheButtonWasReleased) {
  behaviour_.OnCanvasContextMenu(40, 70);
  ASSERT_EQ(toolkit_.menus.size(), 1u);
  // 复制图片(&C), 另存为(&A)…, then 保持比例(&K), a check item that starts off.
  EXPECT_EQ(toolkit_.menus[0], (std::vector<MenuItem>{{"\xB8\xB4\xD6\xC6\xCD\xBC\xC6\xAC(&C)"},
                                                      {"\xC1\xED\xB4\xE6\xCE\xAA(&A)\xA1\xAD"},
                                                      {"\xB1\xA3\xB3\xD6\xB1\xC8\xC0\xFD(&K)", true, false}}));
  EXPECT_EQ(toolkit_.menu_points[0], std::make_pair(40, 70));
  // Dismissed: nothing else happens.
  EXPECT_TRUE(toolkit_.clipboard.empty());
  EXPECT_TRUE(toolkit_.save_requests.empty());
  EXPECT_TRUE(toolkit_.messages.empty());
}

// Menu answers 0 and 1 are the copy and save-as items. Ctrl+C without Shift is not taken by the
// window, so OnWindowKey returns false and nothing runs.
TEST_F(CardActionsTest, EachMenuItemAndShortcutRunsItsCommand) {
  struct Case {
    const char* what;
    std::function<void()> act;
    std::size_t clipboard_writes, save_dialogs;
  };
  const Case cases[] = {
      {"menu, first item",
       [&] {
         // The answer is queued before the call, because the menu is shown and answered inside
         // OnCanvasContextMenu.
         toolkit_.menu_answers.push_back(0);
         behaviour_.OnCanvasContextMenu(1, 1);
       },
       1, 0},
      {"menu, second item",
       [&] {
         toolkit_.menu_answers.push_back(1);
         behaviour_.OnCanvasContextMenu(1, 1);
       },
       0, 1},
      {"Ctrl+Shift+C", [&] { EXPECT_TRUE(behaviour_.OnWindowKey(Control::Nickname, 'C', kCtrl | kShift)); }, 1, 0},
      {"Ctrl+Shift+S", [&] { EXPECT_TRUE(behaviour_.OnWindowKey(Control::Nickname, 'S', kCtrl | kShift)); }, 0, 1},
      {"Ctrl+C", [&] { EXPECT_FALSE(behaviour_.OnWindowKey(Control::Nickname, 'C', kCtrl)); }, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both lists are cleared for each case, so the counts below belong to this case alone.
    toolkit_.clipboard.clear();
    toolkit_.save_requests.clear();
    c.act();
    EXPECT_EQ(toolkit_.clipboard.size(), c.clipboard_writes);
    EXPECT_EQ(toolkit_.save_requests.size(), c.save_dialogs);
  }
}

TEST_F(CardActionsTest, ContextMenuKeyOpensTheMenuNearTheCanvasCorner) {
  // Answer 0 picks copy, so the clipboard write below shows that the menu ran its item.
  toolkit_.menu_answers.push_back(0);
  EXPECT_TRUE(behaviour_.OnWindowKey(Control::Nickname, kKeyContextMenu, 0));
  ASSERT_EQ(toolkit_.menu_points.size(), 1u);
  // Opened by a key, the menu goes to the fixed point kKeyboardMenuX, kKeyboardMenuY rather than
  // to a pointer position.
  EXPECT_EQ(toolkit_.menu_points[0], std::make_pair(kKeyboardMenuX, kKeyboardMenuY));
  EXPECT_EQ(toolkit_.clipboard.size(), 1u);
}

TEST_F(CardActionsTest, KeepProportionsTogglesTheAvatarBetweenStretchedAndCropped) {
  // The avatar frame's pixels (the tags take their colours afresh each time).
  const auto frame = [](const canvas::CardCanvas& c) {
    std::vector<std::uint8_t> out;
    for (int y = 5; y < 5 + 128; ++y)
      out.insert(out.end(), c.Pixels() + (y * canvas::CardCanvas::kWidth + 5) * 3,
                 c.Pixels() + (y * canvas::CardCanvas::kWidth + 5 + 78) * 3);
    return out;
  };
  // 100 x 150: narrower than tall, but not as much as the frame's 78 x 128.
  toolkit_.Text(Box::AvatarPath) = std::string(SHOWCARD_SOURCE_DIR) + "/QQshow/01.jpg";
  // The fit starts as Stretch, since the second step's return to Stretch must give this same
  // frame, so this is the stretched avatar.
  behaviour_.ComposeCard();
  const std::vector<std::uint8_t> stretched = frame(canvas_);
  // The same avatar drawn by hand, cropped to fill its frame.
  canvas::CardCanvas by_hand(font_, card::CardBackgroundBytes(), 96);
  // A second canvas set to Crop gives the expected cropped pixels without touching the behaviour's
  // canvas.
  by_hand.SetPictureFit(canvas::PictureFit::Crop);
  const std::vector<std::uint8_t> file = ReadFile(toolkit_.Text(Box::AvatarPath));
  by_hand.DrawPictureBytes(file, 5, 5, 78, 128);
  const std::vector<std::uint8_t> cropped = frame(by_hand);
  // If both fits drew the same frame, the toggle checks below would prove nothing.
  ASSERT_NE(cropped, stretched);

  // The index of the third menu item, the check item.
  const std::size_t kKeepProportions = 2;
  const struct {
    canvas::PictureFit after;
    const std::vector<std::uint8_t>& avatar;
  } steps[] = {{canvas::PictureFit::Crop, cropped},
               {canvas::PictureFit::Stretch, stretched},
               {canvas::PictureFit::Crop, cropped}};
  // Three choices starting from Stretch: on, off, then on again, each checked against the frame
  // drawn at once.
  for (const auto& step : steps) {
    const bool was_on = behaviour_.Actions().AvatarFit() == canvas::PictureFit::Crop;
    toolkit_.menu_answers.push_back(kKeepProportions);
    behaviour_.OnCanvasContextMenu(1, 1);
    // The menu showed the state before the choice; the card shows the new one.
    EXPECT_EQ(toolkit_.menus.back()[kKeepProportions].checked, was_on);
    EXPECT_EQ(behaviour_.Actions().AvatarFit(), step.after);
    EXPECT_EQ(frame(canvas_), step.avatar);
  }
  // Later cards keep it, whatever composes them.
  toolkit_.Text(Box::Nickname) = "other";
  behaviour_.OnGenerateClicked();
  EXPECT_EQ(frame(canvas_), cropped);
  behaviour_.OnKeyDown(Box::AvatarPath, 'A', 0);
  EXPECT_EQ(frame(canvas_), cropped);
}

// --- Copy ---------------------------------------------------------------------

TEST_F(CardActionsTest, CopyPutsTheCardAsShownInBothForms) {
  behaviour_.Actions().CopyPicture();
  ASSERT_EQ(toolkit_.clipboard.size(), 1u);
  const ClipboardPicture picture = toolkit_.clipboard[0];  // a copy: the next copy grows the list
  // The BMP form must match a fresh snapshot of the canvas byte for byte. The PNG is only checked
  // by the P of its signature.
  EXPECT_TRUE(picture.bmp_file == canvas::TakeSnapshot(canvas_, 0, 0));
  ASSERT_GT(picture.png.size(), 8u);
  EXPECT_EQ(picture.png[1], 'P');
  EXPECT_TRUE(toolkit_.messages.empty());
  // A later card, a later copy: the clipboard follows what is shown.
  toolkit_.Text(Box::Nickname) = "other";
  behaviour_.ComposeCard();
  behaviour_.Actions().CopyPicture();
  ASSERT_EQ(toolkit_.clipboard.size(), 2u);
  // The new nickname changes the picture, so a copy made after it must give different PNG bytes.
  EXPECT_FALSE(toolkit_.clipboard[1].png == picture.png);
}

TEST_F(CardActionsTest, CopyThatTheClipboardRefusesIsReported) {
  // The fake's clipboard refuses the write, and the refusal must come back as one message with the
  // copy-failed caption.
  toolkit_.clipboard_works = false;
  behaviour_.Actions().CopyPicture();
  ASSERT_EQ(toolkit_.messages.size(), 1u);
  EXPECT_EQ(toolkit_.messages[0].first, kCopyFailedCaption);
}

// --- Save as ----------------------------------------------------------------

TEST(SaveAsTargets, TypedExtensionOrChosenType) {
  struct Case {
    const char* typed;
    std::size_t chosen;
    const char* path;
    save::CardFormat format;
    int scale;
  };
  // Type indices follow the dialog's list: 0 and 1 are JPEG and PNG at 1x, 2 and 3 the same at 2x,
  // and 4 and 5 at 3x. A recognised extension, in any letter case, sets the format and is kept;
  // any other extension gets the chosen type's appended. So "/a/card.jpeg" with type 5 stays JPEG
  // but at scale 3.
  const Case cases[] = {
      {"/a/card", 0, "/a/card.jpg", save::CardFormat::Jpeg, 1},
      {"/a.png/card", 0, "/a.png/card.jpg", save::CardFormat::Jpeg, 1},  // the folder's dot is no extension
      {"/a/.png", 1, "/a/.png.png", save::CardFormat::Png, 1},           // a name that is all dot-name
      {"/a/card", 1, "/a/card.png", save::CardFormat::Png, 1},
      {"/a/card.png", 0, "/a/card.png", save::CardFormat::Png, 1},  // typed extension wins
      {"/a/card.JPG", 1, "/a/card.JPG", save::CardFormat::Jpeg, 1},
      {"/a/card.Jpeg", 1, "/a/card.Jpeg", save::CardFormat::Jpeg, 1},
      {"/a/card.gif", 1, "/a/card.gif.png", save::CardFormat::Png, 1},  // no other format under its name
      {"/a/card.png.txt", 0, "/a/card.png.txt.jpg", save::CardFormat::Jpeg, 1},
      {"/a/card", 7, "/a/card.jpg", save::CardFormat::Jpeg, 1},  // no such type: the first
      // The size is the chosen type's, whatever extension was typed.
      {"/a/card", 2, "/a/card.jpg", save::CardFormat::Jpeg, 2},
      {"/a/card", 3, "/a/card.png", save::CardFormat::Png, 2},
      {"/a/card.png", 2, "/a/card.png", save::CardFormat::Png, 2},
      {"/a/card", 4, "/a/card.jpg", save::CardFormat::Jpeg, 3},
      {"/a/card.jpeg", 5, "/a/card.jpeg", save::CardFormat::Jpeg, 3},
  };
  for (const Case& c : cases) {
    const SaveAsTarget target = ResolveSaveAsTarget(platform::Path(c.typed), c.chosen);
    EXPECT_EQ(target.path, platform::Path(c.path)) << c.typed;
    EXPECT_EQ(target.format, c.format) << c.typed;
    EXPECT_EQ(target.scale, c.scale) << c.typed << " " << c.chosen;
  }
}

TEST(SaveDialog, DefaultExtensionOfAType) {
  // The default extension is the first pattern without its "*.", and a type with no patterns has
  // none.
  EXPECT_EQ(DefaultExtension(FileType{"x", {"*.png"}}), "png");
  EXPECT_EQ(DefaultExtension(FileType{"x", {"*.jpg", "*.jpeg"}}), "jpg");
  EXPECT_EQ(DefaultExtension(FileType{"x", {}}), "");
}

TEST_F(CardActionsTest, SaveAsDialogStartsWhereSaveWrites) {
  behaviour_.Actions().SaveAs();
  ASSERT_EQ(toolkit_.save_requests.size(), 1u);
  const SaveDialogRequest& r = toolkit_.save_requests[0];
  // The dialog opens in the folder Save writes to, which for this run directory is the directory
  // itself.
  EXPECT_EQ(r.initial_folder, behaviour_.SaveFolder());
  // Where Save puts its cards: here the writable run directory.
  EXPECT_EQ(r.initial_folder, PrepareSaveFolders(dir_).cards);
  EXPECT_EQ(r.initial_folder, dir_);
  // Each format at each size, the 1x card first.
  const std::vector<std::pair<std::string, std::string>> types = {
      {"JPEG 图片（*.jpg）", "*.jpg"},
      {"PNG 图片（*.png）", "*.png"},
      {"JPEG 图片 2倍 546×318（*.jpg）", "*.jpg"},
      {"PNG 图片 2倍 546×318（*.png）", "*.png"},
      {"JPEG 图片 3倍 819×477（*.jpg）", "*.jpg"},
      {"PNG 图片 3倍 819×477（*.png）", "*.png"},
  };
  ASSERT_EQ(r.file_types.size(), types.size());
  for (std::size_t i = 0; i < types.size(); ++i) {
    EXPECT_EQ(platform::Utf8FromGbk(r.file_types[i].description), types[i].first);
    EXPECT_EQ(r.file_types[i].patterns, std::vector<std::string>{types[i].second});
  }
  // The 1x JPEG type is preselected.
  EXPECT_EQ(r.selected_type, 0u);
  // Cancelled: nothing written, nothing said.
  EXPECT_TRUE(toolkit_.messages.empty());
  // Counting the folder's entries shows that nothing was written. No answer was queued, so the
  // dialog gives none.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 0);
}

TEST_F(CardActionsTest, SaveAsWritesSavesJpegOrAPng) {
  // One answer for each of the two dialogs in turn, both named "mine" with no extension, so the
  // chosen type adds .jpg and then .png.
  toolkit_.save_answers.push_back(SaveDialogAnswer{dir_ / "mine", 0});
  toolkit_.save_answers.push_back(SaveDialogAnswer{dir_ / "mine", 1});
  behaviour_.Actions().SaveAs();
  behaviour_.Actions().SaveAs();
  // The Save button's write gives the third message and the IMG1.jpg compared against below.
  behaviour_.OnSaveClicked();
  ASSERT_EQ(toolkit_.messages.size(), 3u);
  EXPECT_EQ(toolkit_.messages[0].first, kSavedCaption);
  EXPECT_TRUE(toolkit_.messages[0].second.ends_with((dir_ / "mine.jpg").string()));
  EXPECT_TRUE(toolkit_.messages[1].second.ends_with((dir_ / "mine.png").string()));
  const auto jpeg = ReadFile(dir_ / "mine.jpg");
  ASSERT_FALSE(jpeg.empty());
  // A 1x JPEG from Save as has the same bytes as one from the Save button.
  EXPECT_TRUE(jpeg == ReadFile(dir_ / "IMG1.jpg"));
  const auto png = ReadFile(dir_ / "mine.png");
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');
}

// The mean of each colour channel over a part of an RGB picture `width` wide.
std::array<double, 3> ChannelMeans(const std::vector<std::uint8_t>& rgb, int width, canvas::Region r) {
  // Sums each channel over the region, then divides by its area; a 187 x 20 region divides by
  // 3740.
  std::array<double, 3> sum{};
  for (int y = r.y; y < r.y + r.height; ++y)
    for (int x = r.x; x < r.x + r.width; ++x)
      for (std::size_t c = 0; c < 3; ++c)
        sum[c] +=
            rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3 + c];
  for (double& v : sum) v /= r.width * r.height;
  return sum;
}

double LargestDifference(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  double d = 0;
  // The worst channel decides, not the sum of the differences.
  for (std::size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(a[c] - b[c]));
  return d;
}

// A picture `scale` times the card's size as the card's size: each pixel the
// mean of its scale x scale block.
std::vector<std::uint8_t> BoxFiltered(const canvas::DecodedPicture& big, int scale) {
  const int w = canvas::CardCanvas::kWidth, h = canvas::CardCanvas::kHeight;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(w * h * 3));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int sum[3] = {0, 0, 0};
      for (int dy = 0; dy < scale; ++dy)
        for (int dx = 0; dx < scale; ++dx) {
          const canvas::Rgb c = big.ColorAt(x * scale + dx, y * scale + dy);
          sum[0] += c.r;
          sum[1] += c.g;
          sum[2] += c.b;
        }
      for (std::size_t c = 0; c < 3; ++c)
        out[(static_cast<std::size_t>(y * w + x)) * 3 + c] =
            static_cast<std::uint8_t>((sum[c] + scale * scale / 2) / (scale * scale));
    }
  return out;
}

// Save as at 2x and 3x draws the card shown afresh at that size: the same
// layout and the same tag colours, not colours picked again.
TEST_F(CardActionsTest, SaveAsAtTwiceAndThreeTimesTheSizeIsTheCardShown) {
  // 甲乙、丙丁、戊己、庚辛: four tags, four colours.
  toolkit_.Text(Box::Impression) =
      "\xBC\xD7\xD2\xD2\xA1\xA2\xB1\xFB\xB6\xA1\xA1\xA2\xCE\xEC\xBC\xBA\xA1\xA2\xB8\xFD\xD0\xC1";
  behaviour_.ComposeCard();
  behaviour_.ComposeCard();  // the colours of the first are not the ones shown
  // Taken after the second composition, so shown holds the colours the saves must reproduce.
  const std::vector<std::uint8_t> shown = Pixels();
  const canvas::Region tags{86, 75, 187, 20};
  const canvas::Region whole{0, 0, canvas::CardCanvas::kWidth, canvas::CardCanvas::kHeight};

  struct Case {
    const char* name;
    std::size_t type;
    int scale;
  };
  // Type 3 is PNG at 2x and type 5 PNG at 3x; types 2 and 4 are the JPEG ones. PNG comes first, so
  // twice holds the lossless 2x picture.
  const Case cases[] = {{"twice.png", 3, 2}, {"thrice.png", 5, 3}, {"twice.jpg", 2, 2}, {"thrice.jpg", 4, 3}};
  std::vector<std::uint8_t> twice;
  for (const Case& c : cases) {
    toolkit_.save_answers.push_back(SaveDialogAnswer{dir_ / c.name, c.type});
    behaviour_.Actions().SaveAs();
    ASSERT_EQ(toolkit_.messages.back().first, kSavedCaption) << c.name;
    const std::vector<std::uint8_t> bytes = ReadFile(dir_ / c.name);
    // Each file is decoded and shrunk back to the card's size by BoxFiltered before comparing.
    const canvas::DecodeResult picture = canvas::DecodePicture(bytes);
    ASSERT_TRUE(picture) << c.name;
    EXPECT_EQ(picture->width, canvas::CardCanvas::kWidth * c.scale) << c.name;
    EXPECT_EQ(picture->height, canvas::CardCanvas::kHeight * c.scale) << c.name;
    const std::vector<std::uint8_t> down = BoxFiltered(*picture, c.scale);
    // Both the whole card's means and the tags region's means must be within 2 of the shown card's
    // in every channel.
    EXPECT_LT(LargestDifference(ChannelMeans(down, canvas::CardCanvas::kWidth, whole),
                                ChannelMeans(shown, canvas::CardCanvas::kWidth, whole)),
              2.0)
        << c.name;
    EXPECT_LT(LargestDifference(ChannelMeans(down, canvas::CardCanvas::kWidth, tags),
                                ChannelMeans(shown, canvas::CardCanvas::kWidth, tags)),
              2.0)
        << c.name;
    // Only the first 2x result is kept, for the check after the loop.
    if (c.scale == 2 && twice.empty()) twice = down;
  }
  // The measure tells tag colours apart: the card composed again, with
  // colours picked anew, is far from the 2x card saved before.
  behaviour_.ComposeCard();
  // A difference above 4 here, against below 2 for the saved cards, shows that recoloured tags
  // would fail the checks in the loop.
  EXPECT_GT(LargestDifference(ChannelMeans(twice, canvas::CardCanvas::kWidth, tags),
                              ChannelMeans(Pixels(), canvas::CardCanvas::kWidth, tags)),
            4.0);
}

TEST_F(CardActionsTest, SaveAsFailureIsShownLikeSaves) {
  // The folder "missing" is never made, so the write fails.
  toolkit_.save_answers.push_back(SaveDialogAnswer{dir_ / "missing" / "card.png", 1});
  behaviour_.Actions().SaveAs();
  ASSERT_EQ(toolkit_.messages.size(), 1u);
  EXPECT_EQ(toolkit_.messages[0].first, kFailedCaption);
  // The failure message names the path that was asked for.
  EXPECT_TRUE(toolkit_.messages[0].second.ends_with((dir_ / "missing" / "card.png").string()));
}

// --- Drop ---------------------------------------------------------------------

TEST_F(CardActionsTest, DropTakesTheFirstLocalFileAndComposes) {
  const std::string avatar = std::string(SHOWCARD_SOURCE_DIR) + "/QQshow/02.jpg";
  struct Case {
    const char* what;
    std::vector<DroppedItem> items;
    const char* expected_path;  // nullptr: the box is left alone and nothing composed
  };
  const std::string other = std::string(SHOWCARD_SOURCE_DIR) + "/QQshow/03.bmp";
  // The first field of each item marks it as a local file. Only the first item so marked is taken,
  // and the others are passed over.
  const Case cases[] = {
      {"one file", {{true, avatar}}, avatar.c_str()},
      {"several files", {{true, avatar}, {true, other}}, avatar.c_str()},
      {"an address, then a file", {{false, {}}, {true, avatar}}, avatar.c_str()},
      {"only an address", {{false, {}}}, nullptr},
      {"nothing", {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    toolkit_.Text(Box::AvatarPath) = "before";
    // Resetting the background gives a bare card to compare with, so any composition shows as
    // changed pixels.
    canvas_.SetBackgroundPicture(card::CardBackgroundBytes());
    const auto bare = Pixels();
    // The log is cleared so that the empty cases can show that no box was read or set.
    toolkit_.log.clear();
    behaviour_.OnDropped(c.items);
    if (c.expected_path) {
      EXPECT_EQ(toolkit_.Text(Box::AvatarPath), c.expected_path);
      // Composed after the path was set, from the new path.
      EXPECT_LT(toolkit_.IndexOf(std::string("set AvatarPath ") + c.expected_path),
                toolkit_.IndexOf("read AvatarPath"));
      EXPECT_NE(Pixels(), bare);
    } else {
      EXPECT_EQ(toolkit_.Text(Box::AvatarPath), "before");
      EXPECT_TRUE(toolkit_.log.empty());
      EXPECT_EQ(Pixels(), bare);
    }
  }
}

}  // namespace
}  // namespace app
