/*
 * Turns a line edit into an overwrite field for a ten-character value by filtering the edit's
 * events. KeyPress checks a typed character with Accepts and writes it into the text; focus, mouse
 * and key releases then go through SelectOneAt, which marks the character to be typed over next.
 * No position is stored: CaretStart reads it from the edit each time.
 */
#include "designer/qv_counter_typing.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

TQVCounterTyping::TQVCounterTyping(QLineEdit* edit, std::function<bool()> active)
    : QObject(edit), FEdit(edit), FActive(std::move(active)) {
  edit->installEventFilter(this);
}

bool TQVCounterTyping::Accepts(const QString& text, int position, QChar ch) {
  const QChar at1 = position != 1 && text.size() > 1 ? text.at(1) : QChar();
  const QChar at2 = text.size() > 2 ? text.at(2) : QChar();
  switch (position) {
    case 0:
      return ch.isDigit();
    case 1:
      // With 9 behind it, as in 009, only 0 fits here, because 19 is no month; a missing third
      // character allows both 0 and 1.
      if (at2.unicode() > '2') return ch == QLatin1Char('0');
      return ch == QLatin1Char('0') || ch == QLatin1Char('1');
    case 2:
      if (at1 == QLatin1Char('1')) return ch >= QLatin1Char('0') && ch <= QLatin1Char('2');
      if (at1 == QLatin1Char('0')) return ch.isDigit() && ch != QLatin1Char('0');
      return ch.isDigit();
    case 3:
    case 4:
      return ch.isLetter() && ch.unicode() < 128;
    default:
      return position >= 0 && position < Length && ch.isDigit();
  }
}

int TQVCounterTyping::CaretStart() const {
  // A selected character has the caret behind it, so the start of the selection counts; the bare
  // caret would move one place on at each key release.
  return FEdit->hasSelectedText() ? FEdit->selectionStart() : FEdit->cursorPosition();
}

void TQVCounterTyping::SelectOneAt(int position) {
  position = std::clamp(position, 0, static_cast<int>(FEdit->text().size()));
  if (position < FEdit->text().size())
    FEdit->setSelection(position, 1);
  else
    FEdit->setCursorPosition(position);
}

bool TQVCounterTyping::eventFilter(QObject* watched, QEvent* event) {
  if (watched != FEdit || (FActive && !FActive())) return false;
  switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyRelease: {
      // The edit handles the event first (a focus by Tab selects everything, a click places
      // the caret); then one character is selected.
      static_cast<QObject*>(FEdit)->event(event);
      if (event->type() == QEvent::FocusIn) {
        SelectOneAt(0);
      } else if (event->type() == QEvent::MouseButtonRelease) {
        SelectOneAt(CaretStart());
      } else {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Releases with Shift are left out so that a selection made with Shift and the arrows
        // survives.
        if (!(key->modifiers() & Qt::ShiftModifier) && key->key() != Qt::Key_Shift) SelectOneAt(CaretStart());
      }
      // The edit has had the event already and must not get it twice.
      return true;
    }
    case QEvent::KeyPress:
      return KeyPress(static_cast<QKeyEvent*>(event));
    default:
      return false;
  }
}

bool TQVCounterTyping::KeyPress(QKeyEvent* event) {
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  if (!shift && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
    // The caret moves from where the one selected character starts.
    const int from = CaretStart();
    FEdit->setCursorPosition(
        std::clamp(from + (event->key() == Qt::Key_Left ? -1 : 1), 0, static_cast<int>(FEdit->text().size())));
    return true;
  }
  const QString typed = event->text();
  // Backspace and Ctrl shortcuts, for example, stay with the edit.
  if (typed.size() != 1 || !typed.at(0).isPrint() || (event->modifiers() & Qt::ControlModifier)) return false;
  const int position = CaretStart();
  QChar ch = typed.at(0);
  if (position >= Length || !Accepts(FEdit->text(), position, ch)) return true;  // refused
  if (position == 3 || position == 4) ch = ch.toUpper();
  QString value = FEdit->text();
  if (position < value.size())
    value[position] = ch;
  else
    value += ch;
  FEdit->setText(value);
  // setText puts the caret at the end; set back behind the typed character, it also serves a next
  // key pressed before this one is released.
  FEdit->setCursorPosition(position + 1);
  return true;
}
