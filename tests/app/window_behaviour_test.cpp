// The window's behaviour against a fake toolkit.
#include "app/window_behaviour.h"
#include "canvas/font_face.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "app/app_texts.h"
#include "app/save_message.h"
#include "app/window_layout.h"
#include "canvas/card_canvas.h"
#include "card/card_background.h"
#include "card/compose_card.h"
#include "card/tag_color.h"
#include "platform/files.h"
#include "tests/app/fake_toolkit.h"

namespace app {
namespace {

using testing::FakeToolkit;

// Copies kWidth × kHeight pixels of three bytes each. Composed compares this copy with bare_,
// which was taken before anything was drawn.
std::vector<std::uint8_t> PixelsOf(const canvas::CardCanvas& canvas) {
  const std::uint8_t* p = canvas.Pixels();
  return {p, p + canvas::CardCanvas::kWidth * canvas::CardCanvas::kHeight * 3};
}

class WindowBehaviourTest : public ::testing::Test {
 protected:
  // Members initialise in declaration order, so font_ is open before canvas_ is built from it, and
  // bare_ is copied before behaviour_ exists. The behaviour runs from "/opt/showcard" with '/' and
  // no saver.
  WindowBehaviourTest()
      : canvas_(font_, card::CardBackgroundBytes(), 96),
        bare_(PixelsOf(canvas_)),
        ticks_(1000),
        behaviour_(toolkit_, canvas_, ticks_, "/opt/showcard", '/', {}) {
    // Every box starts with its initial text from kBoxes, so tests that leave a box alone see what
    // the window starts with; the Enter test checks selections of exactly those lengths.
    for (const BoxRules& entry : kBoxes) toolkit_.Text(entry.box) = *entry.initial_text;
  }

  // rfind with position 0 only matches at the start, so only log entries beginning with "read "
  // are counted.
  std::size_t Reads() const {
    std::size_t n = 0;
    for (const auto& e : toolkit_.log)
      if (e.rfind("read ", 0) == 0) ++n;
    return n;
  }
  bool Composed() const { return PixelsOf(canvas_) != bare_; }

  FakeToolkit toolkit_;
  canvas::FontFace font_ = canvas::OpenUiFont();
  canvas::CardCanvas canvas_;
  std::vector<std::uint8_t> bare_;
  platform::FixedTickCounter ticks_;
  WindowBehaviour behaviour_;
};

// --- FocusAndSelect -------------------------------------------------------

TEST_F(WindowBehaviourTest, FocusAndSelectSelectsAllOfAShortText) {
  toolkit_.Text(Box::QqNumber) = "581264079";
  behaviour_.FocusAndSelect(Box::QqNumber);
  EXPECT_EQ(toolkit_.focus, Box::QqNumber);
  EXPECT_EQ(toolkit_.SelectionOf(Box::QqNumber).start, 0u);
  EXPECT_EQ(toolkit_.SelectionOf(Box::QqNumber).length, 9u);
  // Focus has to come before the selection in the log, not merely happen at some point.
  EXPECT_LT(toolkit_.IndexOf("focus QqNumber"), toolkit_.IndexOf("select QqNumber 0 9"));
}

// The selection is capped at 200 bytes: 250 ASCII bytes give 200, and 125 two-byte characters also
// give 200, because the 100th character ends exactly on byte 200.
TEST_F(WindowBehaviourTest, FocusAndSelectSelectsTheFirst200Bytes) {
  toolkit_.Text(Box::Impression) = std::string(250, 'x');
  behaviour_.FocusAndSelect(Box::Impression);
  EXPECT_EQ(toolkit_.SelectionOf(Box::Impression).length, 200u);

  std::string chinese;
  for (int i = 0; i < 125; ++i) chinese += "\xD6\xD0";  // 中, 250 bytes
  toolkit_.Text(Box::Impression) = chinese;
  behaviour_.FocusAndSelect(Box::Impression);
  EXPECT_EQ(toolkit_.SelectionOf(Box::Impression).length, 200u);
}

TEST_F(WindowBehaviourTest, FocusAndSelectKeepsWholeCharacters) {
  std::string text = "a";
  // After the leading "a", each two-byte pair ends on an odd byte count (3, 5, …, 199, 201), so
  // the selection stops at 199 rather than split a character.
  for (int i = 0; i < 125; ++i) text += "\xD6\xD0";  // byte 200 falls inside a character
  toolkit_.Text(Box::Signature) = text;
  behaviour_.FocusAndSelect(Box::Signature);
  EXPECT_EQ(toolkit_.SelectionOf(Box::Signature).length, 199u);
}

// Byte \x80 counts as a whole character of one byte, not as the lead byte of a pair, so the
// 200-byte cap is reached at different points in each row.
TEST_F(WindowBehaviourTest, FocusAndSelectStepsOverEuroSignsAsSingleBytes) {
  std::string chinese;
  for (int i = 0; i < 125; ++i) chinese += "\xD6\xD0";  // 中
  struct Case {
    std::string text;
    std::size_t selected;
  };
  const Case cases[] = {
      {"\x80" + chinese, 199},                        // €, then 99 中; the 100th would end at 201
      {std::string(199, 'a') + "\x80x", 200},         // the euro sign is byte 200
      {std::string(198, 'a') + "\x80\xD6\xD0", 199},  // 中 would end at byte 201
      {std::string(198, 'a') + "\xD6\xD0\x80", 200},
      {std::string(200, '\x80'), 200},
  };
  for (const Case& c : cases) {
    toolkit_.Text(Box::Signature) = c.text;
    behaviour_.FocusAndSelect(Box::Signature);
    // The text's size is printed on failure to tell the rows apart.
    EXPECT_EQ(toolkit_.SelectionOf(Box::Signature).length, c.selected) << c.text.size();
  }
}

// An empty box still receives the focus and gets a selection of length zero.
TEST_F(WindowBehaviourTest, FocusAndSelectOfAnEmptyBox) {
  toolkit_.Text(Box::AvatarPath).clear();
  behaviour_.FocusAndSelect(Box::AvatarPath);
  EXPECT_EQ(toolkit_.focus, Box::AvatarPath);
  EXPECT_EQ(toolkit_.SelectionOf(Box::AvatarPath).length, 0u);
}

// --- The event table --------------------------------------------------------

TEST_F(WindowBehaviourTest, EnterWalksDownTheForm) {
  // Enter moves the focus to the next box and selects all of its initial text. None of these moves
  // draws anything.
  behaviour_.OnKeyDown(Box::Nickname, kKeyEnter, 0);
  EXPECT_EQ(toolkit_.focus, Box::QqNumber);
  EXPECT_EQ(toolkit_.SelectionOf(Box::QqNumber).length, card::kInitialQqNumber.size());

  behaviour_.OnKeyDown(Box::QqNumber, kKeyEnter, 0);
  EXPECT_EQ(toolkit_.focus, Box::Signature);
  EXPECT_EQ(toolkit_.SelectionOf(Box::Signature).length, card::kInitialSignature.size());

  behaviour_.OnKeyDown(Box::Signature, kKeyEnter, 0);
  EXPECT_EQ(toolkit_.focus, Box::Impression);
  EXPECT_EQ(toolkit_.SelectionOf(Box::Impression).length, 24u);
  EXPECT_FALSE(Composed());
}

TEST_F(WindowBehaviourTest, EnterWithModifiersCountsAsEnter) {
  behaviour_.OnKeyDown(Box::Nickname, kKeyEnter, kShift);
  EXPECT_EQ(toolkit_.focus, Box::QqNumber);
  behaviour_.OnKeyDown(Box::QqNumber, kKeyEnter, kCtrl);
  EXPECT_EQ(toolkit_.focus, Box::Signature);
}

TEST_F(WindowBehaviourTest, OtherKeysInTheFirstFourBoxesDoNothing) {
  for (Box box : {Box::Nickname, Box::QqNumber, Box::Signature, Box::Impression})
    for (int key : {65, 9, 27, 16, 37, 0x70}) behaviour_.OnKeyDown(box, key, 0);
  EXPECT_TRUE(toolkit_.log.empty());
  EXPECT_FALSE(Composed());
}

// The path box's selection is preset to {0, 3}, and the queued answer is what the dialog returns.
TEST_F(WindowBehaviourTest, EnterInTheImpressionBoxFocusesThePathBoxAndPicks) {
  toolkit_.SelectionOf(Box::AvatarPath) = {0, 3};
  toolkit_.answers.push_back(std::string("/opt/showcard/QQshow/02.jpg"));
  behaviour_.OnKeyDown(Box::Impression, kKeyEnter, 0);
  EXPECT_EQ(toolkit_.focus, Box::AvatarPath);
  EXPECT_LT(toolkit_.IndexOf("focus AvatarPath"), toolkit_.IndexOf("dialog"));
  EXPECT_FALSE(toolkit_.Logged("select AvatarPath 0 0"));  // its selection is not changed
  EXPECT_EQ(toolkit_.Text(Box::AvatarPath), "/opt/showcard/QQshow/02.jpg");
  EXPECT_FALSE(Composed());  // the card is not composed
}

// The bare background is redrawn before each key so that Composed tests only that key. All six
// keys, 0 included, compose, and each composition reads the five boxes: 5 × 6 = 30 reads.
TEST_F(WindowBehaviourTest, EveryKeyInThePathBoxComposes) {
  int runs = 0;
  for (int key : {65, kKeyEnter, 16, 37, 0x70, 0}) {
    canvas_.SetBackgroundPicture(card::CardBackgroundBytes());
    behaviour_.OnKeyDown(Box::AvatarPath, key, 0);
    EXPECT_TRUE(Composed()) << key;
    ++runs;
  }
  EXPECT_EQ(Reads(), 5u * static_cast<std::size_t>(runs));
}

// Composing reads exactly the five boxes in form order and logs nothing else.
TEST_F(WindowBehaviourTest, ComposeReadsTheBoxesTopToBottom) {
  behaviour_.OnGenerateClicked();
  const std::vector<std::string> reads = {"read Nickname", "read QqNumber", "read Signature", "read Impression",
                                          "read AvatarPath"};
  EXPECT_EQ(toolkit_.log, reads);
}

// The expected card is built apart from the behaviour: a fresh canvas, a tick counter started at
// the same value and a fresh TagColorCounter. Pixel equality then shows the behaviour passed the
// box texts on unchanged.
TEST_F(WindowBehaviourTest, GenerateComposesTheCardOfTheBoxes) {
  toolkit_.Text(Box::Nickname) = "abc";
  toolkit_.Text(Box::QqNumber) = "12345";
  toolkit_.Text(Box::Impression) =
      "ab\xA1\xA2"
      "cd";
  toolkit_.Text(Box::AvatarPath) = std::string(SHOWCARD_SOURCE_DIR) + "/QQshow/01.jpg";
  behaviour_.OnGenerateClicked();
  const auto shown = PixelsOf(canvas_);

  canvas::CardCanvas expected(font_, card::CardBackgroundBytes(), 96);
  platform::FixedTickCounter same(1000);
  card::TagColorCounter fresh;
  // The signature stays at its initial text because the fixture filled it. The fifth field is
  // empty, because the avatar goes in through ComposeCardWithAvatarFile.
  const card::CardDrawing drawing = card::PickCardDrawing({"abc", "12345", card::kInitialSignature,
                                                           "ab\xA1\xA2"
                                                           "cd",
                                                           ""},
                                                          same, fresh);
  ASSERT_TRUE(card::ComposeCardWithAvatarFile(expected, drawing, std::string(SHOWCARD_SOURCE_DIR) + "/QQshow/01.jpg"));
  EXPECT_EQ(shown, PixelsOf(expected));
}

// One dialog request is made. The fake has no answer queued, so no path comes back and nothing is
// composed.
TEST_F(WindowBehaviourTest, LeftButtonUpInThePathBoxPicks) {
  behaviour_.OnAvatarPathLeftButtonUp();
  EXPECT_EQ(toolkit_.requests.size(), 1u);
  EXPECT_FALSE(Composed());
}

// --- The window's own keys -------------------------------------------------

TEST_F(WindowBehaviourTest, TabWalksTheRingAndSelectsTheTextOfEachBox) {
  // From Generate, three Tabs go to Save, Nickname and QqNumber. Landing on a box reads it and
  // selects all of its text; landing on a button only logs the move.
  const std::vector<std::string> forward = {"tab to Save",         "tab to Nickname", "read Nickname",
                                            "select Nickname 0 4", "tab to QqNumber", "read QqNumber",
                                            "select QqNumber 0 9"};
  // Each pass starts from the control the previous Tab focused, as a front end would report it.
  std::optional<Control> focused = Control::Generate;
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(behaviour_.OnWindowKey(focused, kKeyTab, 0));
    focused = toolkit_.focused_control;
  }
  EXPECT_EQ(toolkit_.log, forward);
  EXPECT_EQ(toolkit_.focus, Box::QqNumber);

  toolkit_.log.clear();
  // Shift+Tab from Nickname logs only the move to Save: a button gets no read or select.
  EXPECT_TRUE(behaviour_.OnWindowKey(Control::Nickname, kKeyTab, kShift));
  EXPECT_EQ(toolkit_.log, std::vector<std::string>{"back tab to Save"});
  // Shift+Tab from Generate, the ring's first control, wraps round to AvatarPath, its last.
  EXPECT_TRUE(behaviour_.OnWindowKey(Control::Generate, kKeyTab, kShift));
  EXPECT_EQ(toolkit_.focused_control, Control::AvatarPath);
  EXPECT_FALSE(Composed());  // Tab out of the path box composes nothing
  EXPECT_TRUE(behaviour_.OnWindowKey(Control::AvatarPath, kKeyTab, 0));
  EXPECT_EQ(toolkit_.focused_control, Control::Generate);
  EXPECT_FALSE(Composed());
}

TEST_F(WindowBehaviourTest, TabPassesOverAnUnusableControl) {
  // usable is indexed by the Control's value. With Save unusable, Tab from Generate skips straight
  // to Nickname.
  toolkit_.usable[static_cast<std::size_t>(Control::Save)] = false;
  EXPECT_TRUE(behaviour_.OnWindowKey(Control::Generate, kKeyTab, 0));
  EXPECT_EQ(toolkit_.focused_control, Control::Nickname);
}

TEST_F(WindowBehaviourTest, EscClosesTheWindow) {
  // True means the window handled Esc itself, and the fake records the close.
  EXPECT_TRUE(behaviour_.OnWindowKey(Control::Impression, kKeyEscape, 0));
  EXPECT_TRUE(toolkit_.closed);
  EXPECT_FALSE(Composed());
}

TEST_F(WindowBehaviourTest, AltMnemonicsClickTheButtonsAndTheFocusStays) {
  int saves = 0;
  // A local behaviour with a counting saver, so Alt+S has something to call.
  WindowBehaviour behaviour(toolkit_, canvas_, ticks_, "/opt/showcard", '/',
                            [&](const canvas::CardCanvas&, const platform::Path&) {
                              ++saves;
                              return SaveMessage{"caption", "text", "/opt/showcard/IMG1.jpg"};
                            });
  // Alt+A clicks Generate, so the card is composed. The Alt+Shift+S below still clicks Save: Shift
  // does not stop a mnemonic.
  EXPECT_TRUE(behaviour.OnWindowKey(Control::Signature, 'A', kAlt));
  EXPECT_TRUE(Composed());
  EXPECT_TRUE(behaviour.OnWindowKey(Control::Signature, 'S', kAlt | kShift));
  EXPECT_EQ(saves, 1);
  // focused_control stays nullopt, so the buttons are clicked directly, not by giving them the
  // focus first.
  EXPECT_EQ(toolkit_.focused_control, std::nullopt);  // nothing moved the focus
  EXPECT_FALSE(toolkit_.Logged("focus Signature"));
  // Alt with a letter no button has goes on to the control.
  EXPECT_FALSE(behaviour.OnWindowKey(Control::Signature, 'X', kAlt));
  EXPECT_EQ(saves, 1);
}

// False hands the key back to the control; none of these keys may log anything or compose.
TEST_F(WindowBehaviourTest, OtherKeysGoOnToTheControl) {
  for (int key : {kKeyEnter, int{'A'}, kKeyLeft, kKeySpace, kKeyF1, 16})
    EXPECT_FALSE(behaviour_.OnWindowKey(Control::Nickname, key, 0)) << key;
  // Space and Enter on Generate also go on, to the button itself.
  EXPECT_FALSE(behaviour_.OnWindowKey(Control::Generate, kKeySpace, 0));
  EXPECT_FALSE(behaviour_.OnWindowKey(Control::Generate, kKeyEnter, 0));
  EXPECT_TRUE(toolkit_.log.empty());
  EXPECT_FALSE(Composed());
}

// The arrows on a button return true, so the key is taken, yet nothing is logged.
TEST_F(WindowBehaviourTest, ArrowKeysOnAButtonDoNothing) {
  for (int key : {kKeyLeft, kKeyUp, kKeyRight, kKeyDown}) {
    EXPECT_TRUE(behaviour_.OnWindowKey(Control::Save, key, 0)) << key;
    EXPECT_TRUE(behaviour_.OnWindowKey(Control::Generate, key, 0)) << key;
  }
  EXPECT_TRUE(toolkit_.log.empty());
}

// --- Start-up ---------------------------------------------------

TEST_F(WindowBehaviourTest, RunStartUpInOrder) {
  // Start-up order: theme, the message box, the open request, focus and select the first box, then
  // queue a call with 0 ms delay.
  behaviour_.OnCreated();
  const std::vector<std::string> expected = {
      "theme 3",       "message Hemu.Example", "open hemu.example", "focus Nickname",
      "read Nickname", "select Nickname 0 4",  "later 0",
  };
  EXPECT_EQ(toolkit_.log, expected);
  ASSERT_EQ(toolkit_.messages.size(), 1u);
  EXPECT_EQ(toolkit_.messages[0].first, "Hemu.Example");
  // "本软件由 KW-T（581264079）制作" CR LF "禾木小站  Hemu.Example"
  EXPECT_EQ(toolkit_.messages[0].second,
            "\xB1\xBE\xC8\xED\xBC\xFE\xD3\xC9 KW-T\xA3\xA8"
            "581264079\xA3\xA9\xD6\xC6\xD7\xF7\r\n"
            "\xBA\xCC\xC4\xBE\xD0\xA1\xD5\xBE  Hemu.Example");
  EXPECT_EQ(toolkit_.opened, std::vector<std::string>{"hemu.example"});
  // The path box is filled only by the queued call, which has not run yet.
  EXPECT_TRUE(toolkit_.Text(Box::AvatarPath).empty());  // not before the event loop runs
  EXPECT_FALSE(Composed());
}

// RunNext runs one queued call at a time.
TEST_F(WindowBehaviourTest, LoadFirstCardSetsThePathThenComposes300MsLater) {
  behaviour_.OnCreated();
  toolkit_.log.clear();
  // The first call fills the path box and queues the compose 300 ms later.
  ASSERT_TRUE(toolkit_.RunNext());  // the event loop starts: the window is shown
  EXPECT_EQ(toolkit_.Text(Box::AvatarPath), "/opt/showcard/QQshow/01.jpg");
  ASSERT_EQ(toolkit_.pending.size(), 1u);
  EXPECT_EQ(toolkit_.pending[0].milliseconds, 300);
  EXPECT_FALSE(Composed());
  // The second call composes.
  ASSERT_TRUE(toolkit_.RunNext());
  EXPECT_TRUE(Composed());
  // The third RunNext finds the queue empty.
  EXPECT_FALSE(toolkit_.RunNext());
  const std::vector<std::string> expected = {"run later 0",    "set AvatarPath /opt/showcard/QQshow/01.jpg",
                                             "later 300",      "run later 300",
                                             "read Nickname",  "read QqNumber",
                                             "read Signature", "read Impression",
                                             "read AvatarPath"};
  EXPECT_EQ(toolkit_.log, expected);
}

TEST_F(WindowBehaviourTest, FirstCardWithTheSampleAvatar) {
  // The run directory is the source tree here, so the real sample avatar is found on disk. The
  // loop drains every queued call.
  WindowBehaviour behaviour(toolkit_, canvas_, ticks_, SHOWCARD_SOURCE_DIR, '/', {});
  behaviour.OnCreated();
  while (toolkit_.RunNext()) {
  }
  // The avatar frame no longer shows the background's sample figure.
  canvas::CardCanvas bare(font_, card::CardBackgroundBytes(), 96);
  int differing = 0;
  // The region is 78 × 128 = 9984 pixels, compared with a bare canvas; more than 1000 of them must
  // change.
  for (int y = 5; y < 133; ++y)
    for (int x = 5; x < 83; ++x) {
      const auto a = canvas_.PixelAt(x, y), b = bare.PixelAt(x, y);
      if (a.r != b.r || a.g != b.g || a.b != b.b) ++differing;
    }
  EXPECT_GT(differing, 1000);
}

TEST_F(WindowBehaviourTest, CreditBoxIsShownBeforeTheHomePageOpens) {
  bool opened_before = true;
  // The hook runs when the message box is shown, and records whether anything had been opened by
  // then.
  toolkit_.on_message = [&] { opened_before = !toolkit_.opened.empty(); };
  behaviour_.RunStartUp();
  EXPECT_FALSE(opened_before);
  EXPECT_EQ(toolkit_.themes, std::vector<int>{3});
}

// The separator goes between the run directory and each part, even when the run directory is
// empty: "" gives "/QQshow/01.jpg", and "C:" with '\\' gives "C:\\QQshow\\01.jpg".
TEST_F(WindowBehaviourTest, RunDirectoryInTheRoot) {
  WindowBehaviour root(toolkit_, canvas_, ticks_, "", '/', {});
  EXPECT_EQ(root.FirstAvatarPath(), "/QQshow/01.jpg");
  WindowBehaviour drive(toolkit_, canvas_, ticks_, "C:", '\\', {});
  EXPECT_EQ(drive.FirstAvatarPath(), "C:\\QQshow\\01.jpg");
}

// --- PickAvatar --------------------------------------------------

TEST_F(WindowBehaviourTest, PickerRequest) {
  // No answer is queued, so the dialog is cancelled; only the request it was given is checked.
  behaviour_.PickAvatar();
  ASSERT_EQ(toolkit_.requests.size(), 1u);
  const FileDialogRequest& r = toolkit_.requests[0];
  EXPECT_TRUE(r.title.empty());
  EXPECT_EQ(r.initial_folder, "/opt/showcard/QQshow");
  // Nothing has been picked yet, so no file name is offered.
  EXPECT_EQ(r.initial_file_name, "");
  ASSERT_EQ(r.file_types.size(), 2u);
  // "图片文件（*.jpg，*.gif，*.bmp）", first and selected
  EXPECT_EQ(r.file_types[0].description,
            "\xCD\xBC\xC6\xAC\xCE\xC4\xBC\xFE\xA3\xA8*.jpg\xA3\xAC*.gif\xA3\xAC*.bmp\xA3\xA9");
  EXPECT_EQ(r.file_types[0].patterns, (std::vector<std::string>{"*.jpg", "*.gif", "*.bmp"}));
  // "所有图片（*.jpg，*.jpeg，*.jpe，*.jfif，*.png，*.gif，*.bmp，*.webp，*.heic，*.heif，*.avif，
  // *.ico，*.cur，*.pcx）"
  EXPECT_EQ(r.file_types[1].description,
            "\xCB\xF9\xD3\xD0\xCD\xBC\xC6\xAC\xA3\xA8*.jpg\xA3\xAC*.jpeg\xA3\xAC*.jpe\xA3\xAC*.jfif\xA3\xAC"
            "*.png\xA3\xAC*.gif\xA3\xAC*.bmp\xA3\xAC*.webp\xA3\xAC*.heic\xA3\xAC*.heif\xA3\xAC*.avif\xA3\xAC"
            "*.ico\xA3\xAC*.cur\xA3\xAC*.pcx\xA3\xA9");
  EXPECT_EQ(r.file_types[1].patterns,
            (std::vector<std::string>{"*.jpg", "*.jpeg", "*.jpe", "*.jfif", "*.png", "*.gif", "*.bmp", "*.webp",
                                      "*.heic", "*.heif", "*.avif", "*.ico", "*.cur", "*.pcx"}));
  // Index 0, the shorter list of three patterns, is the filter selected when the dialog opens.
  EXPECT_EQ(r.selected_type, 0u);
}

// A picked path replaces text typed by hand and is remembered. Picking alone does not compose.
TEST_F(WindowBehaviourTest, PickerConfirmReplacesThePathAndIsRemembered) {
  toolkit_.Text(Box::AvatarPath) = "typed by hand";
  toolkit_.answers.push_back(std::string("/opt/showcard/QQshow/03.bmp"));
  behaviour_.PickAvatar();
  EXPECT_EQ(toolkit_.Text(Box::AvatarPath), "/opt/showcard/QQshow/03.bmp");
  EXPECT_EQ(behaviour_.RememberedFileName(), "/opt/showcard/QQshow/03.bmp");
  EXPECT_FALSE(Composed());

  // No answer is queued, so this dialog is cancelled; the request it got still offers the
  // remembered file name in the same folder.
  behaviour_.PickAvatar();  // cancelled
  ASSERT_EQ(toolkit_.requests.size(), 2u);
  EXPECT_EQ(toolkit_.requests[1].initial_file_name, "/opt/showcard/QQshow/03.bmp");
  EXPECT_EQ(toolkit_.requests[1].initial_folder, "/opt/showcard/QQshow");
}

TEST_F(WindowBehaviourTest, PickerCancelLeavesThePathBoxAsItWas) {
  // The box is neither emptied nor given back an older path.
  toolkit_.Text(Box::AvatarPath) = "/opt/showcard/QQshow/01.jpg";
  behaviour_.PickAvatar();
  EXPECT_EQ(toolkit_.Text(Box::AvatarPath), "/opt/showcard/QQshow/01.jpg");
  EXPECT_FALSE(toolkit_.Logged("set AvatarPath "));

  // Pick a path, then edit the box by hand, then cancel: the box keeps the hand edit, and the
  // remembered name stays the last pick.
  toolkit_.answers.push_back(std::string("/x/a.jpg"));
  behaviour_.PickAvatar();
  toolkit_.Text(Box::AvatarPath) = "another path typed by hand";
  behaviour_.PickAvatar();  // cancelled
  EXPECT_EQ(toolkit_.Text(Box::AvatarPath), "another path typed by hand");
  EXPECT_EQ(behaviour_.RememberedFileName(), "/x/a.jpg");
}

// "/" plus limit 'a's is limit + 1 units, so it is handled like a cancel: the box keeps "kept" and
// nothing is remembered. A path of exactly limit units is taken.
TEST_F(WindowBehaviourTest, PickerTreatsOnlyAPathBeyondThePlatformsLimitAsACancel) {
  const std::size_t limit = platform::kMaxPathLength;
  toolkit_.Text(Box::AvatarPath) = "kept";
  toolkit_.answers.push_back("/" + std::string(limit, 'a'));  // one unit too long
  behaviour_.PickAvatar();
  EXPECT_EQ(toolkit_.Text(Box::AvatarPath), "kept");
  EXPECT_EQ(behaviour_.RememberedFileName(), "");

  const std::string longest = "/" + std::string(limit - 1, 'a');
  toolkit_.answers.push_back(longest);
  behaviour_.PickAvatar();
  EXPECT_EQ(toolkit_.Text(Box::AvatarPath), longest);
}

// Whatever characters a chosen path holds, it goes into the box as it is:
// none is a cancel, none turns into "?".
TEST_F(WindowBehaviourTest, PickerTakesPathsOutsideGbk) {
  const char* const paths[] = {
      "/home/zo\xC3\xAB/stra\xC3\x9F"
      "e.jpg",                                                     // zoë/straße.jpg
      "/\xC3\x81rea de Trabalho/\xE4\xBB\xB7\xE2\x82\xAC/01.jpg",  // Área de Trabalho/价€/01.jpg
      "/tmp/\xEC\xB9\xB4\xEB\x93\x9C.bmp",                         // 카드.bmp
      "/tmp/\xF0\x9F\x98\x80.gif",                                 // an emoji
  };
  for (const char* path : paths) {
    toolkit_.answers.push_back(std::string(path));
    behaviour_.PickAvatar();
    EXPECT_EQ(toolkit_.Text(Box::AvatarPath), path);
    // The box keeps the raw bytes, while the remembered name is the platform path made from them
    // as UTF-8.
    EXPECT_EQ(behaviour_.RememberedFileName(), platform::PathFromUtf8(path));
  }
}

// --- SaveCard ---------------------------------------------------------------

TEST_F(WindowBehaviourTest, SaveShowsWhatTheSaverSays) {
  // The saver records what it is given, so the test can check that it gets the fixture's canvas
  // itself and the run directory.
  const canvas::CardCanvas* saved_canvas = nullptr;
  platform::Path saved_dir;
  WindowBehaviour behaviour(toolkit_, canvas_, ticks_, "/opt/showcard", '/',
                            [&](const canvas::CardCanvas& c, const platform::Path& dir) {
                              saved_canvas = &c;
                              saved_dir = dir;
                              return SaveMessage{"caption", "text", "/opt/showcard/IMG1.jpg"};
                            });
  behaviour.OnSaveClicked();
  EXPECT_EQ(saved_canvas, &canvas_);
  EXPECT_EQ(saved_dir, "/opt/showcard");
  ASSERT_EQ(toolkit_.messages.size(), 1u);
  EXPECT_EQ(toolkit_.messages[0].first, "caption");
  // The shown text is the saver's text, an empty line made of two CR LF pairs, then the path.
  EXPECT_EQ(toolkit_.messages[0].second, "text\r\n\r\n/opt/showcard/IMG1.jpg");
}

// Without a saver, Save shows no message and logs nothing.
TEST_F(WindowBehaviourTest, WithoutASaverSaveDoesNothing) {
  behaviour_.OnSaveClicked();
  EXPECT_TRUE(toolkit_.log.empty());
}

TEST_F(WindowBehaviourTest, SaveWritesTheNextCardFileAndSaysSo) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("showcard-app-save-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // DefaultCardSaver writes into dir. A card is composed first, then saved twice.
  WindowBehaviour behaviour(toolkit_, canvas_, ticks_, dir, '/', DefaultCardSaver());
  behaviour.OnGenerateClicked();
  behaviour.OnSaveClicked();
  behaviour.OnSaveClicked();
  // Each save takes the next number, so IMG1 and IMG2 both exist.
  EXPECT_TRUE(fs::exists(dir / "IMG1.jpg"));
  EXPECT_TRUE(fs::exists(dir / "IMG2.jpg"));
  ASSERT_EQ(toolkit_.messages.size(), 2u);
  EXPECT_EQ(toolkit_.messages[0].first, "\xB1\xA3\xB4\xE6\xB3\xC9\xB9\xA6");  // 保存成功
  const std::string& text = toolkit_.messages[1].second;
  const std::string tail = (dir / "IMG2.jpg").string();
  ASSERT_GE(text.size(), tail.size());
  // Only the tail is checked: the second message must end with the full path of IMG2.
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  fs::remove_all(dir);
}

// The window words each outcome of a save: its caption, its text with the
// system's reason where a file operation failed, and the path the save wrote
// or failed on, shown after an empty line. (The tests run in the C locale,
// where the C library's words are English.)
TEST(SaveMessage, WordsEveryOutcome) {
  using save::SaveFailure;
  const std::string saved = "\xB1\xA3\xB4\xE6\xB3\xC9\xB9\xA6";   // 保存成功
  const std::string failed = "\xB1\xA3\xB4\xE6\xCA\xA7\xB0\xDC";  // 保存失败
  // 恭喜您，保存成功！
  const std::string congratulations = "\xB9\xA7\xCF\xB2\xC4\xFA\xA3\xAC\xB1\xA3\xB4\xE6\xB3\xC9\xB9\xA6\xA3\xA1";
  // 名片截图为空，没有写入临时文件：
  const std::string snapshot_empty =
      "\xC3\xFB\xC6\xAC\xBD\xD8\xCD\xBC\xCE\xAA\xBF\xD5\xA3\xAC\xC3\xBB\xD3\xD0\xD0\xB4\xC8\xEB\xC1\xD9\xCA\xB1"
      "\xCE\xC4\xBC\xFE\xA3\xBA";
  // 名片文件无法写入：
  const std::string card_not_written = "\xC3\xFB\xC6\xAC\xCE\xC4\xBC\xFE\xCE\xDE\xB7\xA8\xD0\xB4\xC8\xEB\xA3\xBA";
  // caption refers to one of the two caption strings above, which outlive the table.
  struct Case {
    SaveFailure failure;
    const char* path;
    std::error_code error;
    const std::string& caption;
    std::string text;
  };
  // Only the two failures built with an error_code get the system's reason after the text;
  // SnapshotEmpty and CardNotEncoded show the text alone.
  const Case cases[] = {
      {SaveFailure::None, "/d/IMG1.jpg", {}, saved, congratulations},
      {SaveFailure::SnapshotEmpty, "/d/temp", {}, failed, snapshot_empty},
      {SaveFailure::CardFileNotReserved, "/d/IMG1.jpg", std::make_error_code(std::errc::permission_denied), failed,
       card_not_written + "Permission denied"},
      {SaveFailure::CardNotEncoded, "/d/IMG2.jpg", {}, failed, card_not_written},
      {SaveFailure::CardFileNotWritten, "/\xC3\x81rea/IMG3.jpg", std::make_error_code(std::errc::no_space_on_device),
       failed, card_not_written + "No space left on device"},
  };
  for (const Case& c : cases) {
    const SaveMessage message = SaveMessageFor(save::SaveOutcome{c.failure, c.path, c.error, {}});
    EXPECT_EQ(message.caption, c.caption) << c.path;
    EXPECT_EQ(message.text, c.text) << c.path;
    // Each case's path is converted to platform::Path and must come back in the message unchanged,
    // including the non-ASCII one.
    EXPECT_EQ(message.path, platform::Path(c.path));
  }
}

}  // namespace
}  // namespace app
