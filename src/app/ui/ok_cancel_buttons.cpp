/*
 * Builds the OK and Cancel buttons and the row that holds them; the parent widget owns the
 * buttons, and the caller adds the returned row to its own layout.
 */
#include "app/ui/ok_cancel_buttons.h"

#include <QHBoxLayout>
#include <QPushButton>

QPushButton* NewOkButton(QWidget* parent, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QStringLiteral("OKBtn"));
  button->setDefault(true);
  return button;
}

QPushButton* NewCancelButton(QWidget* parent, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QStringLiteral("CancelBtn"));
  return button;
}

QHBoxLayout* NewOkCancelRow(QPushButton* okBtn, QPushButton* cancelBtn) {
  auto* row = new QHBoxLayout;
  // The stretch takes up the spare width and so pushes both buttons to the right.
  row->addStretch();
  row->addWidget(okBtn);
  row->addWidget(cancelBtn);
  return row;
}
