#include "document/print_run/print_counters.h"

#include "app/customer_counters.h"
#include "app/language.h"
#include "app/my_ini_file.h"
#include "app/user_messages.h"
#include "barcodes/codec/gs1_data.h"
#include "barcodes/codec/iz_record.h"
#include "base/check_digits.h"
#include "base/text_numbers.h"
#include "document/label_file_io.h"
#include "document/print_run/label_file_counters.h"
#include "document/thermal_label.h"
#include "model/ob_model_barcode_intf.h"
#include "model/ob_model_text_intf.h"
#include "model/ob_model_text_tt_intf.h"
#include "printers/printer_models.h"

#include <functional>
#include <memory>

namespace {
const QString SectionEAN128 = QStringLiteral("EAN128");

bool IsNumeratorOrBarcode(IThObjectModel& model) {
  return ModelAs<IObModelNumerator>(&model) || ModelAs<IObModelBarCode>(&model);
}
// The SBPL driver draws every graphic anew with its label and counts the counters that go as
// graphics in its element loop, as it counts the others: the run must not count them again.
bool DriverCountsGraphicCounters(const TThermalLabel& label) { return SatoModels.Contains(label.FPrinter); }

// The SSCC entry of a GS1-128 barcode that uses one; null otherwise.
TIZRecord* SSCCEntry(IThObjectModel& model) {
  auto* barcode = ModelAs<IObModelBarCode>(&model);
  if (!barcode || !barcode->IsEAN128Code()) return nullptr;
  TIZRecord* table = barcode->GetEAN128();
  return table && table[0].Enabled ? &table[0] : nullptr;
}

bool SSCCIncrementOn(const TThermalLabel& label) {
  const TMyIniFile* ini = label.GetIniFile();
  return ini && ini->ReadBool(SectionEAN128, QStringLiteral("IncrementSSCC"), false);
}
int SSCCDigits(const TThermalLabel& label) {
  const TMyIniFile* ini = label.GetIniFile();
  return ini ? ini->ReadInteger(SectionEAN128, QStringLiteral("SSCCIncrementDigits"), 4) : 4;
}

// The 17-digit body advanced by factor; empty when its running part (the last digits
// characters) passes its largest value.
QString AdvancedSSCCBody(const QString& value, int digits, int factor) {
  const QString body = value.left(17);
  const QString tail = body.right(digits);
  if (IncrementTextNumber(tail, factor).toLongLong() == 0) return QString();
  return IncrementTextNumber(body, factor);
}

// That the label file was not saved, and why (the system's reason, or what stands at its name).
// The file is named once: a reason that begins with its name says the rest.
QString LabelFileNotSavedText(const TThermalLabel& label, const QString& reason) {
  const QString text = GetLangText(QStringLiteral("strFileWasNotSaved")) + QStringLiteral(": ") + label.FName;
  const QString named = label.FName + QStringLiteral(": ");
  const QString why = reason.startsWith(named) ? reason.mid(named.size()) : reason;
  return why.isEmpty() ? text : text + QLatin1Char('\n') + why;
}

// save() until it works or the operator gives up or goes on without it. Return retries;
// Escape, and a run nobody watches, give up: a save that keeps failing is not retried for ever.
void SaveLabelWithRetry(TThermalLabel& label, int& answer, const std::function<bool(QString*)>& save) {
  answer = scSaved;
  QString error;
  while (!save(&error)) {
    // What Ignore costs: the numbers the labels take are not kept, so a later print may take them.
    const QString text = LabelFileNotSavedText(label, error) + QStringLiteral("\n\n") +
                         GetLangText(QStringLiteral("strCounterSaveIgnoreRepeats"));
    TMessageBoxRequest request{GetLangText(QStringLiteral("strError")), text, TMsgIcon::Error, mbAbortRetryIgnore,
                               mrAbort};
    request.DefaultButton = mrRetry;
    answer = ShowMessageBox(request);
    if (answer == mrIgnore) answer = scIgnored;
    if (answer != mrRetry) return;
  }
}
}  // namespace

void StoreStartValues(TThermalLabel& label) {
  for (const auto& model : label.ThModels()) {
    const bool kind = IsNumeratorOrBarcode(*model) || ModelAs<IObModelTextTT>(model.get());
    if (!model->GetIsCounter() || !kind || model->GetLink()) continue;
    model->SetStartValue(model->GetText());
    model->SetOldSaveValue(model->GetSaveValue());
    model->SetSaveValue(true);
  }
}

void RestoreStartValues(TThermalLabel& label) {
  for (const auto& model : label.ThModels()) {
    const bool kind = IsNumeratorOrBarcode(*model) || ModelAs<IObModelTextTT>(model.get());
    if (!model->GetIsCounter() || !kind || model->GetLink()) continue;
    model->SetSaveValue(model->GetOldSaveValue());
    if (!model->GetSaveValue()) model->SetText(model->GetStartValue());
  }
}

void ResetCounters(TThermalLabel& label) {
  bool saveLabel = false;
  for (const auto& model : label.ThModels()) model->ResetCounter(saveLabel);
  QString error;
  if (saveLabel && !PerformSaving(label, &error))
    ShowMessageBox(GetLangText(QStringLiteral("strError")), LabelFileNotSavedText(label, error), TMsgIcon::Error);
}

void StartCountdownCounters(TThermalLabel& label, int quantity) {
  for (const auto& model : label.ThModels()) model->StartCountdownCounter(quantity);
}
void EndCountdownCounters(TThermalLabel& label, int quantity) {
  for (const auto& model : label.ThModels()) model->EndCountdownCounter(quantity);
}
void SaveAskedValues(TThermalLabel& label) {
  for (const auto& model : label.ThModels()) model->SaveAskedText();
}
void RestoreAskedValues(TThermalLabel& label) {
  for (const auto& model : label.ThModels()) model->RestoreAskedText();
}

bool IncrementCounters(TThermalLabel& label, TCountersIncrement increment, int factor) {
  const bool driver = DriverModels.Contains(label.FPrinter);
  const bool graphicsCounted = DriverCountsGraphicCounters(label);
  for (const auto& model : label.ThModels()) {
    if (IsNumeratorOrBarcode(*model) && model->GetLink()) continue;
    if (model->GetIsCounter()) {
      const bool asBitmap = model->ShouldBeUpdatedAsBitmap();
      const bool passes = increment == ciAll || (increment == ciTT && asBitmap) ||
                          (increment == ciNotTTSingleLabel && !asBitmap) || driver;
      if (passes) {
        const std::int64_t add = std::int64_t(factor) * model->GetStep();
        if (model->IsNumerNadania()) {
          const QString number = IncrementTextNumber(model->GetText().left(5), add);
          model->SetText(number + CalcLuhnCheckDigit5(number));
        } else if ((asBitmap && !graphicsCounted) || model->IsQVCounter() || driver) {
          QString text = IncrementTextNumber(model->GetTextWithoutChecksum(), add, model->GetHexCounter(),
                                             model->GetFullASCIICounter());
          if (model->IsQVCounter()) text = GetShortCodeNumber(text);
          model->SetText(text);
        }
        model->SetModified(true);
      }
    }
    if (increment == ciTT) continue;
    TIZRecord* sscc = SSCCEntry(*model);
    if (!sscc || !SSCCIncrementOn(label)) continue;
    const QString body = AdvancedSSCCBody(sscc->Value, SSCCDigits(label), factor);
    if (body.isEmpty()) {
      // The running part passed its largest value: never print a wrapped number silently.
      if (!label.FProcIncrementCountersAskValue(model.get())) return false;
      continue;
    }
    sscc->Value = AppendCheckDigit(body, 18);
    if (TMyIniFile* ini = label.GetIniFile()) ini->WriteString(SectionEAN128, QStringLiteral("LastSSCC"), sscc->Value);
    model->UpdateValue(true);
  }
  label.UpdateValues(true);
  return true;
}

void UpdateCounters(TThermalLabel& label, int addValue) {
  if (addValue == 0) return;
  for (const auto& model : label.ThModels()) {
    if (!IsNumeratorOrBarcode(*model) || model->GetLink() || !model->GetIsCounter() || !model->GetSaveValue()) continue;
    model->SetText(IncrementTextNumber(model->GetTextWithoutChecksum(), std::int64_t(addValue) * model->GetStep(),
                                       model->GetHexCounter(), model->GetFullASCIICounter()));
    model->SetModified(true);
    label.FProcRepaint(label.IndexOfModel(model.get()));
  }
  for (const auto& model : label.ThModels())
    if (IsNumeratorOrBarcode(*model) && model->GetLink()) model->UpdateValue(false);
}

QString AdvancedCounterText(const IThObjectModel& model, int addValue) {
  return IncrementTextNumber(model.GetTextWithoutChecksum(), std::int64_t(addValue) * model.GetStep(),
                             model.GetHexCounter(), model.GetFullASCIICounter());
}

void TmpUpdateCounters(TThermalLabel& label, int addValue) {
  for (const auto& model : label.ThModels()) {
    if (!model->GetLink() && model->GetIsCounter() && model->GetSaveValue()) {
      model->SetText(AdvancedCounterText(*model, addValue));
      model->SetModified(true);
    }
    TIZRecord* sscc = SSCCEntry(*model);
    if (!sscc || !SSCCIncrementOn(label)) continue;
    const QString body = AdvancedSSCCBody(sscc->Value, SSCCDigits(label), addValue);
    if (!body.isEmpty()) sscc->Value = AppendCheckDigit(body, 18);
  }
  label.UpdateValues(true);
}

bool SavesCountersBeforePrint(const TThermalLabel& label) {
  for (const auto& model : label.ThModels())
    if (model->GetIsCounter() && model->GetCounterSaveBeforePrint()) return true;
  return false;
}

int SaveCounters(TThermalLabel& label, bool beforePrint, int increment, const TCounterSaving& saving) {
  (void)beforePrint;  // every caller saves ahead of printing
  SaveCountersToDatabase(label, increment);
  return SaveCountersToLabelFile(label, increment, saving);
}

void SaveCountersToDatabase(TThermalLabel& label, int increment) {
  for (const auto& model : label.ThModels()) {
    if (!model->GetSaveToDatabase()) continue;
    TmpUpdateCounters(label, increment);
    model->SaveValueToDatabase();
    TmpUpdateCounters(label, -increment);
  }
}

int SaveCountersToLabelFile(TThermalLabel& label, int increment, const TCounterSaving& saving) {
  const bool fileKeepsCounters = saving.FileKeepsCounters;
  const bool needSave = SavesCountersBeforePrint(label) || (fileKeepsCounters && saving.EveryJob);
  // The print's caller took this run's numbers from the label file already.
  if (label.FFileCountersReserved > 0 || !needSave) return scSaved;
  // A failed save ignored once is not asked about for every further label of the run.
  if (saving.Ignored) return scIgnored;
  int answer = scSaved;
  if (fileKeepsCounters) {
    // Other prints (workstations, scripts, windows) go on from the label file: the counters are
    // read from the file as it stands and written back advanced under the file's lock, which
    // goes again before the labels print, so no two prints take the same numbers. A counter the
    // user changed in the window goes on from the window's value, which is written.
    // One wait for a file away from its name serves the lock, the take and the write.
    const std::shared_ptr<TLabelFileLook> look = LabelFileLookBeforeLabels(label, PrintStopRequest(label));
    const std::unique_ptr<TSharedFileLock> lock =
        LockLabelFileCounters(label, PrintStopRequest(label), TCountersTake::ForPrint, look.get());
    const auto write = [&](QString* error) { return WriteCountersIntoLabelFile(label, increment, error, look.get()); };
    if (label.FCounterSaveIgnored) {
      // The user chose to go on without the file once: while it refuses the numbers, the
      // window goes on from its own (the take above kept the further) without asking again.
      QString error;
      if (write(&error)) return scSaved;
      label.SaveToErrorLog(error);
      return scIgnored;
    }
    SaveLabelWithRetry(label, answer, write);
    label.FCounterSaveIgnored = answer == scIgnored;
    return answer;
  }
  // A label whose file keeps no counter is saved whole with the advanced values.
  const std::unique_ptr<TSharedFileLock> lock = LockLabelFileCounters(label, PrintStopRequest(label));
  TmpUpdateCounters(label, increment);
  try {
    SaveLabelWithRetry(label, answer, [&](QString* error) { return PerformSaving(label, error); });
  } catch (...) {
    TmpUpdateCounters(label, -increment);
    throw;
  }
  TmpUpdateCounters(label, -increment);
  return answer;
}

void LoadSSCC(TThermalLabel& label) {
  if (!SSCCIncrementOn(label)) return;
  const TMyIniFile* ini = label.GetIniFile();
  for (const auto& model : label.ThModels()) {
    TIZRecord* sscc = SSCCEntry(*model);
    if (!sscc) continue;
    bool linked = false;
    for (const TLinkedWith& link : sscc->LinkedWith)
      linked = linked || (link.Kind == lkObject && label.GetModel(link.Value) != nullptr);
    if (!linked)
      sscc->Value = AppendCheckDigit(ini->ReadString(SectionEAN128, QStringLiteral("LastSSCC"), sscc->Value), 18);
    model->UpdateClientsValues();
  }
}

void SaveSSCC(TThermalLabel& label) {
  TMyIniFile* ini = label.GetIniFile();
  if (!ini) return;
  for (const auto& model : label.ThModels())
    if (TIZRecord* sscc = SSCCEntry(*model)) {
      ini->WriteString(SectionEAN128, QStringLiteral("LastSSCC"), sscc->Value);
      ini->UpdateFile();
      return;
    }
}

void UpdateGlobalCounters(TThermalLabel& label) {
  for (const auto& model : label.ThModels()) model->UpdateGlobalCounter();
}

std::function<bool()> PrintStopRequest(TThermalLabel& label) { return label.PrintStopRequest(); }
