#pragma once
// The formula text as the scanner reads it. Keyword and constant rewrites replace an
// identifier by its value in place, always at the scanner's position, and the scanner never
// goes back further than one token. So the text is kept in two parts split near that
// position: the text before the split as it stands, and the text after it back to front. A
// rewrite moves the split there (a short way) and costs the length of the identifier and of
// its value instead of the length of the whole text, which keeps a text of many keywords
// linear to compile.

#include <QChar>
#include <QString>

class TFormulaSource {
 public:
  void Assign(const QString& text);
  qsizetype Size() const { return head.size() + tail.size(); }
  // The character at index i (from 0); the character 0 past the end.
  QChar At(qsizetype i) const {
    if (i < head.size()) return head[i];
    const qsizetype j = tail.size() - 1 - (i - head.size());
    return j >= 0 ? tail[j] : QChar(0);
  }
  QString Mid(qsizetype from, qsizetype count) const;
  // Replaces count characters at from by value.
  void Replace(qsizetype from, qsizetype count, const QString& value);

 private:
  void MoveSplit(qsizetype to);

  QString head;  // the text before the split
  QString tail;  // the text after the split, last character first
};
