/*
 * Takes quantity, head heat and print speed for the label in FPage1's window and prints it. Each
 * show refills the lists from the printer model and selects the label's own values; a confirmed
 * setup command or a newly defined printer refills the speeds again. PrintLabels first makes sure
 * there is a printer and a queue, then writes the choices into the window, checks the quantity and
 * runs the print command. The lists and PrintLabels share one convention: a heat is its list index
 * plus one, and a speed is identified by its shown text.
 */
#include "designer/band_wizard_page3.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/global_tables.h"
#include "app/language.h"
#include "app/my_application.h"
#include "app/printer_info.h"
#include "designer/band_wizard_page1.h"
#include "designer/designer_dialogs.h"
#include "designer/main_form.h"
#include "designer/mdi_child.h"
#include "designer/print_command.h"
#include "designer/print_questions.h"
#include "document/thermal_label.h"
#include "printers/ports/spooler_queue_check.h"
#include "printers/th_printer_info.h"
#include "printers/thermal_printer.h"
#include "printers/ui/printer_options_form.h"

TWizForm4::TWizForm4(TMainForm& mainForm, TMyIniFile* ini, TWizForm1& page1, QWidget* parent)
    : TLocalizedForm(parent), FMainForm(mainForm), FIni(ini), FPage1(page1) {
  setObjectName(QStringLiteral("WizForm4"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  QuantityEdit = new QLineEdit(QStringLiteral("1"), this);
  QuantityEdit->setObjectName(QStringLiteral("QuantityEdit"));
  HeadHeatCBox = new QComboBox(this);
  HeadHeatCBox->setObjectName(QStringLiteral("HeadHeatCBox"));
  PrintSpeedCBox = new QComboBox(this);
  PrintSpeedCBox->setObjectName(QStringLiteral("PrintSpeedCBox"));
  auto* speedRow = new QHBoxLayout;
  speedRow->addWidget(PrintSpeedCBox, 1);
  speedRow->addWidget(new QLabel(QStringLiteral("mm/s"), this));
  // The row labels start empty; LocalizeFromRes captions them by row number.
  form->addRow(new QLabel(this), QuantityEdit);
  form->addRow(new QLabel(this), HeadHeatCBox);
  form->addRow(new QLabel(this), speedRow);

  auto* buttons = new QHBoxLayout;
  ZoomBtn = new QPushButton(this);
  ZoomBtn->setObjectName(QStringLiteral("ZoomBtn"));
  BackBtn = new QPushButton(this);
  BackBtn->setObjectName(QStringLiteral("BackBtn"));
  PrintBtn = new QPushButton(this);
  PrintBtn->setObjectName(QStringLiteral("PrintBtn"));
  PrintBtn->setDefault(true);
  CancelBtn = new QPushButton(this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  buttons->addWidget(ZoomBtn);
  // Printer or label setup can change which speeds apply, so a confirmed command refills that
  // list.
  Setup = AddBandWizardSetupButtons(*this, *buttons, FMainForm, FPage1, [this] { RefillPrintSpeed(); });
  buttons->addStretch();
  buttons->addWidget(BackBtn);
  buttons->addWidget(PrintBtn);
  buttons->addWidget(CancelBtn);
  layout->addLayout(buttons);
  connect(ZoomBtn, &QPushButton::clicked, this, [this] {
    FPage1.ApplyZoom(true);
    ZoomBtn->setText(GetLangText(FPage1.Zoomed ? "strWizUnzoom" : "strWizZoom"));
  });
  connect(BackBtn, &QPushButton::clicked, this, [this] { done(4); });
  connect(PrintBtn, &QPushButton::clicked, this, [this] { PrintLabels(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] {
    if (TMDIChild* window = FPage1.Window()) window->DoZoom(0.25);
    done(2);
  });
  FinishCreate();
  resize(632, 203);
}

void TWizForm4::LocalizeFromRes() {
  setWindowTitle(GetLangText("strBandWizard"));
  auto* form = findChild<QFormLayout*>();
  // One caption per form row, in the order the constructor adds the rows; a new or moved row needs
  // the same change here.
  const char* captions[] = {"strWizQuantity", "strHeadHeat", "strPrintSpeed"};
  for (int row = 0; row < 3 && form; ++row)
    if (auto* label = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget()))
      label->setText(GetLangText(captions[row]));
  ZoomBtn->setText(GetLangText(FPage1.Zoomed ? "strWizUnzoom" : "strWizZoom"));
  LocalizeBandWizardSetupButtons(Setup);
  BackBtn->setText(GetLangText("strBack"));
  PrintBtn->setText(GetLangText("strPrint"));
  CancelBtn->setText(GetLangText("strCancel"));
}

// Entries run from 1 to TempRange without gaps, so heat 5 sits at index 4. Without a window or a
// known model the list stays empty.
void TWizForm4::FillHeadHeat() {
  HeadHeatCBox->clear();
  TMDIChild* window = FPage1.Window();
  const TThPrinterInfo* info = window ? GetPrinterModelInfo(window->Printer()) : nullptr;
  for (int heat = 1; info && heat <= info->TempRange; ++heat) HeadHeatCBox->addItem(QString::number(heat));
}

void TWizForm4::FillPrintSpeed() {
  PrintSpeedCBox->clear();
  TMDIChild* window = FPage1.Window();
  const TThPrinterInfo* info = window ? GetPrinterModelInfo(window->Printer()) : nullptr;
  if (!info || info->DPIandSpeedsList.empty()) return;
  // Without a driver, or with a resolution the model does not list, the index is -1 and the
  // model's first entry is used; the test for an empty list above makes that entry certain to
  // exist.
  const int found = window->ThPrinter() ? FindModelDPIIndex(*info, window->ThPrinter()->DPI()) : -1;
  const TPrnDPIandSpeedList& entry = info->DPIandSpeedsList[static_cast<size_t>(std::max(0, found))];
  // Speeds without a text are left out, so a list index need not match the place in PrintSpeeds.
  // That is why speeds are looked up by text elsewhere.
  for (TPrintSpeed speed : entry.PrintSpeeds)
    if (speed >= 0 && speed < SpeedTexts.size()) PrintSpeedCBox->addItem(ShownSpeedText(speed));
}

void TWizForm4::RefillPrintSpeed() {
  // Read before FillPrintSpeed clears the list. If the text is gone, the middle entry is taken:
  // index 2 of five, and no selection when the list is empty.
  const QString chosen = PrintSpeedCBox->currentText();
  FillPrintSpeed();
  const int kept = PrintSpeedCBox->findText(chosen);
  PrintSpeedCBox->setCurrentIndex(kept >= 0 ? kept : PrintSpeedCBox->count() / 2);
}

void TWizForm4::showEvent(QShowEvent* event) {
  FillHeadHeat();
  FillPrintSpeed();
  if (TMDIChild* window = FPage1.Window()) {
    // Heat 1 selects index 0. A heat outside the list selects nothing, and PrintLabels then leaves
    // the label's value alone.
    HeadHeatCBox->setCurrentIndex(window->HeadHeat() - 1);
    const int speed = window->PrintSpeed();
    // The range test comes before the lookup, so a speed without a text gives no selection.
    PrintSpeedCBox->setCurrentIndex(
        speed >= 0 && speed < SpeedTexts.size() ? PrintSpeedCBox->findText(ShownSpeedText(speed)) : -1);
  }
  ZoomBtn->setText(GetLangText(FPage1.Zoomed ? "strWizUnzoom" : "strWizZoom"));
  // Placed once filled: its size is that of the lines and lists it now shows.
  PlaceBandWizardPage(*this, FIni);
  TLocalizedForm::showEvent(event);
  QuantityEdit->setFocus();
}

void TWizForm4::hideEvent(QHideEvent* event) {
  RememberBandWizardPage(*this, FIni);
  TLocalizedForm::hideEvent(event);
}

bool TWizForm4::DefinePrinterForLabel(TMDIChild& window) {
  TMyApplication* settings = MyApplication();
  // True here means nothing was asked: without settings or a registered Printer settings dialog,
  // PrintLabels simply carries on.
  if (!settings || !FMainForm.Dialogs().Has(TDesignerDialog::PrinterOptions)) return true;
  TDesignerDialogs& dialogs = FMainForm.Dialogs();
  const QString question =
      FillPlaceholders(GetLangText("strWizNoDefinedPrn"), {PrinterModelShownName(window.Printer())});
  if (dialogs.MessageBox(this, {GetLangText("strInformation"), question, TMsgIcon::Question, mbYesNo, mrYes}) != mrYes)
    return false;
  // The new printer is of the label's model, so Printer settings show what the label is
  // laid out for; the user may choose another there.
  TPrinterInfoList& defined = settings->DefinedPrintersList;
  std::unique_ptr<TPrinterInfo> added = TThermalPrinterOptions::NewPrinterDefinition(defined, window.Printer());
  // Taken before the move: the object keeps its address when its ownership passes to the list,
  // while added is null from then on.
  const TPrinterInfo* const addedDefinition = added.get();
  QString name = added->PrinterName;
  defined.push_back(std::move(added));
  // The dialog gets the address of name, so a name it writes there is the one looked up next.
  dialogs.Run(TDesignerDialog::PrinterOptions, {this, &window, nullptr, &name});
  TPrinterInfo* printer = TThermalPrinterOptions::PrinterChosenAfterAdding(defined, addedDefinition, name);
  if (!printer) return false;
  // The label must be on the new printer before the lists are filled, since they read the window's
  // current printer.
  FPage1.PutLabelOnPrinter(*printer);
  FillHeadHeat();
  HeadHeatCBox->setCurrentIndex(window.HeadHeat() - 1);
  RefillPrintSpeed();
  return true;
}

bool TWizForm4::PrintLabels() {
  TMDIChild* window = FPage1.Window();
  // No window means no label to print.
  if (!window) return false;
  // Without any defined printer the label has no driver to print with: the user is asked to
  // define one, naming the model the label is made for.
  if (const TMyApplication* settings = MyApplication();
      !window->ThPrinter() && settings && settings->DefinedPrintersList.empty() && !DefinePrinterForLabel(*window))
    return false;
  // A printer reached through the spooler without a queue for it: said before anything of the
  // label changes.
  if (const TThermalPrinter* printer = window->ThPrinter()) {
    if (const QString missing = SpoolerQueueMissingText(*printer); !missing.isEmpty()) {
      FMainForm.Dialogs().MessageBox(this, {GetLangText("strWarning"), missing, TMsgIcon::Warning, mbOK, mrOk});
      return false;
    }
  }
  // A heat or speed the lists do not offer leaves the label's own.
  if (HeadHeatCBox->currentIndex() >= 0) window->SetHeadHeat(HeadHeatCBox->currentIndex() + 1);
  // Turns the shown text back into a speed; without a selection or a matching speed the label
  // keeps its own.
  if (const int speed = SpeedOfShownText(PrintSpeedCBox->currentText());
      PrintSpeedCBox->currentIndex() >= 0 && speed >= 0)
    window->SetPrintSpeed(static_cast<TPrintSpeed>(speed));
  window->SetPrintDirection(pdLeftRight);
  window->SetColumns(1);
  bool ok = false;
  // Checked after heat, speed, direction and columns are set, so those stay in the label even when
  // the quantity is refused. Text, 0 and limit + 1 are all refused, and the focus returns to the
  // field with its text selected.
  const int quantity = QuantityEdit->text().trimmed().toInt(&ok);
  const int limit = MaxPrintQuantity(window->Printer());
  if (!ok || quantity < 1 || quantity > limit) {
    FMainForm.Dialogs().MessageBox(
        this, {GetLangText("strWarning"), GetLangText("strWizBadQuantity").arg(limit), TMsgIcon::Warning, mbOK, mrOk});
    QuantityEdit->setFocus();
    QuantityEdit->selectAll();
    return false;
  }
  window->SetPrintQuantity(quantity);
  // Carries the answers the print command would otherwise need: the checked quantity and the
  // label's own record range.
  TUnattendedPrint answers;
  answers.Quantity = quantity;
  answers.RecordsRange = window->RecordsRange();
  // Stays false unless the command reports Printed, so any other outcome counts as not printed.
  bool printed = false;
  FMainForm.Guarded(
      [&] { printed = FMainForm.Printing().PrintWithoutWindows(*window, answers) == TPrintOutcome::Printed; });
  return printed;
}
