#include "model/numerator_model.h"

#include "app/language.h"
#include "app/program_settings.h"
#include "base/my_exception.h"
#include "barcodes/codec/text_repairs.h"
#include "model/label_context.h"
#include "model/load_context.h"
#include "model/printer_mediator_intf.h"
#include "model/record_stream.h"
#include "model/text_record_fields.h"
#include "model/xml_fields.h"

TNumeratorModel::TNumeratorModel(IModelLabel* thLabel) : TTextModel(thLabel) {
  SetObjType(otNumerator);
  FBase36 = false;
  SetFillingZero(QStringLiteral("0"));
}

void TNumeratorModel::Duplicate(IThObjectModel& source) {
  TTextModel::Duplicate(source);
  if (auto* numerator = ModelAs<IObModelNumerator>(&source)) FBase36 = numerator->GetBase36();
  IModelLabel* label = GetThLabel();
  const TStringList& sources = source.Sources();
  // An exact copy (a dialog's working copy, an undo step) is no dependant of anything.
  if (!label || GetExactCopy() || sources.IsEmpty() || IsNoneText(sources[0])) return;
  if (IThObjectModel* linked = label->GetModel(sources[0])) linked->Clients().Add(GetObjectName());
}

void TNumeratorModel::Print(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                            const QString& newValue, int newStep, int column) {
  IPrinterMediator* mediator = GetPrinterMediator();
  SetPrinted(mediator && mediator->Print(*this, labelWidthMM, labelHeightMM, direction, moveX, moveY, newValue,
                                         static_cast<std::int64_t>(newStep), column));
}

void TNumeratorModel::UpdateDatabaseValue() {
  IModelLabel* label = GetThLabel();
  if (!label || !label->TableActive()) return;
  if (GetIsDate()) {
    UpdateDatabaseDateOffset();
    SetText(GetText());
  }
  if (GetField().isEmpty()) return;
  const std::optional<QString> found =
      label->GetDatabaseValue(GetField(), GetConstantExcelRow(), GetConstantExcelRowEnabled());
  if (!found)
    throw EMyException(
        FillPlaceholders(GetLangText(QStringLiteral("strFieldNotFound")), {GetField(), GetObjectName()}));
  QString value = *found;
  if (const TCustomerOptions options = label->Settings().CustomerOptions();
      options.AddDotsDulco && GetField() == options.DulcoDotsColumn)
    value = FormatDottedCode(value);
  SetText(value);
  UpdateClientsValues();
}

// ---- records ----

void TNumeratorModel::SaveXML(pugi::xml_node node) {
  TTextModel::SaveXML(node);
  // The step is written as it stands.
  WriteXmlFields<IObModelNumerator>(
      node, *this, CounterRecordFields(), [](int) { return true; },
      [&](const TCounterRecordField& row) { WriteXmlField<IObModelNumerator>(node, *this, row); });
}

bool TNumeratorModel::LoadXML(pugi::xml_node node, TLoadContext& load) {
  const bool result = TTextModel::LoadXML(node, load);
  const TXmlFields f(node);
  ReadXmlFields<IObModelNumerator>(
      f, *this, CounterRecordFields(), [](int) { return true; },
      [&](const TCounterRecordField&) { LoadCounterStepXML(f); }, load.Warnings);
  ApplyStoredText(load.Warnings);
  return result;
}

void TNumeratorModel::Save(TRecordWriter& writer) {
  TTextModel::Save(writer);
  writer.WriteInt32(GetStep());
  writer.WriteBool(FBase36);
  writer.WriteAnsiString(GetFillingZero());
  writer.WriteBool(GetSaveValue());
}

bool TNumeratorModel::Load(TRecordReader& reader, TLoadContext& load) {
  if (!TTextModel::Load(reader, load)) return false;
  SetStep(reader.ReadInt32("Step"));
  FBase36 = reader.ReadBool("Base36");
  SetFillingZero(reader.ReadAnsiString("FillingZero"));
  SetSaveValue(reader.ReadBool("SaveValue"));
  ApplyStoredText(load.Warnings);
  return true;
}
