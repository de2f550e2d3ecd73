#pragma once
// The label setup and printer setup buttons of every band wizard page. They run the main
// window's label options and printer setup commands on the label the run built, and are
// enabled exactly while those commands are (the user's level and the registered dialogs
// decide), so the wizard opens no door the main window keeps shut.

#include <functional>

class QBoxLayout;
class QPushButton;
class QWidget;
class TMainForm;
class TWizForm1;

struct TBandWizardSetupButtons {
  QPushButton* LabelSetupBtn = nullptr;
  QPushButton* PrinterSetupBtn = nullptr;
};

// Adds the two buttons to row. changed runs after a command the user confirmed.
TBandWizardSetupButtons AddBandWizardSetupButtons(QWidget& page, QBoxLayout& row, TMainForm& mainForm,
                                                  const TWizForm1& page1, std::function<void()> changed);
void LocalizeBandWizardSetupButtons(const TBandWizardSetupButtons& buttons);
