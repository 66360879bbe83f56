// What a screen reader is told about the window's controls and its card.
#include "app/accessible_names.h"
#include "canvas/font_face.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/window_behaviour.h"
#include "app/window_layout.h"
#include "canvas/card_canvas.h"
#include "card/card_background.h"
#include "platform/gbk.h"
#include "tests/app/fake_toolkit.h"

namespace app {
namespace {

std::string Utf8(const std::string& gbk) { return platform::Utf8FromGbk(gbk); }
std::string Gbk(const std::string& utf8) { return platform::GbkFromUtf8(utf8); }

TEST(AccessibleNames, EveryControlIsNamedByItsLabelOrCaption) {
  const std::vector<std::pair<Control, std::string>> expected = {
      {Control::Nickname, "昵称"},   {Control::QqNumber, "QQ"},     {Control::Signature, "签名"},
      {Control::Impression, "印象"}, {Control::AvatarPath, "QQ秀"}, {Control::Generate, "生成"},
      {Control::Save, "保存"},
  };
  for (const auto& [control, name] : expected) EXPECT_EQ(Utf8(AccessibleName(control)), name);
}

TEST(AccessibleNames, LabelsLoseTheirColonAndSpacing) {
  struct Case {
    std::string label;  // GBK
    std::string name;   // GBK
  };
  const std::vector<Case> cases = {
      {Gbk("Q  Q："), "QQ"},
      {"Name:", "Name"},
      {"Name : ", "Name"},
      {Gbk("时间：地点"), Gbk("时间：地点")},  // a colon inside the text is part of it
      {"", ""},
      {Gbk("："), ""},
      // "A3 BA" at the end that is no "：": the trail byte of 癌 (B0 A3) and a
      // lone lead byte. Only a walk over whole characters sees that.
      {"\xB0\xA3\xBA", "\xB0\xA3\xBA"},
  };
  for (const Case& c : cases) EXPECT_EQ(NameFromLabel(c.label), c.name) << Utf8(c.label);
}

TEST(AccessibleNames, CaptionsLoseTheirMnemonic) {
  struct Case {
    std::string caption;  // GBK
    std::string name;     // GBK
  };
  const std::vector<Case> cases = {
      {Gbk("保存(&S)"), Gbk("保存")},
      {Gbk("另存为(&A)…"), Gbk("另存为…")},
      {"&Open", "Open"},
      {"Save &As", "Save As"},
      {"Fish && Chips", "Fish & Chips"},
      {Gbk("选(&项)"), Gbk("选")},   // a mnemonic of two bytes
      {"Keep (&", "Keep ("},         // no closing bracket: only the mark goes
      {"(x)", "(x)"},                // brackets without a mark stay
      {"\xB0\xA3(&S)", "\xB0\xA3"},  // the bracket after a two-byte character
      {"End&", "End"},
  };
  for (const Case& c : cases) EXPECT_EQ(NameFromCaption(c.caption), c.name) << Utf8(c.caption);
}

TEST(AccessibleNames, TheCanvasDescriptionReadsTheCardsTexts) {
  struct Case {
    std::string nickname, qq_number, signature, impression;  // UTF-8, for the table's sake
    std::string description;
  };
  const std::vector<Case> cases = {
      {"KW-T", "581264079", "禾木小站", "甲、乙、丙", "KW-T(581264079)；签名：禾木小站；印象：甲、乙、丙"},
      {"KW-T", "", "", "", "KW-T()"},  // the name line is drawn whatever it holds
      {"A", "1", "", "tag", "A(1)；印象：tag"},
      {"A", "1", "sig", "", "A(1)；签名：sig"},
      // Delimiters with nothing between them draw no tag of their own.
      {"A", "1", "", "、甲、、乙、", "A(1)；印象：甲、乙"},
      {"A", "1", "", "、", "A(1)"},
  };
  for (const Case& c : cases) {
    const std::string description =
        CanvasDescription(Gbk(c.nickname), Gbk(c.qq_number), Gbk(c.signature), Gbk(c.impression));
    EXPECT_EQ(Utf8(description), c.description) << c.impression;
  }
}

// The description follows every composition, and tells what the card now
// shows: a key composes before it changes the box.
TEST(AccessibleNames, EachCompositionDescribesTheCardItDrew) {
  canvas::FontFace font = canvas::OpenUiFont();
  testing::FakeToolkit toolkit;
  canvas::CardCanvas canvas(font, card::CardBackgroundBytes(), 96);
  platform::FixedTickCounter ticks(1000);
  WindowBehaviour behaviour(toolkit, canvas, ticks, "/opt/showcard", '/', {});
  for (const BoxRules& entry : kBoxes) toolkit.Text(entry.box) = *entry.initial_text;

  behaviour.OnGenerateClicked();
  ASSERT_EQ(toolkit.canvas_descriptions.size(), 1u);
  EXPECT_EQ(toolkit.canvas_descriptions.back(), CanvasDescription(card::kInitialNickname, card::kInitialQqNumber,
                                                                  card::kInitialSignature, card::kInitialImpression));

  toolkit.Text(Box::Signature) = "new";
  toolkit.Text(Box::Impression) = Gbk("一、二");
  behaviour.OnKeyDown(Box::AvatarPath, 'A', 0);  // every key in the path box composes
  ASSERT_EQ(toolkit.canvas_descriptions.size(), 2u);
  EXPECT_EQ(Utf8(toolkit.canvas_descriptions.back()),
            Utf8(card::kInitialNickname) + "(" + Utf8(card::kInitialQqNumber) + ")；签名：new；印象：一、二");
}

}  // namespace
}  // namespace app
