#pragma once
// The TPCL driver tests' rig and a structural reading of a job: every command is ESC, its
// text, LF NUL; an SG command's BMP image is skipped by the size its own header gives.

#include <gtest/gtest.h>

#include "printers/drivers/tpcl/intermec_printer.h"
#include "printers/drivers/tpcl/tec_printer.h"
#include "printers/support/driver_job_rig.h"

namespace TpclTest {

using DriverTest::ReadFile;
using DriverTest::TcpCapture;
using DriverTest::TJob;
using DriverTest::TRigOf;
using TTecRig = TRigOf<TTecPrinter>;
using TIntermecRig = TRigOf<TIntermecsPrinters>;

struct TTpclCommand {
  QByteArray Text;  // between ESC and LF NUL (an SG command: up to its image)
  QByteArray Bmp;   // the image of an SG command
};

// The commands of a job in order. A byte outside a command, a command without its LF NUL and
// an empty command are test failures.
inline QList<TTpclCommand> SplitJob(const QByteArray& job) {
  QList<TTpclCommand> commands;
  qsizetype at = 0;
  while (at < job.size()) {
    if (job.at(at) != '\x1b') {
      ADD_FAILURE() << "byte " << at << " is outside a command: " << job.mid(at, 20).toStdString();
      break;
    }
    ++at;
    TTpclCommand command;
    qsizetype end = -1;
    if (job.mid(at, 3) == "SG;") {
      const qsizetype bm = job.indexOf("BM", at);
      if (bm < 0 || bm + 6 > job.size()) {
        ADD_FAILURE() << "SG command without its image";
        break;
      }
      const quint32 size = quint32(uchar(job[bm + 2])) | quint32(uchar(job[bm + 3])) << 8 |
                           quint32(uchar(job[bm + 4])) << 16 | quint32(uchar(job[bm + 5])) << 24;
      command.Text = job.mid(at, bm - at);
      command.Bmp = job.mid(bm, size);
      end = bm + size;
      if (job.mid(end, 2) != QByteArray("\n\0", 2)) end = -1;
    } else {
      end = job.indexOf(QByteArray("\n\0", 2), at);
      if (end >= 0) command.Text = job.mid(at, end - at);
    }
    if (end < 0) {
      ADD_FAILURE() << "a command is not closed by LF NUL: " << job.mid(at - 1, 30).toStdString();
      break;
    }
    EXPECT_FALSE(command.Text.isEmpty()) << "an empty command at byte " << at;
    commands << command;
    at = end + 2;
  }
  return commands;
}

// The job with its frame bytes visible, for failure messages.
inline std::string Printable(const QByteArray& job) {
  QByteArray out = job;
  out.replace('\x1b', "<ESC>").replace('\n', "<LF>").replace(QByteArray(1, '\0'), "<NUL>");
  return out.toStdString();
}

// The texts of the job's commands.
inline QList<QByteArray> CommandTexts(const QByteArray& job) {
  QList<QByteArray> texts;
  for (const TTpclCommand& command : SplitJob(job)) texts << command.Text;
  return texts;
}

}  // namespace TpclTest
