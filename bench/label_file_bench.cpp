// Opening and saving a large label: 500 printer-font texts and one object holding 1 MB of
// text (the size of an embedded picture's Base64), as compressed XML and as plain XML; the
// opening of labels of 10 to 3,000 objects of the common kinds, whose time should grow with
// the count; and the measuring of a long text by the text object, in a fixed-pitch and a
// proportional font.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "app/language.h"
#include "document/label_file_io.h"
#include "document/thermal_label.h"
#include "model/barcode_model_kind.h"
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
    RegisterBarcodeModelKind();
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

// A label of `count` objects in rows: printer-font texts, counters, Code 128 and QR Code
// barcodes, boxes and rules in turn (the label bench/startup_ratio.py opens).
QString WriteManyObjectLabel(const QString& folder, int count) {
  struct TKind {
    int Type;
    const char* Extra;  // %1: the object's number
  };
  static const TKind kinds[] = {
      {3, "<Text>Lot 4711 / line %1</Text><Font>2</Font>"},
      {3, "<Text>%1</Text><IsCounter>1</IsCounter><Step>1</Step><FillingZero>0</FillingZero>"},
      {5, "<Kind>2</Kind><Text>BVL-%1</Text><ThinBar>2</ThinBar><HumanReadable>1</HumanReadable>"},
      {5, "<Kind>23</Kind><Text>21001https://example.com/item/%1</Text>"},
      {0, ""},
      {1, ""},
  };
  QString parts;
  for (int i = 0; i < count; ++i) {
    const TKind& kind = kinds[i % 6];
    parts += QStringLiteral(
                 "<Component><Type>%1</Type><ID>%2</ID><LeftMM>%3</LeftMM><TopMM>%4</TopMM><WidthMM>300</WidthMM>"
                 "<HeightMM>%5</HeightMM><ObjectName>Object%2</ObjectName>")
                 .arg(kind.Type)
                 .arg(i)
                 .arg(20 + i % 3 * 320)
                 .arg(20 + i / 3 * 85)
                 .arg(kind.Type == 1 ? 4 : 80) +
             QString::fromLatin1(kind.Extra).replace(QStringLiteral("%1"), QString::number(i)) +
             QStringLiteral("</Component>");
  }
  const QString text =
      QStringLiteral(
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Verolant version=\"1.0\" "
          "type=\"VerolantLabel\"><Version>1.35</Version><WidthMM>1000</WidthMM><HeightMM>%1</HeightMM>"
          "<Components><Count>%2</Count>")
          .arg(40 + (count / 3 + 1) * 85)
          .arg(count) +
      parts + QStringLiteral("</Components></Verolant>\n");
  const QString name = folder + QStringLiteral("/objects%1.xml").arg(count);
  QFile file(name);
  if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0) return {};
  return name;
}

// Opening a label of state.range(0) objects: read, parsed, models made, identifiers repaired,
// links checked, values updated, barcodes fitted.
void BM_LabelOpenObjects(benchmark::State& state) {
  QTemporaryDir folder;
  WriteLargeLabel(folder.path(), ".xml");  // prepares the languages and the kinds of objects
  const QString file = WriteManyObjectLabel(folder.path(), int(state.range(0)));
  if (file.isEmpty()) {
    state.SkipWithError("the label file could not be written");
    return;
  }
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
BENCHMARK(BM_LabelOpenObjects)->Arg(10)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LabelSave, vlx, ".vlx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LabelSave, xml, ".xml")->Unit(benchmark::kMillisecond);
