/*
 * Moves the fields of binary label records between a QIODevice and C++ values, byte order fixed as
 * little-endian. Reads funnel through ReadExactly and writes through WriteBytes, so a transfer
 * that comes up short ends in an EMyException. The fields carry no tags: a reader has to ask for
 * them in the order and widths in which they were written. Both classes keep only a reference to
 * the device, which must outlive them.
 */
#include "model/record_stream.h"

#include "base/delphi_rtl.h"
#include "app/language.h"
#include "base/my_exception.h"
#include "base/ansi_codec.h"

#include <QIODevice>
#include <QtEndian>
#include <algorithm>

// Rounds rather than truncates because decimal versions are inexact as doubles: 1.15 * 100.0 comes
// out just below 115, and a bare cast would give 114.
int RecordVersionGate(double fileVersion) { return static_cast<int>(Delphi::Round(fileVersion * 100.0)); }

namespace {

template <typename T>
QByteArray LittleEndianBytes(T value) {
  QByteArray bytes(static_cast<int>(sizeof(T)), Qt::Uninitialized);
  qToLittleEndian(value, bytes.data());
  return bytes;
}
}  // namespace

TRecordReader::TRecordReader(QIODevice& device, double fileVersion)
    : FDevice(device), FFileVersion(fileVersion), FV(RecordVersionGate(fileVersion)) {}

bool TRecordReader::AtEnd() const { return FDevice.bytesAvailable() <= 0; }

void TRecordReader::Fail(const char* field) const {
  throw EMyException(GetLangText("strObjectRecordTruncated") + " (" + QString::fromLatin1(field) + ", " +
                     QString::number(FDevice.pos()) + ")");
}

QByteArray TRecordReader::ReadExactly(qint64 count, const char* field) {
  // Tested before the read, so a huge or negative length prefix is refused before a buffer is made
  // for it.
  if (count < 0 || count > FDevice.bytesAvailable()) Fail(field);
  QByteArray bytes = FDevice.read(count);
  // A device can still deliver fewer bytes than it announced, for instance after an I/O error.
  if (bytes.size() != count) Fail(field);
  return bytes;
}

std::int32_t TRecordReader::ReadInt32(const char* field) {
  return qFromLittleEndian<std::int32_t>(ReadExactly(4, field).constData());
}

std::int16_t TRecordReader::ReadInt16(const char* field) {
  return qFromLittleEndian<std::int16_t>(ReadExactly(2, field).constData());
}

std::uint8_t TRecordReader::ReadByte(const char* field) {
  return static_cast<std::uint8_t>(ReadExactly(1, field).at(0));
}

std::int32_t TRecordReader::ReadCount(const char* field, int minEntryBytes) {
  const std::int32_t count = ReadInt32(field);
  if (count <= 0) return 0;
  // The product is taken in 64 bits: 1,000,000,000 entries of 4 bytes would overflow 32. An entry
  // size below 1 counts as 1, so an accepted count never exceeds the bytes left.
  if (qint64(count) * std::max(minEntryBytes, 1) > FDevice.bytesAvailable()) Fail(field);
  return count;
}

QString TRecordReader::ReadAnsiString(const char* field) {
  const std::int32_t length = ReadInt32(field);
  return FromAnsi(ReadExactly(length, field));
}

QString TRecordReader::ReadWideString(const char* field) {
  const std::int32_t byteCount = ReadInt32(field);
  // The prefix counts bytes, two to each UTF-16 unit: 6 bytes make 3 units, and an odd count
  // cannot be a string.
  if (byteCount % 2 != 0) Fail(field);
  // Must come before the text is sized, since it is what rejects a negative even count such as -2.
  const QByteArray bytes = ReadExactly(byteCount, field);
  QString text(byteCount / 2, Qt::Uninitialized);
  for (int i = 0; i < text.size(); ++i) text[i] = QChar(qFromLittleEndian<quint16>(bytes.constData() + 2 * i));
  return text;
}

TRecordWriter::TRecordWriter(QIODevice& device, double fileVersion)
    : FDevice(device), FFileVersion(fileVersion), FV(RecordVersionGate(fileVersion)) {}

void TRecordWriter::WriteBytes(const QByteArray& bytes) {
  // QIODevice::write returns -1 on failure, so this one comparison catches errors and partial
  // writes alike.
  if (FDevice.write(bytes) != bytes.size())
    throw EMyException(GetLangText("strObjectRecordNotWritten") + " " + FDevice.errorString());
}

void TRecordWriter::WriteInt32(std::int32_t value) { WriteBytes(LittleEndianBytes(value)); }
void TRecordWriter::WriteInt16(std::int16_t value) { WriteBytes(LittleEndianBytes(value)); }
void TRecordWriter::WriteByte(std::uint8_t value) { WriteBytes(QByteArray(1, static_cast<char>(value))); }

void TRecordWriter::WriteAnsiString(const QString& value) {
  // Encoded first because the prefix holds the number of encoded bytes, which in a multi-byte code
  // page can differ from the number of characters.
  const QByteArray bytes = ToAnsi(value);
  WriteInt32(static_cast<std::int32_t>(bytes.size()));
  WriteBytes(bytes);
}

void TRecordWriter::WriteWideString(const QString& value) {
  QByteArray bytes(value.size() * 2, Qt::Uninitialized);
  for (int i = 0; i < value.size(); ++i) qToLittleEndian<quint16>(value.at(i).unicode(), bytes.data() + 2 * i);
  WriteInt32(static_cast<std::int32_t>(bytes.size()));
  WriteBytes(bytes);
}
