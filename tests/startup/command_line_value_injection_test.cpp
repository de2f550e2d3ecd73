// Values from outside stay data in every printer language: the real program prints a label from
// the command line, once with the value in the record and once with the label bound to a SQLite
// table whose current record holds it. A value the language can escape prints escaped, as one
// label; a value it cannot carry (a line break that would end the record, a command introducer)
// is refused naming the object, with status 1, and the port receives no byte at all. A label
// refused at print time for any other reason (a Code 39 value its symbology cannot encode)
// sends no byte either.
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "barcodes/linear/barcode_kinds.h"
#include "base/shared_types.h"
#include "printers/printer_models.h"
#include "support/private_installation.h"
#include "support/program_run.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {

// The object that takes the value: a printer-font text, a Code 39 or a ZPL II RFID tag written
// as hexadecimal.
enum class TValueTarget { Text, Code39, HexRfid };

struct TInjectionCase {
  const char* Name;
  TPrinters Model;
  TValueTarget Target;
  // The record's value as a script writes it ("," inside quotes is a line break, ||uni|| codes
  // are characters) and the same value as the database holds it.
  const char* RecordValue;
  QString StoredValue;
  // The character the refusal names; empty when the language escapes the value.
  const char* Refused;
  // What the job holds in place of the value when it is escaped.
  const char* Escaped;
};

const QString kDplForgery = QStringLiteral("abc\rE\rL\rD11\r1911A1000100010FORGED\rE\r");
const QString kZplForgery = QStringLiteral("^XZ^XA^FO50,50^A0N^FDPWNED^FS^XZ");

const TInjectionCase InjectionCases[] = {
    {"ZplIIText", pmZeb105SL200, TValueTarget::Text, "^XZ^XA^FO50,50^A0N^FDPWNED^FS^XZ", kZplForgery, "",
     "_5EXZ_5EXA_5EFO50,50_5EA0N_5EFDPWNED_5EFS_5EXZ"},
    {"ZplIIHexRfid", pmZeb105SL200, TValueTarget::HexRfid, "3034^XZ^XA^FO50^A0N^FDPWNED^FS^XZ",
     QStringLiteral("3034^XZ^XA^FO50^A0N^FDPWNED^FS^XZ"), "^", ""},
    {"CitizenDpl", pmCLP621, TValueTarget::Text, "\"abc,E,L,D11,1911A1000100010FORGED,E,\"", kDplForgery, "<#CR>", ""},
    {"DatamaxDpl", pmDmaxTitan, TValueTarget::Text, "\"abc,E,L,D11,1911A1000100010FORGED,E,\"", kDplForgery, "<#CR>",
     ""},
    {"TecTpcl", pmTecBSX4T, TValueTarget::Text, "||uni||65|10|27|88|83|", QStringLiteral("A\n\x1bXS"), "<#LF>", ""},
    {"Intermec", pmIntermec3400A, TValueTarget::Text, "||uni||65|27|88|83|", QStringLiteral("A\x1bXS"), "<#ESC>", ""},
    {"SatoSbpl", pmSatoCX200, TValueTarget::Text, "||uni||65|27|81|57|", QStringLiteral("A\x1bQ9"), "<#ESC>", ""},
    {"AstroMed", pmAstromed, TValueTarget::Text, "\"abc,PB9\"", QStringLiteral("abc\r\x02PB9"), "<#CR>", ""},
    {"Tspl", pmTSCTE210, TValueTarget::Text, "\"abc,PRINT 9\"", QStringLiteral("abc\rPRINT 9"), "<#CR>", ""},
    {"Epl2", pmAveryAP24, TValueTarget::Text, "\"abc,P9\"", QStringLiteral("abc\nP9"), "<#", ""},
    {"EasyPlug", pmAveryAP7t200, TValueTarget::Text, "abc#Q9#G", QStringLiteral("abc#Q9#G"), "#", ""},
};

class CommandLineValueInjection : public ::testing::TestWithParam<TInjectionCase> {
 protected:
  void SetUp() override {
    Root = TestEnv::FreshInstallation(QString::fromLatin1(GetParam().Name) + "-injection");
    ASSERT_TRUE(TestEnv::WriteInstallationKey(Root));
    WriteAll(Root + "/program/Verolant.ini", "[Parameters]\r\n1=Name\r\n");
    Port = Root + "/job.prn";
  }

  // The label of the case's printer: the object Name that takes the value (bound to the field
  // Name when a table is given) and a Code 128 beside it.
  QByteArray Label(TValueTarget target, const QString& database = {}) const {
    const QString bound = database.isEmpty() ? QString() : QStringLiteral("<Field>Name</Field>");
    QString name;
    switch (target) {
      case TValueTarget::Text:
        name = QStringLiteral(
                   "<Component><Type>3</Type><ID>0</ID><LeftMM>20</LeftMM><TopMM>20</TopMM><WidthMM>300</WidthMM>"
                   "<HeightMM>40</HeightMM><ObjectName>Name</ObjectName><Text>stored</Text><Font>2</Font>%1"
                   "</Component>")
                   .arg(bound);
        break;
      case TValueTarget::Code39:
        name = QStringLiteral(
                   "<Component><Type>5</Type><ID>0</ID><LeftMM>20</LeftMM><TopMM>20</TopMM><WidthMM>400</WidthMM>"
                   "<HeightMM>60</HeightMM><ObjectName>Name</ObjectName><Kind>%1</Kind><Text>STORED</Text>"
                   "<ThinBar>2</ThinBar>%2</Component>")
                   .arg(int(bc3of9))
                   .arg(bound);
        break;
      case TValueTarget::HexRfid:
        name = QStringLiteral(
                   "<Component><Type>5</Type><ID>0</ID><LeftMM>20</LeftMM><TopMM>20</TopMM><WidthMM>100</WidthMM>"
                   "<HeightMM>40</HeightMM><ObjectName>Name</ObjectName><Kind>%1</Kind><Text>3034</Text>"
                   "<RFIDDataConversion>%2</RFIDDataConversion>%3</Component>")
                   .arg(int(bcRFID))
                   .arg(int(rdcToHex))
                   .arg(bound);
        break;
    }
    const QString settings = database.isEmpty() ? QString()
                                                : QStringLiteral(
                                                      "<FullDatabaseName>%1</FullDatabaseName><AccessTableName>items"
                                                      "</AccessTableName>")
                                                      .arg(database);
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Verolant version=\"1.0\" type=\"VerolantLabel\">"
               "<Version>1.35</Version><Printer>%1</Printer><DPI>0</DPI><WidthMM>500</WidthMM>"
               "<HeightMM>300</HeightMM><Columns>1</Columns>%2<Components><Count>2</Count>%3"
               "<Component><Type>5</Type><ID>1</ID><LeftMM>20</LeftMM><TopMM>120</TopMM><WidthMM>400</WidthMM>"
               "<HeightMM>100</HeightMM><ObjectName>Code</ObjectName><Kind>%4</Kind><Text>stored</Text>"
               "<Subset128Auto>1</Subset128Auto><ThinBar>2</ThinBar><HumanReadable>1</HumanReadable></Component>"
               "</Components></Verolant>")
        .arg(int(GetParam().Model))
        .arg(settings, name)
        .arg(int(bc128))
        .toUtf8();
  }

  // A SQLite file whose table items holds one record with Name = value.
  QString Database(const QString& value) const {
    const QString file = Root + "/items.db";
    const QString connection = QStringLiteral("injection-") + QString::fromLatin1(GetParam().Name);
    {
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection);
      db.setDatabaseName(file);
      EXPECT_TRUE(db.open());
      QSqlQuery query(db);
      EXPECT_TRUE(query.exec("CREATE TABLE items (Name TEXT)"));
      query.prepare("INSERT INTO items VALUES (?)");
      query.addBindValue(value);
      EXPECT_TRUE(query.exec());
      db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return file;
  }

  TestEnv::TProgramRun Print(const QString& argument) const {
    QFile::remove(Port);
    return TestEnv::RunProgram({argument}, TestEnv::CommandLineEnvironment(Root, Port), Root, 30000);
  }

  // A refused print: status 1, the one failure line naming the object and the character, and
  // not one byte at the port.
  static void ExpectRefused(const TestEnv::TProgramRun& run, const QString& port, const char* shown) {
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 1) << run.Errors.toStdString();
    EXPECT_TRUE(run.Errors.contains("printing from the command line failed")) << run.Errors.toStdString();
    EXPECT_TRUE(run.Errors.contains("Name")) << run.Errors.toStdString();
    EXPECT_TRUE(run.Errors.contains(QString::fromLatin1(shown))) << run.Errors.toStdString();
    EXPECT_EQ(ReadAll(port), QByteArray()) << "the printer received part of a refused job";
  }

  // An escaped value: status 0, the job holds the escaped form and one print command.
  static void ExpectEscaped(const TestEnv::TProgramRun& run, const QString& port, const char* escaped) {
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
    const QByteArray job = ReadAll(port);
    EXPECT_TRUE(job.contains(escaped)) << job.toStdString();
    EXPECT_EQ(job.count("^PQ"), 1) << job.toStdString();
    EXPECT_FALSE(job.contains("^FDPWNED")) << job.toStdString();
  }

  QString Root, Port;
};

TEST_P(CommandLineValueInjection, AValueFromTheRecordIsEscapedOrRefusedWithoutAByteSent) {
  const TInjectionCase& c = GetParam();
  WriteAll(Root + "/label.xml", Label(c.Target));
  const TestEnv::TProgramRun run = Print(Root + "/label.xml;D;1;" + QString::fromLatin1(c.RecordValue));
  if (*c.Refused)
    ExpectRefused(run, Port, c.Refused);
  else
    ExpectEscaped(run, Port, c.Escaped);
}

TEST_P(CommandLineValueInjection, AValueFromASQLiteFieldIsEscapedOrRefusedWithoutAByteSent) {
  const TInjectionCase& c = GetParam();
  WriteAll(Root + "/bound.xml", Label(c.Target, Database(c.StoredValue)));
  const TestEnv::TProgramRun run = Print(Root + "/bound.xml;D;1");
  if (*c.Refused)
    ExpectRefused(run, Port, c.Refused);
  else
    ExpectEscaped(run, Port, c.Escaped);
}

// The same label with an ordinary value prints in every language: the checks refuse only what
// the language cannot carry.
TEST_P(CommandLineValueInjection, AnOrdinaryValuePrintsWithStatusZero) {
  const TInjectionCase& c = GetParam();
  WriteAll(Root + "/label.xml", Label(c.Target));
  const TestEnv::TProgramRun run =
      Print(Root + "/label.xml;D;1;" + QString::fromLatin1(c.Target == TValueTarget::HexRfid ? "3034ABCD" : "Plain"));
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
  const QByteArray job = ReadAll(Port);
  EXPECT_TRUE(job.contains(c.Target == TValueTarget::HexRfid ? "3034ABCD" : "Plain")) << job.toStdString();
}

// A Code 39 holding lower-case letters is refused when the label prints, in every language:
// status 1 naming the object, and nothing of the job (no memory clearing, no opened format)
// reaches the printer, so the next job it receives is not taken as part of this one.
TEST_P(CommandLineValueInjection, ALabelRefusedAtPrintTimeSendsNoByte) {
  WriteAll(Root + "/code39.xml", Label(TValueTarget::Code39));
  const TestEnv::TProgramRun run = Print(Root + "/code39.xml;D;1;lower case");
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 1) << run.Errors.toStdString();
  EXPECT_TRUE(run.Errors.contains("printing from the command line failed")) << run.Errors.toStdString();
  EXPECT_TRUE(run.Errors.contains("Name")) << run.Errors.toStdString();
  EXPECT_EQ(ReadAll(Port), QByteArray()) << "the printer received part of a refused job";
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, CommandLineValueInjection, ::testing::ValuesIn(InjectionCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
