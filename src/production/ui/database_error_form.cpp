#include "production/ui/database_error_form.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/language.h"
#include "app/ui/message_box_handler.h"
#include "base/my_exception.h"
#include "document/data_sources/connection_string.h"
#include "document/data_sources/data_source_target.h"
#include "document/data_sources/data_source_texts.h"

namespace {

bool NamesKindReadHere(const QString& connectionString) {
  try {
    TranslateConnectionString(connectionString);
    return true;
  } catch (const EMyException&) {
    return false;
  }
}

}  // namespace

QString DatabaseErrorText(const QString& message, const QString& connectionString, bool threeChoices) {
  const QString br = QStringLiteral("\n");
  QString text = DataSourceText(QStringLiteral("strCannotOpenDatabase"), u'"' + message + u'"');
  text += br + GetLangText(QStringLiteral("strConnectionString")) + QStringLiteral(": \"") +
          ConnectionStringWithoutCredentials(connectionString) + QStringLiteral("\".");
  if (!connectionString.trimmed().isEmpty() && !NamesKindReadHere(connectionString))
    text += br + br + GetLangText(QStringLiteral("strDatabaseKindsReadHere"));
  text += br + br + GetLangText(QStringLiteral("strTryOpenAgain"));
  if (threeChoices)
    text += br + br + GetLangText(QStringLiteral("strYesTryAgainDatabaseOpen")) + br +
            GetLangText(QStringLiteral("strNoDisconnectDatabaseOpenLabel")) + br +
            GetLangText(QStringLiteral("strCancelCloseLabel"));
  return text;
}

TDatabaseErrorForm::TDatabaseErrorForm(QWidget* parent, const QString& message, const QString& connectionString,
                                       bool threeChoices)
    : TLocalizedForm(parent), FMessage(message), FConnectionString(connectionString), FThreeChoices(threeChoices) {
  setObjectName(QStringLiteral("DatabaseErrorForm"));
  setProperty("Tag", 1);  // laid out here, not by AdjustButtons
  auto* image = new QLabel(this);
  image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
  image->setAlignment(Qt::AlignTop);
  FLinkLbl = new QLabel(this);
  FLinkLbl->setObjectName(QStringLiteral("LinkLbl"));
  FLinkLbl->setWordWrap(true);
  FLinkLbl->setTextFormat(Qt::PlainText);
  FLinkLbl->setTextInteractionFlags(Qt::TextSelectableByMouse);
  FYesBtn = new QPushButton(this);
  FYesBtn->setObjectName(QStringLiteral("YesBtn"));
  FNoBtn = new QPushButton(this);
  FNoBtn->setObjectName(QStringLiteral("NoBtn"));
  FCancelBtn = new QPushButton(this);
  FCancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  FYesBtn->setDefault(true);
  connect(FYesBtn, &QPushButton::clicked, this, [this] { done(6); });
  connect(FNoBtn, &QPushButton::clicked, this, [this] { done(7); });
  connect(FCancelBtn, &QPushButton::clicked, this, [this] { done(2); });
  // With two choices Yes and No stand where No and Cancel stand with three: at the right edge.
  FCancelBtn->setVisible(threeChoices);

  auto* top = new QHBoxLayout;
  top->addWidget(image, 0, Qt::AlignTop);
  top->addWidget(FLinkLbl, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(FYesBtn);
  buttons->addWidget(FNoBtn);
  if (threeChoices) buttons->addWidget(FCancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addLayout(buttons);
  resize(524, 324);
  FinishCreate();
}

void TDatabaseErrorForm::LocalizeFromRes() {
  setWindowTitle(GetLangText(QStringLiteral("strWarning")));
  FYesBtn->setText(GetLangText(QStringLiteral("strYes")));
  FNoBtn->setText(GetLangText(QStringLiteral("strNo")));
  FCancelBtn->setText(GetLangText(QStringLiteral("strCancel")));
  FLinkLbl->setText(DatabaseErrorText(FMessage, FConnectionString, FThreeChoices));
}

void TDatabaseErrorForm::reject() {
  if (FClosing) {
    done(2);
    return;
  }
  done(7);
}

void TDatabaseErrorForm::closeEvent(QCloseEvent* event) {
  FClosing = true;
  TLocalizedForm::closeEvent(event);
  FClosing = false;
}

int ShowDatabaseError(QWidget* parent, const QString& message, const QString& connectionString, bool threeChoices) {
  if (IsNonInteractive()) return 7;
  TDatabaseErrorForm form(parent, message, connectionString, threeChoices);
  return form.exec();
}
