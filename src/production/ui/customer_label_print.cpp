#include "production/ui/customer_label_print.h"

#include <QFileInfo>
#include <algorithm>
#include <QList>
#include <QPair>
#include <QPointer>

#include "app/language.h"
#include "designer/main_form.h"
#include "designer/mdi_child.h"
#include "designer/print_command.h"
#include "designer/thermal_object.h"
#include "document/data_sources/label_data_set.h"
#include "document/label_database.h"
#include "document/thermal_label.h"
#include "platform/folders.h"
#include "production/customer_workbook.h"

namespace {

// The label file the workbook names: the name itself when it has a folder and exists, else
// that name in the labels folder; empty when neither exists.
QString FindLabelFile(const QString& named) {
  if (named.isEmpty()) return QString();
  if (!Folders::ExtractFilePath(named).isEmpty() && QFileInfo(named).isFile()) return named;
  return LabelInDefaultFolder(QFileInfo(named).fileName());
}

// What the prints change in a window the user had open, to put back afterwards: the record
// the window shows and the values it took from it, the texts the prints put in, the print log
// switch and the modified flag.
class TWindowState {
 public:
  explicit TWindowState(TMDIChild& window)
      : FWindow(&window),
        FModified(window.Modified()),
        FLogEnabled(window.ThermalLabel().FSaveToLogSettings.FSaveToLogEnabled),
        FRecNo(window.ThermalLabel().TableActive() ? window.ThermalLabel().Database().Table()->RecNo() : 0) {}

  void SetObjectText(const QString& objectName, const QString& text) {
    for (TThermalObject* object : FWindow->Objects())
      if (object->ObjectName().compare(objectName, Qt::CaseInsensitive) == 0) {
        FTexts << qMakePair(QPointer<TThermalObject>(object), object->GetText());
        object->SetText(text);
      }
  }

  void Restore() {
    if (!FWindow) return;
    TThermalLabel& label = FWindow->ThermalLabel();
    if (TLabelDataSet* table = label.TableActive() ? label.Database().Table() : nullptr;
        table && FRecNo >= 1 && FRecNo <= table->RecordCount() && table->RecNo() != FRecNo) {
      table->SetRecNo(FRecNo);
      label.UpdateDatabaseComps();
    }
    for (auto it = FTexts.rbegin(); it != FTexts.rend(); ++it)
      if (it->first) it->first->SetText(it->second);
    label.UpdateValues(false);
    label.FSaveToLogSettings.FSaveToLogEnabled = FLogEnabled;
    FWindow->RefreshComponents();
    FWindow->SetModified(FModified);
  }

 private:
  QPointer<TMDIChild> FWindow;
  bool FModified;
  bool FLogEnabled;
  int FRecNo;
  QList<QPair<QPointer<TThermalObject>, QString>> FTexts;
};

}  // namespace

TStartPrintResult PrintCustomerLabel(TMainForm& mainForm, TCustomerLabelKind kind,
                                     const std::function<QString(const QString& field)>& field,
                                     const TCustomerSettings& settings, const TCustomerLabelQuestions& questions) {
  const bool box = kind == TCustomerLabelKind::Box;
  QString numberInBox;
  if (!box) {
    const std::optional<int> number = questions.NumberInBox ? questions.NumberInBox() : std::optional<int>(1);
    if (!number) return TStartPrintResult::Cancelled;
    numberInBox = QString::asprintf("%.3d", *number);
  }
  const QString named =
      GetCustomerField(settings.Workbook, box ? QStringLiteral("Karton") : QStringLiteral("Jednostkowa"),
                       field(QStringLiteral("NazwaKlienta")), field(QStringLiteral("LokalizacjaKlienta")),
                       field(QStringLiteral("RodzajZapalnika")));

  TMDIChild* window = named.isEmpty() ? nullptr : LabelWindowNamed(mainForm, QFileInfo(named).fileName());
  const bool openedHere = window == nullptr;
  if (window) {
    mainForm.CheckLabelAndActivate(window->ThermalLabel().FName);
  } else {
    const QString path = FindLabelFile(named);
    if (path.isEmpty()) {
      if (questions.Warning)
        questions.Warning(&mainForm, GetLangText(QStringLiteral("strNoLabelFileFor"))
                                         .replace(QStringLiteral("%s"),
                                                  named.isEmpty() ? field(QStringLiteral("NazwaKlienta")) : named));
      return TStartPrintResult::LabelNotFound;
    }
    if (!mainForm.OpenLabel(path)) return TStartPrintResult::Cancelled;
    window = LabelWindowNamed(mainForm, QFileInfo(path).fileName());
    if (!window) return TStartPrintResult::Cancelled;
  }

  QPointer<TMDIChild> guard(window);
  TWindowState state(*window);
  // Whatever happens, a window the user had open comes back as it was, and one opened here
  // goes without asking to save what these prints filled in.
  const auto finish = [&] {
    if (!guard) return;
    if (openedHere) {
      guard->SetModified(false);
      CloseLabelWindow(*guard);
    } else {
      state.Restore();
    }
  };
  TPrintOutcome outcome = TPrintOutcome::Cancelled;
  try {
    TThermalLabel& label = window->ThermalLabel();
    if (TLabelDataSet* table = label.TableActive() ? label.Database().Table() : nullptr) {
      const QString code = field(QStringLiteral("Kod"));
      for (int n = 1; n <= table->RecordCount(); ++n)
        if (table->FieldTextAt(n, QStringLiteral("Kod")) == code) {
          table->SetRecNo(n);
          break;
        }
      label.UpdateDatabaseComps();
    }
    // A box label leaves the label's own print log out.
    if (box) label.FSaveToLogSettings.FSaveToLogEnabled = false;
    label.UpdateDates(false);
    state.SetObjectText(settings.BoxNumberObject, field(QStringLiteral("NumerKartonu")));
    state.SetObjectText(settings.QuantityInBoxObject, field(QStringLiteral("LiczbaWKartonie")));
    for (const char* name : {"NumerPartii", "DataProdukcji", "NumerUN"})
      state.SetObjectText(QString::fromLatin1(name), field(QString::fromLatin1(name)));
    if (!box) state.SetObjectText(QStringLiteral("NumerWKartonie"), numberInBox);
    label.UpdateValues(false);
    window->RefreshComponents();
    TUnattendedPrint answers;
    answers.Quantity = 1;
    answers.Copies = box ? std::max(1, settings.BoxLabelCopies) : 1;
    answers.RecordsRange = rrCurrent;
    answers.SendBitmaps = true;
    outcome = mainForm.Printing().PrintWithoutWindows(*window, answers);
  } catch (...) {
    finish();
    throw;
  }
  finish();
  return outcome == TPrintOutcome::Printed ? TStartPrintResult::Printed : TStartPrintResult::Cancelled;
}
