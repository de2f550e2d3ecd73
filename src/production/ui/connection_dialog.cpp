#include "production/ui/connection_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/global_tables.h"
#include "app/language.h"
#include "app/ui/message_box_handler.h"
#include "app/user_messages.h"
#include "base/my_exception.h"
#include "document/data_sources/connection_string.h"
#include "document/data_sources/my_ado_connection.h"

namespace {

template <typename T>
T* NamedConnectionWidget(T* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

QString ConnectionCaption(const char* key) { return GetLangText(QLatin1String(key)) + u':'; }

// The kinds in the order of the kind box.
constexpr TConnectionKind Kinds[] = {TConnectionKind::OdbcDataSource, TConnectionKind::PostgreSQL,
                                     TConnectionKind::MySQL, TConnectionKind::File};

}  // namespace

TConnectionDialog::TConnectionDialog(QWidget* parent, const TMyIniFile* ini) : TLocalizedForm(parent), FIni(ini) {
  setObjectName(QStringLiteral("ConnectionDialog"));
  setProperty("Tag", 1);  // laid out by its layouts

  FKindLbl = new QLabel(this);
  KindBox = NamedConnectionWidget(new QComboBox(this), "KindBox");
  for (int i = 0; i < 4; ++i) KindBox->addItem(QString());
  FKindLbl->setBuddy(KindBox);

  FPages = new QStackedWidget(this);
  // ODBC
  auto* odbc = new QWidget(FPages);
  auto* odbcForm = new QFormLayout(odbc);
  odbcForm->setContentsMargins(0, 0, 0, 0);
  DataSourceBox = NamedConnectionWidget(new QComboBox(odbc), "DataSourceBox");
  DataSourceBox->setEditable(true);
  DataSourceBox->addItems(OdbcDataSourceNames());
  DataSourceBox->setCurrentIndex(-1);
  FDataSourceLbl = new QLabel(odbc);
  odbcForm->addRow(FDataSourceLbl, DataSourceBox);
  FPages->addWidget(odbc);
  // Servers (PostgreSQL and MySQL share the page)
  auto* server = new QWidget(FPages);
  auto* serverForm = new QFormLayout(server);
  serverForm->setContentsMargins(0, 0, 0, 0);
  HostEdit = NamedConnectionWidget(new QLineEdit(server), "HostEdit");
  PortSpin = NamedConnectionWidget(new QSpinBox(server), "PortSpin");
  PortSpin->setRange(0, 65535);
  PortSpin->setSpecialValueText(QStringLiteral(" "));  // 0: the driver's default port
  DatabaseEdit = NamedConnectionWidget(new QLineEdit(server), "DatabaseEdit");
  FHostLbl = new QLabel(server);
  FPortLbl = new QLabel(server);
  FDatabaseLbl = new QLabel(server);
  serverForm->addRow(FHostLbl, HostEdit);
  serverForm->addRow(FPortLbl, PortSpin);
  serverForm->addRow(FDatabaseLbl, DatabaseEdit);
  FPages->addWidget(server);
  // File
  auto* file = new QWidget(FPages);
  auto* fileRow = new QHBoxLayout;
  FileEdit = NamedConnectionWidget(new QLineEdit(file), "FileEdit");
  BrowseBtn = NamedConnectionWidget(new QPushButton(QStringLiteral("..."), file), "BrowseBtn");
  fileRow->addWidget(FileEdit, 1);
  fileRow->addWidget(BrowseBtn);
  auto* fileForm = new QFormLayout(file);
  fileForm->setContentsMargins(0, 0, 0, 0);
  FFileLbl = new QLabel(file);
  fileForm->addRow(FFileLbl, fileRow);
  FPages->addWidget(file);

  FCredentials = new QWidget(this);
  auto* credentials = new QFormLayout(FCredentials);
  credentials->setContentsMargins(0, 0, 0, 0);
  UserEdit = NamedConnectionWidget(new QLineEdit(FCredentials), "UserEdit");
  PasswordEdit = NamedConnectionWidget(new QLineEdit(FCredentials), "PasswordEdit");
  PasswordEdit->setEchoMode(QLineEdit::Password);
  FUserLbl = new QLabel(FCredentials);
  FPasswordLbl = new QLabel(FCredentials);
  credentials->addRow(FUserLbl, UserEdit);
  credentials->addRow(FPasswordLbl, PasswordEdit);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  OKBtn = NamedConnectionWidget(buttons->button(QDialogButtonBox::Ok), "OKBtn");
  CancelBtn = NamedConnectionWidget(buttons->button(QDialogButtonBox::Cancel), "CancelBtn");
  TestBtn = NamedConnectionWidget(buttons->addButton(QString(), QDialogButtonBox::ActionRole), "TestBtn");

  auto* kindRow = new QHBoxLayout;
  kindRow->addWidget(FKindLbl);
  kindRow->addWidget(KindBox, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(kindRow);
  layout->addWidget(FPages);
  layout->addWidget(FCredentials);
  layout->addStretch(1);
  layout->addWidget(buttons);
  resize(460, 260);

  connect(KindBox, &QComboBox::currentIndexChanged, this, [this] { KindChanged(); });
  for (QLineEdit* edit : {HostEdit, DatabaseEdit, FileEdit})
    connect(edit, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
  connect(DataSourceBox, &QComboBox::currentTextChanged, this, [this] { UpdateButtons(); });
  connect(BrowseBtn, &QPushButton::clicked, this, [this] { BrowseFile(); });
  connect(TestBtn, &QPushButton::clicked, this, [this] { TestConnection(); });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  FinishCreate();
  KindChanged();
}

void TConnectionDialog::LocalizeFromRes() {
  setWindowTitle(GetLangText(QStringLiteral("strSelectDatabase")));
  FKindLbl->setText(ConnectionCaption("strConnectTo"));
  const char* kindKeys[] = {"strOdbcDataSource", "strPostgreSQLServer", "strMySQLServer", "strDatabaseFileSource"};
  for (int i = 0; i < 4; ++i) KindBox->setItemText(i, GetLangText(QLatin1String(kindKeys[i])));
  FDataSourceLbl->setText(ConnectionCaption("strOdbcDataSource"));
  FHostLbl->setText(ConnectionCaption("strServerName"));
  FPortLbl->setText(ConnectionCaption("strPort"));
  FDatabaseLbl->setText(ConnectionCaption("strDatabase"));
  FUserLbl->setText(ConnectionCaption("strUser"));
  FPasswordLbl->setText(ConnectionCaption("strPassword"));
  FFileLbl->setText(ConnectionCaption("strFile"));
  TestBtn->setText(GetLangText(QStringLiteral("strTestConnection")));
  CancelBtn->setText(GetLangText(QStringLiteral("strCancel")));
}

void TConnectionDialog::KindChanged() {
  const TConnectionKind kind = Kinds[qBound(0, KindBox->currentIndex(), 3)];
  FPages->setCurrentIndex(kind == TConnectionKind::OdbcDataSource ? 0 : kind == TConnectionKind::File ? 2 : 1);
  FCredentials->setVisible(kind != TConnectionKind::File);
  UpdateButtons();
}

void TConnectionDialog::UpdateButtons() {
  QString built;
  try {
    built = ConnectionString();
  } catch (const EMyException&) {
    built = QStringLiteral("?");  // an INI template that does not fit: OK shows why
  }
  OKBtn->setEnabled(!built.isEmpty());
  TestBtn->setEnabled(!built.isEmpty());
}

void TConnectionDialog::SetChoice(const TConnectionChoice& c) {
  for (int i = 0; i < 4; ++i)
    if (Kinds[i] == c.Kind) KindBox->setCurrentIndex(i);
  DataSourceBox->setCurrentText(c.DataSourceName);
  HostEdit->setText(c.Host);
  PortSpin->setValue(c.Port);
  DatabaseEdit->setText(c.Database);
  UserEdit->setText(c.User);
  PasswordEdit->setText(c.Password);
  FileEdit->setText(c.FileName);
  KindChanged();
}

TConnectionChoice TConnectionDialog::Choice() const {
  TConnectionChoice c;
  c.Kind = Kinds[qBound(0, KindBox->currentIndex(), 3)];
  c.DataSourceName = DataSourceBox->currentText();
  c.Host = HostEdit->text();
  c.Port = PortSpin->value();
  c.Database = DatabaseEdit->text();
  c.User = UserEdit->text();
  c.Password = PasswordEdit->text();
  c.FileName = FileEdit->text();
  return c;
}

QString TConnectionDialog::ConnectionString() const { return BuildChoiceConnectionString(Choice(), FIni); }

void TConnectionDialog::BrowseFile() {
  if (IsNonInteractive()) return;
  const QString chosen = QFileDialog::getOpenFileName(
      this, GetLangText(QStringLiteral("strOpen")), FileEdit->text(),
      GetLangText(QStringLiteral("strDatabaseFiles")) +
          QStringLiteral(" (%1 *.csv *.txt *.dbf *.xls *.xlsx *.xlsm *.mdb *.accdb);;").arg(SQLiteFilePatterns()) +
          GetLangText(QStringLiteral("strAllFiles")) + QStringLiteral(" (*)"));
  if (!chosen.isEmpty()) FileEdit->setText(chosen);
}

void TConnectionDialog::TestConnection() {
  QString text;
  TMsgIcon icon = TMsgIcon::Information;
  QString connectionString;
  try {
    connectionString = ConnectionString();
    TMyADOConnection connection;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
      connection.SetMyConnectionString(connectionString);
      QStringList tables;
      connection.GetTableNames(tables, false);
      QApplication::restoreOverrideCursor();
    } catch (...) {
      QApplication::restoreOverrideCursor();
      throw;
    }
    text = GetLangText(QStringLiteral("strConnectionWorks"));
  } catch (const EMyException& e) {
    icon = TMsgIcon::Error;
    // A driver's message does not repeat the password; should one ever do so, it goes.
    QString message = e.Message();
    if (!PasswordEdit->text().isEmpty()) message.replace(PasswordEdit->text(), QStringLiteral("***"));
    text = GetLangText(QStringLiteral("strCannotOpenDatabase")).replace(QStringLiteral("%s"), u'"' + message + u'"');
    if (!connectionString.isEmpty())
      text += u'\n' + GetLangText(QStringLiteral("strConnectionString")) + QStringLiteral(": \"") +
              ConnectionStringWithoutCredentials(connectionString) + u'"';
  }
  ShowMessageBox(windowTitle(), text, icon);
}

std::optional<QString> ChooseConnection(QWidget* parent, const QString& current, const TMyIniFile* ini) {
  if (IsNonInteractive()) return std::nullopt;
  TConnectionDialog dialog(parent, ini);
  dialog.SetChoice(ReadConnectionChoice(current));
  for (;;) {
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    try {
      const QString built = dialog.ConnectionString();
      if (!built.isEmpty()) return built;
    } catch (const EMyException& e) {
      ShowMessageBox(GetLangText(QStringLiteral("strWarning")), e.Message(), TMsgIcon::Error);
    }
  }
}
