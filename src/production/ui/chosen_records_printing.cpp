#include "production/ui/chosen_records_printing.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <optional>
#include <QMdiSubWindow>
#include <QWidget>
#include <vector>

#include "app/language.h"
#include "app/my_application.h"
#include "app/my_ini_file.h"
#include "app/users/user.h"
#include "base/my_exception.h"
#include "designer/ask_for_values.h"
#include "designer/main_form.h"
#include "designer/mdi_child.h"
#include "designer/print_command.h"
#include "document/data_sources/label_data_set.h"
#include "document/label_database.h"
#include "document/print_run/label_file_counters.h"
#include "document/print_run/print_counters.h"
#include "document/thermal_label.h"
#include "production/operator/after_print_program.h"
#include "production/panels/button_label_messages.h"
#include "production/panels/panel_model.h"
#include "production/panels/panel_values.h"
#include "production/records/chosen_records_print.h"
#include "production/ui/del_ask_form.h"
#include "production/ui/operator_waits.h"

namespace {

const QString kLabels = QStringLiteral("Labels");

// One label of the print and what it had before the print touched it.
struct TPrintLabel {
  TMDIChild* Window = nullptr;
  bool OpenedHere = false;  // false: the user's window, which stays open
  QString PrinterFromLabel;
  TPrinters PrinterModelFromLabel = static_cast<TPrinters>(0);
  QString PrinterPortFromLabel;
};

QString CurrentErrorText() {
  try {
    throw;
  } catch (const EMyException& e) {
    return e.Message();
  } catch (const std::exception& e) {
    return QString::fromLocal8Bit(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

TPrinterInfoList* ChosenDefinedPrinters() {
  TMyApplication* settings = MyApplication();
  return settings ? &settings->DefinedPrintersList : nullptr;
}

void CloseChosenLabelWindow(TMDIChild& window) {
  for (QWidget* w = window.parentWidget(); w; w = w->parentWidget())
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
      sub->close();
      return;
    }
}

// The program-wide head heat and print speed ([Settings] GlobalHeat, GlobalSpeed) in force for
// one print; the label gets its own back afterwards, so a label saved after the print or open
// in the designer keeps what its file says.
class TGlobalHeatAndSpeed {
 public:
  TGlobalHeatAndSpeed(TThermalLabel& label, const TMyIniFile* ini)
      : FLabel(label), FHeat(label.FHeadHeat), FSpeed(label.FPrintSpeed) {
    const QString settings = QStringLiteral("Settings");
    if (!ini) return;
    if (ini->ReadBool(settings, QStringLiteral("GlobalHeat"), false))
      label.FHeadHeat = GlobalHeadHeat(ini->ReadInteger(settings, QStringLiteral("GlobalHeatValue"), 13));
    if (ini->ReadBool(settings, QStringLiteral("GlobalSpeed"), false))
      label.FPrintSpeed = GlobalPrintSpeed(ini->ReadInteger(settings, QStringLiteral("GlobalSpeedValue"), 3));
  }
  ~TGlobalHeatAndSpeed() {
    FLabel.FHeadHeat = FHeat;
    FLabel.FPrintSpeed = FSpeed;
  }
  TGlobalHeatAndSpeed(const TGlobalHeatAndSpeed&) = delete;
  TGlobalHeatAndSpeed& operator=(const TGlobalHeatAndSpeed&) = delete;

 private:
  TThermalLabel& FLabel;
  int FHeat;
  TPrintSpeed FSpeed;
};

class TChosenRecordsPrint {
 public:
  TChosenRecordsPrint(TMainForm& mainForm, const TChosenRecords& chosen)
      : M(mainForm), C(chosen), P(*chosen.Panel), B(ReadPanelButton(*chosen.Panel, chosen.Section)) {}

  TChosenRecordsResult Run();

 private:
  QWidget* Owner() const { return C.Window ? C.Window : static_cast<QWidget*>(&M); }
  void Warn(const QString& text) {
    M.Dialogs().MessageBox(Owner(), {GetLangText(QStringLiteral("strWarning")), text, TMsgIcon::Warning});
  }
  void LabelFailed(const QString& name, const QString& why) {
    Warn(FillPlaceholders(GetLangText(QStringLiteral("strLabelNotPrepared")), {name, why}));
  }
  TMDIChild* OpenWindowOf(const QString& fileName);
  TMDIChild* FindOrOpen(const QStringList& candidates, bool asNew, bool& openedHere);
  bool PrepareLabel(const QString& name, bool asNew);
  void PutPanelTexts(TThermalLabel& label);
  bool ConfirmPrint(const QString& message);
  bool SwitchToPrinterNamed(TMDIChild& window, const QString& name);
  void SwitchToPrinter(TMDIChild& window, TPrinters model, const QString& port);
  // The records of the label to print, one entry per print; an empty entry prints the label's
  // current record (a label without an open table). Nothing: the chosen record is not there.
  std::optional<QList<QList<int>>> RecordsOf(size_t j);
  // Prints one record group; false when the operator stopped the print.
  bool PrintOne(size_t j, const QList<int>& rows, int quantity);
  // The label's window closes after the print with its file saved (a weighing label aside):
  // the counters that file keeps are read, advanced and saved under its lock.
  void AfterPrint();
  // The button's label names, or with LabelNameFromDatabase the chosen record's value of
  // LabelNameField when the window's list holds that field.
  QString LabelNames() const;

  TMainForm& M;
  const TChosenRecords& C;
  TMyIniFile& P;
  const TPanelButton B;
  std::vector<TPrintLabel> FLabels;
  std::vector<TLabelRec> FRecs;  // parallel to FLabels: what the printer question shows and sets
  int FQuantity = 1;             // passes; the quantity question of BaseConfirmPrinting sets it
  int FCopies = 0;
  bool FSent = false;
};

TMDIChild* TChosenRecordsPrint::OpenWindowOf(const QString& fileName) {
  if (fileName.isEmpty() || !M.CheckLabelAndActivate(fileName)) return nullptr;
  for (TMDIChild* window : M.LabelWindows())
    if (window->Name().compare(fileName, Qt::CaseInsensitive) == 0) return window;
  return nullptr;
}

// The window of the first candidate that is open or exists (where it is named, else in the
// labels folder). Raises the error of a file that fails to open.
TMDIChild* TChosenRecordsPrint::FindOrOpen(const QStringList& candidates, bool asNew, bool& openedHere) {
  const QString labelsFolder = MyApplication() ? MyApplication()->DefaultLabelsPath() : QString();
  for (const QString& name : candidates) {
    const QString inLabelsFolder = labelsFolder.isEmpty() ? QString() : labelsFolder + QFileInfo(name).fileName();
    for (const QString& file : {name, inLabelsFolder}) {
      if (TMDIChild* open = OpenWindowOf(file)) {
        openedHere = false;
        return open;
      }
      const bool named = file == inLabelsFolder || name.contains(u'/');
      if (file.isEmpty() || !named || !QFileInfo(file).isFile()) continue;
      const QList<TMDIChild*> before = M.LabelWindows();
      if (!M.OpenLabel(file, false, asNew, true, false)) throw EMyException(file);
      openedHere = true;
      for (TMDIChild* window : M.LabelWindows())
        if (!before.contains(window)) return window;
      return OpenWindowOf(file);
    }
  }
  return nullptr;
}

void TChosenRecordsPrint::PutPanelTexts(TThermalLabel& label) {
  QString caption = ExpandCaptionKeys(B.Caption, P, C.Section);
  caption.remove(QLatin1Char('&'));
  caption.replace(QLatin1Char('\r'), QStringLiteral("\r\n"));
  label.FOperatorPanelClick = true;
  label.FButtonName = caption;
  label.FButtonDesc = B.Description;
  label.FPanelName = C.PanelName;
  label.FPanelDesc = P.ReadString(QStringLiteral("Panel"), QStringLiteral("Description"), QString());
}

bool TChosenRecordsPrint::PrepareLabel(const QString& name, bool asNew) {
  TMyIniFile* ini = M.GetIniFile();
  const int format =
      ini ? ini->ReadInteger(QStringLiteral("Settings"), QStringLiteral("DefaultLabelFileFormat"), 1) : 1;
  const QStringList candidates = LabelFileCandidates(CleanPanelFileName(name), format);
  TMDIChild* window = nullptr;
  bool openedHere = false;
  try {
    window = FindOrOpen(candidates, asNew, openedHere);
    if (!window) {
      Warn(MissingButtonLabelText(ButtonNameForMessages(P, C.Section), candidates.value(0, name)));
      return false;
    }
    TThermalLabel& label = window->ThermalLabel();
    if (C.ChangeDatabase) {
      label.CloseDatabase();
      label.Database().SetDatabaseName(C.DatabaseName);
      label.LoadDatabase();
    }
    PutPanelTexts(label);
    if (C.QueryMode) {
      // The label's own query holds the chosen records: its condition and the window's.
      label.CloseDatabase();
      label.Database().SetBoundConditions(C.Conditions);
      label.LoadDatabase();
    } else if (B.DatabaseUpdate && !openedHere) {
      label.ReopenTable();
    }
    TPrintLabel entry;
    entry.Window = window;
    entry.OpenedHere = openedHere;
    entry.PrinterFromLabel = window->PrinterInfoObj() ? window->PrinterInfoObj()->PrinterName : QString();
    entry.PrinterModelFromLabel = label.FPrinter;
    entry.PrinterPortFromLabel = label.FPortName;
    TLabelRec rec;
    rec.C = window;
    rec.LabelName = candidates.first();
    rec.SelectedPrinter = entry.PrinterFromLabel;
    rec.SelectPrinterModel = label.FPrinter;
    rec.SelectPrinterPort = label.FPortName;
    if (B.SavePrinter) {
      rec.SelectedPrinter = P.ReadString(kLabels, SanitizeLabelKey(rec.LabelName), rec.SelectedPrinter);
      // The printer kept for the label is the one the quantity question proposes (it goes by
      // model and port).
      TPrinterInfoList* printers = ChosenDefinedPrinters();
      if (const TPrinterInfo* kept =
              printers ? TPrinterInfo::SearchForPrinter(*printers, rec.SelectedPrinter) : nullptr) {
        rec.SelectPrinterModel = kept->Model;
        rec.SelectPrinterPort = kept->PortName;
      }
    }
    FLabels.push_back(entry);
    FRecs.push_back(rec);
    return true;
  } catch (...) {
    LabelFailed(candidates.first(), CurrentErrorText());
    if (window && openedHere) {
      window->ThermalLabel().FDontAskForSave = true;
      CloseChosenLabelWindow(*window);
    }
    return false;
  }
}

bool TChosenRecordsPrint::SwitchToPrinterNamed(TMDIChild& window, const QString& name) {
  TPrinterInfoList* printers = ChosenDefinedPrinters();
  TPrinterInfo* printer = printers ? TPrinterInfo::SearchForPrinter(*printers, name) : nullptr;
  if (!printer) return false;
  window.ThermalPrinterChange(*printer, window.PrinterShift());
  return true;
}

void TChosenRecordsPrint::SwitchToPrinter(TMDIChild& window, TPrinters model, const QString& port) {
  TPrinterInfoList* printers = ChosenDefinedPrinters();
  if (TPrinterInfo* printer = printers ? TPrinterInfo::SearchForPrinter(*printers, model, port) : nullptr)
    window.ThermalPrinterChange(*printer, window.PrinterShift());
}

bool TChosenRecordsPrint::ConfirmPrint(const QString& message) {
  if (!B.BaseConfirmPrinting) {
    return M.Dialogs().MessageBox(Owner(), {GetLangText(QStringLiteral("strWarning")),
                                            message + GetLangText(QStringLiteral("strStartPrinting")) + u'?',
                                            TMsgIcon::Question, mbYesNo, mrNo}) == mrYes;
  }
  FQuantity = 1;
  FCopies = FLabels.front().Window->ThermalLabel().FPrintCopies;
  TPrinterInfoList empty;
  TPrinterInfoList* printers = ChosenDefinedPrinters();
  TDelAskForm question(printers ? *printers : empty, M.GetIniFile(), &M);
  if (!C.Place.isNull()) question.SetPosition(C.Place.x(), C.Place.y(), C.Place.width(), C.Place.height());
  const int answer =
      question.AskQuantityAndCopies(FQuantity, FCopies, true, C.Section, P, FRecs, C.QuantityFromDatabase);
  if (answer != 0 && answer != QDialog::Accepted) return false;
  for (const TLabelRec& rec : FRecs) {
    if (rec.SelectedPrinter.isEmpty() || !rec.C) continue;
    SwitchToPrinter(*rec.C, rec.SelectPrinterModel, rec.SelectPrinterPort);
    if (B.SavePrinter) P.WriteString(kLabels, SanitizeLabelKey(rec.LabelName), rec.SelectedPrinter);
  }
  P.UpdateFile();
  return true;
}

std::optional<QList<QList<int>>> TChosenRecordsPrint::RecordsOf(size_t j) {
  TThermalLabel& label = FLabels[j].Window->ThermalLabel();
  if (!label.TableActive() || C.Method == TChosenRecordsMethod::InitialFiltering) return QList<QList<int>>{{}};
  const TLabelDataSet& table = *label.Database().Table();
  QList<QList<int>> groups;
  if (C.Method == TChosenRecordsMethod::MultipleRecords) {
    // One print per selected row, each with its own record(s).
    for (const QList<TFieldValue>& keys : C.ChosenKeys) {
      const QList<int> rows = ChosenRecordNumbers(table, {keys}, B.PrintAllMatchingRecords);
      if (!rows.isEmpty()) groups << rows;
    }
  } else {
    const QList<int> rows = ChosenRecordNumbers(table, C.ChosenKeys.mid(0, 1), B.PrintAllMatchingRecords);
    if (!rows.isEmpty()) groups << rows;
  }
  if (groups.isEmpty()) return std::nullopt;
  return groups;
}

bool TChosenRecordsPrint::PrintOne(size_t j, const QList<int>& rows, int quantity) {
  TMDIChild& window = *FLabels[j].Window;
  TThermalLabel& label = window.ThermalLabel();
  int copies = FCopies;
  if (!B.BaseConfirmPrinting) {
    // The window's own fields (checked before it hid) say how many.
    quantity = C.Quantity;
    copies = C.Copies;
  }
  if (copies == 0) copies = label.FPrintCopies;
  const TGlobalHeatAndSpeed heatAndSpeed(label, M.GetIniFile());
  try {
    if (label.FWeighingConfig.FWeighing) {
      label.FWeighingConfig.FLabelsNumber = quantity;
      label.FWeighingConfig.FLabelCopies = std::max(1, copies);
      label.FNoWeightingLabel = 0;
      if (ShowOperatorWeighingForm(&M, label) > 0) FSent = true;
      // The operator broke off the wait: nothing more prints.
      return label.FFinishWeighting;
    }
    // Counters the label file keeps: the numbers are taken from the file and written there
    // advanced before the labels go out (as many as the records may ask for: a failed write
    // prints nothing), and what was really sent is written back after the print.
    std::optional<TLabelFileCounterBatch> counters;
    if (!window.NewLabel) counters.emplace(label);
    if (counters)
      counters->Reserve(quantity * std::max<int>(1, rows.size()),
                        GetLangText(QStringLiteral("strFileWasNotSaved")) + QLatin1Char(':'));
    TUnattendedPrint answers;
    answers.Quantity = quantity;
    answers.Copies = std::max(1, copies);
    answers.RecordsRange = rows.isEmpty() ? rrCurrent : rrChosen;
    answers.SelectedRows = rows;
    answers.SendBitmaps = true;
    const TPrintOutcome outcome = M.Printing().PrintWithoutWindows(window, answers);
    QString notSaved;
    if (counters)
      if (const QString told = SettledCountersMessage(counters->Settle(&notSaved), notSaved, label.FName);
          !told.isEmpty())
        Warn(told);
    switch (outcome) {
      case TPrintOutcome::Printed:
        FSent = true;
        return true;
      case TPrintOutcome::NotPermitted:
        Warn(GetLangText(QStringLiteral("strPrintNotPermitted")));
        return false;
      case TPrintOutcome::Cancelled:
      case TPrintOutcome::Aborted:
        return false;
    }
  } catch (...) {
    M.Dialogs().ShowCurrentError(Owner());
  }
  return true;
}

void TChosenRecordsPrint::AfterPrint() {
  TMyIniFile* ini = M.GetIniFile();
  const int saveAfterPrint =
      ini ? ini->ReadInteger(QStringLiteral("Parameters"), QStringLiteral("SaveLabelAfterPrint"), 1) : 1;
  for (size_t j = 0; j < FLabels.size(); ++j) {
    TPrintLabel& entry = FLabels[j];
    if (!M.LabelWindows().contains(entry.Window)) continue;  // closed meanwhile
    TThermalLabel& label = entry.Window->ThermalLabel();
    label.FOperatorPanelClick = false;
    label.Database().SetBoundConditions({});
    const bool weighs = label.FWeighingConfig.FWeighing;
    if (!weighs && !B.AfterPrintCloseLabel) continue;
    if (!weighs && FRecs[j].SelectedPrinter != entry.PrinterFromLabel)
      SwitchToPrinter(*entry.Window, entry.PrinterModelFromLabel, entry.PrinterPortFromLabel);
    // Only the windows this print opened close; the user's own label stays as it was.
    if (!entry.OpenedHere) continue;
    const bool save = saveAfterPrint == 0 || (saveAfterPrint == 1 && label.HasCounterWithSaveValue());
    if (save && !entry.Window->NewLabel) entry.Window->SaveLabelFile();
    label.FDontAskForSave = true;
    CloseChosenLabelWindow(*entry.Window);
  }
}

bool ChosenEndsOperatorMode() {
  TMyApplication* settings = MyApplication();
  TMyIniFile* ini = settings ? settings->GetIniFile() : nullptr;
  return settings && ini && settings->UserLevel == ulPrinter && GetAfterPrintingUserAction(*ini) > 0;
}

QString TChosenRecordsPrint::LabelNames() const {
  if (!B.LabelNameFromDatabase || B.LabelNameField.isEmpty() || !C.Rows || C.ChosenRows.isEmpty()) return C.LabelNames;
  return C.Rows->FieldTextAt(C.ChosenRows.first(), B.LabelNameField).value_or(C.LabelNames);
}

TChosenRecordsResult TChosenRecordsPrint::Run() {
  TChosenRecordsResult result;
  if (!M.Printing().MayPrint()) {
    Warn(GetLangText(QStringLiteral("strPrintNotPermitted")));
    return result;
  }
  const QStringList names = SplitLabelNames(LabelNames(), B.LabelsNameDelimiter);
  if (names.isEmpty()) {
    Warn(MissingButtonLabelText(ButtonNameForMessages(P, C.Section), LabelNames()));
    return result;
  }
  const bool asNew = C.ChangeDatabase || C.QueryMode;
  for (const QString& name : names) PrepareLabel(name, asNew);
  if (FLabels.empty()) return result;

  // A Modbus trigger prints nothing while the printer still holds a label to be taken.
  if (C.ModbusTriggered && FLabels.front().Window->ThermalLabel().FWaitForPeelOff) {
    bool waiting = false;
    try {
      TThermalPrinter* printer = FLabels.front().Window->ThPrinter();
      waiting = printer && PrinterReportsStatus(*printer);
    } catch (...) {
      waiting = true;  // a printer that cannot be asked is not printed to unattended
    }
    if (waiting) {
      for (TPrintLabel& entry : FLabels)
        if (entry.OpenedHere && M.LabelWindows().contains(entry.Window)) {
          entry.Window->ThermalLabel().FDontAskForSave = true;
          CloseChosenLabelWindow(*entry.Window);
        }
      Warn(GetLangText(QStringLiteral("strLabelWaitsInPrinter")));
      return result;
    }
  }

  const bool several = FRecs.size() > 1;
  bool stop = false;
  for (int k = 0; k < FQuantity && !stop; ++k) {
    for (size_t j = 0; j < FLabels.size() && !stop; ++j) {
      TMDIChild& window = *FLabels[j].Window;
      TThermalLabel& label = window.ThermalLabel();
      if (C.Method == TChosenRecordsMethod::InitialFiltering) {
        try {
          if (M.Printing().Print(window) == TPrintOutcome::Printed) FSent = true;
        } catch (...) {
          M.Dialogs().ShowCurrentError(Owner());
        }
        continue;
      }
      std::optional<QList<QList<int>>> groups;
      try {
        groups = RecordsOf(j);
      } catch (...) {
        LabelFailed(FRecs[j].LabelName, CurrentErrorText());
        continue;
      }
      if (!groups) {
        Warn(FillPlaceholders(GetLangText(QStringLiteral("strChosenRecordNotInLabel")), {FRecs[j].LabelName}));
        continue;
      }
      for (qsizetype i = 0; i < groups->size() && !stop; ++i) {
        // The label shows the chosen record: its asked values see it, and a weighing label's
        // scale prints the current record.
        if (!groups->at(i).isEmpty()) label.MoveToRecord(groups->at(i).first());
        label.UpdateGlobalCounters();
        window.UpdateDates(true);
        window.RefreshAll();
        const bool confirm = B.ConfirmPrinting && i == 0;
        if (confirm && several && j == 0 && k == 0) {
          if (!ConfirmPrint(QString())) {
            stop = true;
            break;
          }
        } else if (!C.PrinterName.isEmpty() && !(B.BaseConfirmPrinting && several)) {
          if (SwitchToPrinterNamed(window, C.PrinterName)) {
            FRecs[j].SelectedPrinter = C.PrinterName;
            FRecs[j].SelectPrinterModel = label.FPrinter;
            FRecs[j].SelectPrinterPort = label.FPortName;
          }
        }
        if (TMDIChild* shown = M.ActiveLabel(); shown != &window) M.CheckLabelAndActivate(window.Name());
        bool askBeforeEach = label.FAskBeforeEachLabel;
        TAskArea area;
        if (!C.Place.isNull()) area = {C.Place.x(), C.Place.y(), C.Place.width(), C.Place.height()};
        const int asked = AskForValues(&M, window, false, askBeforeEach, area, true);
        if (asked != arNothingToAsk && asked != arOK) continue;
        if (asked != arNothingToAsk) label.FAskBeforeEachLabel = askBeforeEach;
        SaveAskedValues(label);
        window.UpdateValues(false);
        window.RefreshComponents();
        const QString message = GetLangText(QStringLiteral("strCorrectLabelsInPrinter")) + QStringLiteral("\n\n");
        if (!label.FWeighingConfig.FWeighing && confirm && !C.CompactDialog && !several && k == 0) {
          if (!ConfirmPrint(message)) {
            stop = true;
            break;
          }
        }
        // One label prints its whole quantity at once; several print one of each per pass.
        const int quantity = several ? 1 : FQuantity;
        if (!PrintOne(j, groups->at(i), quantity)) stop = true;
      }
    }
    if (!several) break;  // the single label's print held the whole quantity
  }

  AfterPrint();
  QString failure;
  if (FSent && B.AfterPrintLabelRunApplication &&
      !RunAfterPrintApplication(P, C.Section, QCoreApplication::applicationDirPath() + QLatin1Char('/'), &failure) &&
      !failure.isEmpty())
    Warn(failure);
  if (FSent && ChosenEndsOperatorMode()) {
    M.UserPrinted();
    result.LogoutUser = true;
    result.CloseWindow = true;
  } else if (B.AfterPrintBackToPanel) {
    result.CloseWindow = true;
  }
  result.Printed = FSent;
  return result;
}

}  // namespace

TChosenRecordsResult PrintChosenRecords(TMainForm& mainForm, const TChosenRecords& chosen) {
  if (chosen.Quantity < 1) {
    // Said while the window is still there to be corrected.
    mainForm.Dialogs().MessageBox(
        chosen.Window ? chosen.Window : static_cast<QWidget*>(&mainForm),
        {GetLangText(QStringLiteral("strWarning")),
         FillPlaceholders(GetLangText(QStringLiteral("strBadQuantity")), {QString::number(chosen.Quantity)}),
         TMsgIcon::Warning});
    return {};
  }
  QWidget* shown = chosen.Window && chosen.Window->isVisible() ? chosen.Window : nullptr;
  if (shown) shown->hide();
  TChosenRecordsResult result;
  try {
    result = TChosenRecordsPrint(mainForm, chosen).Run();
  } catch (...) {
    mainForm.Dialogs().ShowCurrentError(chosen.Window ? chosen.Window : static_cast<QWidget*>(&mainForm));
  }
  if (shown && !result.CloseWindow) shown->show();
  return result;
}
