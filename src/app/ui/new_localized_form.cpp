/*
 * Sets up a light grey Calibri 11 dialog and fits its separators, caption check boxes and
 * OK/Cancel buttons to the monitor's resolution. The constructor handles what needs no derived
 * class: screen, palette and font. FinishCreate then queues one callback that localises first,
 * removes version hint labels next and corrects the layout last. The layout lengths go through
 * LayoutScale, which reads the screen chosen in the constructor. GenerateHints and ShowUserManual
 * stand apart from this sequence and run when called.
 */
#include "app/ui/new_localized_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include "app/my_application.h"
#include "app/ui/dialog_screen_fit.h"
#include "app/ui/localized_form.h"

namespace {
// Compares the exact meta-object because QLabel also derives from QFrame; a plain cast would treat
// labels as separator lines.
bool IsSeparator(const QObject* object) {
  const auto* frame = qobject_cast<const QFrame*>(object);
  return frame && frame->metaObject() == &QFrame::staticMetaObject;
}

// The cast drops the fraction: 25 pixels at scale 1.25 give 31, not 31.25.
int Scaled(int pixels, double scale) { return int(pixels * scale); }
}  // namespace

TNewLocalizedForm::TNewLocalizedForm(QWidget* parent) : QDialog(parent) {
  KeepDialogOnScreen(this);
  LogStep(" LocCreate");
  LogStep(" LocCreate begin");
  // Takes the active window's monitor, so that LayoutScale later measures the screen the user is
  // working on.
  if (QWidget* active = QApplication::activeWindow(); active && active->screen()) setScreen(active->screen());
  setAutoFillBackground(true);
  QPalette background = palette();
  background.setColor(QPalette::Window, QColor(244, 244, 246));
  setPalette(background);
  LogStep(" LocCreate ScaleForCurrentDPI");
  LogStep(" SetFontName");
  QFont formFont = font();
  if (formFont.family() != QLatin1String("Calibri")) formFont.setFamily(QStringLiteral("Calibri"));
  if (formFont.pointSize() != 11) formFont.setPointSize(11);
  setFont(formFont);
  LogStep(" FontName set");
}

void TNewLocalizedForm::FinishCreate() {
  LogStep(" LocCreate Localize");
  // The zero timer fires once control is back in the event loop, when the most derived constructor
  // has finished, so the virtual calls below reach its overrides. The guarded pointer covers a
  // form destroyed before then.
  QPointer<TNewLocalizedForm> self(this);
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    self->BeforeLocalize();
    self->LocalizeFromRes();
    self->ApplyAppVersion();
    self->ScaledLayoutFix();
  });
  LogStep(" LocCreate end");
}

// The object name is still empty while the base constructor runs, so its steps are logged without
// a form name.
void TNewLocalizedForm::LogStep(const char* step) const {
  if (TMyApplication* app = MyApplication()) app->SaveToErrorLog(objectName() + QLatin1String(step), QString());
}

// 120 dpi gives 1.25 and 96 dpi gives 1.0; a form without a screen is left unscaled.
double TNewLocalizedForm::LayoutScale() const {
  const QScreen* monitor = screen();
  return monitor ? monitor->logicalDotsPerInchX() / 96.0 : 1.0;
}

// Walks the whole widget tree. A group box's check boxes are handled when the box itself is met as
// a child, so a check box outside a group box is not moved.
void TNewLocalizedForm::FixGroupBoxCheckBoxes(QWidget* parent, double scale) {
  for (QObject* child : parent->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (!widget) continue;
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
      for (QObject* inner : group->children()) {
        auto* check = qobject_cast<QCheckBox*>(inner);
        if (!check || !check->property("CaptionCheckBox").toBool()) continue;
        // The 10 extra pixels of width are not scaled and are added on each run of the fix.
        check->setGeometry(Scaled(8, scale), Scaled(8, scale), check->width() + 10, check->height());
      }
    }
    FixGroupBoxCheckBoxes(widget, scale);
  }
}

void TNewLocalizedForm::ScaledLayoutFix() {
  const double scale = LayoutScale();
  const int clientWidth = width();
  for (QObject* child : children()) {
    if (!IsSeparator(child)) continue;
    auto* separator = static_cast<QFrame*>(child);
    if (separator->property("Tag").toInt() != 0) continue;
    // At scale 1.5 a form 800 wide gets a separator at x = 1 with width 800 - 3 = 797.
    separator->setGeometry(Scaled(1, scale), separator->y(), clientWidth - Scaled(2, scale), separator->height());
  }
  FixGroupBoxCheckBoxes(this, scale);
  // A positive Tag leaves the buttons to the form's own layout; separators and check boxes have
  // been fixed by now.
  if (property("Tag").toInt() > 0) return;
  auto* cancelButton = findChild<QWidget*>(QStringLiteral("CancelBtn"));
  if (!cancelButton) return;
  const QSize buttonSize(Scaled(90, scale), Scaled(25, scale));
  auto placeButton = [&](QWidget* button, QStyle::StandardPixmap glyph, int left) {
    button->resize(buttonSize);
    if (auto* push = qobject_cast<QPushButton*>(button)) push->setIcon(style()->standardIcon(glyph));
    button->move(left, button->y());
  };
  // Cancel is placed first because OK is measured from it. At scale 1.0 and width 400, Cancel
  // starts at 400 - 90 - 14 = 296 and OK at 296 - 90 - 14 = 192.
  placeButton(cancelButton, QStyle::SP_DialogCancelButton, clientWidth - buttonSize.width() - Scaled(14, scale));
  if (auto* okButton = findChild<QWidget*>(QStringLiteral("OKBtn")))
    placeButton(okButton, QStyle::SP_DialogOkButton, cancelButton->x() - buttonSize.width() - Scaled(14, scale));
}

void TNewLocalizedForm::GenerateHints(const QString& prefix, QWidget* control) {
  if (!control) return;
  for (QObject* child : control->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (!widget || widget->isWindow()) continue;
    // A container gets no hint itself; the recursion names the controls inside it.
    const bool hasChildWidgets = !widget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).isEmpty();
    if (hasChildWidgets) {
      GenerateHints(prefix, widget);
      continue;
    }
    if (qobject_cast<QLabel*>(widget) || IsSeparator(widget) || !widget->toolTip().isEmpty()) continue;
    // A nameless control is reported under its container's name.
    const QString name = widget->objectName().isEmpty() ? control->objectName() : widget->objectName();
    widget->setToolTip(QStringLiteral("%1[%2,%3,%4,%5].%6")
                           .arg(prefix)
                           .arg(widget->x())
                           .arg(widget->y())
                           .arg(widget->width())
                           .arg(widget->height())
                           .arg(name));
  }
}

void TNewLocalizedForm::ApplyAppVersion() {
  // The form's components in creation order; the first one is never examined.
  const QList<QObject*> components = findChildren<QObject*>();
  for (qsizetype i = components.size() - 1; i >= 1; --i) {
    auto* label = qobject_cast<QLabel*>(components[i]);
    if (!label || !label->objectName().contains(QLatin1String("VersionHint"))) continue;
    label->hide();
    // Detaching takes the label out of the form at once, while deleteLater keeps the object valid
    // for the rest of this loop.
    label->setParent(nullptr);
    label->deleteLater();
  }
}

void TNewLocalizedForm::ShowUserManual() { ShowUserManualForCurrentLanguage(); }
