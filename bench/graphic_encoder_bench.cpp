// The graphics the drivers send. BM_GraphicLanguageJob/<language>: the whole job of the 100 x
// 50 mm four-object label (bench/four_object_label.h) through a driver that sends the QR Code
// as a picture (EPL2, SBPL, Datamax DPL), in turns with the same job through the ZPL II driver,
// which has a QR Code command of its own; the ratio is the time of a label against ZPL II's
// (a third of ZPL II's rate is 3.0). BM_MonoGraphicTurn/<degrees>: a QR Code's graphic made one
// bit deep and turned as the drivers make it (RotateMonoBitmap, on packed rows), in turns with
// the way it was made before (the whole bitmap converted to grey, turned by Qt, then set pixel
// by pixel), kept here as the yardstick.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <QTransform>
#include <functional>
#include <memory>

#include "app/picture_files.h"
#include "document/thermal_label.h"
#include "model/barcode_model.h"
#include "model/numerator_model.h"
#include "printers/drivers/dpl/datamax_printer.h"
#include "printers/drivers/epl2/epl2_printer.h"
#include "printers/drivers/sbpl/sato_printer.h"
#include "printers/drivers/zpl/zebra_printer.h"

#include "four_object_label.h"
#include "measure_in_turns.h"

namespace {

// One language's label job, the values changing from label to label, written to a file of its
// own (a port holds its file alone, so two drivers cannot share /dev/null).
class TGraphicBenchJob {
 public:
  template <typename TDriver>
  static std::unique_ptr<TGraphicBenchJob> Make(TPrinters model, const QString& port) {
    auto job = std::make_unique<TGraphicBenchJob>(model);
    job->FLabel->SetThPrinter(std::make_unique<TDriver>(port, job->FLabel.get()));
    job->FDriver = job->FLabel->ThPrinter();
    job->FDriver->SetModel(model);
    job->FObjects = AddFourObjects(*job->FLabel, false);
    job->FDriver->OpenPort();
    return job;
  }

  explicit TGraphicBenchJob(TPrinters model)
      : FLabel(std::make_unique<TThermalLabel>(model, QStringList{}, QStringLiteral("bench"))) {}
  ~TGraphicBenchJob() {
    if (FDriver) FDriver->ClosePort();
  }

  void PrintOne() {
    ++FCount;
    FObjects.Text->SetText(QStringLiteral("Batch %1 line").arg(FCount));
    FObjects.Code128->SetText(QStringLiteral("SN-%1").arg(FCount, 8, 10, QLatin1Char('0')));
    FObjects.QR->SetText(QStringLiteral("https://example.com/item?id=%1").arg(FCount));
    FDriver->SendLabelHeader1(false, 1, 1, 1);
    FDriver->SendLabelBitmaps(1, false, false, 32767);
    FDriver->SendLabelHeader2(false, QString());
    FDriver->SendLabelElements(1, 1, 1, 32767);
    FDriver->FinishLabel(1, 1, false, QString(), false);
  }

 private:
  std::unique_ptr<TThermalLabel> FLabel;
  TThermalPrinter* FDriver = nullptr;
  TFourObjects FObjects;
  int FCount = 0;
};

void BM_GraphicLanguageJob(benchmark::State& state) {
  const QTemporaryDir folder;
  const QString port = folder.path() + QStringLiteral("/language.prn");
  std::unique_ptr<TGraphicBenchJob> job;
  switch (state.range(0)) {
    case 0:
      job = TGraphicBenchJob::Make<TAveryEltronsPrinters>(pmZebLP2844, port);
      state.SetLabel("EPL2");
      break;
    case 1:
      job = TGraphicBenchJob::Make<TSatosPrinters>(pmSatoCX200, port);
      state.SetLabel("SBPL");
      break;
    default:
      job = TGraphicBenchJob::Make<TDatamaxesPrinters>(pmDmaxTitan, port);
      state.SetLabel("Datamax DPL");
      break;
  }
  const auto zpl = TGraphicBenchJob::Make<TZebraPrinter>(pmZeb105SL200, folder.path() + QStringLiteral("/zpl.prn"));
  MeasureInTurns(state, {"language", [&] { job->PrintOne(); }}, {"zpl", [&] { zpl->PrintOne(); }});
}
BENCHMARK_IN_TURNS(BM_GraphicLanguageJob)->Arg(0)->Arg(1)->Arg(2);

// The yardstick: the one-bit turn as it was made before packed rows.
QImage MonoGraphicPixelByPixel(const QImage& bitmap, int degrees) {
  QImage grey = bitmap.convertToFormat(QImage::Format_Grayscale8);
  if (degrees != 0) grey = grey.transformed(QTransform().rotate(degrees), Qt::FastTransformation);
  QImage mono(grey.size(), QImage::Format_Mono);
  mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  mono.fill(0);
  for (int y = 0; y < grey.height(); ++y) {
    const uchar* in = grey.constScanLine(y);
    for (int x = 0; x < grey.width(); ++x)
      if (in[x] < 128) mono.setPixel(x, y, 1);
  }
  return mono;
}

void BM_MonoGraphicTurn(benchmark::State& state) {
  const int degrees = int(state.range(0));
  // The QR Code of the four-object label as the driver draws it (30 x 30 mm at 203 dpi).
  TThermalLabel label(pmZebLP2844, QStringList{}, QStringLiteral("bench"));
  const TFourObjects objects = AddFourObjects(label, false);
  objects.QR->SetText(QStringLiteral("https://example.com/item?id=1234"));
  const QImage graphic = objects.QR->GetBitmap32(203, false);
  MeasureInTurns(state, {"packed", [&] { benchmark::DoNotOptimize(RotateMonoBitmap(graphic, degrees, false)); }},
                 {"pixels", [&] { benchmark::DoNotOptimize(MonoGraphicPixelByPixel(graphic, degrees)); }});
}
BENCHMARK_IN_TURNS(BM_MonoGraphicTurn)->Arg(0)->Arg(90)->Arg(180)->Arg(270);

}  // namespace
