// One table over every printer language and the system printer, printed through the print run
// to a file port: a label the run ends without printing (a required TrueType text left empty,
// which the run checks on every language) sends no print command and is logged as not printed;
// a label printed twice gives the same bytes.
#include "print_run_support.h"

#include <QDir>
#include <QImageWriter>
#include <QPainter>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "app/save_to_log_settings.h"
#include "base/my_exception.h"
#include "model/picture/bitmap_picture_model.h"
#include "model/truetype/text_tt_model.h"
#include "printers/drivers/system/driver_printer.h"
#include "printers/factory_printers.h"
#include "support/test_names.h"

namespace PrintRunTest {
namespace {

// One model of each language, and how its job asks the printer to print.
struct TEveryLanguageCase {
  const char* Name;
  TPrinters Model;
  const char* PrintCommand;  // a pattern matching each print command of a job; none for the system printer
};

const TEveryLanguageCase EveryLanguageCases[] = {
    {"ZplII", pmZeb105SL200, R"(\^PQ\d)"},
    {"CitizenDpl", pmCLP621, R"((^|\r\n)E\r\n)"},
    {"DatamaxDpl", pmDmaxTitan, R"((^|\r\n)E\r\n)"},
    {"TecTpcl", pmTecBSX4T, R"(\x1bXS;)"},
    {"Intermec", pmIntermec3400A, R"(\x1bXS;)"},
    {"SatoSbpl", pmSatoCX200, R"(\x1bQ\d)"},
    {"AstroMed", pmAstromed, R"(\x02PB\d)"},
    {"Tspl", pmTSCTE210, R"((^|\n)PRINT )"},
    {"Epl2", pmAveryAP24, R"((^|\n)P\d)"},
    {"EasyPlug", pmAveryAP7t200, R"(#Q\d)"},
    {"SystemPrinter", pmDriver, nullptr},
};

class EveryLanguage : public PrintRunWithDrivers, public ::testing::WithParamInterface<TEveryLanguageCase> {
 protected:
  // The label of xml bound to the case's model on the file port (the system printer writes
  // its PDF beside the label).
  std::unique_ptr<TTableLabel> OpenForCase(const QByteArray& xml) {
    auto label = Open(xml);
    const TPrinters model = GetParam().Model;
    label->FPrinter = model;
    std::unique_ptr<TThermalPrinter> driver = FactoryPrinters().CreateThermalPrinter(model, Port, label.get());
    if (auto* system = dynamic_cast<TDriverPrinter*>(driver.get())) {
      system->SetNewDPI(203);
      system->SetNewDriverName(QStringLiteral("PDF"));
    }
    label->SetThPrinter(std::move(driver));
    return label;
  }

  // A TrueType text named name, bound to field, that may not be empty.
  static TTextTTModel& AddRequiredTrueType(TThermalLabel& label, const QString& name, const QString& field) {
    auto owned = std::make_unique<TTextTTModel>(&label);
    TTextTTModel& text = *owned;
    label.AddModel(std::move(owned));
    text.SetObjectName(name);
    text.SetBoundsMM(20, 150, 400, 80);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(14);
    text.SetFont(font);
    text.SetText(QString());
    if (!field.isEmpty()) text.SetField(field);
    text.SetCannotBeEmpty(true);
    return text;
  }

  // Runs the print inside the printer's batch, as the program's print commands do, so that the
  // system printer ends its document.
  int PrintInBatch(TThermalLabel& label, const TPrintRequest& request) {
    label.ThPrinter()->StartBatch();
    const int result = Print(label, request);
    label.ThPrinter()->FinishBatch();
    return result;
  }

  // The labels the job asks the printer to print: its print commands, or the system printer's
  // pages.
  int PrintCommands(TThermalLabel& label) {
    if (!GetParam().PrintCommand) return dynamic_cast<TDriverPrinter&>(*label.ThPrinter()).PageCount();
    const QRegularExpression command(QString::fromLatin1(GetParam().PrintCommand));
    return int(QString::fromLatin1(ReadBytes(Port)).count(command));
  }

  // The print log as a text file of one column, the print result of each label.
  QString LogPrintResults(TThermalLabel& label) {
    const QString file = Folder + QStringLiteral("/printed.log");
    TSaveToLogSettings& log = label.FSaveToLogSettings;
    log.FSaveToLogEnabled = true;
    log.FUseGlobalSettings = false;
    log.FLogToTextEnabled = true;
    log.FLogFilename = file;
    log.FLogWriteColumnHeader = false;
    log.FLogDelimitingChar = QString();
    log.FLogDividingChar = QStringLiteral(";");
    log.FSaveToLogList = {{LogElementByNameID, QStringLiteral("Code"), {}, {}}, {10012, {}, {}, {}}};
    return file;
  }
};

// A label whose required text is empty, a TrueType or a printer-font text: the operator skips
// it, and the job is closed without a print command (the system printer makes no page).
TEST_P(EveryLanguage, ALabelSkippedForAnEmptyRequiredTextSendsNoPrintCommand) {
  for (const bool trueType : {true, false}) {
    SCOPED_TRACE(trueType ? "TrueType text" : "printer-font text");
    Questions.clear();
    QStringList components{Text(0, "Code", "c1")};
    if (!trueType) components << Text(1, "Name", "", "<CannotBeEmpty>1</CannotBeEmpty>");
    auto label = OpenForCase(LabelXml(components));
    if (trueType) AddRequiredTrueType(*label, QStringLiteral("Name"), QString());
    EXPECT_EQ(PrintInBatch(*label, Request(2)), prDone);
    Questions.removeDuplicates();  // a printer that prints label by label asks for each
    EXPECT_EQ(Questions, QStringList{"Wartość jest pusta - komponent: Name"});
    EXPECT_EQ(PrintCommands(*label), 0) << ReadBytes(Port).toStdString();
  }
}

// Three records, the second without its required TrueType text: two labels print, the skipped
// one sends no print command, and the print log says which printed.
TEST_P(EveryLanguage, ASkippedRecordPrintsNothingAndIsLoggedAsNotPrinted) {
  auto label = OpenForCase(LabelXml({Text(0, "Code", "stored", "<Field>Code</Field>")}));
  AddRequiredTrueType(*label, QStringLiteral("Name"), QStringLiteral("Name"));
  const QString csv = Folder + QStringLiteral("/items.csv");
  WriteText(csv, "Code,Name\r\nc1,alpha\r\nc2,\r\nc3,gamma\r\n");
  ASSERT_TRUE(label->Bind(csv, QStringLiteral("items.csv")));
  const QString log = LogPrintResults(*label);
  EXPECT_EQ(PrintInBatch(*label, Request(1, 1, rrAll)), prDone);
  EXPECT_EQ(Questions, QStringList{"Wartość jest pusta - komponent: Name"});
  EXPECT_EQ(PrintCommands(*label), 2) << ReadBytes(Port).toStdString();
  EXPECT_EQ(QString::fromLatin1(ReadBytes(log)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts),
            QStringList({"c1;1", "c2;0", "c3;1"}));
}

// A label with a picture, a TrueType text and a barcode, printed twice by two drivers of the
// language, gives the same job byte for byte (no clock field on it): nothing of a job comes
// from memory left as it was.
TEST_P(EveryLanguage, TheSameLabelPrintedTwiceGivesTheSameBytes) {
  if (!GetParam().PrintCommand) GTEST_SKIP() << "the system printer's document carries its moment";
  // A picture whose rows end inside a byte, so a 1-bit graphic of it has padding.
  QImage drawing(37, 21, QImage::Format_RGB32);
  drawing.fill(Qt::white);
  QPainter painter(&drawing);
  painter.fillRect(3, 2, 30, 5, Qt::black);
  painter.fillRect(5, 10, 9, 9, Qt::black);
  painter.end();
  const QString picture = Folder + QStringLiteral("/odd.png");
  ASSERT_TRUE(QImageWriter(picture, "png").write(drawing));

  QByteArray jobs[2];
  for (QByteArray& job : jobs) {
    auto label = OpenForCase(LabelXml({Text(0, "Code", "c1"), Code128(1, "Bars", "ABC-123")}));
    TTextTTModel& text = AddRequiredTrueType(*label, QStringLiteral("Name"), QString());
    text.SetText(QStringLiteral("Twice"));
    auto owned = std::make_unique<TBitmapPictureModel>(label.get(), picture);
    owned->SetObjectName(QStringLiteral("Picture"));
    owned->SetBoundsMM(250, 20, 37 * 254 / 203, 21 * 254 / 203);
    label->AddModel(std::move(owned));
    EXPECT_EQ(PrintInBatch(*label, Request(1)), prDone);
    job = ReadBytes(Port);
  }
  ASSERT_FALSE(jobs[0].isEmpty());
  EXPECT_EQ(jobs[0].size(), jobs[1].size());
  qsizetype differs = 0;
  while (differs < jobs[0].size() && differs < jobs[1].size() && jobs[0][differs] == jobs[1][differs]) ++differs;
  EXPECT_EQ(jobs[0], jobs[1]) << "the jobs differ from byte " << differs;
}

// Three records of a SQLite table, the second refused: its text holds line ends and command
// characters the language cannot carry (ZPL II carries them as data), or its Code 39 a value the
// symbology refuses. The run stops there with an error naming the object; the first record's
// job went out whole and not one byte of the refused one follows it (no opened format, no
// memory clearing the next job would fall into): the port holds exactly the first job of the
// same run without the refused record, with one print command.
TEST_P(EveryLanguage, ARefusedRecordSendsNoByteAfterTheJobsBeforeIt) {
  if (!GetParam().PrintCommand) GTEST_SKIP() << "the system printer draws pages, not a printer language";
  const QString code39 = QStringLiteral(
      "<Component><Type>5</Type><ID>1</ID><LeftMM>20</LeftMM><TopMM>100</TopMM><WidthMM>400</WidthMM>"
      "<HeightMM>100</HeightMM><ObjectName>Bars</ObjectName><Kind>0</Kind><Text>STORED</Text><ThinBar>2</ThinBar>"
      "<Field>Code</Field></Component>");
  int tables = 0;
  auto printRecords = [&](const QList<QStringList>& rows, QString& error, int& printCommands) {
    auto label = OpenForCase(LabelXml({Text(0, "Name", "stored", "<Field>Name</Field>"), code39}));
    const QString file = Folder + QStringLiteral("/items%1.sqlite").arg(++tables);
    const QString connection = QStringLiteral("refused-record-items");
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
      db.setDatabaseName(file);
      EXPECT_TRUE(db.open());
      QSqlQuery q(db);
      EXPECT_TRUE(q.exec(QStringLiteral("create table items (Name text, Code text)")));
      for (const QStringList& row : rows) {
        q.prepare(QStringLiteral("insert into items values (?, ?)"));
        q.addBindValue(row.at(0));
        q.addBindValue(row.at(1));
        EXPECT_TRUE(q.exec());
      }
      db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    EXPECT_TRUE(label->Bind(file, QStringLiteral("items")));
    try {
      PrintInBatch(*label, Request(1, 1, rrAll));
    } catch (const EMyException& e) {
      error = e.Message();
      label->ThPrinter()->ClosePort();
    }
    printCommands = PrintCommands(*label);
    return ReadBytes(Port);
  };
  QString none;
  int bothCommands = 0;
  const QByteArray both =
      printRecords({{QStringLiteral("first"), QStringLiteral("ABC")}, {QStringLiteral("third"), QStringLiteral("DEF")}},
                   none, bothCommands);
  EXPECT_TRUE(none.isEmpty()) << none.toStdString();
  EXPECT_EQ(bothCommands, 2);
  const bool zpl = QLatin1String(GetParam().Name) == QLatin1String("ZplII");
  struct TRefusal {
    QString Name, Code;
    const char* Object;
  };
  const TRefusal refusals[] = {{QStringLiteral("second\r\n\x1b\x01\x02#"), QStringLiteral("ABC"), zpl ? "" : "Name"},
                               {QStringLiteral("second"), QStringLiteral("abc"), "Bars"}};
  for (const TRefusal& refusal : refusals) {
    SCOPED_TRACE(refusal.Object);
    QString error;
    int printCommands = 0;
    const QByteArray refused = printRecords({{QStringLiteral("first"), QStringLiteral("ABC")},
                                             {refusal.Name, refusal.Code},
                                             {QStringLiteral("third"), QStringLiteral("DEF")}},
                                            error, printCommands);
    if (!*refusal.Object) {  // carried as data: three labels
      EXPECT_TRUE(error.isEmpty()) << error.toStdString();
      EXPECT_EQ(printCommands, 3);
      continue;
    }
    EXPECT_TRUE(error.contains(QLatin1String(refusal.Object))) << error.toStdString();
    EXPECT_EQ(printCommands, 1) << refused.toStdString();
    ASSERT_FALSE(refused.isEmpty());
    EXPECT_TRUE(both.startsWith(refused)) << refused.toStdString();
    // Where the refused run stopped, the good run's second job begins, as its first one did:
    // the refused run holds no head of a second job.
    EXPECT_TRUE(both.mid(refused.size()).startsWith(both.left(8))) << refused.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryLanguage, ::testing::ValuesIn(EveryLanguageCases),
                         TestNames::ByText(EveryLanguageCases, &TEveryLanguageCase::Name));

}  // namespace
}  // namespace PrintRunTest
