#pragma once
// The counter dialog of TrueType texts: the counter panel over the text's first line.

#include "dialogs/setup_dialog.h"

class QLabel;
class QLineEdit;
class TCounterFrame;

class TCounterForm : public TSetupDialog {
  Q_OBJECT

 public:
  explicit TCounterForm(QWidget* parent = nullptr);

  TCounterFrame* Frame = nullptr;
  QLineEdit* TextEdit = nullptr;  // the value; default "1"

  void LocalizeFromRes() override;

 protected:
  // The opener loads the frame and the text; the show refreshes what follows from them.
  void ShowFields() override;
  // A counter's step must be a whole number.
  void CheckFields() override;

 private:
  QLabel* FTextLbl = nullptr;
  QLabel* FNoteLbl = nullptr;
};
