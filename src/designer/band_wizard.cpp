#include "designer/band_wizard.h"

#include "designer/band_wizard_page1.h"
#include "designer/band_wizard_page2.h"
#include "designer/band_wizard_page3.h"
#include "designer/designer_dialogs.h"
#include "designer/main_form.h"

namespace {

// The pages' modal results.
constexpr int ResultNext = 1;
constexpr int ResultBack = 4;

}  // namespace

TBandWizard::TBandWizard(TMainForm& mainForm, TMyIniFile* ini)
    : FPage1(std::make_unique<TWizForm1>(mainForm, ini, &mainForm)),
      FPage2(std::make_unique<TWizForm2>(mainForm, ini, *FPage1, &mainForm)),
      FPage3(std::make_unique<TWizForm4>(mainForm, ini, *FPage1, &mainForm)) {}

TBandWizard::~TBandWizard() = default;

void TBandWizard::Run() {
  int page = 1;
  FPage1->Backed = false;
  while (page >= 1 && page <= 3) {
    QDialog* shown = page == 1   ? static_cast<QDialog*>(FPage1.get())
                     : page == 2 ? static_cast<QDialog*>(FPage2.get())
                                 : static_cast<QDialog*>(FPage3.get());
    const int result = shown->exec();
    if (result == ResultNext)
      ++page;
    else if (result == ResultBack)
      --page;
    else
      return;
    // Page 1 reached by Back lays out the label this run built.
    if (page == 1) FPage1->Backed = true;
  }
}

void InstallBandWizard(TMainForm& mainForm) {
  // The three pages are made on the first run and kept for the next: made with the main
  // window, they were a twentieth of its start.
  auto wizard = std::make_shared<std::unique_ptr<TBandWizard>>();
  TMainForm* owner = &mainForm;
  mainForm.Dialogs().Register(TDesignerDialog::BandWizard, [wizard, owner](const TDesignerDialogContext&) {
    if (!*wizard) *wizard = std::make_unique<TBandWizard>(*owner, owner->GetIniFile());
    (*wizard)->Run();
    return true;
  });
  // Its command is available from now on.
  mainForm.UpdateMenuItems();
}
