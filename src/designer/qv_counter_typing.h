#pragma once
// Typing a QV customer counter value into a line edit: ten characters typed over one at a
// time. Entering the edit selects its first character; a click, and every key release but
// Shift's, selects the one character at the caret, so the next key types over it; Left and
// Right without Shift move that one-character selection. A typed character goes in only where
// it fits (a digit, a month, two capital letters, five digits); a letter goes in as a capital.

#include <QObject>
#include <QString>
#include <functional>

class QKeyEvent;
class QLineEdit;

class TQVCounterTyping : public QObject {
 public:
  static constexpr int Length = 10;

  // Watches edit (and is owned by it) while active holds; always without one.
  explicit TQVCounterTyping(QLineEdit* edit, std::function<bool()> active = {});

  // Whether ch may be typed at position (0-based) of text.
  static bool Accepts(const QString& text, int position, QChar ch);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool KeyPress(QKeyEvent* event);
  int CaretStart() const;
  void SelectOneAt(int position);

  QLineEdit* FEdit;
  std::function<bool()> FActive;
};
