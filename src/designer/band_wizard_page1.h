#pragma once
// The first page of the band wizard: the ribbon's width and length, one to three text lines
// and an optional border pattern above and below them. Opening the page at the start of a
// run builds a new label window; every change lays that label out again at once, so the
// window behind the page always shows the result. Back from the next page reuses the window
// this run built. The page lives as long as the main window and keeps its controls' values
// from one run to the next.

#include <QPointer>
#include <QString>

#include "app/ui/localized_form.h"
#include "designer/band_wizard_setup_buttons.h"
#include "base/shared_types.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TMainForm;
class TPrinterInfo;
class TMDIChild;
class TMyIniFile;
class TThermalObject;

// The font the text lines get; the texts page changes it.
struct TBandWizardFont {
  QString Face = QStringLiteral("Arial");
  int Size = 36;  // points
  int Style = 0;  // 0 normal, 1 italic, 2 bold, 3 bold italic
  TJust Just = tjCenter;
};

// The page's place on the screen, shared by every page of the wizard ([Wizard] WindowLeft
// and WindowTop, the corner of the page inside its frame; the default is the middle of the
// bottom of the work area), kept with its frame wholly on the work area.
void PlaceBandWizardPage(QWidget& page, TMyIniFile* ini);
void RememberBandWizardPage(const QWidget& page, TMyIniFile* ini);

class TWizForm1 : public TLocalizedForm {
  Q_OBJECT

 public:
  TWizForm1(TMainForm& mainForm, TMyIniFile* ini, QWidget* parent = nullptr);
  void LocalizeFromRes() override;

  // Set by the wizard when the page is reached again by Back; cleared at a run's start.
  bool Backed = false;
  // Shared by the pages: true while the label is zoomed to fit its window.
  bool Zoomed = false;
  TBandWizardFont Font;

  // The label window this run built; null before the first opening or once it was closed.
  TMDIChild* Window() const;
  int Lines() const;
  bool LengthAuto() const;

  // Builds the new label window of a run.
  void CreateLabel();
  // Puts the run's label on a defined printer: its driver, the settings' last printer and
  // the ribbon offset of its model.
  void PutLabelOnPrinter(TPrinterInfo& printer);
  // Adds and removes the pattern and text objects.
  void CreateComponents();
  // Sizes the label and places the objects for what changed.
  void CalcPositions();
  // The widest text line in tenths of a millimetre; 0 without lines.
  int GetMaxLineWidth() const;
  // Applies the zoom state; only the page's own button toggles it.
  void ApplyZoom(bool toggle);
  // A text line's object of this run's label; null when missing.
  TThermalObject* LineObject(int n) const;

  // The controls, named as the tests find them.
  QRadioButton* WidthButtons[3];
  QRadioButton* WidthFixed;
  QLineEdit* WidthEdit;
  QRadioButton* LengthAutoBtn;
  QRadioButton* LengthButtons[3];
  QRadioButton* LengthFixed;
  QLineEdit* LengthEdit;
  QRadioButton* LinesButtons[3];
  QRadioButton* WithoutPatternBtn;
  QRadioButton* Pattern1Btn;
  QPushButton* OpenPatternBtn;
  QLabel* PatternImage;
  QPushButton* ZoomBtn;
  TBandWizardSetupButtons Setup;
  QPushButton* NextBtn;
  QPushButton* CancelBtn;

  // The pattern file: its full name (the pictures carry it).
  QString PatternFile;

  bool LabelWidthChanged = false;
  bool LabelLengthChanged = false;
  bool TextLinesChanged = false;
  bool PatternChanged = false;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // The ribbon width (label height) and length (label width) in tenths: a typed value that
  // is no valid size leaves the last valid one.
  int RibbonWidth();
  int RibbonLength();
  // Refuses Next while a typed size is invalid: the message names it, the edit gets focus.
  bool CheckTypedSizes();
  void AskForPattern();
  void PatternChange();
  void RemovePatternObjects();
  void LinesChanged();

  TMainForm& FMainForm;
  TMyIniFile* FIni;
  QPointer<TMDIChild> FWindow;
  int FLastWidth = 500;
  int FLastLength = 10000;
  int FPrevTextLinesNo = 0;
};
