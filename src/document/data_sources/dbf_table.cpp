/*
 * Turns a .dbf table into rows of text: the column names first, then one row for each record that
 * is not marked deleted. ReadDbfTable checks the header before shapelib opens the table, then
 * settles the code page, collects the fields with their places in the record and opens the memo
 * file if one is needed. Only then does it walk the records and turn each field's raw bytes into
 * text by its type. Damage to the structure throws, while a date, time or logical value that makes
 * no sense becomes empty text.
 */
#include "document/data_sources/dbf_table.h"

#include <shapefil.h>

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>
#include <memory>

#include "base/ansi_codec.h"
#include "base/my_exception.h"
#include "document/data_sources/dbf_memo.h"

namespace {

[[noreturn]] void FailDbf(const QString& fileName, const QString& what) {
  throw EMyException(QStringLiteral("The dBase table %1 cannot be read: %2").arg(fileName, what));
}

// Lets a unique_ptr own the shapelib handle, so it is closed also when an exception leaves
// ReadDbfTable.
struct TDbfCloser {
  void operator()(DBFInfo* dbf) const { DBFClose(dbf); }
};

struct THeader {
  quint8 Version = 0;
  quint32 Records = 0;
  quint16 HeaderLength = 0;
  quint16 RecordLength = 0;
};

// The header is checked against the file's size before shapelib walks the records: a forged
// count would make it seek and read for every record the file does not hold.
THeader CheckHeader(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) FailDbf(fileName, file.errorString());
  const QByteArray bytes = file.read(32);
  if (bytes.size() < 32) FailDbf(fileName, QStringLiteral("its header is cut short"));
  const auto* b = reinterpret_cast<const uchar*>(bytes.constData());
  THeader h;
  h.Version = b[0];
  h.Records = qFromLittleEndian<quint32>(b + 4);
  h.HeaderLength = qFromLittleEndian<quint16>(b + 8);
  h.RecordLength = qFromLittleEndian<quint16>(b + 10);
  // The smallest header is 32 fixed bytes and the byte that ends the field list. A record length
  // of 0 has to be refused here because it is a divisor below.
  if (h.HeaderLength < 33 || h.RecordLength < 1) FailDbf(fileName, QStringLiteral("not a dBase table"));
  const qint64 room = file.size() - h.HeaderLength;
  if (room < 0) FailDbf(fileName, QStringLiteral("its header is cut short"));
  // With 1000 bytes, a header of 97 and records of 30, room is 903 and 30 records fit; a claim of
  // 31 is refused. Spare bytes after the last record, such as an end-of-file mark, do no harm.
  if (qint64(h.Records) > room / h.RecordLength)
    FailDbf(
        fileName,
        QStringLiteral("the header claims %1 records, the file holds %2").arg(h.Records).arg(room / h.RecordLength));
  return h;
}

int CodePageOf(DBFInfo* dbf, const QString& fileName) {
  // A .cpg beside the table wins over the header's byte, as the tools that write one intend.
  for (const char* ext : {".cpg", ".CPG"}) {
    QFile cpg(QFileInfo(fileName).path() + u'/' + QFileInfo(fileName).completeBaseName() + QLatin1String(ext));
    if (cpg.open(QIODevice::ReadOnly)) {
      // A text that names no supported page gives 0, and the search goes on to the other spelling
      // and then to the header's byte.
      const int page = CodePageOfCpgText(QString::fromLatin1(cpg.read(64)));
      if (page) return page;
    }
  }
  const int page = CodePageOfLanguageDriver(dbf->iLanguageDriver);
  return page ? page : AnsiCodePage();
}

// Text ends at the first zero byte, so fields padded with zeros instead of blanks come out without
// their padding.
QString Decode(const QByteArray& bytes, int codePage) {
  QByteArray text = bytes;
  const qsizetype zero = text.indexOf('\0');
  if (zero >= 0) text.truncate(zero);
  return FromCodePage(text, codePage);
}

// Only the right side is padding; leading blanks belong to the value and stay.
QString RightTrimmed(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && text.at(end - 1).isSpace()) --end;
  return text.left(end);
}

QString DateText(const QByteArray& raw) {
  const QByteArray digits = raw.trimmed();
  // A blank date has no digits left after trimming and gives empty text, as does an impossible
  // one: "20240131" becomes "2024-01-31", "20240231" becomes empty.
  if (digits.size() != 8) return QString();
  const QDate date = QDate::fromString(QString::fromLatin1(digits), QStringLiteral("yyyyMMdd"));
  return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// Anything but the four letters, such as a blank or "?" for a value not set, gives empty text,
// which keeps unknown apart from "0".
QString LogicalText(const QByteArray& raw) {
  const QByteArray value = raw.trimmed().toUpper();
  if (value == "T" || value == "Y") return QStringLiteral("1");
  if (value == "F" || value == "N") return QStringLiteral("0");
  return QString();
}

// FoxPro's date-time: a Julian day number and milliseconds since midnight.
QString DateTimeText(const uchar* b) {
  const qint32 day = qFromLittleEndian<qint32>(b);
  const qint32 ms = qFromLittleEndian<qint32>(b + 4);
  if (day == 0) return QString();
  const QDate date = QDate::fromJulianDay(day);
  if (!date.isValid() || ms < 0 || ms >= 86'400'000) return QString();
  const int seconds = (ms + 500) / 1000;
  // Midnight is left off: day 2451545 with 0 ms gives "2000-01-01", with 45296000 ms "2000-01-01
  // 12:34:56".
  if (seconds == 0) return date.toString(QStringLiteral("yyyy-MM-dd"));
  return date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" %1:%2:%3")
                                                           .arg(seconds / 3600, 2, 10, QChar(u'0'))
                                                           .arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
                                                           .arg(seconds % 60, 2, 10, QChar(u'0'));
}

QString CurrencyText(qint64 value) {
  // Four decimal places, kept as stored ("3.5000").
  const bool negative = value < 0;
  // The lowest qint64 has no positive counterpart, so 1 is added before negating and again
  // afterwards as unsigned. For -35000 that is 34999 + 1 = 35000, shown as "-3.5000".
  const quint64 magnitude = negative ? quint64(-(value + 1)) + 1 : quint64(value);
  return QStringLiteral("%1%2.%3")
      .arg(negative ? QStringLiteral("-") : QString())
      .arg(magnitude / 10000)
      .arg(magnitude % 10000, 4, 10, QChar(u'0'));
}

// The table's version byte decides both the extension and the format. The four values tested here
// look for a .fpt; all others look for a .dbt, read as dBase III for 0x83 and as dBase IV
// otherwise. Both letter cases are tried because file names may be case-sensitive.
std::unique_ptr<TDbfMemoFile> OpenMemo(const QString& fileName, quint8 version) {
  const QFileInfo info(fileName);
  const QString base = info.path() + u'/' + info.completeBaseName();
  const bool foxPro = version == 0x30 || version == 0x31 || version == 0xF5 || version == 0xFB;
  const QStringList candidates = foxPro ? QStringList{".fpt", ".FPT"} : QStringList{".dbt", ".DBT"};
  for (const QString& ext : candidates)
    if (QFileInfo::exists(base + ext))
      return std::make_unique<TDbfMemoFile>(
          base + ext, foxPro ? TDbfMemoFile::TKind::FoxPro
                             : (version == 0x83 ? TDbfMemoFile::TKind::DBase3 : TDbfMemoFile::TKind::DBase4));
  // A missing memo file is an error, since the rows would otherwise show empty memos as if nothing
  // had been stored.
  throw EMyException(
      QStringLiteral("The memo file %1 of the table %2 is missing").arg(base + candidates.front(), fileName));
}

}  // namespace

// Maps the header's language driver byte to a code page number. 0 means unknown, on which
// CodePageOf falls back to the ANSI code page.
int CodePageOfLanguageDriver(int languageDriver) {
  switch (languageDriver) {
    case 0x01:
    case 0x09:
    case 0x0B:
    case 0x0D:
    case 0x0F:
    case 0x11:
    case 0x15:
    case 0x18:
    case 0x19:
    case 0x1B:
      return 437;
    case 0x02:
    case 0x0A:
    case 0x0E:
    case 0x10:
    case 0x12:
    case 0x14:
    case 0x16:
    case 0x1A:
    case 0x1D:
    case 0x25:
    case 0x37:
      return 850;
    case 0x03:
    case 0x57:
    case 0x58:
    case 0x59:
      return 1252;
    case 0x1F:
    case 0x22:
    case 0x23:
    case 0x40:
    case 0x64:
    case 0x87:
      return 852;
    case 0x26:
    case 0x65:
      return 866;
    case 0x13:
    case 0x7B:
      return 932;
    case 0x4D:
    case 0x7A:
      return 936;
    case 0x4E:
    case 0x79:
      return 949;
    case 0x4F:
    case 0x78:
      return 950;
    case 0x50:
    case 0x7C:
      return 874;
    case 0x7D:
      return 1255;
    case 0x7E:
      return 1256;
    case 0xC8:
      return 1250;
    case 0xC9:
      return 1251;
    case 0xCA:
      return 1254;
    case 0xCB:
      return 1253;
    case 0xCC:
      return 1257;
    default:
      return 0;
  }
}

int CodePageOfCpgText(const QString& text) {
  const QString value = text.trimmed().toUpper();
  // Tested before the digits, because "UTF-8" has no run of three and would otherwise count as
  // unknown.
  if (value == QLatin1String("UTF-8") || value == QLatin1String("UTF8")) return 65001;
  static const QRegularExpression digits(QStringLiteral("(\\d{3,5})"));
  const QRegularExpressionMatch match = digits.match(value);
  if (!match.hasMatch()) return 0;
  int page = match.captured(1).toInt();
  if (value.contains(QLatin1String("8859"))) {
    const QRegularExpressionMatch part = QRegularExpression(QStringLiteral("8859\\D*(\\d{1,2})")).match(value);
    if (!part.hasMatch()) return 0;
    // For "ISO-8859-15" the first match is 8859, which only names the family; the part number
    // gives the page, 28590 + 15 = 28605. "88591" works too and gives 28591.
    page = 28590 + part.captured(1).toInt();
  }
  return IsCodePageSupported(page) ? page : 0;
}

std::vector<QStringList> ReadDbfTable(const QString& fileName) {
  const THeader header = CheckHeader(fileName);
  std::unique_ptr<DBFInfo, TDbfCloser> dbf(DBFOpen(QFile::encodeName(fileName).constData(), "rb"));
  if (!dbf) FailDbf(fileName, QStringLiteral("not a dBase table"));
  const int codePage = CodePageOf(dbf.get(), fileName);
  const int fieldCount = DBFGetFieldCount(dbf.get());
  const int recordCount = DBFGetRecordCount(dbf.get());

  struct TField {
    char Type;
    int Offset;
    int Width;
    int Decimals;
  };
  // fields and names grow together, so a skipped field must be missing from both or the values
  // would slide under the wrong column names.
  std::vector<TField> fields;
  QStringList names;
  bool hasMemo = false;
  for (int f = 0; f < fieldCount; ++f) {
    char name[XBASE_FLDNAME_LEN_READ + 1] = {};
    int width = 0, decimals = 0;
    DBFGetFieldInfo(dbf.get(), f, name, &width, &decimals);
    const char type = DBFGetNativeFieldType(dbf.get(), f);
    if (type == '0') continue;  // FoxPro's hidden null-flags field
    // The record loop copies Width bytes from Offset without a further check, so this test keeps
    // it inside the record: offset 21 with width 10 fits a record of 31 bytes but not one of 30.
    if (dbf->panFieldOffset[f] < 0 || dbf->panFieldOffset[f] + width > header.RecordLength)
      FailDbf(fileName, QStringLiteral("a field lies outside its record"));
    fields.push_back({type, dbf->panFieldOffset[f], width, decimals});
    names << Decode(QByteArray(name), codePage).trimmed();
    // A 'G' field makes the memo file required as well, although its content is not read and its
    // column stays empty.
    hasMemo = hasMemo || type == 'M' || type == 'G';
  }
  std::unique_ptr<TDbfMemoFile> memo;
  if (hasMemo) memo = OpenMemo(fileName, header.Version);

  std::vector<QStringList> rows;
  // The names are added even when no record follows, so a result has at least this one row.
  rows.push_back(names);
  for (int r = 0; r < recordCount; ++r) {
    // The pointer leads into shapelib's own record buffer, which the next record overwrites; each
    // field is therefore copied into raw before it is decoded.
    const char* tuple = DBFReadTuple(dbf.get(), r);
    if (!tuple) FailDbf(fileName, QStringLiteral("record %1 cannot be read").arg(r + 1));
    if (DBFIsRecordDeleted(dbf.get(), r)) continue;
    QStringList row;
    for (const TField& field : fields) {
      const QByteArray raw(tuple + field.Offset, field.Width);
      const auto* b = reinterpret_cast<const uchar*>(raw.constData());
      QString value;
      switch (field.Type) {
        case 'C':
          value = RightTrimmed(Decode(raw, codePage));
          break;
        case 'N':
        case 'F':
          value = QString::fromLatin1(raw.trimmed());
          if (value.startsWith(u'*')) value.clear();  // an overflowed number
          break;
        case 'D':
          value = DateText(raw);
          break;
        case 'L':
          value = LogicalText(raw);
          break;
        case 'I':
          // The binary types are decoded only at their exact width, as the conversion reads that
          // many bytes from raw; at another width the value stays empty.
          if (field.Width == 4) value = QString::number(qFromLittleEndian<qint32>(b));
          break;
        case 'Y':
          if (field.Width == 8) value = CurrencyText(qFromLittleEndian<qint64>(b));
          break;
        case 'B':
          if (field.Width == 8 && header.Version == 0x30)
            value = QString::number(qFromLittleEndian<double>(b), 'g', 15);
          else
            value = QString::fromLatin1(raw.trimmed());
          break;
        case 'T':
          if (field.Width == 8) value = DateTimeText(b);
          break;
        case 'M':
        case 'G': {
          quint32 block = 0;
          // A four-byte field holds the block number in binary, a wider one as decimal digits
          // padded with blanks. A blank field means no memo: the conversion fails, block becomes 0
          // and Read returns nothing.
          if (field.Width == 4) {
            block = qFromLittleEndian<quint32>(b);
          } else {
            bool ok = false;
            block = raw.trimmed().toUInt(&ok);
            if (!ok) block = 0;
          }
          // memo is set here, because an 'M' field has made OpenMemo run, which returns a file or
          // throws.
          if (field.Type == 'M') value = RightTrimmed(Decode(memo->Read(block), codePage));
          break;
        }
        default:
          value = RightTrimmed(Decode(raw, codePage));
          break;
      }
      row << value;
    }
    rows.push_back(row);
  }
  return rows;
}
