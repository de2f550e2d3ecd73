#pragma once
// Little-endian fields of the binary label files (.vlt).
//
// A reader never reads past the end of its data: a field that the data cannot hold (a
// short read, a string length that is negative or larger than what is left) raises
// EMyException naming the field. The file version rides along with the stream: object
// records gate their fields by Round(version × 100).

#include <QByteArray>
#include <QString>
#include <cstdint>

class QIODevice;

// Round(file version × 100), halves to even: the number object records gate their fields by
// (100 for 1.00, 135 for 1.35), in the binary records and the XML ones alike.
int RecordVersionGate(double fileVersion);

class TRecordReader {
 public:
  TRecordReader(QIODevice& device, double fileVersion);

  double FileVersion() const { return FFileVersion; }
  // Round(file version × 100), halves to even: 100 for 1.00, 135 for 1.35.
  int V() const { return FV; }

  // True when no byte is left.
  bool AtEnd() const;

  std::int32_t ReadInt32(const char* field);
  std::int16_t ReadInt16(const char* field);
  std::uint8_t ReadByte(const char* field);
  bool ReadBool(const char* field) { return ReadByte(field) != 0; }
  // A 32-bit count of entries that take at least minEntryBytes each. A count the rest of
  // the data cannot hold raises the error of a cut-short field before anything is made for
  // it; a negative count reads as 0.
  std::int32_t ReadCount(const char* field, int minEntryBytes);
  // A 32-bit length, then that many bytes in the system ANSI code page.
  QString ReadAnsiString(const char* field);
  // A 32-bit byte count, then that many bytes of UTF-16LE.
  QString ReadWideString(const char* field);

 private:
  QByteArray ReadExactly(qint64 count, const char* field);
  [[noreturn]] void Fail(const char* field) const;

  QIODevice& FDevice;
  double FFileVersion;
  int FV;
};

class TRecordWriter {
 public:
  TRecordWriter(QIODevice& device, double fileVersion);

  double FileVersion() const { return FFileVersion; }
  int V() const { return FV; }

  void WriteInt32(std::int32_t value);
  void WriteInt16(std::int16_t value);
  void WriteByte(std::uint8_t value);
  void WriteBool(bool value) { WriteByte(value ? 1 : 0); }
  void WriteAnsiString(const QString& value);
  void WriteWideString(const QString& value);

 private:
  void WriteBytes(const QByteArray& bytes);

  QIODevice& FDevice;
  double FFileVersion;
  int FV;
};
