/*
 * Converts between bytes and text for the formulas and moves whole text files between disk and
 * TTextLines. Loading picks the encoding from the first bytes and cuts the content into lines;
 * saving joins the lines again in that same encoding. Only files without a byte-order mark fill
 * RawLines, and saving prefers those bytes to the decoded text, so the two lists have to be
 * changed together.
 */
#include "document/formula/ansi_text.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include "base/ansi_codec.h"

namespace FormulaText {
namespace {

QList<QByteArray> SplitRawLines(const QByteArray& bytes) {
  QList<QByteArray> lines;
  qsizetype start = 0, i = 0;
  const qsizetype n = bytes.size();
  while (i < n) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      lines.append(bytes.mid(start, i - start));
      // CR LF counts as one line end; without this step the LF would add an empty line.
      if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  // After a final line end start equals n, so "a\r\nb\n" gives two lines, while "a\n\nb" gives
  // three with an empty one in the middle.
  if (start < n) lines.append(bytes.mid(start));
  return lines;
}

// Works on decoded text because in UTF-16 a byte of value 10 or 13 may be half of another
// character.
QStringList SplitTextLines(const QString& text) {
  QStringList lines;
  qsizetype start = 0, i = 0;
  const qsizetype n = text.size();
  while (i < n) {
    const QChar c = text[i];
    if (c == u'\r' || c == u'\n') {
      lines.append(text.mid(start, i - start));
      if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  if (start < n) lines.append(text.mid(start));
  return lines;
}

}  // namespace

QString AnsiToText(const QByteArray& bytes) { return FromAnsi(bytes); }

QByteArray TextToAnsi(const QString& text) { return ToAnsi(text); }

bool TryUtf8(const QByteArray& bytes, QString& text) {
  // Stateless makes a sequence cut off at the end an error instead of keeping it for a next call.
  QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  // The decoding happens in this conversion to QString, so hasError means something only after it.
  QString result = decoder(bytes);
  if (decoder.hasError()) return false;
  text = result;
  return true;
}

bool LoadTextFile(const QString& fileName, TTextLines& out) {
  QFile file(fileName);
  if (fileName.isEmpty() || !file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  // readAll returns what it got before a failure; this check keeps a partly read file from passing
  // as a whole one.
  if (file.error() != QFileDevice::NoError) return false;
  TTextLines result;
  if (bytes.startsWith("\xEF\xBB\xBF")) {
    result.Encoding = TTextEncoding::Utf8Bom;
    result.Lines = SplitTextLines(QString::fromUtf8(bytes.mid(3)));
  } else if (bytes.startsWith("\xFF\xFE")) {
    result.Encoding = TTextEncoding::Utf16LE;
    QStringDecoder d(QStringConverter::Utf16LE);
    result.Lines = SplitTextLines(d(bytes.mid(2)));
  } else if (bytes.startsWith("\xFE\xFF")) {
    result.Encoding = TTextEncoding::Utf16BE;
    QStringDecoder d(QStringConverter::Utf16BE);
    result.Lines = SplitTextLines(d(bytes.mid(2)));
  } else {
    result.Encoding = TTextEncoding::Ansi;
    // The bytes are split before they are decoded, which gives Lines and RawLines the same count
    // and order.
    result.RawLines = SplitRawLines(bytes);
    for (const QByteArray& raw : result.RawLines) result.Lines.append(AnsiToText(raw));
  }
  out = std::move(result);
  return true;
}

bool SaveTextFile(const QString& fileName, const TTextLines& lines) {
  QByteArray bytes;
  switch (lines.Encoding) {
    case TTextEncoding::Ansi:
      for (int i = 0; i < lines.Lines.size(); ++i) {
        // An untouched line goes back byte for byte, whatever the code page makes of it.
        bytes += i < lines.RawLines.size() ? lines.RawLines[i] : TextToAnsi(lines.Lines[i]);
        bytes += "\r\n";
      }
      break;
    case TTextEncoding::Utf8Bom:
      bytes = "\xEF\xBB\xBF";
      for (const QString& l : lines.Lines) bytes += l.toUtf8() + "\r\n";
      break;
    case TTextEncoding::Utf16LE:
    case TTextEncoding::Utf16BE: {
      const bool le = lines.Encoding == TTextEncoding::Utf16LE;
      QStringEncoder e(le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
      // The encoder writes no mark by default, so it is put in front by hand.
      bytes = le ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
      // The line end goes through the encoder too, since it needs two bytes per character here.
      for (const QString& l : lines.Lines) bytes += e(l + QStringLiteral("\r\n"));
      break;
    }
  }
  QFile file(fileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return file.write(bytes) == bytes.size();
}

QString TrimBlanks(const QString& s) { return TrimLeftBlanks(TrimRightBlanks(s)); }

// Unlike QString::trimmed this keeps a non-breaking space (code 160) and removes all control
// characters below 32.
QString TrimLeftBlanks(const QString& s) {
  qsizetype i = 0;
  while (i < s.size() && s[i].unicode() <= 32) ++i;
  return s.mid(i);
}

QString TrimRightBlanks(const QString& s) {
  qsizetype n = s.size();
  while (n > 0 && s[n - 1].unicode() <= 32) --n;
  return s.left(n);
}

}  // namespace FormulaText
