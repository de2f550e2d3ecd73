#pragma once
// The band wizard: its three pages live as long as the main window and are shown modally one
// after another. Next leads on, Back goes one page back (page 1 then lays out the label it
// built once more), Cancel or closing a page ends the run. The label window a run built stays
// open, unsaved, under its temporary name.

#include <memory>

class TMainForm;
class TMyIniFile;
class TWizForm1;
class TWizForm2;
class TWizForm4;

class TBandWizard {
 public:
  TBandWizard(TMainForm& mainForm, TMyIniFile* ini);
  ~TBandWizard();

  // One run from page 1 until a page is cancelled.
  void Run();

  TWizForm1& Page1() const { return *FPage1; }
  TWizForm2& Page2() const { return *FPage2; }
  TWizForm4& Page3() const { return *FPage3; }

 private:
  std::unique_ptr<TWizForm1> FPage1;
  std::unique_ptr<TWizForm2> FPage2;
  std::unique_ptr<TWizForm4> FPage3;
};

// Registers the wizard as TDesignerDialog::BandWizard; its pages are made when it first runs.
void InstallBandWizard(TMainForm& mainForm);
