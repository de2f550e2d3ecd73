/*
 * Answers from plain in-memory fields what linked values ask of a label, so a test sets a record,
 * a formula or a switch and then reads what the models make of it. Names are resolved to models
 * first and their text or date is taken from there, while fields and formulas are looked up in
 * maps. The text and barcode kinds give the links something to act on: one pushes its value to its
 * clients, the other notes renames as text. The clock guard keeps dates fixed for as long as it
 * lives.
 */
#pragma once
// A label with the data services of linked values (a current record, formulas, global
// counters, the unique-values database), a text model that passes its value on like the
// printer-font text, and a GS1-128 barcode stand-in.

#include <QMap>
#include <functional>
#include <optional>
#include <vector>

#include "app/date_codes.h"
#include "barcodes/codec/iz_record.h"
#include "base/my_exception.h"
#include "model/numbering_folder.h"
#include "model/ob_model_barcode_intf.h"
#include "fake_label.h"

class TFakeDataLabel : public TFakeLabel {
 public:
  // A GS1-128 barcode is also found by "name.field".
  IThObjectModel* GetModel(const QString& name) const override {
    // The whole name is tried first, so an object whose own name holds a dot is found before the
    // name is split.
    if (IThObjectModel* model = TFakeLabel::GetModel(name)) return model;
    // Splits at the first dot: "Code.01.x" looks for "Code". The part after the dot is not checked
    // here.
    const int dot = name.indexOf(u'.');
    if (dot < 0) return nullptr;
    IThObjectModel* model = TFakeLabel::GetModel(name.left(dot));
    auto* barcode = ModelAs<IObModelBarCode>(model);
    // Any other kind of object before the dot gives null, so "Text.field" does not resolve to
    // Text.
    return barcode && barcode->IsEAN128Code() ? model : nullptr;
  }
  // An unknown name gives an empty string, not an error. A date is formatted anew from its own
  // date and offset only when the caller passes a format; otherwise the stored text is returned.
  QString SourceValue(const QString& name, const QString& dateTimeFormat) const override {
    IThObjectModel* model = GetModel(name);
    if (!model) return QString();
    if (!dateTimeFormat.isEmpty() && model->GetIsDate()) {
      QString text;
      FormatDateWithOffset(dateTimeFormat, model->GetDateOffsetKind(), text, model->GetDateOffset(), model->GetDate(),
                           false);
      return text;
    }
    return model->GetText();
  }
  bool TableActive() const override { return TableOpen; }
  QString CorrectFieldName(const QString& name) const override { return name.toUpper(); }
  std::optional<QString> CurrentRecordField(const QString& field) const override {
    // QMap::value would return an empty string for a missing key, so the test for the key keeps a
    // missing field (nullopt) apart from an empty one. The key is compared as given: pass names
    // through CorrectFieldName first.
    if (!Record.contains(field)) return std::nullopt;
    return Record.value(field);
  }
  // Two different failures: without a connection the result is false and Record is untouched,
  // while an unknown field throws. A new field is never added by a write.
  bool WriteCurrentRecordField(const QString& field, const QString& value) override {
    if (!Connected) return false;
    if (!Record.contains(field)) throw EMyException("Field '" + field + "' not found");
    Record[field] = value;
    return true;
  }
  QString ComputeFormula(const QString& formula) override {
    if (!Formulas.contains(formula)) throw EMyException("Unknown identifier");
    return Formulas.value(formula);
  }
  QString GetGlobalCounterValue(const QString& name) const override { return ReadGlobalCounterValue(name, nullptr); }
  bool UseDatabaseToCheckUniqueValues() const override { return UniqueInDatabase; }
  QString OpenUniqueValuesConnection() override { return UniqueConnection; }

  bool TableOpen = false;
  bool Connected = false;
  QMap<QString, QString> Record;  // field names in upper case
  QMap<QString, QString> Formulas;
  bool UniqueInDatabase = false;
  QString UniqueConnection;
};

// Like the printer-font text: every new value reaches the clients at once.
class TPassingTextModel : public TThObjectModel {
 public:
  using TThObjectModel::TThObjectModel;
  // The value is stored before the clients are told, because they read it back from this object.
  void SetText(const QString& value) override {
    TThObjectModel::SetText(value);
    UpdateClientsValues();
  }
};

// A GS1-128 barcode that records the renames it is asked to make.
class TTestGS1BarcodeModel : public TThObjectModel, public IObModelBarCode {
 public:
  explicit TTestGS1BarcodeModel(IModelLabel* label) : TThObjectModel(label) { SetObjType(otBarCode); }

// VL_BARCODE_PROPERTIES applies this macro to each type and name in its list, giving a getter, a
// setter and a value-initialised field for it. A property added to that list needs no change here.
#define VL_FAKE_BARCODE_PROPERTY(T, Name)                       \
  T Get##Name() const override { return F##Name; }              \
  void Set##Name(TParam<T> value) override { F##Name = value; } \
  T F##Name{};
  VL_BARCODE_PROPERTIES(VL_FAKE_BARCODE_PROPERTY)
#undef VL_FAKE_BARCODE_PROPERTY

  QString GetRawText() const override { return FText; }
  // The pointer goes straight into IZTable, so adding or removing rows afterwards can leave it
  // dangling. Fill the table before the pointer is taken.
  TIZRecord* GetEAN128() override { return IZTable.empty() ? nullptr : IZTable.data(); }
  void FillEAN128Table() override {}
  int FixHeight(double) override { return 0; }
  int FixWidth(double) override { return 0; }
  bool CheckEAN128EmptyFields() override { return false; }
  void ChangeSourceName(const QString& oldName, const QString& newName) override {
    SourceRenames << oldName + "->" + newName;
  }
  void ChangeClientNames(const QString& oldName, const QString& newName) override {
    ClientRenames << oldName + "->" + newName;
  }
  void PrintEAN128(int, int, TPrintDirection, int, int, const QString&, int, int) override {}
  void Print(int, int, TPrintDirection, int, int, const QString&, int, int) override {}
  using TThObjectModel::Print;
  void SendBitmap(TPrintDirection, int) override {}
  using TThObjectModel::SendBitmap;
  void VerifyIZSources() override {}
  void OverrideBarWidth() override {}
  void PaintBarcode(QPainter&, bool, int, int, int, int) override {}
  int GetBarModuleWidthMax() override { return 0; }
  int GetBarModuleHeightMax() override { return 0; }
  bool IsEAN128Code() override { return true; }

  QStringList SourceRenames;
  QStringList ClientRenames;
  std::vector<TIZRecord> IZTable;  // empty: no identifier table; else AICount rows
};

// Fixes the clock of the date codes and the reset schedule for one test.
class TFixedClock {
 public:
  // The installed clock captures this and reads Now at each call, so a test can move time by
  // assigning Now. Nested guards must end in reverse order, as each one puts back the clock it
  // found.
  explicit TFixedClock(const QDateTime& now) : Now(now) {
    FPrevious = SetDateClock([this] { return Now; });
  }
  ~TFixedClock() { SetDateClock(FPrevious); }
  // A copy would restore the previous clock a second time, while the installed function would
  // still point at the first object.
  TFixedClock(const TFixedClock&) = delete;
  TFixedClock& operator=(const TFixedClock&) = delete;

  QDateTime Now;

 private:
  TDateClock FPrevious;
};
