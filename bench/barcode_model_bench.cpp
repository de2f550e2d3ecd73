// The barcode object drawn for the printer (GetBitmap at 203 dpi) with its encoding kept
// between uses ("kept") and encoded at every use ("afresh"), measured in turns in one run:
//  - NewValue: each label of a print run sets a new value (which sizes the object) and draws it;
//  - Redraw: an unchanged object drawn again, as the design window repaints it.
// kept_enc and afresh_enc count the encodings per iteration. Before encodings were kept, a 2D
// symbol was encoded once to size it and twice per drawing (measure, then paint): 3 per new
// value and 2 per redraw.
#include <benchmark/benchmark.h>

#include <QImage>
#include <memory>

#include "document/thermal_label.h"
#include "measure_in_turns.h"
#include "model/barcode_model.h"
#include "printers/printer_models.h"

namespace {

struct TKindCase {
  TBarcodes Kind;
  const char* Text;
};

// Label-sized data; each new value appends a serial number.
const TKindCase kKinds[] = {
    {bcQRCode, "https://example.com/trace?gtin=09501101530003&lot=4711-ABC&best-before=2025-01-01&serial="},
    {bcDatamatrix, "GTIN 09501101530003 LOT 4711-ABC BEST BEFORE 2025-01-01 SERIAL "},
    {bcPDF417, "PDF417 lot 4711-ABC, best before 2025-01-01, made in EU, serial "},
    {bc128, "LOT4711-"},
};

// A label holding one barcode object of the kind.
struct TBarcodeOnLabel {
  TBarcodeOnLabel(const TKindCase& c, bool keep) : Case(c) {
    Label = std::make_unique<TThermalLabel>(pmCLP621, QStringList{}, QStringLiteral("bench"));
    Label->SetProcShowErrors([](const QStringList&) {});
    auto owned = std::make_unique<TBarcodeModel>(Label.get());
    Model = owned.get();
    Label->AddModel(std::move(owned));
    Model->SetSymbolCacheEnabled(keep);
    Model->SetHeightMM(300);
    Model->SetKind(c.Kind);
    Model->SetThinBar(3);
    if (c.Kind == bcPDF417) {
      Model->SetPDF417ColumnsNumber(4);
      Model->SetThickBar(9);
    }
    Model->SetText(QString::fromLatin1(c.Text) + "0");
    // Matrix symbols take the height their modules need, as the designer sizes them.
    if (c.Kind != bc128) Model->SetHeightMM(Model->FixHeight(0));
    EncodingsBefore = Model->SymbolEncodings();
  }
  void NewValue() {
    Model->SetText(QString::fromLatin1(Case.Text) + QString::number(++Serial));
    Redraw();
  }
  void Redraw() {
    benchmark::DoNotOptimize(Model->GetBitmap(203).constBits());
    ++Draws;
  }
  double EncodingsPerDraw() const { return double(Model->SymbolEncodings() - EncodingsBefore) / double(Draws); }

  const TKindCase& Case;
  std::unique_ptr<TThermalLabel> Label;
  TBarcodeModel* Model = nullptr;
  int Serial = 0;
  int Draws = 0;
  int EncodingsBefore = 0;
};

void KeptAgainstAfresh(benchmark::State& state, bool newValue) {
  TBarcodeOnLabel kept(kKinds[state.range(0)], true);
  TBarcodeOnLabel afresh(kKinds[state.range(0)], false);
  auto use = [newValue](TBarcodeOnLabel& b) { return [&b, newValue] { newValue ? b.NewValue() : b.Redraw(); }; };
  MeasureInTurns(state, {"kept", use(kept)}, {"afresh", use(afresh)});
  state.counters["kept_enc"] = kept.EncodingsPerDraw();
  state.counters["afresh_enc"] = afresh.EncodingsPerDraw();
}

// Argument: the kind's row of kKinds (QR Code, Data Matrix, PDF417, Code 128).
void BM_BarcodeModelNewValue(benchmark::State& state) { KeptAgainstAfresh(state, true); }
void BM_BarcodeModelRedraw(benchmark::State& state) { KeptAgainstAfresh(state, false); }

}  // namespace

BENCHMARK_IN_TURNS(BM_BarcodeModelNewValue)->ArgName("kind")->DenseRange(0, 3);
BENCHMARK_IN_TURNS(BM_BarcodeModelRedraw)->ArgName("kind")->DenseRange(0, 3);
