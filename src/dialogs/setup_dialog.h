#pragma once
// The base every object property dialog stands on.
//
// The opener writes the dialog's exchange fields (plain public members named E...), runs it
// modally and reads the fields back only after OK. The dialog moves the fields into its
// controls each time it is shown (shared dialogs are reused), and on OK it
//   1. reads and checks every edit that can refuse the close (CheckFields): a value that is
//      not a number, or out of its range, keeps the dialog open with the range message and
//      the focus in that edit;
//   2. only then asks whether an object larger than the label is to shrink (width first,
//      then the height, also after the width shrank); Cancel keeps the dialog open with the
//      focus in that edit;
//   3. writes the remaining fields (WriteFields).
// Cancel, Escape and the close box write nothing. Return in a one-line edit presses OK and
// Ctrl+Return presses it where a memo takes Return.
// Each show fills the controls first and only then takes its size and its place: centred over
// its owner's window with that final size (the frame the window manager puts round it counted),
// wholly on the screen's work area (app/ui/dialog_placement.h). A dialog the program moved
// before the show keeps its place, as far as the work area lets it.

#include <QString>
#include <functional>

#include "app/ui/localized_form.h"
#include "base/shared_types.h"

class QGroupBox;
class QHBoxLayout;
class QLabel;
class QRadioButton;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QDialogButtonBox;
class QVBoxLayout;
class TCounterFrame;

// What a dialog needs of the label window it edits in.
struct TSetupLabelFacts {
  int WidthMM = 0;   // the label's width, tenths of a millimetre (0: not known, not compared)
  int HeightMM = 0;  // its height
  bool ColorSupport = false;
};

class TSetupDialog : public TLocalizedForm {
  Q_OBJECT

 public:
  explicit TSetupDialog(QWidget* parent = nullptr);

  // Set by the opener before the show.
  TSetupLabelFacts LabelFacts;

  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  // The position and size edits, made by NewPlaceGroups.
  QLineEdit* LeftEdit = nullptr;
  QLineEdit* TopEdit = nullptr;
  QLineEdit* WidthEdit = nullptr;
  QLineEdit* HeightEdit = nullptr;

  void accept() override;

  // The group-box and edit-label caption forms of the dialogs.
  static QString GroupCaption(const QString& key);
  static QString EditCaption(const QString& key);

 protected:
  // The show handler: the exchange fields into the controls.
  virtual void ShowFields() = 0;
  // The close query on OK: reads and checks; throws EMyException (with the focus moved to the
  // edit) to keep the dialog open.
  virtual void CheckFields() {}
  // The size questions, asked once every check passed; false keeps the dialog open.
  virtual bool AskSizeQuestions() { return true; }
  // The hide on OK: the remaining exchange fields from the controls.
  virtual void WriteFields() {}

  // OK and Cancel in a button box with the names the form base looks for; Ctrl+Return
  // presses OK.
  QDialogButtonBox* NewButtons();
  // The right-hand column of the dialogs whose value can count: the counter frame
  // ("CounterFrame", its example made from counterText), a note label under it and, at the
  // bottom, OK and Cancel of NewButtons.
  struct TCounterColumn {
    QVBoxLayout* Layout = nullptr;
    TCounterFrame* Frame = nullptr;
    QLabel* Note = nullptr;
  };
  TCounterColumn NewCounterColumn(std::function<QString()> counterText);
  // A length edit of at most five characters.
  QLineEdit* NewLengthEdit(const QString& name);
  // The tenths of a length edit: not a number, below zero or above 999.9 refused with the
  // range message (focus in the edit); from zero up to the minimum it becomes the minimum.
  int ReadLength(QLineEdit* edit, int minimumTenths) const;
  // Rule of the label size: a width above the label's asks to shrink; OK sets the label's
  // width (the edit shows it), Cancel focuses the edit and answers false. Then the same for
  // the height.
  bool FitToLabel(int& width, QLineEdit* widthEdit, int& height, QLineEdit* heightEdit);

  // The position group (X and Y) and the size group (width and height) side by side; the
  // group boxes take the object names given (an empty name leaves a box unnamed).
  QHBoxLayout* NewPlaceGroups(const QString& locationName, const QString& sizeName);
  // The titles and captions of those groups.
  void LocalizePlaceGroups();
  // Tenths of a millimetre into the position and size edits.
  void ShowPlace(int left, int top, int width, int height);
  QGroupBox* LocationGBox = nullptr;
  QGroupBox* SizeGBox = nullptr;

  // The four turn buttons (0, 90, 180, 270 degrees): the stored turn checked (an unknown one
  // checks the first), and the checked one read back (none checked: the fallback).
  static void ShowTurn(QRadioButton* const (&buttons)[4], TFontOrientation turn);
  static TFontOrientation CheckedTurn(QRadioButton* const (&buttons)[4], TFontOrientation fallback);

  // Shows the fields, then gives the dialog the size they need and centres it over its owner
  // (see the header's top).
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* FWidthLbl = nullptr;
  QLabel* FHeightLbl = nullptr;
};
