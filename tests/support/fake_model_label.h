#pragma once
// A stand-in for the label document as object models see it (IModelLabel): an owning list of
// models and the few settings the models read. The model tests use it as it is; the printer
// tests extend it to IPrinterLabel, which extends IModelLabel.
// Header-only: it needs the model library, which the test support library does not link.

#include <QString>
#include <memory>
#include <vector>

#include "app/language.h"
#include "base/delphi_rtl.h"
#include "model/label_context.h"
#include "model/printer_context.h"
#include "model/printer_mediator_intf.h"
#include "model/th_object_model_intf.h"

// Interface: IModelLabel or an interface derived from it. PrinterClass: the class of the
// printer the label holds (an IModelPrinter).
template <class Interface = IModelLabel, class PrinterClass = IModelPrinter>
class TFakeModelLabelOf : public Interface {
 public:
  int ObjectCount() const override { return static_cast<int>(Models.size()); }
  IThObjectModel* GetModelAt(int index) const override { return Models.at(index).get(); }
  IThObjectModel* GetModel(const QString& name) const override {
    if (name.isEmpty() || IsNoneText(name)) return nullptr;
    for (const auto& model : Models)
      if (model->GetObjectName().compare(name, Qt::CaseInsensitive) == 0) return model.get();
    return nullptr;
  }
  int IndexOfModel(const IThObjectModel* model) const override {
    for (size_t i = 0; i < Models.size(); ++i)
      if (Models[i].get() == model) return static_cast<int>(i);
    return -1;
  }
  QString FileName() const override { return LabelFile; }
  int WidthMM() const override { return Width; }
  int HeightMM() const override { return Height; }
  TSide Side() const override { return LabelSide; }
  double Zoom() const override { return ZoomFactor; }
  TPaintMode PaintMode() const override { return Paint; }
  bool ColorSupport() const override { return true; }
  IModelPrinter* Printer() const override { return ThPrinter; }
  int MMtoDots(int mm, double adpi) const override {
    if (ThPrinter) return ThPrinter->MMtoDots(mm, adpi);
    return static_cast<int>(Delphi::Round(mm * adpi / 254.0));
  }
  std::unique_ptr<IPrinterMediator> CreatePrinterMediator() override { return nullptr; }
  TMyIniFile* IniFile() const override { return Ini; }
  void SaveToErrorLog(const QString&, const QString&) override {}

  // A model of kind T made for this label and appended to it; named when a name is given.
  template <typename T>
  T& Add(const QString& name = QString()) {
    auto model = std::make_unique<T>(this);
    T& ref = *model;
    if (!name.isEmpty()) ref.SetObjectName(name);
    Models.push_back(std::move(model));
    return ref;
  }

  std::vector<std::unique_ptr<IThObjectModel>> Models;
  PrinterClass* ThPrinter = nullptr;
  TMyIniFile* Ini = nullptr;
  QString LabelFile = QStringLiteral("/labels/Box.vlx");
  int Width = 1000;
  int Height = 600;
  TSide LabelSide = sdFront;
  TPaintMode Paint = pmOR;
  double ZoomFactor = 1.0;
};

using TFakeModelLabel = TFakeModelLabelOf<>;
