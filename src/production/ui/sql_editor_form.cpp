/*
 * Shows a text in a modal dialog and hands it back only after OK: EditSQLQuery copies the caller's
 * string into the box, runs the dialog and writes the string again only when the result is
 * Accepted.
 */
#include "production/ui/sql_editor_form.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/language.h"
#include "app/ui/message_box_handler.h"

TSqlEditorForm::TSqlEditorForm(QWidget* parent) : TLocalizedForm(parent) {
  setObjectName(QStringLiteral("frmEdytorSQL"));
  setProperty("Tag", 1);  // laid out by its layout
  meEdit = new QPlainTextEdit(this);
  meEdit->setObjectName(QStringLiteral("meEdit"));
  // A query reads best with its columns lined up; long lines scroll instead of breaking.
  meEdit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  meEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  OKBtn = buttons->button(QDialogButtonBox::Ok);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  CancelBtn = buttons->button(QDialogButtonBox::Cancel);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  // Stretch 1 gives the box the extra height when the window grows; the buttons keep theirs.
  layout->addWidget(meEdit, 1);
  layout->addWidget(buttons);
  resize(560, 360);
  FinishCreate();
  meEdit->setFocus();
}

// Dereferences CancelBtn, so it can run only once the constructor has made the buttons; OK keeps
// the text Qt gave it.
void TSqlEditorForm::LocalizeFromRes() {
  setWindowTitle(GetLangText(QStringLiteral("strSQLEditor")));
  CancelBtn->setText(GetLangText(QStringLiteral("strCancel")));
}

QString TSqlEditorForm::Query() const { return meEdit->toPlainText(); }

void TSqlEditorForm::SetQuery(const QString& query) { meEdit->setPlainText(query); }

bool EditSQLQuery(QWidget* parent, QString& query) {
  if (IsNonInteractive()) return false;
  TSqlEditorForm form(parent);
  form.SetQuery(query);
  if (form.exec() != QDialog::Accepted) return false;
  // The form is a local, so its box can still be read after exec() has returned.
  query = form.Query();
  return true;
}
