#pragma once
// The one field type of the binary label record that the object records never use: the
// 8-byte little-endian IEEE double (Version, Zoom and the weighing thresholds). Like the
// record reader, it never reads past the end of its data.

#include <QIODevice>
#include <QtEndian>
#include <cstring>

#include "app/language.h"
#include "base/my_exception.h"

class TVltReader {
 public:
  explicit TVltReader(QIODevice& device) : FDevice(device) {}

  double ReadDouble(const char* field) {
    char bytes[8];
    if (FDevice.bytesAvailable() < 8 || FDevice.read(bytes, 8) != 8) Fail(field);
    const quint64 bits = qFromLittleEndian<quint64>(bytes);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

  [[noreturn]] void Fail(const char* field) const {
    throw EMyException(QStringLiteral("(%1, %2)").arg(QLatin1String(field)).arg(FDevice.pos()));
  }

 private:
  QIODevice& FDevice;
};

inline void WriteVltDouble(QIODevice& device, double value) {
  quint64 bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  char bytes[8];
  qToLittleEndian(bits, bytes);
  if (device.write(bytes, 8) != 8) throw EMyException(GetLangText("strLabelSaveFailed") + u' ' + device.errorString());
}
