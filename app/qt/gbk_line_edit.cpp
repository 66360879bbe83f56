#include "app/qt/gbk_line_edit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <algorithm>

#include "app/box_text.h"
#include "app/gbk_text.h"
#include "app/qt/key_codes.h"
#include "app/window_keys.h"
#include "platform/gbk.h"

namespace app::qt {
namespace {

std::string ToGbk(const QString& text) { return platform::GbkFromUtf8(text.toUtf8().toStdString()); }

std::u16string_view Units(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// The first `characters` GBK characters of `text`, as a position in it.
int PositionOfCharacters(const QString& text, std::size_t characters) {
  return static_cast<int>(Utf16Units(Units(text), characters));
}

bool HasLineBreak(const QString& text) { return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')); }

}  // namespace

int PositionForGbkOffset(const QString& text, std::size_t gbk_bytes) {
  const std::string gbk = ToGbk(text);
  const std::size_t whole = WholeCharacterBytes(gbk, 0, gbk_bytes);
  return PositionOfCharacters(text, GbkCharacterCount(std::string_view(gbk).substr(0, whole)));
}

QValidator::State SingleLineValidator::validate(QString& input, int& pos) const {
  const std::size_t limit = static_cast<std::size_t>(std::max(rules_.byte_limit, 0));
  if (!HasLineBreak(input) && (limit == 0 || ToGbk(input).size() <= limit) &&
      TakenCharacters(rules_, Units(input)).size() == static_cast<std::size_t>(input.size())) {
    previous_ = input;
    return Acceptable;
  }
  // The new text is A + I + B where the old one was A + S + B: I was
  // inserted (over the selection S) and the caret stands after it.
  pos = std::clamp(pos, 0, static_cast<int>(input.size()));
  const QString tail = input.mid(pos);
  if (!previous_.endsWith(tail)) return Invalid;
  const QString old_head = previous_.left(previous_.size() - tail.size());
  const QString new_head = input.left(pos);
  int common = 0;
  while (common < old_head.size() && common < new_head.size() && old_head.at(common) == new_head.at(common)) ++common;
  // Never split a surrogate pair.
  if (common > 0 && new_head.at(common - 1).isHighSurrogate()) --common;
  const QString kept_head = new_head.left(common);
  const QString inserted = new_head.mid(common);
  if (inserted.isEmpty()) {  // only deleted
    previous_ = input;
    return Acceptable;
  }
  const std::optional<std::u16string> fitting =
      FitUtf16Insertion(rules_, Units(inserted), ToGbk(kept_head).size() + ToGbk(tail).size());
  if (!fitting) return Invalid;
  input = kept_head + QString::fromStdU16String(*fitting) + tail;
  pos = static_cast<int>(kept_head.size() + static_cast<int>(fitting->size()));
  previous_ = input;
  return Acceptable;
}

GbkLineEdit::GbkLineEdit(const BoxRules& rules, QWidget* parent) : QLineEdit(parent), rules_(rules) {
  validator_ = new SingleLineValidator(rules, this);
  validator_->Reset(text());
  setValidator(validator_);
}

std::string GbkLineEdit::GbkText() const { return ToGbk(text()); }

void GbkLineEdit::SetGbkText(std::string_view gbk) { SetTextAsIs(QString::fromStdString(platform::Utf8FromGbk(gbk))); }

void GbkLineEdit::SetTextAsIs(const QString& text) {
  // The rules bind the user's input only, so take the validator off meanwhile.
  setValidator(nullptr);
  setText(text);
  validator_->Reset(text);
  setValidator(validator_);
  setCursorPosition(0);  // like a new text in a Windows edit box: caret at the start
}

void GbkLineEdit::SelectGbkBytes(std::size_t start, std::size_t length) {
  const QString current = text();
  const int from = PositionForGbkOffset(current, start);
  const int to = PositionForGbkOffset(current, start + length);
  setSelection(from, to - from);
}

QString GbkLineEdit::Filtered(const QString& typed) const {
  QString kept;
  const std::u16string_view units = Units(typed);
  for (std::size_t i = 0; i < units.size();) {
    const std::size_t length = Utf16Units(units.substr(i), 1);
    const QString one = typed.mid(static_cast<int>(i), static_cast<int>(length));
    if (AcceptsTypedCharacter(rules_, one.toUcs4().value(0))) kept += one;
    i += length;
  }
  return kept;
}

bool GbkLineEdit::PasteChangesNothing() const {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  const QString pasted = clipboard ? clipboard->text() : QString();
  QString rest = text();
  if (hasSelectedText()) rest.remove(selectionStart(), selectedText().size());
  return !PastedText(rules_, Units(pasted), ToGbk(rest).size());
}

void GbkLineEdit::keyPressEvent(QKeyEvent* event) {
  // Qt's own paste puts nothing in place of the selection when the clipboard
  // holds no text (a picture), which would delete it.
  if (event->matches(QKeySequence::Paste) && PasteChangesNothing()) {
    event->accept();
    return;
  }
  const QString typed = event->text();
  const bool printable = !typed.isEmpty() && typed.at(0).unicode() >= 32 && typed.at(0).unicode() != 127;
  const int modifiers = ModifierState(*event);
  if (printable && !KeyTypesCharacter(modifiers)) {
    // Alt with a character types nothing (the window looked for a mnemonic);
    // Ctrl with one is the box's own shortcut (Ctrl+V).
    if (modifiers & kAlt) {
      event->accept();
      return;
    }
    QLineEdit::keyPressEvent(event);
    return;
  }
  if (printable) {
    const QString kept = Filtered(typed);
    if (kept.isEmpty()) {
      event->accept();  // dropped without a message
      return;
    }
    if (kept != typed) {
      QKeyEvent filtered(event->type(), event->key(), event->modifiers(), kept, event->isAutoRepeat(),
                         static_cast<quint16>(event->count()));
      QLineEdit::keyPressEvent(&filtered);
      event->setAccepted(filtered.isAccepted());
      return;
    }
  }
  QLineEdit::keyPressEvent(event);
}

void GbkLineEdit::inputMethodEvent(QInputMethodEvent* event) {
  const QString committed = event->commitString();
  const QString kept = Filtered(committed);
  if (kept != committed) {
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(kept, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&filtered);
    event->setAccepted(filtered.isAccepted());
    return;
  }
  QLineEdit::inputMethodEvent(event);
}

}  // namespace app::qt
