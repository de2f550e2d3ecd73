// The label's scale binding: its scale thread and where the weights go. A scale port another
// program holds is told in a box; one that is missing or refused otherwise only in the log, so
// a label saved with weighing on opens without a box on a computer without its scale.
#include "app/language.h"
#include "app/my_ini_file.h"
#include "document/scales/print_weight.h"
#include "document/thermal_label.h"
#include "document/scales/weight_thread.h"

void TThermalLabel::ChangeWeightThread(bool notStartWeighing) {
  StopWeightThread(FWeightThread);
  if (notStartWeighing || !FWeighingConfig.FWeighing) return;
  TTriggerSettings settings;
  settings.Kind = TTriggerKind::Scale;
  settings.Port = QStringLiteral("COM%1").arg(FScalesPort);
  settings.Config = FWeighingConfig;
  settings.IniPath = FIniFile ? FIniFile->FileName() : QString();
  settings.Callback = [this](const QString& weight, const QString& portData) {
    if (FProcWeight) {
      FProcWeight(weight, portData);
      return;
    }
    try {
      PrintWeight(*this, weight, portData);
    } catch (const std::exception& e) {
      SaveToErrorLog(QStringLiteral("scale print: ") + QString::fromUtf8(e.what()));
    }
  };
  settings.Log = [this](const QString& line) { SaveToErrorLog(line); };
  settings.HoldWhile = FHoldWeights;
  StartWeightThread(FWeightThread, std::move(settings));
  if (FWeightThread->PortBusy())
    FProcMessageBox(
        GetLangText(QStringLiteral("strWarning")),
        GetLangText(QStringLiteral("strScalePortBusy")) + QStringLiteral(": ") + FWeightThread->Settings().Port, 48);
}
