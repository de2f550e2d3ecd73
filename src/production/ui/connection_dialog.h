#pragma once
// The connection dialog: a unixODBC data source, a PostgreSQL or MySQL server, or a database
// file, with the user name and password where the kind takes them. It gives the connection
// string the database layer reads. The password stays in its password box: the dialog shows
// it nowhere else, and a failed test shows the string without its credentials.

#include <QString>
#include <optional>

#include "app/ui/localized_form.h"
#include "document/data_sources/connection_choice.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class TMyIniFile;

class TConnectionDialog : public TLocalizedForm {
  Q_OBJECT

 public:
  TConnectionDialog(QWidget* parent, const TMyIniFile* ini);
  void LocalizeFromRes() override;

  void SetChoice(const TConnectionChoice& choice);
  TConnectionChoice Choice() const;
  // The string of the current choice; empty while a required part is missing.
  QString ConnectionString() const;

  // Opens the choice and lists its tables; the result, or the error, in a message box.
  void TestConnection();

  QComboBox* KindBox = nullptr;
  QComboBox* DataSourceBox = nullptr;
  QLineEdit* HostEdit = nullptr;
  QSpinBox* PortSpin = nullptr;
  QLineEdit* DatabaseEdit = nullptr;
  QLineEdit* UserEdit = nullptr;
  QLineEdit* PasswordEdit = nullptr;
  QLineEdit* FileEdit = nullptr;
  QPushButton* BrowseBtn = nullptr;
  QPushButton* TestBtn = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

 private:
  void KindChanged();
  void UpdateButtons();
  void BrowseFile();

  const TMyIniFile* FIni;
  QStackedWidget* FPages = nullptr;
  QWidget* FCredentials = nullptr;
  QLabel* FKindLbl = nullptr;
  QLabel* FDataSourceLbl = nullptr;
  QLabel* FHostLbl = nullptr;
  QLabel* FPortLbl = nullptr;
  QLabel* FDatabaseLbl = nullptr;
  QLabel* FUserLbl = nullptr;
  QLabel* FPasswordLbl = nullptr;
  QLabel* FFileLbl = nullptr;
};

// Shows the dialog started from the current string; the new string, none when cancelled or
// when nobody is there to answer.
std::optional<QString> ChooseConnection(QWidget* parent, const QString& current, const TMyIniFile* ini);
