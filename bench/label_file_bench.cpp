// Opening and saving a large label: 500 printer-font texts and one object holding 1 MB of
// text (the size of an embedded picture's Base64), as compressed XML and as plain XML; and
// the measuring of such a text by the text object, in a fixed-pitch and a proportional font.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "app/language.h"
#include "document/label_file_io.h"
#include "document/thermal_label.h"
#include "model/basic_model_kinds.h"
#include "model/obiekt_model_fabryka.h"
#include "model/text_model.h"
#include "printers/printer_models.h"

namespace {

std::unique_ptr<TThermalLabel> NewLabel() {
  auto label = std::make_unique<TThermalLabel>(pmCLP621, QStringList{}, QStringLiteral("bench"));
  label->SetProcShowErrors([](const QStringList&) {});
  return label;
}

QString WriteLargeLabel(const QString& folder, const char* extension) {
  static bool prepared = false;
  if (!prepared) {
    prepared = true;
    InitLanguageLists();
    LoadLanguage("EN");
    RegisterBasicModelKinds();
  }
  auto label = NewLabel();
  for (int i = 0; i < 500; ++i) {
    auto text = std::make_unique<TTextModel>(label.get());
    text->SetObjectName(QStringLiteral("Text%1").arg(i));
    text->SetBoundsMM(10 + i % 50, 10 + i / 50 * 20, 300, 50);
    text->SetText(QStringLiteral("Value %1").arg(i));
    label->AddModel(std::move(text));
  }
  auto big = std::make_unique<TTextModel>(label.get());
  big->SetObjectName(QStringLiteral("Picture"));
  big->SetText(QString(1 << 20, QChar(u'A')));
  label->AddModel(std::move(big));
  label->FName = folder + "/large" + extension;
  PerformSaving(*label);
  return label->FName;
}

void BM_LabelOpen(benchmark::State& state, const char* extension) {
  QTemporaryDir folder;
  const QString file = WriteLargeLabel(folder.path(), extension);
  for (auto _ : state) {
    auto label = NewLabel();
    TLoadOptions options;
    options.DontStartWeighing = true;
    options.DontOpenDatabase = true;
    LoadLabel(*label, file, options);
    benchmark::DoNotOptimize(label->ObjectCount());
  }
}

void BM_LabelSave(benchmark::State& state, const char* extension) {
  QTemporaryDir folder;
  const QString file = WriteLargeLabel(folder.path(), extension);
  auto label = NewLabel();
  TLoadOptions options;
  options.DontOpenDatabase = true;
  LoadLabel(*label, file, options);
  for (auto _ : state) benchmark::DoNotOptimize(PerformSaving(*label));
}

// A text object outside a label measures with the stand-in screen font of its printer font:
// DejaVu Sans Mono for the bitmap fonts (fixed pitch), Liberation Sans for the sans-serif one.
void BM_MeasureLongText(benchmark::State& state, TPrinterFonts font) {
  TTextModel text(nullptr);
  text.SetPrinterFont(font);
  const QString value(1 << 20, QChar(u'A'));
  for (auto _ : state) {
    text.SetText(value);
    benchmark::DoNotOptimize(text.GetWidthMM());
  }
}

}  // namespace

BENCHMARK_CAPTURE(BM_MeasureLongText, fixed_pitch, pf2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MeasureLongText, proportional, pfSansSerif)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LabelOpen, vlx, ".vlx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LabelOpen, xml, ".xml")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LabelSave, vlx, ".vlx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LabelSave, xml, ".xml")->Unit(benchmark::kMillisecond);
