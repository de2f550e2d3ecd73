#pragma once
// Structural readings of EPL2 and Easy Plug jobs for the driver tests, and the rigs.
//
// EPL2: one command a line, LF-ended; a GM upload line is GM, the graphic's name in quotes (at
// most 8 characters) and its byte count with nothing between, as the programmer's manual gives
// it, and that many PCX bytes and CR LF follow it. Easy Plug: commands begin with "#" and follow one
// another; a #DK graphic is "/A", then one "/" and hex digits per row from the bottom row
// up, closed by #G.

#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>

#include "printers/drivers/easyplug/easyplug_printer.h"
#include "printers/drivers/epl2/epl2_printer.h"
#include "printers/support/driver_job_rig.h"

namespace Epl2EasyPlugTest {

using DriverTest::ReadFile;
using DriverTest::TcpCapture;
using DriverTest::TJob;
using DriverTest::TRigOf;
using TEpl2Rig = TRigOf<TAveryEltronsPrinters>;
using TEasyPlugRig = TRigOf<TAverysPrinters>;

struct TEpl2Command {
  QByteArray Line;  // without its line end
  QByteArray Pcx;   // the picture a GM line uploads
};

// The commands of an EPL2 job in order. A line without its LF, or a GM upload whose picture
// is not followed by CR LF, is a test failure.
inline QList<TEpl2Command> SplitEpl2Job(const QByteArray& job) {
  QList<TEpl2Command> commands;
  qsizetype at = 0;
  while (at < job.size()) {
    const qsizetype eol = job.indexOf('\n', at);
    if (eol < 0) {
      ADD_FAILURE() << "a line without its LF: " << job.mid(at, 30).toStdString();
      break;
    }
    TEpl2Command command;
    command.Line = job.mid(at, eol - at);
    at = eol + 1;
    // The lines of an upload end in CR LF (the job's GK"*" is a line like any other).
    if ((command.Line.startsWith("GK") && command.Line != "GK\"*\"") || command.Line.startsWith("GM")) {
      EXPECT_TRUE(command.Line.endsWith('\r')) << "an upload line ends in CR LF: " << command.Line.toStdString();
      command.Line.chop(1);
    }
    if (command.Line.startsWith("GM")) {
      static const QRegularExpression upload(QStringLiteral("^GM\"([^\"]{1,8})\"(\\d+)$"));
      const QRegularExpressionMatch m = upload.match(QString::fromLatin1(command.Line));
      if (!m.hasMatch()) {
        ADD_FAILURE() << "not GM\"name\"bytes: " << command.Line.toStdString();
        break;
      }
      const int count = m.captured(2).toInt();
      command.Pcx = job.mid(at, count);
      EXPECT_EQ(command.Pcx.size(), count) << "a short picture after " << command.Line.toStdString();
      EXPECT_EQ(job.mid(at + count, 2), "\r\n") << "the picture of " << command.Line.toStdString() << " runs on";
      at += count + 2;
    }
    commands << command;
  }
  return commands;
}

inline QList<QByteArray> Epl2Lines(const QByteArray& job) {
  QList<QByteArray> lines;
  for (const TEpl2Command& command : SplitEpl2Job(job)) lines << command.Line;
  return lines;
}

// The commands of an Easy Plug job without their "#". A job that does not begin with "#" is
// a test failure.
inline QList<QByteArray> SplitEasyPlugJob(const QByteArray& job) {
  EXPECT_TRUE(job.startsWith('#')) << job.left(30).toStdString();
  QList<QByteArray> commands = job.split('#');
  if (!commands.isEmpty()) commands.removeFirst();
  return commands;
}

// The image of a #DK command ("DK<n>/A/<row>/…", rows from the bottom up), as netpbm's PBM
// text: black dots 1.
inline QByteArray DKToPbm(const QByteArray& command) {
  QList<QByteArray> rows = command.split('/');
  EXPECT_GE(rows.size(), 2);
  EXPECT_EQ(rows.value(1), "A");
  rows = rows.mid(2);
  std::reverse(rows.begin(), rows.end());
  const int width = rows.isEmpty() ? 0 : int(rows[0].size()) * 4;
  QByteArray pbm = "P1\n" + QByteArray::number(width) + ' ' + QByteArray::number(rows.size()) + '\n';
  for (const QByteArray& row : rows) {
    EXPECT_EQ(row.size() * 4, width) << "rows of one graphic differ in length";
    const QByteArray bytes = QByteArray::fromHex(row);
    for (int x = 0; x < width; ++x) pbm += (uchar(bytes[x / 8]) & (0x80 >> (x % 8))) ? "1 " : "0 ";
    pbm += '\n';
  }
  return pbm;
}

// True when the job holds text as whole commands: it starts at a "#" and the next byte is
// "#" or the end.
inline bool HoldsCommands(const QByteArray& job, const QByteArray& text) {
  for (qsizetype at = job.indexOf(text); at >= 0; at = job.indexOf(text, at + 1)) {
    const qsizetype end = at + text.size();
    if (end == job.size() || job.at(end) == '#') return true;
  }
  return false;
}

}  // namespace Epl2EasyPlugTest
