#pragma once
// The Astro-Med driver tests' rig and a structural reading of a job: every command is SOH or
// STX and its text, up to CR LF or the next SOH or STX; a DP upload's PCX picture is skipped
// by the count it carries, which must be the picture's own length, and is closed by CR LF.

#include <gtest/gtest.h>

#include "printers/drivers/astromed/astromed_printer.h"
#include "printers/support/driver_job_rig.h"
#include "printers/support/pcx_reading.h"

namespace AstromedTest {

using DriverTest::ReadFile;
using DriverTest::TcpCapture;
using DriverTest::TJob;
using TAstromedRig = DriverTest::TRigOf<TAstromedsPrinters>;

struct TAstromedCommand {
  char Lead = 0;    // SOH (1) or STX (2)
  QByteArray Text;  // after the lead byte, without the line end
  QByteArray Pcx;   // the picture of a DP upload
};

// The commands of a job in order. Digits straight after a command without a line end are
// part of it (the cut count inside PB). A byte outside a command and a DP count that is not
// its picture's length are test failures.
inline QList<TAstromedCommand> SplitJob(const QByteArray& job) {
  QList<TAstromedCommand> commands;
  qsizetype at = 0;
  while (at < job.size()) {
    const char lead = job.at(at);
    if (lead != '\x01' && lead != '\x02') {
      ADD_FAILURE() << "byte " << at << " is outside a command: " << job.mid(at, 20).toStdString();
      break;
    }
    ++at;
    TAstromedCommand command;
    command.Lead = lead;
    qsizetype end = at;
    while (end < job.size() && job.at(end) != '\x01' && job.at(end) != '\x02' && job.at(end) != '\r') ++end;
    command.Text = job.mid(at, end - at);
    at = end;
    if (job.mid(at, 2) == "\r\n") at += 2;
    if (lead == '\x01' && command.Text.startsWith("DP")) {
      const int count = command.Text.mid(2, command.Text.indexOf(',') - 2).toInt();
      command.Pcx = job.mid(at, count);
      EXPECT_EQ(DriverTest::PCXLength(command.Pcx), count) << "the DP count is not the picture's length";
      at += count;
      EXPECT_EQ(job.mid(at, 2), "\r\n") << "a DP picture is not closed by its line end";
      at += 2;
    }
    EXPECT_FALSE(command.Text.isEmpty()) << "an empty command at byte " << at;
    commands << command;
  }
  return commands;
}

inline QList<QByteArray> CommandTexts(const QByteArray& job) {
  QList<QByteArray> texts;
  for (const TAstromedCommand& command : SplitJob(job)) texts << command.Text;
  return texts;
}

inline std::string Printable(const QByteArray& job) {
  QByteArray out;
  for (const TAstromedCommand& c : SplitJob(job))
    out += (c.Lead == 1 ? "<SOH>" : "<STX>") + c.Text + (c.Pcx.isEmpty() ? "" : "<PCX>") + " ";
  return out.toStdString();
}

}  // namespace AstromedTest
