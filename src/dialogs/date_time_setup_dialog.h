#pragma once
// The property dialog of a date/time text: a text the printer fills from its own clock when
// it prints. It edits the printer's date format string, the resident font and its size, the
// orientation, position and size, and it can set the printer's clock to the computer's time.

#include "base/shared_types.h"
#include "dialogs/setup_dialog.h"
#include "printers/printer_font_names.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TThermalPrinter;

class TDateTimeSetupDlg : public TSetupDialog {
  Q_OBJECT

 public:
  explicit TDateTimeSetupDlg(QWidget* parent = nullptr);

  // Exchange fields: tenths of a millimetre; the font number the printer reads; the size.
  int FLeftMM = 0;
  int FTopMM = 0;
  int FWidthMM = 5;
  int FHeightMM = 5;
  TFontOrientation EOrientation = fo0;
  TPrinterFonts EFont = pf1;
  int ESize = 12;
  bool EReversed = false;  // no box: passed through
  bool ESlashZero = false;

  // The label's printer, set by the opener: its model picks the fonts, its resolution the
  // sizes; the clock button sends through it (no printer: the button does nothing).
  int PrinterModel = 0;
  TDPI PrinterDPI = dpi200;
  TThermalPrinter* Printer = nullptr;

  QLineEdit* TextEdit = nullptr;  // the printer's date format, set and read by the opener
  QComboBox* FontCBox = nullptr;
  QLabel* SizeLbl = nullptr;
  QComboBox* FontSizeCBox = nullptr;
  QCheckBox* SlashZeroChBox = nullptr;
  QGroupBox* OrientationRGrp = nullptr;
  QRadioButton* OrientationBtns[4] = {};
  QPushButton* SetPrinterTimeBtn = nullptr;
  QGroupBox* GroupBox2 = nullptr;  // the legend of the format codes

  void LocalizeFromRes() override;
  // The font list's choice: the size and slashed-zero enabling, then the focus to the text.
  void FontChanged();
  // Sets the printer's clock to the current time; a port error is shown.
  void SetPrinterTimeBtnClick();

 protected:
  void ShowFields() override;
  void CheckFields() override;
  void WriteFields() override;

 private:
  bool IsZebra() const;
  TPrinterFonts ChosenFont() const;
  void FillLegend();

  QList<TPrinterFontItem> FFonts;
  bool FFontTouched = false;  // an untouched list keeps the stored number
  QLabel* FFormatLbl = nullptr;
  QLabel* FFontLbl = nullptr;
  QGridLayout* FLegend = nullptr;
  QList<QLabel*> FLegendMeanings;
  QList<QLabel*> FLegendCodes;
};
