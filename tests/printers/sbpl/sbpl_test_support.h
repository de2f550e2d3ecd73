#pragma once
// The SBPL driver tests' rig and a structural reading of a job: every command is ESC and its
// text up to the next ESC; a GP command's PCX picture is skipped by the count it carries,
// which must be the picture's own length.

#include <gtest/gtest.h>

#include "printers/drivers/sbpl/sato_printer.h"
#include "printers/support/driver_job_rig.h"
#include "printers/support/pcx_reading.h"

namespace SbplTest {

using DriverTest::ReadFile;
using DriverTest::TcpCapture;
using DriverTest::TJob;
using TSatoRig = DriverTest::TRigOf<TSatosPrinters>;

struct TSbplCommand {
  QByteArray Text;  // after ESC (a GP command: "GP" and its count)
  QByteArray Pcx;   // the picture of a GP command
};

// The commands of a job in order. A byte outside a command, an empty command and a GP count
// that is not its picture's length are test failures.
inline QList<TSbplCommand> SplitJob(const QByteArray& job) {
  QList<TSbplCommand> commands;
  qsizetype at = 0;
  while (at < job.size()) {
    if (job.at(at) != '\x1b') {
      ADD_FAILURE() << "byte " << at << " is outside a command: " << job.mid(at, 20).toStdString();
      break;
    }
    ++at;
    TSbplCommand command;
    if (job.mid(at, 2) == "GP") {
      bool ok = false;
      const int count = job.mid(at + 2, 5).toInt(&ok);
      if (!ok || job.at(at + 7) != ',' || at + 8 + count > job.size()) {
        ADD_FAILURE() << "a GP command without its counted picture";
        break;
      }
      command.Text = job.mid(at, 7);
      command.Pcx = job.mid(at + 8, count);
      EXPECT_EQ(DriverTest::PCXLength(command.Pcx), count) << "the GP count is not the picture's length";
      at += 8 + count;
    } else {
      const qsizetype next = job.indexOf('\x1b', at);
      const qsizetype end = next < 0 ? job.size() : next;
      command.Text = job.mid(at, end - at);
      at = end;
    }
    EXPECT_FALSE(command.Text.isEmpty()) << "an empty command at byte " << at;
    commands << command;
  }
  return commands;
}

inline QList<QByteArray> CommandTexts(const QByteArray& job) {
  QList<QByteArray> texts;
  for (const TSbplCommand& command : SplitJob(job)) texts << command.Text;
  return texts;
}

// The job with ESC visible and pictures left out, for failure messages.
inline std::string Printable(const QByteArray& job) {
  QByteArray out;
  for (const TSbplCommand& command : SplitJob(job))
    out += "<ESC>" + command.Text + (command.Pcx.isEmpty() ? "" : "<PCX>");
  return out.toStdString();
}

}  // namespace SbplTest
