#pragma once
// The property dialog of a TrueType text: a text drawn with any installed outline font and
// sent to the printer as a picture. Besides the value and its sources (TTextValueDialog) it
// edits the font (face, style, size, letter width, colour, the character set stored with it),
// the turn (quarter turns or any angle, with the turned box's size), justification, line
// breaks, stacked letters, mirror and inversion, line spacing, fitting the text to its field,
// the constant-graphic switches, the counter (in its own dialog) and rich text, which an
// editor frame takes over from the plain memo while it is on.
//
// A text just drawn is sized to its text when the dialog closes with OK: the widest line
// along the text (never past the label's edge, never below 1 mm) and the line height times
// the lines across it.

#include <QFont>
#include <functional>
#include <optional>

#include "dialogs/counter_reset_rule.h"
#include "dialogs/text_value_dialog.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QVBoxLayout;
class TRTFEditorFrame;

class TTextTTSetupDlg : public TTextValueDialog {
  Q_OBJECT

 public:
  explicit TTextTTSetupDlg(QWidget* parent = nullptr);

  // ---- Exchange fields (the value's are TTextValueDialog's) ----
  QString EText;  // lines separated by line breaks
  QFont EFont;
  int ECharset = 238;                                           // the Windows character set stored with the font
  int ELeftMM = 0, ETopMM = 0, EWidthMM = 100, EHeightMM = 50;  // tenths of a millimetre
  int ECharWidth = 0;                                           // tenths of a millimetre, 0: the font's own
  TFontOrientation EOrientation = fo0;
  double ERotateAngle = 0;  // degrees; used with foOther
  TJust EJust = tjLeft;
  TVJust EVJust = vjNone;
  bool EWordBreak = false;
  bool EMirror = false;
  int ECharOrientation = 0;  // 900: letters stacked
  int ELineSpacing = 100;    // percent
  TTTResizing EResizing = ttrNone;
  bool EPreserveRatio = false;
  bool EConstant = false;
  bool EConstantBitmapNameFromComponent = false;
  bool EIsRTF = false;
  QString ERTF;
  bool ERTFScaleByFontSize = true;  // passed through
  // The counter, edited in the counter dialog.
  int EStep = 1;
  QString EFillingZero;
  bool ESaveValue = false;
  bool ECounterSaveBeforePrint = false;
  bool EHexCounter = false;
  bool EFullASCIICounter = false;
  bool EPrintReversed = false;
  bool EGlobalCounter = false;
  QString EGlobalCounterName;
  TCounterResetRule EReset;

  // ---- Set by the opener ----
  // The text was just drawn: OK sizes it to its text.
  bool NewlyCreated = false;
  // The system font dialog; none when cancelled. Tests answer instead.
  std::function<std::optional<QFont>(const QFont& font, QWidget* owner)> ChooseFont;
  // The special symbol chooser: the font name in and out, the character chosen out; false
  // when cancelled. Tests answer instead.
  std::function<bool(QString& fontName, QString& character, QWidget* owner)> ChooseSymbol;
  // The pixels per inch of the screen the sizes are measured on (0: the primary screen's).
  double ScreenPixelsPerInch = 0;

  // ---- Controls ----
  QPlainTextEdit* TextEdit = nullptr;
  QGroupBox* FontGBox = nullptr;
  QComboBox* FontNameCBox = nullptr;
  QComboBox* FontStyleCBox = nullptr;
  QLineEdit* FontSizeEdit = nullptr;
  QDoubleSpinBox* CharWidthEdit = nullptr;
  QPushButton* FontBtn = nullptr;
  QPushButton* btnInsertSpecialChar = nullptr;
  QGroupBox* OrientationRGrp = nullptr;
  QRadioButton* OrientationBtns[5] = {};  // 0, 90, 180, 270, other
  QLineEdit* AngleEdit = nullptr;
  QLineEdit* RotatedWidthEdit = nullptr;
  QLineEdit* RotatedHeightEdit = nullptr;
  QGroupBox* JustificationRGrp = nullptr;
  QRadioButton* JustLeftRBtn = nullptr;
  QRadioButton* JustCenterRBtn = nullptr;
  QRadioButton* JustRightRBtn = nullptr;
  QCheckBox* JustVCenterChBox = nullptr;
  QCheckBox* WordBreakChBox = nullptr;
  QCheckBox* ReversedChBox = nullptr;
  QCheckBox* MirrorChBox = nullptr;
  QCheckBox* VerticalText = nullptr;
  QGroupBox* ResizingGBox = nullptr;
  QRadioButton* ResizingNoneRBtn = nullptr;
  QRadioButton* ResizingTextToFieldRBtn = nullptr;
  QCheckBox* PreserveRatioCheckBox = nullptr;
  QGroupBox* LineSpacingGBox = nullptr;
  QSpinBox* LineSpacingEdit = nullptr;
  QCheckBox* RTFChBox = nullptr;
  QCheckBox* RTFScaleByFontSizeChBox = nullptr;  // hidden
  QGroupBox* ConstantCheckBox = nullptr;         // checkable
  QCheckBox* ConstantBitmapNameFromComponentCheckBox = nullptr;
  QPushButton* CounterBtn = nullptr;
  // The rich-text editor while rich text is on.
  TRTFEditorFrame* RTFEditor = nullptr;

  void LocalizeFromRes() override;
  void FontBtnClick();
  void SpecialCharClick();
  void CounterBtnClick();
  // The rich-text box clicked by the user (the box shows the new state).
  void RTFChBoxClick();
  // The turned box's size, shown for "other".
  void UpdateRotatedSize();
  void PreviewLink() override;

 protected:
  void ShowFields() override;
  void CheckFields() override;
  bool AskSizeQuestions() override;
  void WriteFields() override;
  QString ValueText() const override;
  void SetValueText(const QString& value) override;
  void MarkButtons() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The font-name choice: the character set kept by the font's offer, the memo's font;
  // takeName stores the listed face as the text's font.
  void FontNameChanged(bool takeName);
  void ShowFontControls();
  void OrientationClicked(int item);
  int CheckedOrientationItem() const;
  // Rich text on or off: the controls that do not apply are disabled or hidden; fromUser
  // copies the text between the memo and the editor.
  void ApplyRichText(bool on, bool fromUser);
  // The sizes of a text just drawn (or of an extent of 0).
  void SizeToText();
  int FontStyleItem() const;

  QVBoxLayout* FTextArea = nullptr;
  QLabel* FTextLbl = nullptr;
  QLabel* FFontNameLbl = nullptr;
  QLabel* FFontStyleLbl = nullptr;
  QLabel* FFontSizeLbl = nullptr;
  QLabel* FCharWidthLbl = nullptr;
  QLabel* FUnrotatedTextLbl = nullptr;
  QLabel* FRotatedTextLbl = nullptr;
  QLabel* FNoteLbl = nullptr;
  int FOrientationItem = 0;  // the item checked before the latest click
  // Read by the close query, written by the hide.
  int FLeft = 0, FTop = 0;
  double FAngle = 0;
  double FDate = 0;
};
