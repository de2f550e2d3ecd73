/*
 * Adds the label setup and printer setup buttons to a wizard page's row and runs the matching
 * command on the window page 1 reports at the moment of the click. The enabled state follows the
 * main form's actions, and a confirmed command calls the page back so it can refresh. Captions
 * come separately from LocalizeBandWizardSetupButtons.
 */
#include "designer/band_wizard_setup_buttons.h"

#include <QAction>
#include <QBoxLayout>
#include <QPushButton>

#include "app/language.h"
#include "designer/band_wizard_page1.h"
#include "designer/main_form.h"
#include "designer/mdi_child.h"

namespace {

// Keeps the button's enabled state equal to the command's.
void FollowCommand(QPushButton* button, QAction* command) {
  // A command that is not found leaves the button disabled for good, as nothing is connected.
  if (!command) {
    button->setEnabled(false);
    return;
  }
  button->setEnabled(command->isEnabled());
  QObject::connect(command, &QAction::changed, button, [button, command] { button->setEnabled(command->isEnabled()); });
}

}  // namespace

TBandWizardSetupButtons AddBandWizardSetupButtons(QWidget& page, QBoxLayout& row, TMainForm& mainForm,
                                                  const TWizForm1& page1, std::function<void()> changed) {
  TBandWizardSetupButtons buttons;
  buttons.LabelSetupBtn = new QPushButton(&page);
  buttons.LabelSetupBtn->setObjectName(QStringLiteral("LabelSetupBtn"));
  buttons.PrinterSetupBtn = new QPushButton(&page);
  buttons.PrinterSetupBtn->setObjectName(QStringLiteral("PrinterSetupBtn"));
  row.addWidget(buttons.LabelSetupBtn);
  row.addWidget(buttons.PrinterSetupBtn);
  FollowCommand(buttons.LabelSetupBtn, mainForm.Action(QStringLiteral("LabelPropertiesItem")));
  FollowCommand(buttons.PrinterSetupBtn, mainForm.Action(QStringLiteral("LabelPrinterSetupItem")));
  // Each click handler keeps its own copy of this lambda and of changed, but mainForm and page1
  // are held by reference and must outlive the page.
  const auto run = [&mainForm, &page1, changed](bool (TMDIChild::*command)()) {
    TMDIChild* window = page1.Window();
    if (!window) return;
    bool confirmed = false;
    mainForm.Guarded([&] { confirmed = (window->*command)(); });
    if (confirmed && changed) changed();
  };
  QObject::connect(buttons.LabelSetupBtn, &QPushButton::clicked, &page, [run] { run(&TMDIChild::LabelOptionsClick); });
  QObject::connect(buttons.PrinterSetupBtn, &QPushButton::clicked, &page,
                   [run] { run(&TMDIChild::EtykietaUstDrukClick); });
  return buttons;
}

void LocalizeBandWizardSetupButtons(const TBandWizardSetupButtons& buttons) {
  buttons.LabelSetupBtn->setText(GetLangText("mnuLabelProperties"));
  buttons.PrinterSetupBtn->setText(GetLangText("mnuPrinterSettings"));
}
