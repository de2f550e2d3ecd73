/*
 * Edits a text of twelve characters in three boxes that take digits only, and puts it together
 * again through the caller's reference. Showing cuts the text at fixed positions, checking insists
 * that each box is full, and writing joins the pieces round a newly computed digit. The check has
 * to come before the write, because the write joins whatever the boxes hold.
 */
#include "dialogs/ean13_var_form.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "app/language.h"
#include "base/check_digits.h"
#include "base/my_exception.h"

TEAN13VarForm::TEAN13VarForm(QString& value, QWidget* owner) : TSetupDialog(owner), FValue(value) {
  setObjectName(QStringLiteral("EAN13VarForm"));
  setWindowTitle(QStringLiteral("EAN 13"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  const auto digits = [this, grid](int row, int places, const char* name) {
    FLabels[row] = new QLabel(this);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(places);
    // The pattern accepts fewer digits than places, down to none, so that a box can be cleared and
    // retyped; CheckFields asks for the full count.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(places)), edit));
    grid->addWidget(FLabels[row], row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
  };
  PrefixEdit = digits(0, 2, "PrefixEdit");
  ArticleCodeEdit = digits(1, 4, "ArticleCodeEdit");
  QuantityPriceEdit = digits(2, 5, "QuantityPriceEdit");
  layout->addLayout(grid);
  layout->addWidget(NewButtons());
  FinishCreate();
}

void TEAN13VarForm::LocalizeFromRes() {
  FLabels[0]->setText(GetLangText("strPrefix"));
  FLabels[1]->setText(GetLangText("strArticleCode"));
  FLabels[2]->setText(GetLangText("strQuantityOrPrice"));
  CancelBtn->setText(GetLangText("strCancel"));
}

void TEAN13VarForm::ShowFields() {
  // Only digits reach the places; the seventh character, the price check digit, is computed.
  const auto digitsOf = [](const QString& text) {
    QString kept;
    for (const QChar c : text)
      if (c >= u'0' && c <= u'9') kept += c;
    return kept;
  };
  PrefixEdit->setText(digitsOf(FValue.mid(0, 2)));
  ArticleCodeEdit->setText(digitsOf(FValue.mid(2, 4)));
  // Position 6 is skipped: "291234500150" gives "29", "1234" and "00150", and the "5" between the
  // last two is dropped.
  QuantityPriceEdit->setText(digitsOf(FValue.mid(7, 5)));
  PrefixEdit->setFocus(Qt::OtherFocusReason);
}

void TEAN13VarForm::CheckFields() {
  for (QLineEdit* edit : {PrefixEdit, ArticleCodeEdit, QuantityPriceEdit})
    if (edit->text().size() != edit->maxLength()) {
      edit->setFocus(Qt::OtherFocusReason);
      throw EMyException(GetLangText("strEveryPlaceNeedsADigit"));
    }
}

void TEAN13VarForm::WriteFields() {
  const QString quantity = QuantityPriceEdit->text();
  // The seven zeros put the quantity at positions 7 to 11, its place in the finished text, so the
  // digit depends on the quantity alone.
  FValue = PrefixEdit->text() + ArticleCodeEdit->text() + CalcPriceCheckDigit(QStringLiteral("0000000") + quantity) +
           quantity;
}
