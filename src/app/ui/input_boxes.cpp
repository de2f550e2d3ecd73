/*
 * Asks the user for one line of text, with up to two check boxes, in a fixed-size box built in
 * code. One builder lays everything out in units derived from the font; the other stacks the
 * controls below a wrapped prompt of varying height. The query functions build a form, run it
 * modally, copy the results out on OK and delete it. Without a user they return false at once.
 */
#include "app/ui/input_boxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <memory>

#include "app/language.h"
#include "app/ui/message_box_handler.h"

namespace {

// a × b / c rounded half away from zero, computed without overflow for screen sizes.
int MulDiv(int a, int b, int c) {
  // The product is widened before multiplying, and c must be positive. With c = 4, a product of 10
  // gives (10 + 2) / 4 = 3 and -10 gives (-10 - 2) / 4 = -3.
  const long long product = static_cast<long long>(a) * b;
  const long long half = c / 2;
  return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

// Applies to the CreateAt form; CreateCheck takes its limit from the caller.
constexpr int kAtMaxLength = 255;

}  // namespace

// X is the average width of the 52 letters, cut to whole pixels, and Y is the font's height. Sizes
// given in these units therefore grow with the font.
TDialogUnits::TDialogUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  X = metrics.horizontalAdvance(letters) / 52;
  Y = metrics.height();
}

// A horizontal unit is a quarter of X and a vertical one an eighth of Y. With X = 7 and Y = 16,
// H(50) is 350 / 4 = 87.5, rounded to 88, and V(14) is 28.
int TDialogUnits::H(int n) const { return MulDiv(n, X, 4); }
int TDialogUnits::V(int n) const { return MulDiv(n, Y, 8); }

TInputQueryForm::TInputQueryForm(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("InputQueryForm"));
  // A fixed dialog border: no resizing, no help button.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  // Must be set here, as both builders measure their units from the form's font straight after
  // construction.
  setFont(owner ? owner->font() : QApplication::font());
}

// Centring uses the form's current width and height, so the final size must be set before this
// call.
void TInputQueryForm::PlaceAt(int left, int top, bool centre) {
  if (!centre) {
    move(left, top);
    return;
  }
  QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->geometry();
  // The screen's origin is added because a second screen need not start at 0: on one at x = 1920,
  // 1920 wide, a 400 wide form goes to 1920 + 760 = 2680.
  move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

// Returns a new form that the caller must delete, even when it has an owner. Either check caption
// may be empty.
TInputQueryForm* TInputQueryForm::CreateCheck(QWidget* owner, const QString& caption, const QString& prompt,
                                              const QString& check1, const QString& check2, const QString& value,
                                              int left, int top, int maxLength, bool password) {
  auto* form = new TInputQueryForm(owner);
  const TDialogUnits u(form->font());
  form->setWindowTitle(caption);
  int clientWidth = u.H(180);
  int clientHeight = u.V(63);

  form->FPrompt = new QLabel(prompt, form);
  form->FPrompt->setObjectName(QStringLiteral("Prompt"));
  form->FPrompt->adjustSize();
  form->FPrompt->move(u.H(8), u.V(8));
  // A long prompt widens the box rather than being cut.
  clientWidth = std::max(clientWidth, form->FPrompt->width() + 2 * form->FPrompt->x());

  form->FEdit = new QLineEdit(value, form);
  form->FEdit->setObjectName(QStringLiteral("Edit"));
  form->FEdit->setGeometry(form->FPrompt->x(), u.V(20), u.H(164), form->FEdit->sizeHint().height());
  // Zero or a negative number keeps the line edit's own limit. A longer initial value is cut to
  // the limit.
  if (maxLength > 0) form->FEdit->setMaxLength(maxLength);
  if (password) form->FEdit->setEchoMode(QLineEdit::Password);
  form->FEdit->selectAll();

  // Top of the lowest input row in dialog units; the buttons go 16 units below it.
  int buttonsTop = 20;
  if (!check1.isEmpty()) {
    form->FCheck1 = new QCheckBox(check1, form);
    form->FCheck1->setObjectName(QStringLiteral("CheckBox1"));
    form->FCheck1->setGeometry(form->FPrompt->x(), u.V(38), u.H(164), form->FCheck1->sizeHint().height());
    // The height grows by the distance between rows, which keeps the space below the buttons. In
    // units: 63 without boxes, 63 + 18 = 81 with one, 81 + 13 = 94 with two; the buttons end at
    // 50, 68 and 81, so 13 remain each time.
    clientHeight += form->FCheck1->y() - form->FEdit->y();
    buttonsTop = 38;
    // The second box depends on the first: a caption given for it alone is ignored.
    if (!check2.isEmpty()) {
      form->FCheck2 = new QCheckBox(check2, form);
      form->FCheck2->setObjectName(QStringLiteral("CheckBox2"));
      form->FCheck2->setGeometry(form->FPrompt->x(), u.V(51), u.H(164), form->FCheck2->sizeHint().height());
      clientHeight += form->FCheck2->y() - form->FCheck1->y();
      buttonsTop = 51;
    }
  }

  form->FOK = new QPushButton(GetLangText(QStringLiteral("strOK")), form);
  form->FOK->setObjectName(QStringLiteral("OKBtn"));
  form->FOK->setGeometry(u.H(38), u.V(buttonsTop + 16), u.H(50), u.V(14));
  form->FOK->setDefault(true);
  form->FCancel = new QPushButton(GetLangText(QStringLiteral("strCancel")), form);
  form->FCancel->setObjectName(QStringLiteral("CancelBtn"));
  form->FCancel->setGeometry(u.H(92), u.V(buttonsTop + 16), u.H(50), u.V(14));
  connect(form->FOK, &QPushButton::clicked, form, &QDialog::accept);
  connect(form->FCancel, &QPushButton::clicked, form, &QDialog::reject);

  form->setFixedSize(clientWidth, clientHeight);
  // Any negative coordinate centres the box here, unlike in CreateAt.
  form->PlaceAt(left, top, left < 0 || top < 0);
  form->FEdit->setFocus();
  return form;
}

TInputQueryForm* TInputQueryForm::CreateAt(QWidget* owner, const QString& caption, const QString& prompt,
                                           const QString& value, int left, int top) {
  // Over the window that is active now, whoever owns the call.
  auto* form = new TInputQueryForm(owner ? owner : QApplication::activeWindow());
  const TDialogUnits u(form->font());
  form->setWindowTitle(caption);
  const int clientWidth = u.H(180);

  form->FPrompt = new QLabel(prompt, form);
  form->FPrompt->setObjectName(QStringLiteral("Prompt"));
  form->FPrompt->setWordWrap(true);
  form->FPrompt->setFixedWidth(u.H(164));
  form->FPrompt->move(u.H(8), u.V(8));
  // The wrapped height depends on the width, so wrapping and the fixed width are set first. The
  // edit and the buttons are then placed from this height.
  form->FPrompt->setFixedHeight(form->FPrompt->heightForWidth(u.H(164)));

  form->FEdit = new QLineEdit(value, form);
  form->FEdit->setObjectName(QStringLiteral("Edit"));
  // QRect::bottom() is top + height - 1, hence the + 1 before the gap of 5 pixels. A prompt at 13
  // with height 30 has bottom 42, so the edit starts at 48.
  form->FEdit->setGeometry(form->FPrompt->x(), form->FPrompt->geometry().bottom() + 1 + 5, u.H(164),
                           form->FEdit->sizeHint().height());
  form->FEdit->setMaxLength(kAtMaxLength);
  form->FEdit->selectAll();

  const int buttonsTop = form->FEdit->geometry().bottom() + 1 + 15;
  form->FOK = new QPushButton(QStringLiteral("OK"), form);
  form->FOK->setObjectName(QStringLiteral("OKBtn"));
  form->FOK->setGeometry(u.H(38), buttonsTop, u.H(50), u.V(14));
  form->FOK->setDefault(true);
  form->FCancel = new QPushButton(GetLangText(QStringLiteral("strCancel")), form);
  form->FCancel->setObjectName(QStringLiteral("CancelBtn"));
  form->FCancel->setGeometry(u.H(92), buttonsTop, u.H(50), u.V(14));
  connect(form->FOK, &QPushButton::clicked, form, &QDialog::accept);
  connect(form->FCancel, &QPushButton::clicked, form, &QDialog::reject);

  form->setFixedSize(clientWidth, form->FOK->geometry().bottom() + 1 + 13);
  // Centres only when both are -1, so other negative positions, such as those on a screen left of
  // the main one, are kept.
  form->PlaceAt(left, top, left == -1 && top == -1);
  form->FEdit->setFocus();
  return form;
}

bool InputQueryCheckDlg(const QString& caption, const QString& prompt, const QString& check1, const QString& check2,
                        QString& value, bool& checked1, bool& checked2, int left, int top, int maxLength, bool password,
                        QWidget* owner) {
  // The check results are cleared even when the box is cancelled or not shown, while value changes
  // only on OK.
  checked1 = false;
  checked2 = false;
  if (IsNonInteractive()) return false;
  std::unique_ptr<TInputQueryForm> form(
      TInputQueryForm::CreateCheck(owner, caption, prompt, check1, check2, value, left, top, maxLength, password));
  if (form->exec() != QDialog::Accepted) return false;
  value = form->Edit()->text();
  // The pointer is null when its check box was not created, which counts as unchecked.
  checked1 = form->CheckBox1() && form->CheckBox1()->isChecked();
  checked2 = form->CheckBox2() && form->CheckBox2()->isChecked();
  return true;
}

bool InputQueryDlg(const QString& caption, const QString& prompt, QString& value, int left, int top, int maxLength,
                   bool password, QWidget* owner) {
  bool unused1 = false;
  bool unused2 = false;
  // Empty captions create no check boxes, so both flags come back false and can be dropped.
  return InputQueryCheckDlg(caption, prompt, QString(), QString(), value, unused1, unused2, left, top, maxLength,
                            password, owner);
}

bool InputQueryAt(const QString& caption, const QString& prompt, QString& value, int& left, int& top, QWidget* owner) {
  if (IsNonInteractive()) return false;
  std::unique_ptr<TInputQueryForm> form(TInputQueryForm::CreateAt(owner, caption, prompt, value, left, top));
  const bool ok = form->exec() == QDialog::Accepted;
  if (ok) value = form->Edit()->text();
  // The position is handed back on Cancel too, so the next call can open the box where the user
  // left it. x() and y() include the window frame, as move() expects.
  left = form->x();
  top = form->y();
  return ok;
}
