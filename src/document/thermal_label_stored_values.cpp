// Values a label takes from outside its file when it opens: the last SSCC printed, kept in
// the program INI, and the global counters shared between labels (numbering_folder.h).
#include "app/my_ini_file.h"
#include "barcodes/codec/gs1_data.h"
#include "barcodes/codec/iz_record.h"
#include "document/object_updates.h"
#include "document/thermal_label.h"
#include "model/numbering_folder.h"
#include "model/ob_model_barcode_intf.h"

void TThermalLabel::LoadSSCC() {
  if (!FIniFile || !FIniFile->ReadBool("EAN128", "IncrementSSCC", false)) return;
  for (const auto& model : FThModels) {
    auto* barcode = ModelAs<IObModelBarCode>(model.get());
    if (!barcode || !barcode->IsEAN128Code()) continue;
    TIZRecord* table = barcode->GetEAN128();
    if (!table || !table[iz00].Enabled) continue;
    TIZRecord& sscc = table[iz00];
    // An SSCC that another object supplies is that object's business.
    bool fromObject = false;
    for (const TLinkedWith& link : sscc.LinkedWith)
      fromObject = fromObject || (link.Kind == lkObject && GetModel(link.Value) != nullptr);
    if (!fromObject) sscc.Value = AppendCheckDigit(FIniFile->ReadString("EAN128", "LastSSCC", sscc.Value), 18);
    model->UpdateClientsValues();
  }
}

QString TThermalLabel::GetGlobalCounterValue(const QString& name) const {
  return ReadGlobalCounterValue(name, FIniFile);
}

void TThermalLabel::UpdateGlobalCounters(QStringList* failures) {
  TKeepUnmodified unmodified(*this);
  QSet<QString> reasons;
  for (const auto& model : FThModels)
    UpdateObjectOrNoteFailure(*model, failures, reasons, [&] { model->UpdateGlobalCounter(); });
}
