// The label's objects as value sources of one another: the names an object may take its
// value from, and the value behind such a name.
//
// A GS1 barcode (the GS1-128 kinds and the GS1 modes of DataBar, Data Matrix and QR Code)
// offers each identifier it uses as "name.IZnn" and its whole readable text as
// "name.text"; any other object offers its value under its name.
#include "app/date_codes.h"
#include "app/language.h"
#include "barcodes/codec/gs1_data.h"
#include "barcodes/codec/iz_record.h"
#include "base/gs1_ai_table.h"
#include "document/thermal_label.h"
#include "model/ob_model_barcode_intf.h"
#include "model/ob_model_bitmap_picture_intf.h"
#include "model/ob_model_rectangle_intf.h"

namespace {
IObModelBarCode* AsGS1Source(IThObjectModel* model) {
  auto* barcode = ModelAs<IObModelBarCode>(model);
  return barcode && barcode->IsEAN128Code() && barcode->GetEAN128() ? barcode : nullptr;
}

// The value of a GS1 barcode's field: "TEXT" the bracketed element string, "IZnn" the value
// of identifier nn; empty for a field that names neither (or an identifier the list lacks).
QString GS1FieldValue(IObModelBarCode& barcode, const QString& upperField) {
  const TIZRecord* table = barcode.GetEAN128();
  if (upperField == QLatin1String("TEXT")) return BuildEAN128Data(table, edmBracketed, 5);
  if (!upperField.startsWith(QLatin1String("IZ"))) return QString();
  const int index = IndexOfAI(upperField);
  return index >= 0 ? table[index].Value : QString();
}
}  // namespace

QString TThermalLabel::SourceValue(const QString& name, const QString& dateTimeFormat) const {
  IThObjectModel* model = GetModel(name);
  if (!model) return QString();
  if (IObModelBarCode* barcode = AsGS1Source(model)) {
    // A plain link to the barcode by its name (older files) keeps taking its text.
    const int dot = name.indexOf(u'.');
    if (dot >= 0) return GS1FieldValue(*barcode, name.mid(dot + 1).toUpper());
  }
  if (!dateTimeFormat.isEmpty() && model->GetIsDate()) {
    QString text;
    FormatDateWithOffset(dateTimeFormat, model->GetDateOffsetKind(), text, model->GetDateOffset(), model->GetDate(),
                         false);
    return text;
  }
  return model->GetText();
}

void TThermalLabel::FillSources(QStringList& items, const IThObjectModel* sender) const {
  items.clear();
  items << NoneText();
  for (const auto& model : FThModels) {
    // Rectangles (lines among them) and pictures have no value to give.
    if (model.get() == sender || ModelAs<IObModelRectangle>(model.get()) || ModelAs<IObModelBitmapPicture>(model.get()))
      continue;
    const QString name = model->GetObjectName();
    if (name.isEmpty()) continue;  // nothing could name it back
    if (IObModelBarCode* barcode = AsGS1Source(model.get())) {
      const TIZRecord* table = barcode->GetEAN128();
      for (int i = 0; i < AICount; ++i)
        if (table[i].Enabled) items << name + QStringLiteral(".IZ") + AIList().value(i);
      items << name + QStringLiteral(".text");
    } else {
      items << name;
    }
  }
}
