/*
 * Stacks two arrow buttons in one gapless column and passes their clicks on as the Up and Down
 * signals, leaving what a step means to the owner.
 */
#include "dialogs/spin_button.h"

#include <QToolButton>
#include <QVBoxLayout>

TSpinButton::TSpinButton(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // Going over the members' addresses lets the loop fill both and tell which one it is at.
  for (QToolButton** button : {&UpBtn, &DownBtn}) {
    *button = new QToolButton(this);
    (*button)->setArrowType(button == &UpBtn ? Qt::UpArrow : Qt::DownArrow);
    (*button)->setObjectName(button == &UpBtn ? QStringLiteral("UpBtn") : QStringLiteral("DownBtn"));
    (*button)->setFocusPolicy(Qt::NoFocus);
    (*button)->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    layout->addWidget(*button);
  }
  connect(UpBtn, &QToolButton::clicked, this, &TSpinButton::Up);
  connect(DownBtn, &QToolButton::clicked, this, &TSpinButton::Down);
}
