#pragma once
// A stand-in for the label document as the printer drivers see it, and a language driver
// that records which operation each object reached.

#include <QStringList>
#include <memory>
#include <vector>

#include "base/delphi_rtl.h"
#include "app/language.h"
#include "app/program_settings.h"
#include "model/th_object_model_intf.h"
#include "printers/drivers/language_driver.h"
#include "printers/printer_label.h"
#include "printers/printer_mediator.h"

class TFakePrinterLabel : public IPrinterLabel {
 public:
  // IModelLabel
  int ObjectCount() const override { return static_cast<int>(Models.size()); }
  IThObjectModel* GetModelAt(int index) const override { return Models.at(index).get(); }
  IThObjectModel* GetModel(const QString& name) const override {
    for (const auto& model : Models)
      if (!name.isEmpty() && model->GetObjectName().compare(name, Qt::CaseInsensitive) == 0) return model.get();
    return nullptr;
  }
  int IndexOfModel(const IThObjectModel* model) const override {
    for (size_t i = 0; i < Models.size(); ++i)
      if (Models[i].get() == model) return static_cast<int>(i);
    return -1;
  }
  QString FileName() const override { return QString(); }
  int WidthMM() const override { return Width; }
  int HeightMM() const override { return Height; }
  TSide Side() const override { return sdFront; }
  double Zoom() const override { return 1.0; }
  TPaintMode PaintMode() const override { return pmOR; }
  bool ColorSupport() const override { return true; }
  IModelPrinter* Printer() const override { return ThPrinter; }
  int MMtoDots(int mm, double adpi) const override {
    if (ThPrinter) return ThPrinter->MMtoDots(mm, adpi);
    return static_cast<int>(Delphi::Round(mm * adpi / 254.0));
  }
  std::unique_ptr<IPrinterMediator> CreatePrinterMediator() override {
    return std::make_unique<TPrinterMediator>(this);
  }
  TMyIniFile* IniFile() const override { return Ini; }
  void SaveToErrorLog(const QString&, const QString&) override {}
  IProgramSettings& Settings() const override { return ProgramSettings ? *ProgramSettings : NoProgramSettings(); }

  // IPrinterLabel
  TThermalPrinter* ThermalPrinter() const override { return ThPrinter; }
  QString Name() const override { return QStringLiteral("Box"); }
  TPrintDirection PrintDirection() const override { return Direction; }
  int Columns() const override { return ColumnCount; }
  int ColumnGap() const override { return Gap; }
  int ColumnYShift() const override { return YShift; }
  QString PrinterLabelName() const override { return QStringLiteral("BOX"); }
  bool AutomaticConstantBitmapNames() const override { return AutomaticNames; }
  bool WaitForPeelOff() const override { return PeelOff; }
  bool SaveToLogEnabled() const override { return LogEnabled; }
  void SaveToLogAddValue(const QString& name, const QString& value) override { Logged << name + "=" + value; }

  template <typename T>
  T& Add(const QString& name) {
    auto model = std::make_unique<T>(this);
    T& ref = *model;
    ref.SetObjectName(name);
    Models.push_back(std::move(model));
    return ref;
  }

  std::vector<std::unique_ptr<IThObjectModel>> Models;
  TThermalPrinter* ThPrinter = nullptr;
  TMyIniFile* Ini = nullptr;
  IProgramSettings* ProgramSettings = nullptr;
  int Width = 500;
  int Height = 300;
  TPrintDirection Direction = pdTopDown;
  int ColumnCount = 1;
  int Gap = 0;
  int YShift = 0;
  bool AutomaticNames = true;
  bool PeelOff = false;
  bool LogEnabled = false;
  QStringList Logged;
};

// Records "Operation:object[:column:moveX:moveY[:value:step]]" for each print operation it
// receives, and sends nothing.
class TRecordingDriver : public TLanguageDriver {
 public:
  explicit TRecordingDriver(IPrinterLabel* label) : TLanguageDriver(QString(), label) {}

  bool PrintTextTT(int, int, TPrintDirection, int x, int y, int col, IThObjectModel& m) override {
    return Record("PrintTextTT", m, col, x, y);
  }
  bool PrintDateTimeTxt(int, int, TPrintDirection, int x, int y, int col, IThObjectModel& m) override {
    return Record("PrintDateTimeTxt", m, col, x, y);
  }
  bool PrintBitmapPicture(int, int, TPrintDirection, int x, int y, int col, IThObjectModel& m) override {
    return Record("PrintBitmapPicture", m, col, x, y);
  }
  bool PrintRectangle(int, int, TPrintDirection, int x, int y, int col, IThObjectModel& m) override {
    return Record("PrintRectangle", m, col, x, y);
  }
  bool PrintLine(int, int, TPrintDirection, int x, int y, int col, IThObjectModel& m) override {
    return Record("PrintLine", m, col, x, y);
  }
  bool PrintBarCode(int, int, TPrintDirection, int x, int y, const QString& v, std::int64_t s, int col,
                    IThObjectModel& m) override {
    return Record("PrintBarCode", m, col, x, y, v, s);
  }
  bool PrintNumerator(int, int, TPrintDirection, int x, int y, const QString& v, std::int64_t s, int col,
                      IThObjectModel& m) override {
    return Record("PrintNumerator", m, col, x, y, v, s);
  }
  bool PrintRectangle(TBitmapTarget, int, int, IThObjectModel& m) override { return Record("PrintRectangle(bitmap)", m); }
  bool PrintLine(TBitmapTarget, int, int, IThObjectModel& m) override { return Record("PrintLine(bitmap)", m); }
  bool PrintRectangle(TBitmap32Target, int, int, IThObjectModel& m) override {
    return Record("PrintRectangle(bitmap32)", m);
  }
  void SendObjectBitmap(TPrintDirection, int col, bool, IThObjectModel& m) override {
    Calls << QStringLiteral("SendObjectBitmap:%1:%2").arg(m.GetObjectName()).arg(col);
  }
  QString FormatFieldLocation(int, int, TPrintDirection, int, int, int, IThObjectModel&) override {
    return Location;
  }
  bool IsSentOnlyAsBitmap(IThObjectModel& m) override {
    return BitmapAll || TLanguageDriver::IsSentOnlyAsBitmap(m);
  }

  using TLanguageDriver::FormatDPLTextFieldRecord;

  QStringList Calls;
  QString Location = QStringLiteral("01000200");
  bool BitmapAll = false;

 private:
  bool Record(const char* op, IThObjectModel& m) {
    Calls << QString::fromLatin1(op) + ":" + m.GetObjectName();
    return true;
  }
  bool Record(const char* op, IThObjectModel& m, int col, int x, int y) {
    Calls << QStringLiteral("%1:%2:%3:%4:%5").arg(QString::fromLatin1(op), m.GetObjectName()).arg(col).arg(x).arg(y);
    return true;
  }
  bool Record(const char* op, IThObjectModel& m, int col, int x, int y, const QString& v, std::int64_t s) {
    Calls << QStringLiteral("%1:%2:%3:%4:%5:%6:%7")
                 .arg(QString::fromLatin1(op), m.GetObjectName())
                 .arg(col)
                 .arg(x)
                 .arg(y)
                 .arg(v)
                 .arg(s);
    return true;
  }
};

// English texts once per suite.
inline void LoadEnglishTexts() {
  InitLanguageLists();
  LoadLanguage("EN");
}
