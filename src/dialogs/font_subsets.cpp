/*
 * Reads a list of Unicode blocks from XML and tests its entries against the range bits in a font's
 * OS/2 table. LoadFontSubsets hands the built-in resource to ParseFontSubsets, FontSignatureOf
 * fetches the four words of a font, and FontHasSubset compares one entry with them. ShownRange
 * turns the limits of an entry into code points to display. Bad input gives an empty list, zero
 * numbers or a zero signature instead of an exception.
 */
#include "dialogs/font_subsets.h"

#include <QFile>
#include <QFont>
#include <QRawFont>
#include <QXmlStreamReader>

namespace {

std::uint32_t ReadNumber(const QString& text, int base) {
  bool ok = false;
  // Parsed as 64 bits, so that a mask with the top bit set, such as hex 80000000, still fits and a
  // negative number can be told apart and turned into 0.
  const qlonglong value = text.trimmed().toLongLong(&ok, base);
  return ok && value >= 0 && value <= 0xFFFFFFFFLL ? static_cast<std::uint32_t>(value) : 0;
}

constexpr char32_t FirstSurrogate = 0xD800;
constexpr char32_t LastSurrogate = 0xDFFF;

}  // namespace

QList<TSubsetBitField> ParseFontSubsets(const QByteArray& xml) {
  QList<TSubsetBitField> subsets;
  QXmlStreamReader reader(xml);
  if (!reader.readNextStartElement() || reader.name() != QLatin1String("fontsubsets")) return subsets;
  bool ok = false;
  const double version = reader.attributes().value(QLatin1String("version")).toString().trimmed().toDouble(&ok);
  if (!ok || version < 2.99) return subsets;
  while (reader.readNextStartElement()) {
    if (reader.name() != QLatin1String("subset")) {
      reader.skipCurrentElement();
      continue;
    }
    TSubsetBitField subset;
    subset.LngID = reader.attributes().value(QLatin1String("id")).toString();
    while (reader.readNextStartElement()) {
      // The name is copied first, because readElementText moves the reader on to the end tag.
      const QString name = reader.name().toString();
      const QString text = reader.readElementText();
      if (name == QLatin1String("description"))
        subset.Name = text;
      else if (name == QLatin1String("bit"))
        subset.Bit = static_cast<int>(ReadNumber(text, 10));
      else if (name == QLatin1String("word"))
        subset.Word = static_cast<int>(ReadNumber(text, 10));
      else if (name == QLatin1String("from"))
        subset.RangeFrom = ReadNumber(text, 16);
      else if (name == QLatin1String("to"))
        subset.RangeTo = ReadNumber(text, 16);
      else if (name == QLatin1String("charmapunicodefilter"))
        subset.CharMapUnicodeFilter = static_cast<int>(ReadNumber(text, 10));
      else if (name == QLatin1String("mask"))
        subset.Mask = ReadNumber(text, 16);
    }
    subsets.append(subset);
  }
  return subsets;
}

QList<TSubsetBitField> LoadFontSubsets() {
  QFile file(QStringLiteral(":/fontsignature.xml"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return ParseFontSubsets(file.readAll());
}

TFontSignature FontSignatureOf(const QString& family) {
  TFontSignature signature{};
  QFont font(family);
  font.setStyleStrategy(QFont::NoFontMerging);
  const QRawFont raw = QRawFont::fromFont(font);
  const QByteArray os2 = raw.isValid() ? raw.fontTable("OS/2") : QByteArray();
  // ulUnicodeRange1-4 follow the 42 bytes of the table's first fields, big-endian.
  if (os2.size() < 58) return signature;
  for (int word = 0; word < 4; ++word) {
    std::uint32_t value = 0;
    // Bytes 80 00 00 AF give 0x800000AF; without the unsigned cast a byte of 80 or more could be
    // sign-extended over the others.
    for (int i = 0; i < 4; ++i) value = (value << 8) | static_cast<std::uint8_t>(os2[42 + word * 4 + i]);
    signature[word] = value;
  }
  return signature;
}

bool FontHasSubset(const TFontSignature& signature, const TSubsetBitField& subset) {
  // An empty mask is refused because the comparison below would hold for every font.
  if (subset.Word < 0 || subset.Word > 3 || subset.Mask == 0) return false;
  return (signature[subset.Word] & subset.Mask) == subset.Mask;
}

std::pair<char32_t, char32_t> ShownRange(const TSubsetBitField& subset) {
  char32_t from = subset.RangeFrom;
  char32_t to = subset.RangeTo;
  if (from >= FirstSurrogate && to <= LastSurrogate) return {0x10000, LastCodePoint};
  from = std::min(from, LastCodePoint);
  to = std::min(to, LastCodePoint);
  // A reversed range shrinks to its first code point: 41 to 0 gives 41 to 41.
  return {from, std::max(from, to)};
}
