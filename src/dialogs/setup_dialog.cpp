#include "dialogs/setup_dialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "app/language.h"
#include "app/system_routines.h"
#include "app/user_messages.h"
#include "base/my_exception.h"
#include "dialogs/counter_frame.h"
#include "dialogs/setup_lengths.h"

TSetupDialog::TSetupDialog(QWidget* parent) : TLocalizedForm(parent) {}

QString TSetupDialog::GroupCaption(const QString& key) { return u' ' + GetLangText(key) + u' '; }

QString TSetupDialog::EditCaption(const QString& key) { return GetLangText(key) + u':'; }

QDialogButtonBox* TSetupDialog::NewButtons() {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  OKBtn = buttons->button(QDialogButtonBox::Ok);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setText(QStringLiteral("OK"));
  OKBtn->setDefault(true);
  CancelBtn = buttons->button(QDialogButtonBox::Cancel);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // A memo takes Return for its lines; Ctrl+Return still confirms.
  for (const QKeyCombination keys : {Qt::CTRL | Qt::Key_Return, Qt::CTRL | Qt::Key_Enter}) {
    auto* shortcut = new QShortcut(QKeySequence(keys), this);
    connect(shortcut, &QShortcut::activated, OKBtn, &QPushButton::click);
  }
  return buttons;
}

TSetupDialog::TCounterColumn TSetupDialog::NewCounterColumn(std::function<QString()> counterText) {
  TCounterColumn column;
  column.Layout = new QVBoxLayout;
  column.Frame = new TCounterFrame(this);
  column.Frame->setObjectName(QStringLiteral("CounterFrame"));
  column.Frame->TextEdit = std::move(counterText);
  column.Layout->addWidget(column.Frame);
  column.Note = new QLabel(this);
  column.Layout->addWidget(column.Note);
  column.Layout->addStretch();
  column.Layout->addWidget(NewButtons());
  return column;
}

QLineEdit* TSetupDialog::NewLengthEdit(const QString& name) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(name);
  edit->setMaxLength(5);
  return edit;
}

int TSetupDialog::ReadLength(QLineEdit* edit, int minimumTenths) const {
  const std::optional<double> mm = ReadMillimetres(edit->text());
  if (!mm || *mm < 0 || TenthsOf(*mm) > MaxLengthTenths) {
    // The range message of the number checks. A length below zero is no length: taken as the
    // minimum it would change the object unasked. From zero up to the minimum is taken as the
    // minimum (a width typed as 0 is the thinnest one), so the range starts there.
    if (edit->isEnabled()) edit->setFocus(Qt::OtherFocusReason);
    throw EMyException(FillPlaceholders(
        GetLangText("strValueOutsideOfRange") + QStringLiteral(": %s - %s."),
        {QString(), QString::number(minimumTenths / 10.0, 'f', 1), QString::number(MaxLengthTenths / 10.0, 'f', 1)}));
  }
  const int tenths = TenthsOf(*mm);
  return tenths < minimumTenths ? minimumTenths : tenths;
}

bool TSetupDialog::FitToLabel(int& width, QLineEdit* widthEdit, int& height, QLineEdit* heightEdit) {
  const auto fit = [this](int& value, int limit, QLineEdit* edit, const char* question) {
    if (limit <= 0 || value <= limit) return true;
    if (ShowMessageBox(GetLangText("strWarning"), GetLangText(question), TMsgIcon::Warning, mbOKCancel, mrCancel) !=
        mrOk) {
      edit->setFocus(Qt::OtherFocusReason);
      return false;
    }
    value = limit;
    edit->setText(LengthText(limit));
    return true;
  };
  return fit(width, LabelFacts.WidthMM, widthEdit, "strObjectWidthGreaterThanLabel") &&
         fit(height, LabelFacts.HeightMM, heightEdit, "strObjectHeightGreaterThanLabel");
}

QHBoxLayout* TSetupDialog::NewPlaceGroups(const QString& locationName, const QString& sizeName) {
  auto* groups = new QHBoxLayout;
  LocationGBox = new QGroupBox(this);
  if (!locationName.isEmpty()) LocationGBox->setObjectName(locationName);
  auto* position = new QGridLayout(LocationGBox);
  LeftEdit = NewLengthEdit(QStringLiteral("LeftEdit"));
  TopEdit = NewLengthEdit(QStringLiteral("TopEdit"));
  position->addWidget(new QLabel(QStringLiteral("X:"), LocationGBox), 0, 0);
  position->addWidget(LeftEdit, 0, 1);
  position->addWidget(new QLabel(QStringLiteral("Y:"), LocationGBox), 1, 0);
  position->addWidget(TopEdit, 1, 1);
  groups->addWidget(LocationGBox);
  SizeGBox = new QGroupBox(this);
  if (!sizeName.isEmpty()) SizeGBox->setObjectName(sizeName);
  auto* size = new QGridLayout(SizeGBox);
  WidthEdit = NewLengthEdit(QStringLiteral("WidthEdit"));
  HeightEdit = NewLengthEdit(QStringLiteral("HeightEdit"));
  FWidthLbl = new QLabel(SizeGBox);
  FHeightLbl = new QLabel(SizeGBox);
  size->addWidget(FWidthLbl, 0, 0);
  size->addWidget(WidthEdit, 0, 1);
  size->addWidget(FHeightLbl, 1, 0);
  size->addWidget(HeightEdit, 1, 1);
  groups->addWidget(SizeGBox);
  return groups;
}

void TSetupDialog::LocalizePlaceGroups() {
  LocationGBox->setTitle(GroupCaption("strTopLeft"));
  SizeGBox->setTitle(GroupCaption("strDimensions"));
  FWidthLbl->setText(EditCaption("strWidth"));
  FHeightLbl->setText(EditCaption("strHeight"));
}

void TSetupDialog::ShowPlace(int left, int top, int width, int height) {
  LeftEdit->setText(LengthText(left));
  TopEdit->setText(LengthText(top));
  WidthEdit->setText(LengthText(width));
  HeightEdit->setText(LengthText(height));
}

void TSetupDialog::ShowTurn(QRadioButton* const (&buttons)[4], TFontOrientation turn) {
  const int index = static_cast<int>(turn) - static_cast<int>(fo0);
  buttons[index >= 0 && index < 4 ? index : 0]->setChecked(true);
}

TFontOrientation TSetupDialog::CheckedTurn(QRadioButton* const (&buttons)[4], TFontOrientation fallback) {
  for (int i = 0; i < 4; ++i)
    if (buttons[i]->isChecked()) return static_cast<TFontOrientation>(fo0 + i);
  return fallback;
}

void TSetupDialog::accept() {
  try {
    CheckFields();
  } catch (const EMyException& error) {
    // An empty message: the check has already said why in boxes of its own.
    if (!error.Message().isEmpty()) ShowExceptionMessage(error);
    return;
  }
  if (!AskSizeQuestions()) return;
  WriteFields();
  TLocalizedForm::accept();
}

void TSetupDialog::showEvent(QShowEvent* event) {
  if (event->spontaneous()) {
    TLocalizedForm::showEvent(event);
    return;
  }
  // A position the program gave the dialog before the show stays.
  const bool positioned = testAttribute(Qt::WA_Moved);
  ShowFields();
  FinishSize();
  if (!positioned) PlaceOverOwner();
  TLocalizedForm::showEvent(event);  // QDialog leaves a dialog that has a position where it is
  // Centred, as QDialog's own placement is, not placed by the program: the next show centres it again.
  if (!positioned) setAttribute(Qt::WA_Moved, false);
}

void TSetupDialog::FinishSize() {
  QLayout* own = layout();
  if (!own) return;
  // Qt sized the dialog before its fields were shown; they can change what it needs (lists
  // filled, rows shown or hidden, texts of another language). A size the program gave it stays.
  const bool sized = testAttribute(Qt::WA_Resized);
  if (sized)
    own->activate();
  else
    adjustSize();
  // The screen fit checks the final content now, before the dialog is placed: a dialog too tall
  // for the screen gets its scrolling content and its height first.
  QEvent request(QEvent::LayoutRequest);
  QCoreApplication::sendEvent(this, &request);
  if (!sized) setAttribute(Qt::WA_Resized, false);
}

namespace {

// The window manager's frame around a window, as far as Qt knows it (none before it is framed).
QMargins SetupDialogFrame(const QWidget* window) {
  const QRect frame = window->frameGeometry();
  const QRect inner = window->geometry();
  return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
          frame.bottom() - inner.bottom()};
}

}  // namespace

void TSetupDialog::PlaceOverOwner() {
  const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
  if (owner && !owner->isVisible()) owner = nullptr;
  QScreen* screen = owner ? owner->screen() : this->screen();
  if (!screen) return;
  if (QWindow* window = windowHandle()) window->setScreen(screen);
  const QRect area = screen->availableGeometry();
  // The frame the window manager will put round the dialog: its own once known, else its
  // owner's (the same manager frames both).
  QMargins frame = SetupDialogFrame(this);
  if (frame.isNull() && owner) frame = SetupDialogFrame(owner);
  const QSize outer = size().grownBy(frame);
  // The frame's middle on the owner's middle (on the work area's without an owner), the whole
  // frame on the work area; one larger than the area keeps its top left corner on it.
  const QRect over = owner ? owner->frameGeometry() : area;
  QPoint corner(over.x() + (over.width() - outer.width()) / 2, over.y() + (over.height() - outer.height()) / 2);
  corner.setX(std::max(area.left(), std::min(corner.x(), area.right() + 1 - outer.width())));
  corner.setY(std::max(area.top(), std::min(corner.y(), area.bottom() + 1 - outer.height())));
  // move() places the frame as far as Qt knows it; the rest of the frame is still to come.
  const QMargins known = SetupDialogFrame(this);
  move(corner + QPoint(frame.left() - known.left(), frame.top() - known.top()));
}
