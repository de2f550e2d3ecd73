#pragma once
// The second page of the band wizard: the texts of the lines, their face, style, size,
// justification and fitting. Every change goes into the label at once; with the length taken
// from the text the label grows and shrinks with it. The chosen font also becomes the font of
// lines built later (TWizForm1::Font).

#include "app/ui/localized_form.h"
#include "designer/band_wizard_setup_buttons.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TMainForm;
class TMyIniFile;
class TWizForm1;

class TWizForm2 : public TLocalizedForm {
  Q_OBJECT

 public:
  TWizForm2(TMainForm& mainForm, TMyIniFile* ini, TWizForm1& page1, QWidget* parent = nullptr);
  void LocalizeFromRes() override;

  // Applies the page's font, justification and fitting to every line.
  void UpdateTextFont();
  // Shows the font of the first line.
  void UpdateFontCombos();

  QLabel* LineLabels[3];
  QLineEdit* LineEdits[3];
  QCheckBox* FitBoxes[3];
  QRadioButton* JustButtons[3];  // left, centre, right
  QComboBox* FontNameCBox;
  QComboBox* FontStyleCBox;
  QLineEdit* FontSizeEdit;
  QToolButton* SizeDownBtn;
  QToolButton* SizeUpBtn;
  QPushButton* ZoomBtn;
  TBandWizardSetupButtons Setup;
  QPushButton* BackBtn;
  QPushButton* NextBtn;
  QPushButton* CancelBtn;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void LineEdited(int n);
  void StepSize(int step);
  void FollowLength();

  TMainForm& FMainForm;
  TMyIniFile* FIni;
  TWizForm1& FPage1;
  bool FFilling = false;  // while the page shows the label, its controls change nothing
};
