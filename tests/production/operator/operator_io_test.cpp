// What operator mode reads and starts outside the program: lines from a serial device, the
// program a button runs, and the workbooks a panel offers.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "app/language.h"
#include "app/my_ini_file.h"
#include "production/operator/after_print_program.h"
#include "production/operator/button_ask_settings.h"
#include "production/operator/serial_line.h"
#include "production/operator/workbook_buttons.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {

// A source that hands out its bytes in the given pieces, one piece per call of Read.
struct TPieces {
  QList<QByteArray> Pieces;
  QByteArray Current;
  // Hands over at most n bytes and keeps the rest in Current for the next call, so a long piece is
  // spread over several reads. An empty piece returns 0 just as a drained source does, like a poll
  // that found no data.
  std::int64_t operator()(char* buffer, std::int64_t n) {
    if (Current.isEmpty()) {
      if (Pieces.isEmpty()) return 0;
      Current = Pieces.takeFirst();
    }
    const std::int64_t count = std::min<std::int64_t>(n, Current.size());
    std::memcpy(buffer, Current.constData(), size_t(count));
    Current.remove(0, count);
    return count;
  }
};

// Polls one reader until the source is drained and lists what it reported. The reader must outlive
// the loop, because a partial line is carried from call to call: "47" and "11" join to "4711" only
// in the same reader.
QStringList LinesOf(QList<QByteArray> pieces) {
  TPieces source{pieces, {}};
  TSerialLineReader reader;
  QStringList lines;
  for (int call = 0; call < 20; ++call) {
    QString line;
    // std::ref makes the reader consume this very source; with a copy, the check for a drained
    // source below would look at untouched pieces.
    const TSerialLineStatus status = reader.Read(std::ref(source), line);
    if (status == TSerialLineStatus::Line) lines << line;
    if (status == TSerialLineStatus::TooLong) lines << "<too long>";
    // Each call without a line takes the next piece, as a later poll would.
    if (status == TSerialLineStatus::NoLineYet && source.Pieces.isEmpty() && source.Current.isEmpty()) break;
  }
  return lines;
}

TEST(SerialLine, CrOrLfEndsALineAndNeitherIsKept) {
  struct Case {
    const char* Name;
    QList<QByteArray> Pieces;
    QStringList Lines;
  };
  const QByteArray long5000(5000, 'x');
  // The NUL case states its length, 6, because the text would otherwise end at the NUL, and splits
  // the literal so that the 11 is not drawn into the octal escape. CR LF yields one line, with no
  // empty line after it.
  const Case cases[] = {
      {"CR LF then CR", {"4711\r\n4712\r"}, {"4711", "4712"}},
      {"LF alone", {"4711\n"}, {"4711"}},
      {"line in pieces", {"47", "", "11", "\r"}, {"4711"}},
      {"NUL dropped",
       {QByteArray("47\0"
                   "11\r",
                   6)},
       {"4711"}},
      {"no end yet", {"4711"}, {}},
      // The error drops the first 4096 bytes; the rest of the run reads as a line of its own.
      {"too long, then a line",
       {long5000, "\r12\r"},
       {"<too long>", QString(5000 - MaxSerialLineLength, QChar('x')), "12"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(LinesOf(c.Pieces), c.Lines);
  }
}

// The refusals include /tmp, which exists but is a directory, so an existing path alone is not
// enough.
TEST(SerialLine, OnlyComPortsAndDevicesAreWaitedOn) {
  EXPECT_TRUE(WaitForDataDevice("COM3").has_value());
  EXPECT_TRUE(WaitForDataDevice("/dev/ttyUSB0").has_value());
  EXPECT_TRUE(WaitForDataDevice("/dev/null").has_value());  // a character device
  for (const char* refused : {"port 3a", "", "/tmp", "TCP_127.0.0.1"})
    EXPECT_FALSE(WaitForDataDevice(refused).has_value()) << refused;
}

TEST(AfterPrintProgram, ParametersAreAnArgumentListAndDocumentsOpenWithTheOpener) {
  const QString folder = TestEnv::FreshFolder("after-print-launch");
  WriteAll(folder + "/doc.pdf", "%PDF");
  WriteAll(folder + "/run.sh", "#!/bin/sh\n");
  // The script is executable and is started itself; doc.pdf gets no such permission and goes to
  // xdg-open.
  QFile::setPermissions(folder + "/run.sh", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  struct Case {
    QString File, Parameters, Directory;
    TProgramLaunch Expected;
  };
  // An empty file name gives an empty launch. Double quotes group words into one argument and are
  // then removed; around the file name they are stripped together with the blanks. A document
  // loses its parameters, an empty directory falls back to the last argument of AfterPrintLaunch,
  // and "true", which is not in the folder, stays a bare name.
  const Case cases[] = {
      {"", "x", "", {}},
      {"run.sh", "\"a; touch x\" b", folder, {folder + "/run.sh", {"a; touch x", "b"}, folder}},
      {" \"run.sh\" ", "", "", {folder + "/run.sh", {}, folder + "/"}},
      {"doc.pdf", "ignored", folder, {"xdg-open", {folder + "/doc.pdf"}, folder}},
      {"true", "1 2", "", {"true", {"1", "2"}, folder + "/"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File.toStdString());
    const TProgramLaunch launch = AfterPrintLaunch(c.File, c.Parameters, c.Directory, folder + "/");
    EXPECT_EQ(launch.Program, c.Expected.Program);
    EXPECT_EQ(launch.Arguments, c.Expected.Arguments);
    // With no program to run, the working directory does not matter and is left unchecked.
    if (!c.Expected.Program.isEmpty()) {
      EXPECT_EQ(launch.WorkingDirectory, c.Expected.WorkingDirectory);
    }
  }
}

TEST(AfterPrintProgram, NoShellSeesTheParameters) {
  const QString folder = TestEnv::FreshFolder("after-print-run");
  // Not awaited: the arguments go under another name that is then renamed, so that args.txt
  // appears whole.
  WriteAll(folder + "/args.sh",
           "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > args.part && mv args.part args.txt\n");
  QFile::setPermissions(folder + "/args.sh", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  TMyIniFile panel(folder + "/operator.ini");
  panel.WriteString("Button1x1", "ExecuteFile", folder + "/args.sh");
  // Only the double quotes group, so this splits into three arguments: "a; touch x", "$(touch" and
  // "y)". A shell evaluating the text would run the substitution and create y, and with the quotes
  // lost also x.
  panel.WriteString("Button1x1", "ExecuteParameters", "\"a; touch x\" $(touch y)");
  panel.WriteString("Button1x1", "ExecuteDirectory", folder);
  ASSERT_TRUE(RunAfterPrintApplication(panel, "Button1x1", folder));
  const QByteArray arguments = "a; touch x\n$(touch\ny)\n";
  EXPECT_EQ(WaitForFileBytes(folder + "/args.txt", arguments), arguments);
  // The program runs in this folder, so a file made by touch would lie here. The check must follow
  // the wait for args.txt, as before that a missing file would prove nothing.
  EXPECT_FALSE(QFileInfo::exists(folder + "/x"));
  EXPECT_FALSE(QFileInfo::exists(folder + "/y"));
  EXPECT_FALSE(RunAfterPrintApplication(panel, "Button2x1", folder));  // no file: nothing runs
}

// A program that cannot be started is no silent press: the message names it and the reason.
TEST(AfterPrintProgram, AProgramThatCannotStartSaysWhichAndWhy) {
  // The start of the message is compared in English below.
  LoadLanguage("EN");
  const QString folder = TestEnv::FreshFolder("after-print-missing");
  TMyIniFile panel(folder + "/operator.ini");
  panel.WriteString("Button1x1", "ExecuteFile", folder + "/missing-tool");
  QString failure;
  EXPECT_FALSE(RunAfterPrintApplication(panel, "Button1x1", folder, &failure));
  EXPECT_TRUE(failure.startsWith("The program " + folder + "/missing-tool could not be started: "))
      << failure.toStdString();
  // Takes everything after the first "started: ", so a message that ends without a reason fails.
  EXPECT_GT(failure.section(QStringLiteral("started: "), 1).size(), 3) << failure.toStdString();
}

TEST(WorkbookButtons, TheNewestWorkbooksFillTheButtonsFromTheBottom) {
  const QString folder = TestEnv::FreshFolder("workbook-buttons");
  // Numbers are padded to four digits, 0001 to 0010, so order by name is also order by number.
  for (int n = 1; n <= 10; ++n) WriteAll(folder + QStringLiteral("/AATrans_NR_%1.xlsx").arg(n, 4, 10, QChar('0')), "");
  WriteAll(folder + "/BBTrans_NR_9999.xlsx", "");  // another prefix
  TMyIniFile panel(folder + "/operator.ini");
  panel.WriteString("Panel", "UpdateButtonsOnShow", "1");
  panel.WriteString("Panel", "UpdateButtonsFolder", folder);
  panel.WriteString("Panel", "UpdateButtonsPrefix", "AA");
  UpdateButtonsFromFolder(panel, "/elsewhere/");
  // Filling runs from 2x4 to the left and then up a row: 0010, 0009, then 0008 in 2x3, until 0003
  // lands in 1x1. 0001 and 0002 find no button.
  EXPECT_EQ(panel.ReadString("Button2x4", "Caption", ""), "0010");
  EXPECT_EQ(panel.ReadString("Button1x4", "Caption", ""), "0009");
  EXPECT_EQ(panel.ReadString("Button1x1", "Caption", ""), "0003");
  EXPECT_EQ(panel.ReadString("Button1x1", "DatabaseName", ""), folder + "/AATrans_NR_0003.xlsx");

  // Three workbooks: the five buttons left over are hidden.
  for (int n = 4; n <= 10; ++n) QFile::remove(folder + QStringLiteral("/AATrans_NR_%1.xlsx").arg(n, 4, 10, QChar('0')));
  // The same panel is refreshed, so what the first pass wrote must be replaced: 2x3 goes from 0008
  // to 0001.
  UpdateButtonsFromFolder(panel, "/elsewhere/");
  EXPECT_EQ(panel.ReadString("Button2x4", "Caption", ""), "0003");
  EXPECT_EQ(panel.ReadString("Button2x3", "Caption", ""), "0001");
  EXPECT_EQ(panel.ReadString("Button1x3", "Visible", ""), "0");
  EXPECT_EQ(panel.ReadString("Button1x1", "Visible", ""), "0");
  // Saved to disk.
  EXPECT_TRUE(ReadAll(folder + "/operator.ini").contains("0003"));
}

}  // namespace

namespace {

TEST(ButtonAskSettings, DefaultsAreKeptInRangeAndAConfirmingButtonAsksInItsOwnDialog) {
  const QString folder = TestEnv::FreshFolder("button-ask");
  struct Case {
    QByteArray Keys;
    bool Forced;
    TButtonAskSettings Expected;
  };
  // Without keys, the quantity 5 and copies 2 come from the call and only the quantity is asked. A
  // quantity of 0 is raised to 1 and copies of -3 to 0. BaseConfirmPrinting=1 turns all three
  // questions off, even with AskAboutLabelCopies=1, unless Forced is set; then the AskAbout keys
  // count again.
  const Case cases[] = {
      {"", false, {5, 2, "Label's", true, false, false}},
      {"DefaultLabelQuantity=0\r\nDefaultLabelCopies=-3\r\nDefaultPrinter=Line A\r\n",
       false,
       {1, 0, "Line A", true, false, false}},
      {"AskAboutLabelCopies=1\r\nAskAboutPrinter=1\r\nAskAboutLabelQuantity=0\r\n",
       false,
       {5, 2, "Label's", false, true, true}},
      {"BaseConfirmPrinting=1\r\nAskAboutLabelCopies=1\r\n", false, {5, 2, "Label's", false, false, false}},
      {"BaseConfirmPrinting=1\r\nAskAboutLabelCopies=1\r\n", true, {5, 2, "Label's", true, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Keys.toStdString());
    // Written anew before the panel is opened, so no key of the preceding case remains.
    WriteAll(folder + "/operator.ini", "[Button1x1]\r\n" + c.Keys);
    TMyIniFile panel(folder + "/operator.ini");
    // Copies (2) are passed before quantity (5), the reverse of their order in Expected.
    const TButtonAskSettings s = ReadButtonAskSettings(panel, "Button1x1", c.Forced, "Label's", 2, 5);
    EXPECT_EQ(s.Quantity, c.Expected.Quantity);
    EXPECT_EQ(s.Copies, c.Expected.Copies);
    EXPECT_EQ(s.PrinterName, c.Expected.PrinterName);
    EXPECT_EQ(s.ShowQuantity, c.Expected.ShowQuantity);
    EXPECT_EQ(s.ShowCopies, c.Expected.ShowCopies);
    EXPECT_EQ(s.ShowPrinter, c.Expected.ShowPrinter);
  }
}

}  // namespace
