#pragma once
// A label document printed through the ZPL II driver to a file port, and the jobs read back
// from the captured bytes. A label may be bound to a CSV file or SQLite table through its own
// binding.

#include "../label_test_support.h"

#include <QRegularExpression>
#include <optional>

#include "document/label_database.h"
#include "document/print_run/print_run.h"
#include "model/barcode_model_kind.h"
#include "model/th_object_model.h"
#include "platform/folders.h"
#include "printers/drivers/zpl/zebra_printer.h"
#include "printers/factory_printers.h"

namespace PrintRunTest {

// A label bound to a data file after it was opened.
class TTableLabel : public TThermalLabel {
 public:
  TTableLabel() : TThermalLabel(pmZeb105SL200, QStringList{}, QStringLiteral("tester")) {}
  // Binds the label to a data file (CSV, SQLite) and its table through the label's own
  // binding, as opening a label does; false when it does not open.
  bool Bind(const QString& fileName, const QString& table) {
    FFullDatabaseName = fileName;
    FDatabaseTableName = table;
    FColumnNamesInFirstRow = true;
    return LoadDatabase() && TableActive();
  }
  TLabelDataSet* Table() { return Database().Table(); }
};

inline QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteText(const QString& path, const QByteArray& text) {
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(text);
}

// One printed format of a captured job: the ^FD data and ^SN counters of its fields in order,
// its ^PQ line and the media mode it ends with.
struct TFormat {
  QStringList Data;
  QList<qint64> Steps;  // of each field: the ^SN increment, 0 for ^FD data
  QString Pq;
  QString Mode;
  bool WithoutPrint = false;
};

inline std::vector<TFormat> Formats(const QByteArray& job) {
  std::vector<TFormat> formats;
  const QString text = QString::fromLatin1(job);
  static const QRegularExpression format(QStringLiteral(R"(\^XA((?:(?!\^XA).)*?)\^XZ)"),
                                         QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression field(QStringLiteral(R"(\^(FD|SN)(.*?)\^FS)"));
  static const QRegularExpression pq(QStringLiteral(R"(\^PQ([0-9,]+),Y)"));
  static const QRegularExpression mode(QStringLiteral(R"(\^MM([A-Z]))"));
  for (auto it = format.globalMatch(text); it.hasNext();) {
    const QString body = it.next().captured(1);
    const bool withoutPrint = body.contains(QLatin1String("~JX"));
    if (!body.contains(QLatin1String("^PQ")) && !withoutPrint) continue;  // the heat format and the like
    TFormat f;
    f.WithoutPrint = withoutPrint;
    for (auto m = field.globalMatch(body); m.hasNext();) {
      const auto match = m.next();
      const bool serial = match.captured(1) == QLatin1String("SN");
      f.Data << (serial ? match.captured(2).section(u',', 0, 0) : match.captured(2));
      f.Steps << (serial ? match.captured(2).section(u',', 1, 1).toLongLong() : 0);
    }
    f.Pq = pq.match(body).captured(1);
    f.Mode = mode.match(body).captured(1);
    formats.push_back(f);
  }
  return formats;
}

// A component of a label file: a printer-font text (or counter) at a place in the label.
inline QString Text(int id, const QString& name, const QString& text, const QString& extra = {}) {
  return QStringLiteral(
             "<Component><Type>3</Type><ID>%1</ID><LeftMM>20</LeftMM><TopMM>%2</TopMM><WidthMM>300</WidthMM>"
             "<HeightMM>40</HeightMM><ObjectName>%3</ObjectName><Text>%4</Text><Font>2</Font>%5</Component>")
      .arg(id)
      .arg(20 + 50 * id)
      .arg(name, text, extra);
}
inline QString Counter(int id, const QString& name, const QString& text, bool saveValue, const QString& extra = {}) {
  return Text(
      id, name, text,
      QStringLiteral("<IsCounter>1</IsCounter><Step>1</Step><FillingZero>0</FillingZero><SaveValue>%1</SaveValue>")
              .arg(saveValue ? 1 : 0) +
          extra);
}
inline QString Code128(int id, const QString& name, const QString& text, const QString& extra = {}) {
  return QStringLiteral(
             "<Component><Type>5</Type><ID>%1</ID><LeftMM>20</LeftMM><TopMM>%2</TopMM><WidthMM>400</WidthMM>"
             "<HeightMM>100</HeightMM><ObjectName>%3</ObjectName><Kind>2</Kind><Text>%4</Text>"
             "<Subset128Auto>1</Subset128Auto><ThinBar>2</ThinBar><HumanReadable>1</HumanReadable>%5</Component>")
      .arg(id)
      .arg(20 + 50 * id)
      .arg(name, text, extra);
}

inline QByteArray LabelXml(const QStringList& components, int columns = 1, const QString& settings = {}) {
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Verolant version=\"1.0\" type=\"VerolantLabel\">"
             "<Version>1.35</Version><DPI>0</DPI><WidthMM>500</WidthMM><HeightMM>300</HeightMM>"
             "<Columns>%1</Columns>%2<Components><Count>%3</Count>%4</Components></Verolant>")
      .arg(columns)
      .arg(settings)
      .arg(components.size())
      .arg(components.join(QString()))
      .toUtf8();
}

// Binds the label to a ZPL II printer writing to port (a file).
inline void BindZplPrinter(TThermalLabel& label, const QString& port) {
  label.FPrinter = pmZeb105SL200;
  auto driver = std::make_unique<TZebraPrinter>(port, &label);
  driver->SetModel(pmZeb105SL200);
  label.SetThPrinter(std::move(driver));
}

// numbering.ini beside the program, naming a shared folder; removed again at the end.
struct TSharedNumbering {
  explicit TSharedNumbering(const QString& shared) {
    Ini = Folders::WritableProgramFolder() + QStringLiteral("numbering.ini");
    WriteText(Ini, "[Settings]\r\nRemotePath=" + shared.toUtf8() + "\r\n");
  }
  ~TSharedNumbering() { QFile::remove(Ini); }
  QString Ini;
};

inline TPrintRequest Request(int quantity, int copies = 1, TRecordsRange range = rrCurrent) {
  TPrintRequest r;
  r.DesiredQuantity = quantity;
  r.DesiredCopies = copies;
  r.RecordsRange = range;
  return r;
}

class PrintRunFixture : public LabelTest {
 protected:
  static void SetUpTestSuite() {
    LabelTest::SetUpTestSuite();
    RegisterBarcodeModelKind();
  }
  void SetUp() override {
    Folder = TestEnv::FreshFolder(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    Port = Folder + QStringLiteral("/job.prn");
  }

  // Opens the label file written from xml and binds it to a ZPL II printer on the file port.
  std::unique_ptr<TTableLabel> Open(const QByteArray& xml, const QString& name = QStringLiteral("label.xml")) {
    const QString file = Folder + u'/' + name;
    WriteText(file, xml);
    auto label = std::make_unique<TTableLabel>();
    EXPECT_TRUE(LoadLabel(*label, file, TLoadOptions{}));
    BindPrinter(*label, Port);
    return label;
  }
  // The label of xml bound to a driver of the given class and model on the file port.
  template <class TDriver>
  std::unique_ptr<TTableLabel> OpenFor(TPrinters model, const QByteArray& xml) {
    auto label = Open(xml);
    label->FPrinter = model;
    auto driver = std::make_unique<TDriver>(Port, label.get());
    driver->SetModel(model);
    label->SetThPrinter(std::move(driver));
    return label;
  }
  static void BindPrinter(TThermalLabel& label, const QString& port) { BindZplPrinter(label, port); }

  // Runs the pre-print checks and the print with the port open; the questions asked are kept
  // in Questions and answered from Answers (1 when used up).
  int Print(TThermalLabel& label, TPrintRequest request) {
    QFile::remove(Port);
    TPrintRun run(label);
    run.SetQuestionHandler([this](const TMessageFormRequest& q) {
      Questions << q.Text;
      return Answers.isEmpty() ? 1 : Answers.takeFirst();
    });
    run.CheckSomeThings();
    label.ThPrinter()->OpenPort();
    const int result = run.Print(request);
    label.ThPrinter()->ClosePort();
    LogErrors = run.LogErrors();
    return result;
  }

  QString Folder, Port;
  QStringList Questions;
  QList<int> Answers;
  QStringList LogErrors;
};

// A print run with every language driver registered for the suite, and the drivers of before
// back after it: the label tests that come later bind no driver, as when they run alone (or
// run again, repeated in one process).
class PrintRunWithDrivers : public PrintRunFixture {
 protected:
  static void SetUpTestSuite() {
    PrintRunFixture::SetUpTestSuite();
    DriversBefore() = FactoryPrinters();
    RegisterPrinterDrivers();
  }
  static void TearDownTestSuite() { FactoryPrinters() = DriversBefore(); }

 private:
  static TFactoryPrinters& DriversBefore() {
    static TFactoryPrinters before;
    return before;
  }
};

}  // namespace PrintRunTest
