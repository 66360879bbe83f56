#pragma once
// A single-line edit box that holds Unicode inside Qt and speaks GBK to the
// program. What it lets in is decided in app/box_text.h: in a box of card
// text only characters that have a GBK form, one line, within a byte limit
// counted in GBK bytes, and the QQ box's typed-character filter.
#include <QLineEdit>
#include <QValidator>
#include <string>
#include <string_view>

#include "app/window_layout.h"

namespace app::qt {

// The position in `text` at which its first `gbk_bytes` GBK bytes end
// (rounded down to a whole character).
int PositionForGbkOffset(const QString& text, std::size_t gbk_bytes);

// Applies FitUtf16Insertion to every change the user makes: of an insertion,
// only the characters the box takes, the text before its first line break
// and, of that, the leading whole characters that fit the byte limit go in;
// one of which nothing goes in changes nothing. Deleting is always allowed.
class SingleLineValidator final : public QValidator {
 public:
  SingleLineValidator(const BoxRules& rules, QObject* parent) : QValidator(parent), rules_(rules) {}
  State validate(QString& input, int& pos) const override;
  // The text the box holds now (set by the program, which the rules do not bind).
  void Reset(const QString& text) const { previous_ = text; }

 private:
  const BoxRules& rules_;
  mutable QString previous_;
};

class GbkLineEdit final : public QLineEdit {
 public:
  // A box as the layout describes it: its byte limit and filter.
  explicit GbkLineEdit(const BoxRules& rules, QWidget* parent = nullptr);

  std::string GbkText() const;
  // Replace the whole text, whatever the rules for the user's input (as
  // setting a box's text does); the caret goes to the start.
  void SetGbkText(std::string_view gbk);
  void SetTextAsIs(const QString& text);
  // Selects `length` bytes from byte `start`; the caret ends at the selection's end.
  void SelectGbkBytes(std::size_t start, std::size_t length);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;

 private:
  // The typed characters of `typed` the box takes.
  QString Filtered(const QString& typed) const;
  // Whether a paste now would leave the box as it is (no text on the
  // clipboard, or none of it goes in).
  bool PasteChangesNothing() const;

  const BoxRules& rules_;
  SingleLineValidator* validator_ = nullptr;
};

}  // namespace app::qt
