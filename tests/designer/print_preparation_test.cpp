// What the print command prepares before the label goes out: the object order of a TPCL printer,
// the print name of the job, the spooler queue of a printer reached by its device, and what a
// printing user's print is followed by.
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include "app/language.h"
#include "app/my_ini_file.h"
#include "designer/mdi_child.h"
#include "designer/print_command.h"
#include "designer/tec_print_order.h"
#include "designer/thermal_object.h"
#include "document/thermal_label.h"
#include "model/picture/bitmap_picture_kind.h"
#include "model/truetype/text_tt_model_kind.h"
#include "printers/drivers/dpl/citizen_printer.h"
#include "printers/drivers/zpl/zebra_printer.h"
#include "support/designer_test_env.h"
#include "support/loopback_listener.h"
#include "support/queueless_cups_server.h"
#include "support/scoped_cups_server.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {

// Answers the print dialog with OK and its values as they stand, or with Cancel.
class TAcceptingQuestions : public IPrintQuestions {
 public:
  bool Accept = true;
  QString PrintToFile;  // the file the dialog's print to a file names; none: print to the printer
  int DialogShows = 0;
  bool HasRecordChoice() const override { return false; }
  int ChooseRecords(TMDIChild&, TPrintDialogValues&, QList<int>&) override { return pwOk; }
  int AskForValues(TMDIChild&, bool, bool&) override { return pwNothingToAsk; }
  int ShowPrintDialog(TMDIChild&, TPrintDialogValues& values) override {
    ++DialogShows;
    values.Quantity = 1;
    values.Copies = 1;
    values.PrintToFile = !PrintToFile.isEmpty();
    values.PrintToFileName = PrintToFile;
    values.ToFlash = FlashAnswer.has_value();
    return Accept ? pwOk : pwCancel;
  }
  bool ChooseGraphicsOutputName(TMDIChild&, TGraphicsFilename&, QString&) override { return false; }
  std::optional<TFlashNameAnswer> AskFlashName(TMDIChild&, const QString&, bool withTsplChoices) override {
    FlashChoicesOffered << withTsplChoices;
    return FlashAnswer;
  }
  std::optional<TFlashNameAnswer> FlashAnswer;
  QList<bool> FlashChoicesOffered;
};

QString ComponentXml(int type, int id, const QString& name, const QString& rest = {}) {
  return QStringLiteral(
             "<Component><Type>%1</Type><ID>%2</ID><LeftMM>%3</LeftMM><TopMM>%3</TopMM><WidthMM>200</WidthMM>"
             "<HeightMM>60</HeightMM><ObjectName>%4</ObjectName>%5</Component>")
      .arg(type)
      .arg(id)
      .arg(10 + 5 * id)
      .arg(name, rest);
}

// The small inline picture "Logo" of the picture fixture.
QString LogoPicture(int id) {
  const QString xml = QString::fromUtf8(ReadAll(TestEnv::Fixture(QStringLiteral("labels/pictures/pictures.xml"))));
  const QRegularExpression logo(QStringLiteral("<Component>\\s*<Type>4</Type><ID>4</ID>.*?</Component>"),
                                QRegularExpression::DotMatchesEverythingOption);
  QString component = logo.match(xml).captured(0);
  component.replace(QStringLiteral("<ID>4</ID>"), QStringLiteral("<ID>%1</ID>").arg(id));
  return component;
}

const QString kTT = QStringLiteral("<Font><Name>Arial</Name><Size>10</Size><Charset>238</Charset></Font>");

// Every kind of object, the kinds mixed.
QByteArray MixedLabel() {
  const QStringList components = {
      ComponentXml(5, 0, "Code",
                   "<Kind>2</Kind><Text>ABC-1</Text><Subset128Auto>1</Subset128Auto><ThinBar>2</ThinBar>"),
      ComponentXml(0, 1, "Frame"),
      ComponentXml(3, 2, "Title", "<Text>shelf</Text><Font>2</Font>"),
      ComponentXml(2, 3, "Name", "<Text>Zażółć</Text>" + kTT),
      ComponentXml(3, 4, "Serial", "<Text>000777</Text><IsCounter>1</IsCounter><Step>1</Step>"),
      ComponentXml(6, 5, "Packed",
                   "<Text>2024-05-17</Text><IsDate>1</IsDate><DateFormat>yyyy-mm-dd</DateFormat>"
                   "<DateDontUpdate>1</DateDontUpdate>"),
      ComponentXml(1, 6, "Rule"),
      LogoPicture(7),
      ComponentXml(5, 8, "Ean", "<Kind>0</Kind><Text>590123412345</Text><ThinBar>2</ThinBar>"),
      ComponentXml(2, 9, "Offer", "<Text>9,99</Text>" + kTT),
  };
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Verolant version=\"1.0\" type=\"VerolantLabel\">"
             "<Version>1.35</Version><DPI>0</DPI><WidthMM>800</WidthMM><HeightMM>500</HeightMM><Columns>1</Columns>"
             "<Components><Count>%1</Count>%2</Components></Verolant>")
      .arg(components.size())
      .arg(components.join(QString()))
      .toUtf8();
}

const QStringList kMixedOrder = {"Code", "Frame", "Title", "Name", "Serial", "Packed", "Rule", "Logo", "Ean", "Offer"};
const QStringList kTecOrder = {"Title", "Packed", "Name", "Logo", "Offer", "Frame", "Serial", "Rule", "Code", "Ean"};

QStringList ObjectNames(const TMDIChild& window) {
  QStringList names;
  for (const TThermalObject* object : window.Objects()) names << object->ObjectName();
  return names;
}

QStringList ModelNames(const TThermalLabel& label) {
  QStringList names;
  for (const auto& model : label.ThModels()) names << model->GetObjectName();
  return names;
}

// The object names of a saved label file, in file order.
QStringList SavedNames(const QString& file) {
  QStringList names;
  static const QRegularExpression name(QStringLiteral("<ObjectName>([^<]*)</ObjectName>"));
  for (auto it = name.globalMatch(QString::fromUtf8(ReadAll(file))); it.hasNext();) names << it.next().captured(1);
  return names;
}

class PrintPreparation : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTextTTModelKind();
    RegisterBitmapPictureModelKind();
    Folder = TestEnv::FreshFolder(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    Port = Folder + QStringLiteral("/job.prn");
    auto questions = std::make_unique<TAcceptingQuestions>();
    Questions = questions.get();
    Designer.MainForm->Printing().SetQuestions(std::move(questions));
  }

  TMDIChild* Open(const QString& fileName, const QByteArray& xml) {
    const QString file = Folder + u'/' + fileName;
    WriteAll(file, xml);
    EXPECT_TRUE(Designer.MainForm->OpenLabel(file));
    return Designer.MainForm->ActiveLabel();
  }
  // A driver of the given kind under the label's model: the model decides what the command
  // prepares, the driver writes the job.
  template <typename TDriver>
  TThermalPrinter& Bind(TMDIChild& window, TPrinters labelModel, TPrinters driverModel, const QString& port) {
    TThermalLabel& label = window.ThermalLabel();
    label.FPrinter = labelModel;
    auto driver = std::make_unique<TDriver>(port, &label);
    driver->SetModel(driverModel);
    TThermalPrinter& printer = *driver;
    label.SetThPrinter(std::move(driver));
    Designer.MainForm->UpdateMenuItems();
    return printer;
  }

  TDesignerUnderTest Designer;
  TAcceptingQuestions* Questions = nullptr;
  QString Folder, Port;
};

TEST_F(PrintPreparation, TecPrintOrderMovesTheKindsBackInThreeStablePasses) {
  TMDIChild* window = Open(QStringLiteral("mixed.xml"), MixedLabel());
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(ObjectNames(*window), kMixedOrder);
  window->SetModified(false);
  ReorderObjectsForTEC(*window);
  EXPECT_EQ(ObjectNames(*window), kTecOrder);
  EXPECT_EQ(ModelNames(window->ThermalLabel()), kTecOrder);
  EXPECT_TRUE(window->Modified());

  // An order that already fits stays as it is and leaves the label unmodified.
  window->SetModified(false);
  ReorderObjectsForTEC(*window);
  EXPECT_EQ(ObjectNames(*window), kTecOrder);
  EXPECT_FALSE(window->Modified());
}

TEST_F(PrintPreparation, ATecLabelPrintsAndIsSavedInTecOrderAndOthersKeepTheirs) {
  // A TPCL model on the label: the job's fields come in the new order, and the file keeps it.
  TMDIChild* window = Open(QStringLiteral("shelf_label_2026.xml"), MixedLabel());
  ASSERT_NE(window, nullptr);
  TThermalPrinter& printer = Bind<TZebraPrinter>(*window, pmTecBSX4T, pmZeb105SL200, Port);
  EXPECT_EQ(Designer.MainForm->Printing().Print(*window), TPrintOutcome::Printed);
  EXPECT_TRUE(Designer.Dialogs->Errors.isEmpty()) << Designer.Dialogs->Errors.join(u'\n').toStdString();
  EXPECT_EQ(ObjectNames(*window), kTecOrder);
  const QByteArray job = ReadAll(Port);
  // The printer-font text first, the barcode last.
  EXPECT_GE(job.indexOf("^FDshelf"), 0) << job.toStdString();
  EXPECT_LT(job.indexOf("^FDshelf"), job.indexOf("^BC")) << job.toStdString();
  // A TPCL printer names its memory after the whole label name.
  EXPECT_EQ(printer.JobOptions().PrintName, QStringLiteral("shelf_label_2026"));
  ASSERT_TRUE(window->SaveLabelFile());
  EXPECT_EQ(SavedNames(window->ThermalLabel().FName), kTecOrder);

  // Any other printer prints the objects in the order they have.
  TMDIChild* other = Open(QStringLiteral("other.xml"), MixedLabel());
  Bind<TZebraPrinter>(*other, pmZeb105SL200, pmZeb105SL200, Folder + QStringLiteral("/other.prn"));
  EXPECT_EQ(Designer.MainForm->Printing().Print(*other), TPrintOutcome::Printed);
  EXPECT_EQ(ObjectNames(*other), kMixedOrder);
}

// The graphics of the job go under the label file's name, cut for the printer's memory: the
// variable TrueType text "Name" (object 3, column 1) is uploaded and recalled as 0031 and that
// name; a DPL format is stored in the temporary module and recalled under it.
TEST_F(PrintPreparation, ThePrintNameIsCutForThePrintersMemory) {
  const struct {
    const char* Case;
    TPrinters Model;
    QByteArray Upload, Graphic, Format;
  } cases[] = {
      {"ZPL II", pmZeb105SL200, "~DGR:0031shel.GRF,", "0031shel", ""},
      {"DPL", pmCLP621, "ICP0031shelf_label_\r\n", "0031shelf_label_", "shelf_label_"},
      {"an oldest DPL model", pmCitizen200, "0031shel\r\n", "0031shel", "shel"},
  };
  TMDIChild* window = Open(QStringLiteral("shelf_label_2026.xml"), MixedLabel());
  ASSERT_NE(window, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    QFile::remove(Port);
    if (ZebraModels.Contains(c.Model))
      Bind<TZebraPrinter>(*window, c.Model, c.Model, Port);
    else
      Bind<TCitizenPrinter>(*window, c.Model, c.Model, Port);
    EXPECT_EQ(Designer.MainForm->Printing().Print(*window), TPrintOutcome::Printed);
    const QByteArray job = ReadAll(Port);
    EXPECT_TRUE(job.contains(c.Upload)) << job.toStdString();
    EXPECT_GE(job.count(c.Graphic), 2) << job.toStdString();  // uploaded, then recalled
    if (!c.Format.isEmpty()) {
      EXPECT_TRUE(job.contains(c.Format + "\r\nX\r\n")) << job.toStdString();
      EXPECT_TRUE(job.contains("r" + c.Format + "\r\n")) << job.toStdString();
    }
  }
  EXPECT_EQ(ObjectNames(*window), kMixedOrder);  // only a TPCL printer reorders
}

// Storing a label in printer memory: a TSPL printer takes the two choices given with the name,
// the others are offered none and keep none.
TEST_F(PrintPreparation, StoringInTsplMemoryKeepsTheChoicesGivenWithTheName) {
  TMDIChild* window = Open(QStringLiteral("label.xml"), MixedLabel());
  ASSERT_NE(window, nullptr);
  Questions->FlashAnswer = TFlashNameAnswer{QStringLiteral("SHELF"), true, true};
  TThermalPrinter& tspl = Bind<TZebraPrinter>(*window, pmTSCTTP243, pmZeb105SL200, Port);
  EXPECT_EQ(Designer.MainForm->Printing().Print(*window), TPrintOutcome::Printed);
  EXPECT_TRUE(tspl.JobOptions().StoreAsksQuantity);
  EXPECT_TRUE(tspl.JobOptions().StoreShowsImage);
  TThermalPrinter& zpl = Bind<TZebraPrinter>(*window, pmZeb105SL200, pmZeb105SL200, Port);
  EXPECT_EQ(Designer.MainForm->Printing().Print(*window), TPrintOutcome::Printed);
  EXPECT_FALSE(zpl.JobOptions().StoreAsksQuantity);
  EXPECT_FALSE(zpl.JobOptions().StoreShowsImage);
  EXPECT_EQ(Questions->FlashChoicesOffered, (QList<bool>{true, false}));
}

// A printer whose port is a queue name, while its CUPS server cannot be reached (whether the
// designer saw the queue before or not), or answers that it has no such queue: the print says
// so with the queue and the server before anything is sent, and no file of the queue's name is
// made in the folder the program runs in.
TEST_F(PrintPreparation, APrinterOnAQueueSaysWhatItsCupsServerAnswered) {
  TestEnv::TQueuelessCupsServer queueless;
  ASSERT_TRUE(queueless.Listening());
  const TestEnv::TCupsServerCase cases[] = {
      {"nothing listens", TestEnv::UnusedLoopbackAddress(), "could not be reached"},
      {"no such queue", queueless.Address(), "Printer queue not found: the CUPS server at "},
  };
  TMDIChild* window = Open(QStringLiteral("label.xml"), MixedLabel());
  ASSERT_NE(window, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TestEnv::TScopedCupsServer asked(c.Server);
    TThermalPrinter& printer = Bind<TZebraPrinter>(*window, pmZeb105SL200, pmZeb105SL200, QStringLiteral("labelq"));
    ASSERT_TRUE(printer.USBPrinting());
    const qsizetype boxes = Designer.Dialogs->Boxes.size();
    EXPECT_EQ(Designer.MainForm->Printing().Print(*window), TPrintOutcome::Cancelled);
    ASSERT_EQ(Designer.Dialogs->Boxes.size(), boxes + 1);
    const QString text = Designer.Dialogs->Boxes.last().Text;
    EXPECT_TRUE(text.contains("\"labelq\"") && text.contains("CUPS server at " + c.Server) && text.contains(c.Told))
        << text.toStdString();
    EXPECT_FALSE(printer.PortOpen());
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("labelq")));
  }
}

TEST_F(PrintPreparation, APrinterReachedByItsDeviceNeedsAnInstalledQueue) {
  TMDIChild* window = Open(QStringLiteral("label.xml"), MixedLabel());
  ASSERT_NE(window, nullptr);
  TThermalPrinter& printer =
      Bind<TZebraPrinter>(*window, pmZeb105SL200, pmZeb105SL200, QStringLiteral("usb://Maker/Model?serial=7"));
  QStringList asked;
  printer.Port().QueueForDevice = [&](const QString& device) {
    asked << device;
    return QString();
  };
  ASSERT_TRUE(printer.USBPrinting());
  const qsizetype boxes = Designer.Dialogs->Boxes.size();
  EXPECT_EQ(Designer.MainForm->Printing().Print(*window), TPrintOutcome::Cancelled);
  EXPECT_EQ(asked, QStringList{"usb://Maker/Model?serial=7"});
  ASSERT_EQ(Designer.Dialogs->Boxes.size(), boxes + 1);
  EXPECT_EQ(Designer.Dialogs->Boxes.last().Caption, GetLangText("strWarning"));
  EXPECT_EQ(Designer.Dialogs->Boxes.last().Text, GetLangText("strUSBPrinterNotFound") + "!");
  EXPECT_TRUE(Designer.Dialogs->Errors.isEmpty());
  EXPECT_FALSE(printer.PortOpen());
  EXPECT_FALSE(window->LockedRefresh());
  EXPECT_FALSE(Designer.MainForm->LabelSentToPrinter);

  // A print to a file sends nothing to the printer, so no queue is looked for.
  asked.clear();
  Questions->PrintToFile = Folder + QStringLiteral("/chosen.prn");
  EXPECT_EQ(Designer.MainForm->Printing().Print(*window), TPrintOutcome::Printed);
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_EQ(Designer.Dialogs->Boxes.size(), boxes + 1);
  EXPECT_TRUE(ReadAll(Folder + QStringLiteral("/chosen.prn")).contains("^PQ1"));
}

// A printing user whose action after printing is "log out": the login and the level run
// again, and nothing of the start (no label opened, no record printed) is repeated.
TEST_F(PrintPreparation, LogOutAfterAPrintAsksTheLoginAndPrintsNothingAgain) {
  TMyApplication* settings = MyApplication();
  TMyIniFile* ini = settings->GetIniFile();
  struct TRestore {
    TMyIniFile* Ini;
    ~TRestore() {
      MyApplication()->UserLevel = ulAdmin;
      MyApplication()->UserName.clear();
      Ini->DeleteKey("Users", "DontAskAboutUsers");
      Ini->DeleteKey("Users", "AfterPrintingUserAction");
    }
  } restore{ini};
  ini->WriteBool("Users", "DontAskAboutUsers", false);
  ini->WriteInteger("Users", "AfterPrintingUserAction", 1);
  settings->UserLevel = ulPrinter;
  settings->UserName = QStringLiteral("Piet");
  QList<bool> logins;
  Designer.MainForm->SetLoginRunner([&](QWidget*, bool afterLogout) -> std::optional<TLoggedInUser> {
    logins << afterLogout;
    TLoggedInUser user;
    user.UserName = QStringLiteral("Ola");
    user.UserLevel = ulPrinter;
    return user;
  });

  TMDIChild* window = Open(QStringLiteral("label.xml"), MixedLabel());
  ASSERT_NE(window, nullptr);
  Bind<TZebraPrinter>(*window, pmZeb105SL200, pmZeb105SL200, Port);
  Designer.MainForm->Action(QStringLiteral("LabelPrintItem"))->trigger();
  EXPECT_EQ(Questions->DialogShows, 1);
  QTRY_COMPARE_WITH_TIMEOUT(logins.size(), 1, 2000);
  EXPECT_EQ(settings->UserName, QStringLiteral("Ola"));
  QTest::qWait(50);
  EXPECT_EQ(Questions->DialogShows, 1);
  EXPECT_EQ(Designer.MainForm->LabelWindows().size(), 1);
  EXPECT_EQ(ReadAll(Port).count("^PQ"), 1);
}

}  // namespace
