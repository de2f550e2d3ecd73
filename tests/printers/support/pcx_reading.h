#pragma once
// PCX pictures inside a driver's job: their length read from their own header and codes,
// the uploads of a DPL job by name, and netpbm's reading of one (an outside decoder).

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

namespace DriverTest {

// True when netpbm's PCX reader is not installed.
inline bool NetpbmMissing() { return QStandardPaths::findExecutable(QStringLiteral("pcxtoppm")).isEmpty(); }

// The length of the PCX picture that starts at the front of data: the header, then run-length
// codes until every plane row of the picture is filled.
inline qsizetype PCXLength(const QByteArray& data) {
  if (data.size() < 128) return -1;
  const auto word = [&](int at) { return uchar(data[at]) | (uchar(data[at + 1]) << 8); };
  const qint64 need = qint64(word(66)) * uchar(data[65]) * (word(10) - word(6) + 1);
  qint64 filled = 0;
  qsizetype at = 128;
  while (filled < need && at < data.size()) {
    const uchar code = uchar(data[at++]);
    if (code > 0xC0) {
      filled += code & 0x3F;
      ++at;
    } else {
      ++filled;
    }
  }
  return filled == need ? at : -1;
}

// netpbm's reading of a picture through a pipeline ending in PNG, as an RGB32 image.
inline QImage ThroughNetpbm(const QString& pipeline, const QByteArray& picture) {
  QProcess process;
  process.start(QStringLiteral("sh"), {QStringLiteral("-c"), pipeline});
  process.write(picture);
  process.closeWriteChannel();
  process.waitForFinished(30000);
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  return QImage::fromData(process.readAllStandardOutput(), "png").convertToFormat(QImage::Format_RGB32);
}

// netpbm's reading of a PCX picture, as an RGB32 image.
inline QImage Pcxtoppm(const QByteArray& pcx) { return ThroughNetpbm(QStringLiteral("pcxtoppm | pnmtopng"), pcx); }

// netpbm's reading of a PBM picture (plain or raw), as an RGB32 image.
inline QImage PbmThroughNetpbm(const QByteArray& pbm) { return ThroughNetpbm(QStringLiteral("pnmtopng"), pbm); }

// Every PCX upload of a Citizen job ("I" record: STX I, module, P, name, CR, picture, CR LF).
inline QMap<QString, QByteArray> PCXUploads(const QByteArray& job) {
  QMap<QString, QByteArray> uploads;
  qsizetype at = 0;
  while ((at = job.indexOf("\x02I", at)) >= 0) {
    const qsizetype cr = job.indexOf('\r', at);
    const QString name = QString::fromLatin1(job.mid(at + 4, cr - at - 4));
    const QByteArray rest = job.mid(cr + 1);
    const qsizetype length = PCXLength(rest);
    EXPECT_GT(length, 0) << name.toStdString();
    if (length <= 0) break;
    uploads[name] = rest.left(length);
    at = cr + 1 + length;
  }
  return uploads;
}

}  // namespace DriverTest
