/*
 * Lets tests of printer-font texts choose the printer's family and font cell, and see which print
 * calls reach the printer side. The printer answers from public fields that a test may change at
 * any time. The label creates mediators that write into its own Calls list, so a test prints
 * through a model and then compares the lines collected there. Operations that return nothing
 * useful here leave no line.
 */
#pragma once
// A printer that also answers the font questions of the printer-font texts, and a label
// whose models get a mediator that records what reaches it.

#include <QFont>
#include <QStringList>
#include <memory>

#include "model/printer_font_services.h"
#include "fake_label.h"

class TFakeFontPrinter : public TFakePrinter, public IModelPrinterFonts {
 public:
  explicit TFakeFontPrinter(double dpi) : TFakePrinter(dpi) {}
  bool IsZebraFamily() const override { return Zebra; }
  bool IsOlderTSCModel() const override { return OlderTSC; }
  int GetPrinterFontDefaultWidth(TPrinterFonts) const override { return CellWidth; }
  int GetPrinterFontDefaultHeight(TPrinterFonts) const override { return CellHeight; }

  bool Zebra = false;
  bool OlderTSC = false;
  int CellWidth = 0;
  int CellHeight = 0;
};

// Records each call as "<operation> <arguments>" and answers Result.
class TRecordingMediator : public IPrinterMediator {
 public:
  // Keeps a reference to the caller's list, which must outlive the mediator; the answer is copied.
  TRecordingMediator(QStringList& calls, bool result) : FCalls(calls), FResult(result) {}

  bool Print(IThObjectModel& model, int, int, TPrintDirection, int, int, int column, int fontHeight) override {
    FCalls << QStringLiteral("Print %1 column %2 font %3").arg(model.GetObjectName()).arg(column).arg(fontHeight);
    return FResult;
  }
  bool Print(IThObjectModel& model, int, int, TPrintDirection, int, int, const QString& newValue, std::int64_t newStep,
             int column) override {
    // Name and value go in through one arg call, so a marker such as %2 inside the name is not
    // replaced by the value. The step and the column then fill the lowest markers left, %3 and %4.
    FCalls << QStringLiteral("PrintValue %1 %2 step %3 column %4")
                  .arg(model.GetObjectName(), newValue)
                  .arg(newStep)
                  .arg(column);
    return FResult;
  }
  bool Print(IThObjectModel& model, QImage&, int, int) override {
    FCalls << QStringLiteral("PrintBitmap %1").arg(model.GetObjectName());
    return FResult;
  }
  bool Print(IThObjectModel&, QPainter&, int, int) override { return FResult; }
  void PrintEAN128(IThObjectModel&, int, int, TPrintDirection, int, int, const QString&, int, int) override {}
  QString SendBitmap(IThObjectModel&, TPrintDirection, int, bool) override { return QString(); }
  QString FormatFieldLocation(IThObjectModel&, int, int, TPrintDirection, int, int, int) override { return QString(); }
  QString FormatPrintCommand(IThObjectModel&, int, int, TPrintDirection, int, int) override { return QString(); }
  // The same family whatever the model, so text measured with it does not depend on the model's
  // font.
  std::optional<QFont> CreateFontHandle(IThObjectModel&, double, int) override {
    return QFont(QStringLiteral("Liberation Sans"));
  }
  QString GetPrinterBitmapName(IThObjectModel&, int) override { return QString(); }
  void DeleteBitmap(IThObjectModel&, int) override {}
  int GetMaxBarModuleWidth(IThObjectModel&) override { return 24; }
  int GetMaxBarModuleHeight(IThObjectModel&) override { return 24; }

 private:
  QStringList& FCalls;
  bool FResult;
};

class TMediatedLabel : public TFakeLabel {
 public:
  // Mediators of one label share its Calls, in call order. MediatorAnswer is read at this moment:
  // changing it later does not affect a mediator that already exists.
  std::unique_ptr<IPrinterMediator> CreatePrinterMediator() override {
    return std::make_unique<TRecordingMediator>(Calls, MediatorAnswer);
  }
  QStringList Calls;
  bool MediatorAnswer = true;
};
