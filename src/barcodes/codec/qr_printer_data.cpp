#include "barcodes/codec/qr_printer_data.h"

#include "barcodes/codec/printer_text_codec.h"
#include "base/char_classes.h"

namespace {

enum TSegmentClass { scNone, scDigit, scAlpha, scByte, scKanji };

TSegmentClass ClassOf(int c) {
  if (IsQRDigit(c)) return scDigit;
  if (IsQRAlphanumeric(c)) return scAlpha;
  if (IsQRByte(c)) return scByte;
  if (IsQRKanji(c)) return scKanji;
  return scNone;
}

QString Segment(TSegmentClass cls, const QString& text) {
  switch (cls) {
    case scDigit:
      return QStringLiteral("N") + text;
    case scAlpha:
      return QStringLiteral("A") + text;
    case scByte:
      return QStringLiteral("B%1").arg(text.size(), 4, 10, QLatin1Char('0')) + text;
    case scKanji:
      return QStringLiteral("K") + text;
    default:
      return text;
  }
}

// Bytes as characters of the same number, so that one character is one byte.
QString BytesAsChars(const QByteArray& bytes) { return QString::fromLatin1(bytes); }

// A ZPL II field byte that the printer must get as a "_" escape under "^FH_".
bool NeedsHexEscape(unsigned char b) { return b < 32 || b >= 127; }

// One segment's bytes for a ZPL II field: escapes where needed; once "^FH_" is in force a
// literal "_" is escaped too, or the printer would read it as the start of one.
QString ZebraFieldText(const QByteArray& bytes, bool fieldHex) {
  QString out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (fieldHex && (NeedsHexEscape(b) || b == '_'))
      out += QStringLiteral("_%1").arg(int(b), 2, 16, QLatin1Char('0')).toUpper();
    else
      out += QChar(char16_t(b));
  }
  return out;
}

struct TRawSegment {
  TSegmentClass Class;
  QByteArray Bytes;
};

std::vector<TRawSegment> SplitBytes(const QByteArray& data) {
  std::vector<TRawSegment> out;
  TSegmentClass previous = scNone;
  for (char ch : data) {
    const int c = static_cast<unsigned char>(ch);
    TSegmentClass cls = ClassOf(c);
    if (cls == scNone) cls = previous;
    if (out.empty() || out.back().Class != cls) out.push_back({cls, {}});
    out.back().Bytes += ch;
    previous = cls;
  }
  return out;
}

}  // namespace

bool IsQRDigit(int c) { return IsDigit(c); }

bool IsQRAlphanumeric(int c) {
  return (c >= 'A' && c <= 'Z') || IsQRDigit(c) || c == ' ' || c == '$' || c == '%' || c == '*' || c == '+' ||
         c == '-' || c == '.' || c == '/' || c == ':';
}

bool IsQRByte(int c) { return c >= 0 && c <= 255; }

bool IsQRKanji(int c) { return (c >= 0x8140 && c <= 0x9FFC) || (c >= 0xE040 && c <= 0xEBBF); }

QStringList SplitQRSegments(const QString& text) {
  QStringList list;
  TSegmentClass runClass = scNone, previous = scNone;
  QString run;
  for (QChar ch : text) {
    TSegmentClass cls = ClassOf(ch.unicode());
    if (cls == scNone) cls = previous;
    if (!run.isEmpty() && cls != runClass) {
      list << Segment(runClass, run);
      run.clear();
    }
    runClass = cls;
    run += ch;
    previous = cls;
  }
  if (!run.isEmpty()) list << Segment(runClass, run);
  return list;
}

QString BuildZebraQRData(const QString& text, const QString& mode, const QString& level, QString& fieldCommand) {
  // The bytes are cut into segments first and escaped afterwards: an escape such as "_0D"
  // must not be split across segments, and a byte segment counts bytes, not escape
  // characters.
  QString unused;
  const QByteArray raw = DecodeTildeForPrinter(text, unused, pemRawBytes);
  bool fieldHex = false;
  for (char ch : raw) fieldHex = fieldHex || NeedsHexEscape(static_cast<unsigned char>(ch));
  if (fieldHex && !fieldCommand.contains(QStringLiteral("^FH_"))) fieldCommand.prepend(QStringLiteral("^FH_"));

  QString data = level;
  if (mode.isEmpty()) {
    QStringList parts;
    for (const TRawSegment& seg : SplitBytes(raw)) {
      const QString body = ZebraFieldText(seg.Bytes, fieldHex);
      parts << (seg.Class == scByte ? QStringLiteral("B%1").arg(seg.Bytes.size(), 4, 10, QLatin1Char('0')) + body
                                    : Segment(seg.Class, body));
    }
    data += QStringLiteral("M,") + parts.join(u',');
  } else if (mode == QLatin1String("B")) {
    data += QStringLiteral("M,B%1").arg(raw.size(), 4, 10, QLatin1Char('0')) + ZebraFieldText(raw, fieldHex);
  } else if (mode == QLatin1String("X")) {
    data += QStringLiteral("A,") + ZebraFieldText(raw, fieldHex);
  } else {
    data += QStringLiteral("M,") + mode + ZebraFieldText(raw, fieldHex);
  }
  return data;
}

QByteArray BuildCitizenQRData(const QString& text, const QString& mode) {
  QString unused;
  const QByteArray raw = DecodeTildeForPrinter(text, unused, pemRawBytes);
  if (mode.isEmpty()) {
    QByteArray data = "M,";
    // The segment texts hold raw bytes as characters of the same number.
    data += SplitQRSegments(BytesAsChars(raw)).join(u',').toLatin1();
    return data;
  }
  if (mode == QLatin1String("B")) return "M,B" + QByteArray::number(raw.size()).rightJustified(4, '0') + raw;
  if (mode == QLatin1String("X")) return "A," + raw;
  return "M," + mode.toLatin1() + raw;
}
