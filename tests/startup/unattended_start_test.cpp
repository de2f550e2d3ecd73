// The real program started where nobody watches: from cron or a service without a display,
// or on the offscreen platform. It must not abort for want of a display nor wait for a box
// nobody can answer, and when a print cannot go out it says what is missing.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include "support/private_installation.h"
#include "support/program_run.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {

// A ZPL II label (model 7) or a system-printer label (model 23) of 50 x 30 mm with one text
// Name; extra settings go before its objects.
QByteArray UnattendedLabelXml(int printer, const QString& extraSettings = {}) {
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Verolant version=\"1.0\" type=\"VerolantLabel\">"
             "<Version>1.35</Version><Printer>%1</Printer><DPI>0</DPI><WidthMM>500</WidthMM>"
             "<HeightMM>300</HeightMM><Columns>1</Columns>%2<Components><Count>1</Count>"
             "<Component><Type>3</Type><ID>0</ID><LeftMM>20</LeftMM><TopMM>20</TopMM><WidthMM>300</WidthMM>"
             "<HeightMM>40</HeightMM><ObjectName>Name</ObjectName><Text>stored</Text><Font>2</Font></Component>"
             "</Components></Verolant>")
      .arg(printer)
      .arg(extraSettings)
      .toUtf8();
}

constexpr int kZebra = 7;
constexpr int kSystemPrinter = 23;

class UnattendedStart : public ::testing::Test {
 protected:
  void SetUp() override {
    Root = TestEnv::FreshInstallation(
        QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-unattended");
  }

  // The installation's key (English texts, the INI in the program folder) and its INI file,
  // where parameter 1 fills Name.
  void Install() const {
    const bool written = TestEnv::WriteInstallationKey(Root);
    ASSERT_TRUE(written);
    WriteAll(Root + "/program/Verolant.ini", "[Parameters]\r\n1=Name\r\n");
  }

  // As cron or a service starts the program: no display, no platform named, nobody asked
  // for silence. A platform given here is set as the user would set it.
  QProcessEnvironment Environment(const QString& platform = {}) const {
    QProcessEnvironment env = TestEnv::ProgramEnvironment(Root);
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "VEROLANT_NONINTERACTIVE", "VLOPORTNAME"})
      env.remove(name);
    if (!platform.isEmpty()) env.insert("QT_QPA_PLATFORM", platform);
    env.insert("LC_ALL", "C.UTF-8");
    return env;
  }

  using TRun = TestEnv::TProgramRun;
  TRun Run(const QStringList& arguments, const QProcessEnvironment& env) const {
    return TestEnv::RunProgram(arguments, env, Root);
  }

  QString Root;
};

TEST_F(UnattendedStart, APrintFromTheCommandLineNeedsNoDisplay) {
  Install();
  WriteAll(Root + "/label.xml", UnattendedLabelXml(kZebra));
  QProcessEnvironment env = Environment();
  env.insert("VLOPORTNAME", Root + "/job.prn");
  const TRun run = Run({Root + "/label.xml;D;2;Hello"}, env);
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
  const QByteArray job = ReadAll(Root + "/job.prn");
  EXPECT_TRUE(job.contains("^FDHello^FS")) << job.constData();
  EXPECT_TRUE(job.contains("^PQ2")) << job.constData();
}

// A first start has a notice to give; operator mode, like the designer, then says it needs a
// display. Neither waits for a user who is not there.
TEST_F(UnattendedStart, AFreshHomeWithAnOperatorArgumentAndNoDisplayEndsByItselfWithItsMessagesOnStderr) {
  const TRun run = Run({"OPERATOR;Main"}, Environment());
  ASSERT_TRUE(run.Finished) << "a box waited for a user";
  EXPECT_EQ(run.ExitCode, 1) << run.Errors.toStdString();
  EXPECT_TRUE(run.Errors.contains("Using default file")) << run.Errors.toStdString();
  EXPECT_TRUE(run.Errors.contains("display")) << run.Errors.toStdString();
}

// The designer has nothing to show itself on: it says so rather than running unseen for ever,
// and ends with status 1 however it was asked for: with no argument or with a record that only
// fills the label. A parameter file whose last line only fills it (after its other lines
// printed) ends so too, naming that line as one that printed nothing.
TEST_F(UnattendedStart, TheDesignerWithoutADisplaySaysItNeedsOne) {
  Install();
  WriteAll(Root + "/label.xml", UnattendedLabelXml(kZebra));
  WriteAll(Root + "/filled.xml", UnattendedLabelXml(kZebra));
  WriteAll(Root + "/filled.par", "D;1;Printed\r\nx;1;Shown\r\n");
  QProcessEnvironment env = Environment();
  env.insert("VLOPORTNAME", Root + "/job.prn");
  const QStringList arguments[] = {{}, {Root + "/label.xml;x;;Hello"}};
  for (const QStringList& argument : arguments) {
    SCOPED_TRACE(argument.join(' ').toStdString());
    const TRun run = Run(argument, env);
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 1) << run.Errors.toStdString();
    EXPECT_TRUE(run.Errors.contains("no display to show the designer on")) << run.Errors.toStdString();
  }
  // The parameter file's run was a print: it names the line that printed nothing, and only that.
  const TRun run = Run({Root + "/filled.xml"}, env);
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 1) << run.Errors.toStdString();
  EXPECT_TRUE(run.Errors.contains("line 2 of " + Root + "/filled.par")) << run.Errors.toStdString();
  EXPECT_FALSE(run.Errors.contains("designer")) << run.Errors.toStdString();
  EXPECT_TRUE(ReadAll(Root + "/job.prn").contains("^FDPrinted^FS")) << "the lines before the last print";
}

// A parameter file whose lines are no print records (values alone, or the record of the
// command line with the label's name) prints nothing; without a display to show the filled
// label the run says which line of which file, why nothing printed for it and what a line that
// prints reads (with the program INI's dividing character), and nothing of a designer.
TEST_F(UnattendedStart, AParameterLineThatIsNoPrintRecordIsNamedWithTheFormOfOne) {
  Install();
  WriteAll(Root + "/program/Verolant.ini", "[Parameters]\r\n1=Name\r\nDividingChar=|\r\n");
  QProcessEnvironment env = Environment();
  env.insert("VLOPORTNAME", Root + "/job.prn");
  const struct {
    const char* Name;
    QByteArray Lines;
    int Line;  // the line told
  } cases[] = {
      {"values alone", "first|second\r\n", 1},
      {"the record form with the label's name", "box.xml|D|1|first\r\n", 1},
      {"after a line that prints", "D|1|Printed\r\n\r\nfirst|second\r\n", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteAll(Root + "/box.xml", UnattendedLabelXml(kZebra));
    WriteAll(Root + "/box.par", c.Lines);
    const TRun run = Run({Root + "/box.xml"}, env);
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 1) << run.Errors.toStdString();
    const QString told = QStringLiteral("line %1 of %2: it is no print record, so nothing was printed for it")
                             .arg(c.Line)
                             .arg(Root + "/box.par");
    EXPECT_TRUE(run.Errors.contains(told)) << run.Errors.toStdString();
    EXPECT_TRUE(run.Errors.contains("D|2|first|second")) << "the form of a line, with the INI's divider";
    // The run was a print: the line that printed nothing is what is told, not the designer.
    EXPECT_FALSE(run.Errors.contains("designer")) << run.Errors.toStdString();
    EXPECT_FALSE(ReadAll(Root + "/job.prn").contains("^FDfirst^FS"));
  }
  EXPECT_TRUE(ReadAll(Root + "/job.prn").contains("^FDPrinted^FS")) << "the line before prints";
}

// A print that cannot go out names what is missing and how to supply it; doing what the
// message says then prints.
TEST_F(UnattendedStart, AMissingPortIsNamedWithTheWayToSupplyIt) {
  Install();
  const QString labelPort = Root + "/named-by-label.prn";
  WriteAll(Root + "/port.xml", UnattendedLabelXml(kZebra, "<PortName>" + labelPort + "</PortName>"));
  WriteAll(Root + "/system.xml", UnattendedLabelXml(kSystemPrinter));

  const TRun refused = Run({Root + "/port.xml;D;1;Hello"}, Environment("offscreen"));
  ASSERT_TRUE(refused.Finished);
  EXPECT_EQ(refused.ExitCode, 1);
  for (const QString& part :
       {labelPort, QStringLiteral("not created without your consent"), QStringLiteral("VLOPORTNAME")})
    EXPECT_TRUE(refused.Errors.contains(part)) << refused.Errors.toStdString();
  EXPECT_FALSE(refused.Errors.contains("No connection to the printer")) << refused.Errors.toStdString();
  EXPECT_FALSE(QFileInfo::exists(labelPort));

  const TRun noPrinter = Run({Root + "/system.xml;D;1;Hello"}, Environment("offscreen"));
  ASSERT_TRUE(noPrinter.Finished);
  EXPECT_EQ(noPrinter.ExitCode, 1);
  EXPECT_TRUE(noPrinter.Errors.contains("no defined printer writes PDF: define one, or set VLOPORTNAME"))
      << noPrinter.Errors.toStdString();
  EXPECT_FALSE(noPrinter.Errors.contains("Cannot open port: !")) << noPrinter.Errors.toStdString();

  // VLOPORTNAME is the consent: the label's own file, and the PDF printer.
  QProcessEnvironment env = Environment("offscreen");
  env.insert("VLOPORTNAME", labelPort);
  const TRun agreed = Run({Root + "/port.xml;D;1;Hello"}, env);
  ASSERT_TRUE(agreed.Finished);
  EXPECT_EQ(agreed.ExitCode, 0) << agreed.Errors.toStdString();
  EXPECT_TRUE(ReadAll(labelPort).contains("^FDHello^FS"));

  env.insert("VLOPORTNAME", "PDF");
  const TRun pdf = Run({Root + "/system.xml;D;1;Hello"}, env);
  ASSERT_TRUE(pdf.Finished);
  EXPECT_EQ(pdf.ExitCode, 0) << pdf.Errors.toStdString();
  const QStringList pdfs = QDir(Root).entryList({"*_system.pdf"}, QDir::Files);
  ASSERT_EQ(pdfs.size(), 1);
  EXPECT_TRUE(ReadAll(Root + "/" + pdfs.first()).startsWith("%PDF"));
}

}  // namespace
