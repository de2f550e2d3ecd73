#pragma once
// The question after a database failed to open: try again, go on without the database, or
// close the label (three choices), or try again / stop (two choices). The connection string
// is shown without its credentials; a kind of source this program does not read is named
// together with the kinds it does read.

#include <QString>

#include "app/ui/localized_form.h"

class QLabel;
class QPushButton;

// The dialog's text, lines separated by "\n": the error, the connection string without user
// names and passwords, the kinds read here when the string names another, and the choices.
QString DatabaseErrorText(const QString& message, const QString& connectionString, bool threeChoices);

class TDatabaseErrorForm : public TLocalizedForm {
  Q_OBJECT

 public:
  TDatabaseErrorForm(QWidget* parent, const QString& message, const QString& connectionString, bool threeChoices);
  void LocalizeFromRes() override;

  QLabel* LinkLbl() const { return FLinkLbl; }
  QPushButton* YesBtn() const { return FYesBtn; }
  QPushButton* NoBtn() const { return FNoBtn; }
  QPushButton* CancelBtn() const { return FCancelBtn; }

 protected:
  void reject() override;                        // Escape answers No
  void closeEvent(QCloseEvent* event) override;  // the close box answers Cancel

 private:
  QString FMessage, FConnectionString;
  bool FThreeChoices;
  QLabel* FLinkLbl = nullptr;
  QPushButton* FYesBtn = nullptr;
  QPushButton* FNoBtn = nullptr;
  QPushButton* FCancelBtn = nullptr;
  bool FClosing = false;
};

// Shows the dialog modally: 6 (Yes), 7 (No) or 2 (Cancel). Without anybody to answer
// (unattended runs) the answer is No: go on without the database, or stop trying.
int ShowDatabaseError(QWidget* parent, const QString& message, const QString& connectionString, bool threeChoices);
