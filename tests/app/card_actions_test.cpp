// The card's menu, copying, saving as and dropping, against a fake toolkit.
#include "app/card_actions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/save_location.h"
#include "app/window_behaviour.h"
#include "app/window_layout.h"
#include "canvas/take_snapshot.h"
#include "card/card_background.h"
#include "tests/app/fake_toolkit.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using testing::FakeToolkit;

const std::string kSavedCaption = "\xB1\xA3\xB4\xE6\xB3\xC9\xB9\xA6";   // 保存成功
const std::string kFailedCaption = "\xB1\xA3\xB4\xE6\xCA\xA7\xB0\xDC";  // 保存失败

std::vector<std::uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CardActionsTest : public ::testing::Test {
 protected:
  CardActionsTest()
      : dir_(fs::temp_directory_path() / ("showcard-card-actions-" + std::to_string(::getpid()))),
        canvas_(card::CardBackgroundBytes(), 96),
        ticks_(1000),
        behaviour_(toolkit_, canvas_, ticks_, dir_, '/', DefaultCardSaver()) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (const BoxRules& entry : kBoxes) toolkit_.Text(entry.box) = *entry.initial_text;
    behaviour_.ComposeCard();
  }
  ~CardActionsTest() override { fs::remove_all(dir_); }

  std::vector<std::uint8_t> Pixels() const {
    return {canvas_.Pixels(), canvas_.Pixels() + canvas::CardCanvas::kWidth * canvas::CardCanvas::kHeight * 3};
  }

  fs::path dir_;
  FakeToolkit toolkit_;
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
  const auto usable = [](Control) { return true; };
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

TEST_F(CardActionsTest, EachMenuItemAndShortcutRunsItsCommand) {
  struct Case {
    const char* what;
    std::function<void()> act;
    std::size_t clipboard_writes, save_dialogs;
  };
  const Case cases[] = {
      {"menu, first item",
       [&] {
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
    toolkit_.clipboard.clear();
    toolkit_.save_requests.clear();
    c.act();
    EXPECT_EQ(toolkit_.clipboard.size(), c.clipboard_writes);
    EXPECT_EQ(toolkit_.save_requests.size(), c.save_dialogs);
  }
}

TEST_F(CardActionsTest, ContextMenuKeyOpensTheMenuNearTheCanvasCorner) {
  toolkit_.menu_answers.push_back(0);
  EXPECT_TRUE(behaviour_.OnWindowKey(Control::Nickname, kKeyContextMenu, 0));
  ASSERT_EQ(toolkit_.menu_points.size(), 1u);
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
  behaviour_.ComposeCard();
  const std::vector<std::uint8_t> stretched = frame(canvas_);
  // The same avatar drawn by hand, cropped to fill its frame.
  canvas::CardCanvas by_hand(card::CardBackgroundBytes(), 96);
  by_hand.SetPictureFit(canvas::PictureFit::Crop);
  const std::vector<std::uint8_t> file = ReadFile(toolkit_.Text(Box::AvatarPath));
  by_hand.DrawPictureBytes(file, 5, 5, 78, 128);
  const std::vector<std::uint8_t> cropped = frame(by_hand);
  ASSERT_NE(cropped, stretched);

  const std::size_t kKeepProportions = 2;
  const struct {
    canvas::PictureFit after;
    const std::vector<std::uint8_t>& avatar;
  } steps[] = {{canvas::PictureFit::Crop, cropped},
               {canvas::PictureFit::Stretch, stretched},
               {canvas::PictureFit::Crop, cropped}};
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
  EXPECT_TRUE(picture.bmp_file == canvas::TakeSnapshot(canvas_, 0, 0));
  ASSERT_GT(picture.png.size(), 8u);
  EXPECT_EQ(picture.png[1], 'P');
  EXPECT_TRUE(toolkit_.messages.empty());
  // A later card, a later copy: the clipboard follows what is shown.
  toolkit_.Text(Box::Nickname) = "other";
  behaviour_.ComposeCard();
  behaviour_.Actions().CopyPicture();
  ASSERT_EQ(toolkit_.clipboard.size(), 2u);
  EXPECT_FALSE(toolkit_.clipboard[1].png == picture.png);
}

TEST_F(CardActionsTest, CopyThatTheClipboardRefusesIsReported) {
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
  };
  const Case cases[] = {
      {"/a/card", 0, "/a/card.jpg", save::CardFormat::Jpeg},
      {"/a.png/card", 0, "/a.png/card.jpg", save::CardFormat::Jpeg},  // the folder's dot is no extension
      {"/a/.png", 1, "/a/.png.png", save::CardFormat::Png},           // a name that is all dot-name
      {"/a/card", 1, "/a/card.png", save::CardFormat::Png},
      {"/a/card.png", 0, "/a/card.png", save::CardFormat::Png},  // typed extension wins
      {"/a/card.JPG", 1, "/a/card.JPG", save::CardFormat::Jpeg},
      {"/a/card.Jpeg", 1, "/a/card.Jpeg", save::CardFormat::Jpeg},
      {"/a/card.gif", 1, "/a/card.gif.png", save::CardFormat::Png},  // no other format under its name
      {"/a/card.png.txt", 0, "/a/card.png.txt.jpg", save::CardFormat::Jpeg},
      {"/a/card", 7, "/a/card.jpg", save::CardFormat::Jpeg},  // no such type: the first
  };
  for (const Case& c : cases) {
    const SaveAsTarget target = ResolveSaveAsTarget(platform::Path(c.typed), c.chosen);
    EXPECT_EQ(target.path, platform::Path(c.path)) << c.typed;
    EXPECT_EQ(target.format, c.format) << c.typed;
  }
}

TEST_F(CardActionsTest, SaveAsDialogStartsWhereSaveWrites) {
  behaviour_.Actions().SaveAs();
  ASSERT_EQ(toolkit_.save_requests.size(), 1u);
  const SaveDialogRequest& r = toolkit_.save_requests[0];
  EXPECT_EQ(r.initial_folder, behaviour_.SaveFolder());
  // Where Save puts its cards: here the writable run directory.
  EXPECT_EQ(r.initial_folder, PrepareSaveFolders(dir_).cards);
  EXPECT_EQ(r.initial_folder, dir_);
  ASSERT_EQ(r.file_types.size(), 2u);
  EXPECT_EQ(r.file_types[0].description, "JPEG \xCD\xBC\xC6\xAC\xA3\xA8*.jpg\xA3\xA9");
  EXPECT_EQ(r.file_types[0].patterns, std::vector<std::string>{"*.jpg"});
  EXPECT_EQ(r.file_types[1].description, "PNG \xCD\xBC\xC6\xAC\xA3\xA8*.png\xA3\xA9");
  EXPECT_EQ(r.file_types[1].patterns, std::vector<std::string>{"*.png"});
  EXPECT_EQ(r.selected_type, 0u);
  // Cancelled: nothing written, nothing said.
  EXPECT_TRUE(toolkit_.messages.empty());
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 0);
}

TEST_F(CardActionsTest, SaveAsWritesSavesJpegOrAPng) {
  toolkit_.save_answers.push_back(SaveDialogAnswer{dir_ / "mine", 0});
  toolkit_.save_answers.push_back(SaveDialogAnswer{dir_ / "mine", 1});
  behaviour_.Actions().SaveAs();
  behaviour_.Actions().SaveAs();
  behaviour_.OnSaveClicked();
  ASSERT_EQ(toolkit_.messages.size(), 3u);
  EXPECT_EQ(toolkit_.messages[0].first, kSavedCaption);
  EXPECT_TRUE(toolkit_.messages[0].second.ends_with((dir_ / "mine.jpg").string()));
  EXPECT_TRUE(toolkit_.messages[1].second.ends_with((dir_ / "mine.png").string()));
  const auto jpeg = ReadFile(dir_ / "mine.jpg");
  ASSERT_FALSE(jpeg.empty());
  EXPECT_TRUE(jpeg == ReadFile(dir_ / "IMG1.jpg"));
  const auto png = ReadFile(dir_ / "mine.png");
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');
}

TEST_F(CardActionsTest, SaveAsFailureIsShownLikeSaves) {
  toolkit_.save_answers.push_back(SaveDialogAnswer{dir_ / "missing" / "card.png", 1});
  behaviour_.Actions().SaveAs();
  ASSERT_EQ(toolkit_.messages.size(), 1u);
  EXPECT_EQ(toolkit_.messages[0].first, kFailedCaption);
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
    canvas_.SetBackgroundPicture(card::CardBackgroundBytes());
    const auto bare = Pixels();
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
