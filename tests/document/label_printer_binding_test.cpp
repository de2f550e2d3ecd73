// Which defined printer, port and driver a label prints through, and what a change of
// printer does to its objects.
#include "label_test_support.h"

#include "base/my_exception.h"

#include "app/global_tables.h"
#include "app/my_ini_file.h"
#include "app/vlo_string_list.h"
#include "app/printer_info.h"
#include "barcodes/linear/barcode_kinds.h"
#include "model/barcode_model.h"
#include "model/picture/bitmap_picture_kind.h"
#include "model/picture/bitmap_picture_model.h"
#include "model/rectangle_model.h"
#include "model/text_model.h"
#include "printers/drivers/language_driver.h"
#include "printers/factory_printers.h"
#include "printers/th_printer_info.h"
#include "support/python.h"

#include <QFileInfo>
#include <QProcess>

namespace {

class LabelPrinterBindingTest : public LabelTest {
 protected:
  static void SetUpTestSuite() {
    LabelTest::SetUpTestSuite();
    RegisterBitmapPictureModelKind();
    if (PrinterModelList().IsEmpty()) LoadPrinterModels(PrinterModelList());
  }

  void SetUp() override {
    qunsetenv("VLOPORTNAME");
    FactoryPrinters().RegisterDriverClass<TLanguageDriver>(pfCitizen);
    FactoryPrinters().RegisterDriverClass<TLanguageDriver>(pfZebra);
  }
  void TearDown() override {
    qunsetenv("VLOPORTNAME");
    FactoryPrinters().UnregisterDriver(pfCitizen);
    FactoryPrinters().UnregisterDriver(pfZebra);
  }

  TPrinterInfo& Define(const QString& name, TPrinters model, const QString& port, double dpi = 203.2) {
    auto info = std::make_unique<TPrinterInfo>();
    info->PrinterName = name;
    info->Model = model;
    info->PortName = port;
    info->PrinterDPI = dpi;
    Printers.push_back(std::move(info));
    return *Printers.back();
  }

  // A label as a reader leaves it just before the binding; the INI lines stand for the
  // program INI.
  std::unique_ptr<TThermalLabel> ReadLabel(TPrinters model, const QString& port, const QStringList& ini = {}) {
    auto label = std::make_unique<TThermalLabel>(model, ini, QStringLiteral("tester"));
    label->SetProcShowErrors([this](const QStringList& list) { Warnings << list; });
    label->SetDefinedPrintersList(&Printers);
    label->SetPortFileConsent([this](const QString&, TPortFileEffect) {
      ++ConsentAsked;
      return ConsentAnswer;
    });
    label->FPortName = port;
    return label;
  }

  // Writes a label naming this model, port and defined printer and opens it again.
  std::unique_ptr<TThermalLabel> OpenLabelFile(TPrinters model, const QString& port, const QString& printerName) {
    const QString path = TestEnv::FreshFolder("binding") + "/label.xml";
    auto written = NewLabel(model);
    written->FPortName = port;
    written->FPrinterName = printerName;
    WriteAll(path, PlainLabelBytes(*written));
    auto label = ReadLabel(model, QString());
    EXPECT_TRUE(LoadLabel(*label, path, TLoadOptions{}));
    return label;
  }

  TPrinterInfoList Printers;
  bool ConsentAnswer = false;
  int ConsentAsked = 0;
};

TEST_F(LabelPrinterBindingTest, ALabelFileNamingADefinedPrinterBindsIt) {
  Define("Other", pmCLP621, "COM2:");
  TPrinterInfo& office = Define("Office", pmZebZT410, "TCP_printer.local", 300);
  auto label = OpenLabelFile(pmCLP621, "COM2:", "Office");

  EXPECT_EQ(label->FPrinterInfoObj, &office);
  EXPECT_EQ(label->FPrinter, pmZebZT410);
  EXPECT_EQ(label->FOldPrinterModel, pmCLP621);
  EXPECT_EQ(label->FPortName, "TCP_printer.local");
  ASSERT_NE(label->ThPrinter(), nullptr);
  EXPECT_EQ(label->ThPrinter()->Model(), pmZebZT410);
  EXPECT_EQ(label->ThPrinter()->PortName(), "TCP_printer.local");
  EXPECT_EQ(label->ThPrinter()->DPIType(), dpi300);
  EXPECT_EQ(label->ThPrinter()->ThermalLabel(), label.get());
  EXPECT_EQ(Printers.size(), 2u);
  EXPECT_NE(label->CreatePrinterMediator(), nullptr);
  EXPECT_TRUE(Warnings.isEmpty()) << Warnings.join('\n').toStdString();
}

TEST_F(LabelPrinterBindingTest, AnUnknownPrinterGetsATemporaryOneThatIsNeverStored) {
  auto named = OpenLabelFile(pmCLP621, "COM3:", "Gone");
  ASSERT_EQ(Printers.size(), 1u);
  TPrinterInfo& temporary = *Printers.back();
  EXPECT_EQ(named->FPrinterInfoObj, &temporary);
  EXPECT_EQ(temporary.PrinterName, "~Gone");
  EXPECT_TRUE(temporary.IsChanged);
  EXPECT_EQ(temporary.Model, pmCLP621);
  EXPECT_EQ(temporary.PortName, "COM3:");
  EXPECT_DOUBLE_EQ(temporary.PrinterDPI, 203.2);  // the catalogue's resolution of the model

  // The file keeps the name without the mark.
  EXPECT_TRUE(PlainLabelBytes(*named).contains("<PrinterName>Gone</PrinterName>"));

  // Unnamed: the catalogue name, made unique, marked; a model the catalogue lacks gets the
  // generic name.
  TPrinters old;
  auto unnamed = ReadLabel(pmCLP621, "COM4:");
  unnamed->SetPrinterAndPort(QString(), old);
  EXPECT_EQ(unnamed->FPrinterInfoObj->PrinterName, "~Citizen CLP-621");
  auto again = ReadLabel(pmCLP621, "COM5:");
  again->SetPrinterAndPort(QString(), old);
  EXPECT_NE(again->FPrinterInfoObj->PrinterName, "~Citizen CLP-621");
  EXPECT_TRUE(again->FPrinterInfoObj->PrinterName.startsWith("~Citizen CLP-621"));

  // The temporary printer is found again by the next label of that model and port.
  auto reuse = ReadLabel(pmCLP621, "COM3:");
  reuse->SetPrinterAndPort(QString(), old);
  EXPECT_EQ(reuse->FPrinterInfoObj, &temporary);

  TMyIniFile ini{QString()};
  ini.SetAutoSave(false);
  SaveDefinedPrintersToINI(Printers, ini);
  EXPECT_TRUE(ReadDefinedPrintersFromINI(ini).empty());
}

// VLOPORTNAME drives the printer on its port; the label keeps the port it would have without
// it, so a save after the print stores no job file.
TEST_F(LabelPrinterBindingTest, ThePortComesFromIniFileOrEnvironmentInThatOrderOfStrength) {
  struct Case {
    const char* what;
    QStringList ini;
    QString filePort;
    QString env;
    QString driven;
    QString kept;
  } cases[] = {
      {"file port", {}, "COM2:", "", "COM2:", "COM2:"},
      {"nothing anywhere", {}, "", "", "LPT1:", "LPT1:"},
      {"INI PortName wins over the file", {"[Settings]", "PortName=COM7:"}, "COM2:", "", "COM7:", "COM7:"},
      {"PortWithLabel keeps the file's",
       {"[Settings]", "PortName=COM7:", "PortWithLabel=1"},
       "COM2:",
       "",
       "COM2:",
       "COM2:"},
      {"VLOPORTNAME wins over everything for the job",
       {"[Settings]", "PortName=COM7:"},
       "COM2:",
       "TCP_envhost",
       "TCP_envhost",
       "COM7:"},
      {"VLOPORTNAME and PortWithLabel",
       {"[Settings]", "PortWithLabel=1"},
       "COM2:",
       "/tmp/job.prn",
       "/tmp/job.prn",
       "COM2:"},
  };
  for (const Case& c : cases) {
    Printers.clear();
    if (c.env.isEmpty())
      qunsetenv("VLOPORTNAME");
    else
      qputenv("VLOPORTNAME", c.env.toUtf8());
    auto label = ReadLabel(pmCLP621, c.filePort, c.ini);
    TPrinters old;
    label->SetPrinterAndPort(QString(), old);
    EXPECT_EQ(label->FPortName, c.kept) << c.what;
    ASSERT_NE(label->ThPrinter(), nullptr) << c.what;
    EXPECT_EQ(label->ThPrinter()->PortName(), c.driven) << c.what;
  }

  // A switch to a defined printer follows the variable too; the label takes the printer's port.
  qputenv("VLOPORTNAME", "TCP_envhost");
  auto label = ReadLabel(pmCLP621, "COM2:");
  label->ChangeThermalPrinter(Define("Zebra", pmZebZT410, "COM9:"), true);
  EXPECT_EQ(label->FPortName, "COM9:");
  EXPECT_EQ(label->ThPrinter()->PortName(), "TCP_envhost");

  // So does a label bound to the defined printer it matched, by name or by model and port;
  // the defined printer and the label keep their own ports.
  for (const QString& name : {QStringLiteral("Shelf"), QString()}) {
    Printers.clear();
    TPrinterInfo& shelf = Define("Shelf", pmCLP621, "COM2:");
    auto bound = ReadLabel(pmCLP621, "COM2:");
    TPrinters old;
    bound->SetPrinterAndPort(name, old);
    EXPECT_EQ(bound->FPrinterInfoObj, &shelf);
    EXPECT_EQ(bound->FPortName, "COM2:");
    EXPECT_EQ(bound->ThPrinter()->PortName(), "TCP_envhost");
    EXPECT_EQ(shelf.PortName, "COM2:");
  }
}

TEST_F(LabelPrinterBindingTest, TheModelSearchMatchesResolutionByWholeDotsAndFallsBackToTheFilesPort) {
  Define("At300", pmCLP621, "COM1:", 300);
  TPrinterInfo& at406 = Define("At406", pmCLP621, "COM1:", 406.4);
  TPrinters old;
  auto label = ReadLabel(pmCLP621, "COM1:");
  label->FDPI = dpi400;
  label->SetPrinterAndPort(QString(), old);
  EXPECT_EQ(label->FPrinterInfoObj, &at406);
  EXPECT_EQ(label->ThPrinter()->DPIType(), dpi400);

  // The INI port finds nothing; the port stored in the file does.
  auto viaStored = ReadLabel(pmCLP621, "COM1:", {"[Settings]", "PortName=COM8:"});
  viaStored->FDPI = dpi400;
  viaStored->SetPrinterAndPort(QString(), old);
  EXPECT_EQ(viaStored->FPrinterInfoObj, &at406);
  EXPECT_EQ(viaStored->FPortName, "COM1:");

  // Another print mode is another printer.
  auto thermal = ReadLabel(pmCLP621, "COM1:");
  thermal->FDPI = dpi400;
  thermal->FPrintMode = pmThermalTransfer;
  thermal->SetPrinterAndPort(QString(), old);
  EXPECT_NE(thermal->FPrinterInfoObj, &at406);
  EXPECT_TRUE(thermal->FPrinterInfoObj->IsChanged);
}

TEST_F(LabelPrinterBindingTest, AFilePortFromTheLabelIsNeverCreatedWithoutConsent) {
  const QString folder = TestEnv::FreshFolder("portfile");
  const QString path = folder + "/out.prn";

  ConsentAnswer = false;
  auto refused = OpenLabelFile(pmCLP621, path, QString());
  EXPECT_EQ(ConsentAsked, 1);
  EXPECT_FALSE(QFileInfo::exists(path));
  ASSERT_NE(refused->ThPrinter(), nullptr);
  EXPECT_TRUE(refused->ThPrinter()->PortName().isEmpty());
  // Opening the port says which file was refused and how to agree to it.
  try {
    refused->ThPrinter()->OpenPort();
    ADD_FAILURE() << "the refused port opened";
  } catch (const EMyException& e) {
    EXPECT_TRUE(e.Message().contains(path)) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains("VLOPORTNAME")) << e.Message().toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(path));
  // The label still names the file, so saving it loses nothing; the user is told why.
  EXPECT_EQ(refused->FPortName, path);
  ASSERT_EQ(Warnings.size(), 1);
  EXPECT_TRUE(Warnings[0].contains(path)) << Warnings[0].toStdString();

  Printers.clear();
  ConsentAnswer = true;
  auto allowed = OpenLabelFile(pmCLP621, path, QString());
  EXPECT_EQ(ConsentAsked, 2);
  EXPECT_EQ(allowed->ThPrinter()->PortName(), path);
  allowed->ThPrinter()->OpenPort();
  allowed->ThPrinter()->SendCommand(QByteArray("^XA^XZ"));
  allowed->ThPrinter()->ClosePort();
  EXPECT_EQ(ReadAll(path), "^XA^XZ");

  // A defined printer that writes there needs no question.
  Printers.clear();
  Define("ToFile", pmZebZT410, path);
  auto known = OpenLabelFile(pmCLP621, path, QString());
  EXPECT_EQ(ConsentAsked, 2);
  EXPECT_EQ(known->ThPrinter()->PortName(), path);

  // Nor does a name that is not a file.
  Printers.clear();
  auto serial = OpenLabelFile(pmCLP621, "COM2:", QString());
  EXPECT_EQ(ConsentAsked, 2);
}

TEST_F(LabelPrinterBindingTest, APrinterChangeRescalesObjectsAndConvertsDateFormatsBetweenFamilies) {
  auto label = ReadLabel(pmCLP621, "COM1:");
  TPrinters old;
  label->SetPrinterAndPort(QString(), old);
  ASSERT_EQ(label->FDPI, dpi200);
  label->PrintOutOffsetFromLabel().Value = 17;
  label->FPrinterInfoObj->PrintOutOffsetValue = 5;

  auto* barcode = dynamic_cast<TBarcodeModel*>(label->AddModel(std::make_unique<TBarcodeModel>(label.get())));
  barcode->SetThinBar(4);
  auto* text = dynamic_cast<TTextModel*>(label->AddModel(std::make_unique<TTextModel>(label.get())));
  text->SetPrinterFont(pfSansSerif);
  text->SetFontHeight(5);
  QList<int> refreshed;
  label->SetProcRefresh([&](int index) { refreshed << index; });

  TPrinterInfo& zebra300 = Define("Zebra300", pmZebZT410, "COM1:", 300);
  label->ChangeThermalPrinter(zebra300, false);
  EXPECT_EQ(label->FDPI, dpi300);
  EXPECT_EQ(label->FPrinter, pmZebZT410);
  EXPECT_EQ(barcode->GetThinBar(), 6);  // 4 dots at 203 dpi are 6 at 300
  EXPECT_EQ(text->GetPrinterFont(), pf10);
  EXPECT_EQ(refreshed, (QList<int>{0, 1}));
  EXPECT_EQ(label->PrintOutOffset().Value, 17);  // without ChangeOffsets: the label's own

  // Between two Zebra models the format stays; ChangeOffsets takes the printer's offsets.
  text->SetPrinterFont(pfSansSerif);
  TPrinterInfo& zebra200 = Define("Zebra200", pmZebZT410, "COM1:", 203.2);
  zebra200.PrintOutOffsetValue = 5;
  label->ChangeThermalPrinter(zebra200, true);
  EXPECT_EQ(text->GetPrinterFont(), pfSansSerif);
  EXPECT_EQ(barcode->GetThinBar(), 4);
  EXPECT_EQ(label->PrintOutOffset().Value, 5);

  // Without stretching nobody is asked to redraw.
  refreshed.clear();
  label->ChangeDPI(dpi600, false);
  EXPECT_TRUE(refreshed.isEmpty());
  EXPECT_EQ(label->FDPI, dpi600);
}

TEST_F(LabelPrinterBindingTest, AModelWithoutADriverIsReportedAndTheLabelStillOpens) {
  FactoryPrinters().UnregisterDriver(pfZebra);
  TPrinterInfo& zebra = Define("Zebra", pmZebZT410, "COM1:", 300);
  auto label = OpenLabelFile(pmZebZT410, "COM1:", "Zebra");
  EXPECT_EQ(label->FPrinterInfoObj, &zebra);
  EXPECT_EQ(label->ThPrinter(), nullptr);
  ASSERT_EQ(Warnings.size(), 1);
  // Named as the user knows the model, not by its internal name.
  EXPECT_TRUE(Warnings[0].contains(PrinterModelShownName(pmZebZT410))) << Warnings[0].toStdString();
  EXPECT_FALSE(Warnings[0].contains("pmZebZT410")) << Warnings[0].toStdString();
  // The label keeps working: mediator, sizes and a switch to a printer that has a driver.
  EXPECT_NE(label->CreatePrinterMediator(), nullptr);
  label->FWidthMM = 254;
  EXPECT_EQ(label->GetWidthDots(), 203);
  label->ChangeThermalPrinter(Define("Citizen", pmCLP621, "COM1:"), true);
  EXPECT_NE(label->ThPrinter(), nullptr);
}

// Each picture's width and height as a saved label file stores them, read by Python's XML
// parser: "name width height" lines.
QStringList SavedPictureSizes(const QString& path) {
  QProcess python;
  python.start(TestEnv::Python(), {QStringLiteral("-c"),
                                   QStringLiteral("import sys, xml.etree.ElementTree as ET\n"
                                                  "for c in ET.parse(sys.argv[1]).getroot().iter('Component'):\n"
                                                  "  if c.find('BitmapFilename') is not None:\n"
                                                  "    print(c.findtext('ObjectName'), c.findtext('WidthMM'),"
                                                  " c.findtext('HeightMM'))"),
                                   path});
  if (!python.waitForFinished(60000) || python.exitCode() != 0) {
    ADD_FAILURE() << python.readAllStandardError().toStdString();
    return {};
  }
  return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// The extent of the dark pixels of a picture.
QRect InkExtent(const QImage& image) {
  QRect ink;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
  return ink;
}

TEST_F(LabelPrinterBindingTest, PicturesKeepTheirPrintedSizeOnAPrinterOfAnotherResolution) {
  const QString folder = TestEnv::FreshFolder("picture_resolution");
  // 236 x 118 dots are 20 x 10 mm at 300 dpi; with a dot size of 2 x 3 the printer's dots are
  // twice as wide, so the same pixels make 40 x 20 mm.
  QImage logo(236, 118, QImage::Format_RGB32);
  logo.fill(Qt::black);
  ASSERT_TRUE(logo.save(folder + "/logo.png"));
  TPrinterInfo& zebra300 = Define("Zebra300", pmZebZT410, "COM1:", 300);
  TPrinterInfo& citizen300 = Define("Citizen300", pmCLP621, "COM1:", 300);
  Define("Zebra203", pmZebZT410, "COM1:", 203.2);
  Define("Zebra600", pmZebZT410, "COM1:", 600);
  Define("Citizen203", pmCLP621, "COM1:", 203.2);

  // Each picture's printed size: its field, and the dark dots of what the printer gets.
  const auto expectPrintedSize = [](TThermalLabel& label, int width, int height, const char* when) {
    SCOPED_TRACE(when);
    const double dpi = label.ThPrinter()->DPI();
    for (const char* name : {"Fitted", "Scaled"}) {
      SCOPED_TRACE(name);
      auto* picture = dynamic_cast<TBitmapPictureModel*>(label.GetModel(name));
      ASSERT_NE(picture, nullptr);
      EXPECT_EQ(picture->GetWidthMM(), width);
      EXPECT_EQ(picture->GetHeightMM(), height);
      const QRect ink = InkExtent(picture->GetBitmap32(dpi, false));
      EXPECT_NEAR(ink.width(), width * dpi / 254, 1.5);
      EXPECT_NEAR(ink.height(), height * dpi / 254, 1.5);
    }
  };

  struct Case {
    TPrinterInfo& MadeOn;
    const char* OpenedOn;
    int HDotSize, VDotSize;
    int Width, Height;  // tenths of a millimetre
  };
  for (const Case& c : {Case{zebra300, "Zebra203", 1, 1, 200, 100}, Case{zebra300, "Zebra300", 1, 1, 200, 100},
                        Case{zebra300, "Zebra600", 1, 1, 200, 100}, Case{citizen300, "Citizen203", 2, 3, 400, 200}}) {
    SCOPED_TRACE(c.OpenedOn);
    // The label made on a 300 dpi printer: one picture fitted to its field (the default), one
    // drawn at its scale.
    auto made = ReadLabel(c.MadeOn.Model, "COM1:");
    made->FHDotSize = c.HDotSize;
    made->FVDotSize = c.VDotSize;
    TPrinters old;
    made->SetPrinterAndPort(c.MadeOn.PrinterName, old);
    made->ThPrinter()->HDotSize = c.HDotSize;
    made->ThPrinter()->VDotSize = c.VDotSize;
    made->ChangeDPI(dpi300, true);
    made->FWidthMM = 1000;
    made->FHeightMM = 400;
    for (const bool fitted : {true, false}) {
      auto* picture = dynamic_cast<TBitmapPictureModel*>(
          made->AddModel(std::make_unique<TBitmapPictureModel>(made.get(), folder + "/logo.png")));
      picture->SetObjectName(fitted ? "Fitted" : "Scaled");
      picture->SetInternalStore(true);
      picture->SetFitFieldToGraphics(fitted);
      picture->SetLeftMM(fitted ? 10 : 500);
    }
    expectPrintedSize(*made, c.Width, c.Height, "made");
    const QString path = folder + "/" + c.OpenedOn + ".xml";
    made->FPrinterName = c.OpenedOn;
    WriteAll(path, PlainLabelBytes(*made));

    auto label = ReadLabel(pmZebZT410, QString());
    ASSERT_TRUE(LoadLabel(*label, path, TLoadOptions{}));
    ASSERT_NE(label->ThPrinter(), nullptr);
    EXPECT_EQ(label->FPrinterInfoObj->PrinterName, c.OpenedOn);
    EXPECT_EQ(label->ThPrinter()->VDotSize, c.VDotSize);
    expectPrintedSize(*label, c.Width, c.Height, "opened");
    WriteAll(path, PlainLabelBytes(*label));
    const QString w = QString::number(c.Width), h = QString::number(c.Height);
    EXPECT_EQ(SavedPictureSizes(path), (QStringList{"Fitted " + w + " " + h, "Scaled " + w + " " + h}));

    // Chosen by the user, the printer it was made on takes it back unchanged.
    label->ChangeThermalPrinter(c.MadeOn, true);
    expectPrintedSize(*label, c.Width, c.Height, "back where it was made");
  }
}

// The text of one element of the first picture object in a saved label file, read by Python's
// XML parser.
QString SavedPictureElement(const QString& path, const QString& element) {
  QProcess python;
  python.start(TestEnv::Python(), {QStringLiteral("-c"),
                                   QStringLiteral("import sys, xml.etree.ElementTree as ET\n"
                                                  "for c in ET.parse(sys.argv[1]).getroot().iter('Component'):\n"
                                                  "  if c.find('BitmapFilename') is not None:\n"
                                                  "    sys.stdout.write(c.findtext(sys.argv[2]) or ''); break"),
                                   path, element});
  if (!python.waitForFinished(60000) || python.exitCode() != 0) {
    ADD_FAILURE() << python.readAllStandardError().toStdString();
    return {};
  }
  return QString::fromUtf8(python.readAllStandardOutput());
}

TEST_F(LabelPrinterBindingTest, APictureTakenThroughTwoResolutionsComesBackPixelForPixel) {
  const QString folder = TestEnv::FreshFolder("picture_round_trip");
  // 16 x 8 dots with a pattern no rounding keeps by chance.
  QImage pattern(16, 8, QImage::Format_ARGB32);
  for (int y = 0; y < pattern.height(); ++y)
    for (int x = 0; x < pattern.width(); ++x)
      pattern.setPixel(x, y, (x * 5 + y * 3) % 7 < 3 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
  ASSERT_TRUE(pattern.save(folder + "/pattern.png"));
  TPrinterInfo& zebra300 = Define("Zebra300", pmZebZT410, "COM1:", 300);
  Define("Zebra203", pmZebZT410, "COM1:", 203.2);

  auto made = ReadLabel(pmZebZT410, "COM1:");
  TPrinters old;
  made->SetPrinterAndPort(zebra300.PrinterName, old);
  made->ChangeDPI(dpi300, true);
  auto* madePicture = dynamic_cast<TBitmapPictureModel*>(
      made->AddModel(std::make_unique<TBitmapPictureModel>(made.get(), folder + "/pattern.png")));
  madePicture->SetObjectName("Pattern");
  madePicture->SetInternalStore(true);
  ASSERT_EQ(madePicture->GetFBitmap().convertToFormat(QImage::Format_ARGB32), pattern);
  const QString madePath = folder + "/made.xml";
  made->FPrinterName = "Zebra203";
  WriteAll(madePath, PlainLabelBytes(*made));

  // Opened on the 203 dpi printer the working bitmap shrinks; back on 300 dpi it is the
  // picture the file holds, and a save writes that picture again.
  auto label = ReadLabel(pmZebZT410, QString());
  ASSERT_TRUE(LoadLabel(*label, madePath, TLoadOptions{}));
  ASSERT_EQ(label->ThPrinter()->DPIType(), dpi200);
  auto* picture = dynamic_cast<TBitmapPictureModel*>(label->GetModel("Pattern"));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->GetFBitmap().size(), QSize(11, 5));
  label->ChangeThermalPrinter(zebra300, true);
  ASSERT_EQ(label->ThPrinter()->DPIType(), dpi300);
  EXPECT_EQ(picture->GetFBitmap().size(), pattern.size());
  EXPECT_EQ(picture->GetFBitmap().convertToFormat(QImage::Format_ARGB32), pattern);

  const QString savedPath = folder + "/saved.xml";
  WriteAll(savedPath, PlainLabelBytes(*label));
  for (const QString& element : {QStringLiteral("Bitmap"), QStringLiteral("OrgImage")}) {
    SCOPED_TRACE(element.toStdString());
    const QString original = SavedPictureElement(madePath, element);
    EXPECT_FALSE(original.isEmpty());
    EXPECT_EQ(SavedPictureElement(savedPath, element), original);
  }
}

}  // namespace
