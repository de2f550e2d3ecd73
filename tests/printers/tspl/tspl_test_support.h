#pragma once
// The TSPL driver tests' rig and a structural reading of a job: lines end in CR LF; a
// DOWNLOAD with a byte count carries that many bytes of a file before its end of line; every
// line is a TSPL command or a BASIC line the driver writes, with balanced double quotes.

#include <gtest/gtest.h>

#include "printers/drivers/tspl/tsc_printer.h"
#include "printers/support/driver_job_rig.h"

#include <QRegularExpression>

namespace TsplTest {

using DriverTest::ReadFile;
using DriverTest::TJob;

// A rig at 254 dpi, where one dot is a tenth of a millimetre.
struct TTscRig : DriverTest::TRigOf<TTSCPrinter> {
  explicit TTscRig(const QString& port, TPrinters model = pmTSCTTP243) : TRigOf(port, model) {
    Driver.SetNewDPI(254.0);
  }
};

struct TTsplLine {
  QByteArray Text;  // the line without CR LF (a DOWNLOAD of a file: up to its count)
  QByteArray File;  // the bytes a DOWNLOAD carries
};

// The commands and BASIC keywords a job may begin a line with.
inline bool KnownLine(const QByteArray& line) {
  static const QRegularExpression known(QStringLiteral(
      "^(|SIZE|GAP|BLINE|SPEED|DENSITY|DIRECTION|SHIFT|REFERENCE|OFFSET|SET|CLS|TEXT|BARCODE|PDF417|DMATRIX|QRCODE|"
      "RSS|BAR|BOX|PUTPCX|DOWNLOAD|PRINT|KILL|EOP|EOJ|INPUT|DISPLAY|DO|LOOP|IF|DELAY|FORMFEED|VERIFYTRIGGER|"
      "VERIFYEND|VERIFY)( .*)?$|^(@\\d+|FN\\d+\\$|QTY|LEFT|RIGHT|MSG)=.+$"));
  return known.match(QString::fromLatin1(line)).hasMatch();
}

// A line's double quotes, a quote written \["] inside a string not counted, pair up.
inline bool BalancedQuotes(const QByteArray& line) {
  QByteArray rest = line;
  rest.replace("\\[\"]", "");
  return rest.count('"') % 2 == 0;
}

// The lines of a job in order. A line without CR LF, an unknown command and unbalanced quotes
// are test failures.
inline QList<TTsplLine> SplitJob(const QByteArray& job) {
  static const QRegularExpression download(QStringLiteral("^DOWNLOAD ([EF],)?\"[^\"]*\",(\\d+),"));
  QList<TTsplLine> lines;
  qsizetype at = 0;
  while (at < job.size()) {
    TTsplLine line;
    qsizetype end = -1;
    const qsizetype nextEnd = job.indexOf("\r\n", at);
    const QString head = QString::fromLatin1(job.mid(at, nextEnd < 0 ? 80 : std::min<qsizetype>(nextEnd - at, 80)));
    const QRegularExpressionMatch m = download.match(head);
    if (m.hasMatch()) {
      const qsizetype start = at + m.capturedLength();
      const qsizetype count = m.captured(2).toLongLong();
      line.Text = job.mid(at, m.capturedLength());
      line.File = job.mid(start, count);
      end = start + count;
      if (job.mid(end, 2) != "\r\n") end = -1;
    } else {
      end = nextEnd;
      if (end >= 0) line.Text = job.mid(at, end - at);
    }
    if (end < 0) {
      ADD_FAILURE() << "a line does not end in CR LF: " << job.mid(at, 40).toStdString();
      break;
    }
    EXPECT_TRUE(KnownLine(line.Text)) << "unknown line: " << line.Text.toStdString();
    EXPECT_TRUE(BalancedQuotes(line.Text)) << "unbalanced quotes: " << line.Text.toStdString();
    lines << line;
    at = end + 2;
  }
  return lines;
}

inline QList<QByteArray> LineTexts(const QByteArray& job) {
  QList<QByteArray> texts;
  for (const TTsplLine& line : SplitJob(job)) texts << line.Text;
  return texts;
}

// The job as the print run drives it, to printer memory under programName when toFlash; the
// objects that go as pictures are uploaded first.
inline void RunJob(TTSCPrinter& driver, TFakePrinterLabel& label, const TJob& job, bool toFlash = false,
                   const QString& programName = QStringLiteral("PROG")) {
  driver.ToFlash = toFlash;
  driver.FlashLabelName = programName;
  driver.OpenPort();
  struct TClose {
    TTSCPrinter& Driver;
    ~TClose() { Driver.ClosePort(); }
  } close{driver};
  if (!driver.SendLabelHeader1(toFlash, job.Copies, label.ColumnCount, 1)) return;
  for (int col = 1; col <= label.ColumnCount; ++col) driver.SendLabelBitmaps(col, false, toFlash, 32767);
  driver.SendLabelHeader2(toFlash, programName);
  for (int col = 1; col <= label.ColumnCount; ++col)
    for (int copy = 1; copy <= job.Copies; ++copy) driver.SendLabelElements(col, copy, job.Copies, 32767);
  driver.FinishLabel(job.Quantity, job.Copies, toFlash, programName, job.WithoutPrint);
}

}  // namespace TsplTest
