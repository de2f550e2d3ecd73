#pragma once
// Small stand-ins for the label document and its printer, and test kinds of models, for
// the object-model tests.

#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <vector>

#include "base/delphi_rtl.h"
#include "app/language.h"
#include "model/label_context.h"
#include "model/ob_model_rectangle_intf.h"
#include "model/ob_model_text_intf.h"
#include "model/printer_context.h"
#include "model/printer_mediator_intf.h"
#include "model/th_object_model.h"
#include "support/fake_model_label.h"

class TFakePrinter : public IModelPrinter {
 public:
  explicit TFakePrinter(double dpi) : Dpi(dpi) {}
  double GetDPI() const override { return Dpi; }
  int MMtoDots(int mm, double adpi) const override {
    const double dpi = adpi != 0 ? adpi : Dpi;
    return static_cast<int>(Delphi::Round(mm * dpi / 254.0));
  }
  bool IsSentOnlyAsBitmap(IThObjectModel&) override { return SendAsBitmap; }
  bool PrintObject(QImage&, int moveX, int moveY, IThObjectModel&) override {
    ++PrintObjectCalls;
    return true;
  }

  double Dpi;
  bool SendAsBitmap = false;
  int PrintObjectCalls = 0;
};

// The label of the model tests: the shared stand-in as it is.
using TFakeLabel = TFakeModelLabel;

// A rectangle and a line with no drawing of their own: enough to tell kinds apart.
class TTestRectangleModel : public TThObjectModel, public IObModelRectangle {
 public:
  explicit TTestRectangleModel(IModelLabel* label) : TThObjectModel(label) { SetObjType(otRectangle); }
  int GetLineSizeMM() const override { return FLineSize; }
  void SetLineSizeMM(int value) override { FLineSize = value; }

 private:
  int FLineSize = 6;
};

class TTestLineModel : public TTestRectangleModel, public IObModelLine {
 public:
  explicit TTestLineModel(IModelLabel* label) : TTestRectangleModel(label) { SetObjType(otLine); }
};

class TTestNumeratorModel : public TThObjectModel, public IObModelNumerator {
 public:
  explicit TTestNumeratorModel(IModelLabel* label) : TThObjectModel(label) { SetObjType(otNumerator); }
  bool GetBase36() const override { return FBase36; }
  void SetBase36(bool value) override { FBase36 = value; }
  void Print(int, int, TPrintDirection, int, int, const QString&, int, int) override {}
  using TThObjectModel::Print;

 private:
  bool FBase36 = false;
};

class TTestDateTimeModel : public TThObjectModel, public IObModelDateTimeTxt {
 public:
  explicit TTestDateTimeModel(IModelLabel* label) : TThObjectModel(label) { SetObjType(otDateTime); }
};

// Loads the English texts once per suite: default names and warnings are checked in English.
class ModelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitLanguageLists();
    LoadLanguage("EN");
  }
};
