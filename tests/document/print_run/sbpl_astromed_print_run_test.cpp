// SBPL and Astro-Med labels through the print run: the head heat a Sato model gets on every
// path, a graphic too large for the SBPL byte count, and Astro-Med counters printed label by
// label.
#include "print_run_support.h"

#include <QImageWriter>
#include <QRandomGenerator>
#include <cmath>

#include "app/global_tables.h"
#include "app/vlo_string_list.h"
#include "base/my_exception.h"
#include "model/picture/bitmap_picture_model.h"
#include "printers/astromed/astromed_test_support.h"
#include "printers/drivers/astromed/astromed_printer.h"
#include "printers/drivers/sbpl/sato_printer.h"
#include "printers/sbpl/sbpl_test_support.h"
#include "printers/th_printer_info.h"

namespace PrintRunTest {
namespace {

class SbplAstromedPrintRun : public PrintRunFixture {
 protected:
  static void SetUpTestSuite() {
    PrintRunFixture::SetUpTestSuite();
    // The heat range of a model comes from the catalogue.
    if (PrinterModelList().IsEmpty()) LoadPrinterModels(PrinterModelList());
  }

  // Prints; an error of the run comes back as its message, the port closed either way.
  QString PrintCatching(TThermalLabel& label, TPrintRequest request) {
    QString error;
    try {
      Print(label, request);
    } catch (const EMyException& e) {
      error = e.Message();
      label.ThPrinter()->ClosePort();
    }
    return error;
  }
};

// The density commands (#E) of an SBPL job.
QStringList SbplDensities(const QByteArray& job) {
  QStringList densities;
  for (const SbplTest::TSbplCommand& command : SbplTest::SplitJob(job))
    if (command.Text.startsWith("#E")) densities << QString::fromLatin1(command.Text);
  return densities;
}

// A CX200 heats 1..5: a label whose heat lies above that gets the model's highest, whether it
// goes in one job or label by label.
TEST_F(SbplAstromedPrintRun, ASatoLabelHeatsWithinItsModelsRangeOnEveryPath) {
  const TThPrinterInfo* info = GetPrinterModelInfo(pmSatoCX200);
  ASSERT_TRUE(info);
  ASSERT_EQ(info->TempRange, 5);
  auto label = OpenFor<TSatosPrinters>(pmSatoCX200, LabelXml({Text(0, "Name", "A")}));
  label->FHeadHeat = 15;
  EXPECT_EQ(Print(*label, Request(2)), prDone);
  EXPECT_EQ(SbplDensities(ReadBytes(Port)), QStringList{"#E5"}) << SbplTest::Printable(ReadBytes(Port));

  label->FHeadHeat = 15;
  label->FAskBeforeEachLabel = true;  // a question before each label: label by label
  label->SetProcShowAskFormBeforeEachLabel([](int&, int&) { return true; });
  EXPECT_EQ(Print(*label, Request(2)), prDone);
  EXPECT_EQ(SbplDensities(ReadBytes(Port)), (QStringList{"#E5", "#E5"})) << SbplTest::Printable(ReadBytes(Port));

  label->FHeadHeat = 0;  // below the range: the lowest
  label->FAskBeforeEachLabel = false;
  EXPECT_EQ(Print(*label, Request(1)), prDone);
  EXPECT_EQ(SbplDensities(ReadBytes(Port)), QStringList{"#E1"});
}

// A picture whose PCX needs more than the five digits of the GP byte count is refused naming
// the object before its graphic goes out; the label is not printed.
TEST_F(SbplAstromedPrintRun, AnSbplGraphicBeyondTheByteCountIsRefusedNamingItsObject) {
  // Noise of 1000 x 1000 dots: no run-length coding makes that fit 99,999 bytes.
  QImage noise(1000, 1000, QImage::Format_RGB32);
  QRandomGenerator random(53);
  for (int y = 0; y < noise.height(); ++y)
    for (int x = 0; x < noise.width(); ++x)
      noise.setPixel(x, y, random.bounded(2) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
  const QString file = Folder + QStringLiteral("/noise.png");
  ASSERT_TRUE(QImageWriter(file, "png").write(noise));

  auto label = OpenFor<TSatosPrinters>(pmSatoCX200, LabelXml({Text(0, "Name", "A")}));
  auto picture = std::make_unique<TBitmapPictureModel>(label.get(), file);
  picture->SetObjectName(QStringLiteral("Photo"));
  const int side = int(std::lround(1000 * 254.0 / label->ThPrinter()->DPI()));  // 1000 dots
  picture->SetBoundsMM(0, 0, side, side);
  label->AddModel(std::move(picture));

  const QString error = PrintCatching(*label, Request(1));
  EXPECT_TRUE(error.startsWith(
      GetLangText(QStringLiteral("strObjectGraphicRefused")).replace(QLatin1String("%s"), QStringLiteral("Photo"))))
      << error.toStdString();
  const QByteArray job = ReadBytes(Port);
  EXPECT_FALSE(job.contains("\x1bGP")) << SbplTest::Printable(job);
  EXPECT_FALSE(job.contains("\x1bQ")) << SbplTest::Printable(job);
}

// The FS data of each counter field of an Astro-Med job, in order.
QStringList AstromedCounterData(const QByteArray& job) {
  QStringList data;
  for (const AstromedTest::TAstromedCommand& command : AstromedTest::SplitJob(job))
    if (command.Text.startsWith("FS")) data << QString::fromLatin1(command.Text);
  return data;
}

// Label by label, each Astro-Med label carries the next values of its counters, as on every
// other printer; in one job the printer counts from the first, and a counter that keeps its
// value goes on after the last label.
TEST_F(SbplAstromedPrintRun, AstromedLabelsPrintedOneByOneCarryTheNextCounterValues) {
  auto label = OpenFor<TAstromedsPrinters>(
      pmAstromed, LabelXml({Text(0, "Serial", "0042",
                                 QStringLiteral("<IsCounter>1</IsCounter><Step>2</Step><FillingZero>0</FillingZero>")),
                            Counter(1, "Lot", "7", true)}));
  EXPECT_EQ(Print(*label, Request(2)), prDone);
  EXPECT_EQ(AstromedCounterData(ReadBytes(Port)), (QStringList{"FS0042,2", "FS7,1"}));
  EXPECT_EQ(label->GetModel("Lot")->GetText(), "9");
  label->GetModel("Lot")->SetText(QStringLiteral("7"));

  label->FAskBeforeEachLabel = true;
  label->SetProcShowAskFormBeforeEachLabel([](int&, int&) { return true; });
  EXPECT_EQ(Print(*label, Request(3)), prDone);
  EXPECT_EQ(AstromedCounterData(ReadBytes(Port)),
            (QStringList{"FS0042,2", "FS7,1", "FS0044,2", "FS8,1", "FS0046,2", "FS9,1"}))
      << AstromedTest::Printable(ReadBytes(Port));
}

// The numbers an Astro-Med job prints over its labels: each FS field counts from its value
// by its step, once per label of the job (PB's quantity).
QStringList AstromedPrintedNumbers(const QByteArray& job, int labels) {
  QStringList numbers;
  for (const QString& data : AstromedCounterData(job)) {
    const qint64 start = data.mid(2).section(u',', 0, 0).toLongLong();
    const qint64 step = data.section(u',', 1, 1).toLongLong();
    for (int label = 0; label < labels; ++label) numbers << QString::number(start + label * step);
  }
  numbers.sort();
  return numbers;
}

// On two columns each field counts by the row's step: a counting barcode prints the numbers
// its text counter prints, each once.
TEST_F(SbplAstromedPrintRun, AstromedCountingBarcodeCountsByTheColumnStep) {
  auto label = OpenFor<TAstromedsPrinters>(
      pmAstromed, LabelXml({Counter(0, "Serial", "100", false),
                            Code128(1, "Code", "B100", QStringLiteral("<IsCounter>1</IsCounter><Step>1</Step>"))},
                           2));
  EXPECT_EQ(Print(*label, Request(4)), prDone);
  const QByteArray job = ReadBytes(Port);
  ASSERT_TRUE(job.contains("\x02PB2,")) << AstromedTest::Printable(job);
  EXPECT_EQ(AstromedCounterData(job), (QStringList{"FS100,2", "FS100,2", "FS101,2", "FS101,2"}))
      << AstromedTest::Printable(job);
  const QStringList each{"100", "101", "102", "103"};
  QStringList twice = each + each;
  twice.sort();
  EXPECT_EQ(AstromedPrintedNumbers(job, 2), twice);
}

}  // namespace
}  // namespace PrintRunTest
