// What the formula built-ins see of the label: its objects by index and the print-run values.
#include "app/global_tables.h"
#include "barcodes/codec/iz_record.h"
#include "document/print_run/parse_globals.h"
#include "document/thermal_label.h"
#include "model/numbering_folder.h"
#include "model/ob_model_barcode_intf.h"
#include "model/ob_model_bitmap_picture_intf.h"

// An index outside the object list gives an empty name, since ModelAt answers null for it; the
// other lookups here rest on the same check.
QString TThermalLabel::FormulaObjectName(int index) const {
  IThObjectModel* model = ModelAt(index);
  return model ? model->GetObjectName() : QString();
}

bool TThermalLabel::FormulaObjectIsPicture(int index) const {
  return ModelAs<IObModelBitmapPicture>(ModelAt(index)) != nullptr;
}

// A picture answers with its file name, and an object of another kind with its text.
QString TThermalLabel::FormulaObjectValue(int index) const {
  IThObjectModel* model = ModelAt(index);
  if (!model) return QString();
  if (auto* picture = ModelAs<IObModelBitmapPicture>(model)) return picture->GetBitmapFilename();
  return model->GetText();
}

bool TThermalLabel::FormulaObjectHasFormula(int index) const {
  IThObjectModel* model = ModelAt(index);
  return model && model->GetParser();
}

bool TThermalLabel::FormulaObjectUsesAITable(int index) const {
  auto* barcode = ModelAs<IObModelBarCode>(ModelAt(index));
  return barcode && barcode->IsEAN128Code();
}

// The result tells whether the identifier is known, not whether the object carries it: a known one
// on an object that is no barcode gives true and an empty value. For an unknown one, value stays
// untouched.
bool TThermalLabel::FormulaObjectAIValue(int index, const QString& ai, QString& value) const {
  const int position = AIList().indexOf(ai);
  if (position < 0) return false;
  auto* barcode = ModelAs<IObModelBarCode>(ModelAt(index));
  const TIZRecord* table = barcode ? barcode->GetEAN128() : nullptr;
  // The place in AIList is also the index into the barcode's table, so both must keep the same
  // order.
  value = table ? table[position].Value : QString();
  return true;
}

void TThermalLabel::FormulaObjectSetText(int index, const QString& text) {
  if (IThObjectModel* model = ModelAt(index)) model->SetText(text);
}

// An object that is no picture, or a bad index, is passed over silently.
void TThermalLabel::FormulaObjectLoadPicture(int index, const QString& fileName) {
  if (auto* picture = ModelAs<IObModelBitmapPicture>(ModelAt(index))) picture->ChangeGraphics(fileName);
}

bool TThermalLabel::FormulaObjectMarker(int index, TFormulaMarker marker) const {
  IThObjectModel* model = ModelAt(index);
  if (!model) return false;
  // Any marker other than Ask reads the invisible flag; FormulaObjectSetMarker splits them the
  // same way.
  return marker == TFormulaMarker::Ask ? model->GetAsk() : model->GetInvisible();
}

void TThermalLabel::FormulaObjectSetMarker(int index, TFormulaMarker marker, bool value) {
  IThObjectModel* model = ModelAt(index);
  if (!model) return;
  if (marker == TFormulaMarker::Ask)
    model->SetAsk(value);
  else
    model->SetInvisible(value);
}

QString TThermalLabel::GetParseValue(const QString& name) { return ReadParseValue(*this, name); }

void TThermalLabel::SetParseValue(const QString& name, const QString& value) { WriteParseValue(*this, name, value); }

// The leading :: reaches the free function; without it the name would find this member, which
// takes no argument.
void TThermalLabel::ParserActivateCutter() { ::ParserActivateCutter(*this); }
