// The one-line input boxes: their measures in dialog units, where they open, the limits of
// their field, and what OK and Cancel hand back.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "app/ui/input_boxes.h"

namespace {

// Runs act on the input box that is about to open modally. The zero timer fires inside the
// dialog's event loop, when the box is the active modal widget; act is captured by value because
// it runs after this function has returned. It has to close the form, or the blocking dialog call
// never comes back.
void WhenShown(const std::function<void(TInputQueryForm&)>& act) {
  QTimer::singleShot(0, [act] {
    if (auto* form = qobject_cast<TInputQueryForm*>(QApplication::activeModalWidget())) act(*form);
  });
}

// The second check box depends on the first: with an empty first caption, "two" creates no box and
// the layout stays at 36 units. The first row moves the buttons by 18 units to 54, the second by
// 13 more to 67.
TEST(InputBoxes, CheckBoxesAddRowsAndMoveTheButtonsDown) {
  struct TCase {
    const char* Check1;
    const char* Check2;
    int ButtonsTop;  // vertical units
    bool HasFirst;
    bool HasSecond;
  };
  const TCase cases[] = {{"", "", 36, false, false},
                         {"one", "", 54, true, false},
                         {"one", "two", 67, true, true},
                         {"", "two", 36, false, false}};
  for (const TCase& c : cases) {
    std::unique_ptr<TInputQueryForm> form(
        TInputQueryForm::CreateCheck(nullptr, "Caption", "Prompt", c.Check1, c.Check2, "value", 10, 20, 0, false));
    const TDialogUnits u(form->font());
    EXPECT_EQ(form->OKButton()->y(), u.V(c.ButtonsTop)) << c.Check1 << "/" << c.Check2;
    EXPECT_EQ(form->OKButton()->geometry(), QRect(u.H(38), u.V(c.ButtonsTop), u.H(50), u.V(14)));
    EXPECT_EQ(form->CancelButton()->x(), u.H(92));
    EXPECT_EQ(form->CheckBox1() != nullptr, c.HasFirst);
    EXPECT_EQ(form->CheckBox2() != nullptr, c.HasSecond);
    // The box grows by the rows it gained.
    int height = u.V(63);
    // The growth is a difference of two converted positions, 38 - 20 and 51 - 38, and not a
    // converted 18 or 13, which rounding could make a pixel different.
    if (c.HasFirst) height += u.V(38) - u.V(20);
    if (c.HasSecond) height += u.V(51) - u.V(38);
    EXPECT_EQ(form->height(), height);
    EXPECT_EQ(form->width(), u.H(180));
    EXPECT_EQ(form->Edit()->text(), "value");
    EXPECT_EQ(form->Edit()->selectedText(), "value");
  }
}

TEST(InputBoxes, ALongPromptWidensThePlainBoxButWrapsInTheRememberingOne) {
  // 200 wide letters need far more room than the standard box of 180 units.
  const QString prompt(200, QLatin1Char('W'));
  std::unique_ptr<TInputQueryForm> plain(
      TInputQueryForm::CreateCheck(nullptr, "C", prompt, "", "", "", 0, 0, 0, false));
  const TDialogUnits u(plain->font());
  EXPECT_GT(plain->width(), u.H(180));
  // The widened box leaves the same margin on the right of the prompt as on its left.
  EXPECT_EQ(plain->width(), plain->Prompt()->width() + 2 * plain->Prompt()->x());
  std::unique_ptr<TInputQueryForm> at(TInputQueryForm::CreateAt(nullptr, "C", prompt, "", 0, 0));
  EXPECT_EQ(at->width(), u.H(180));
  EXPECT_TRUE(at->Prompt()->wordWrap());
  EXPECT_LE(at->Prompt()->width(), u.H(164));
  // Everything below the wrapped prompt: edit 5 pixels down, buttons 15 below it, 13 to spare.
  EXPECT_EQ(at->Edit()->y(), at->Prompt()->geometry().bottom() + 1 + 5);
  // QRect::bottom() is top + height - 1, so the + 1 gives the first pixel row below the widget.
  EXPECT_EQ(at->OKButton()->y(), at->Edit()->geometry().bottom() + 1 + 15);
  EXPECT_EQ(at->height(), at->OKButton()->geometry().bottom() + 1 + 13);
  EXPECT_EQ(at->OKButton()->text(), "OK");
  EXPECT_EQ(at->Edit()->maxLength(), 255);
}

TEST(InputBoxes, PlacementCentresOnANegativeCoordinateOnlyWhereEachBoxSaysSo) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // One negative coordinate is enough here: the 200 is ignored and the box is centred on both
  // axes.
  std::unique_ptr<TInputQueryForm> plain(
      TInputQueryForm::CreateCheck(nullptr, "C", "P", "", "", "", -1, 200, 0, false));
  EXPECT_EQ(plain->pos(), QPoint(screen.x() + (screen.width() - plain->width()) / 2,
                                 screen.y() + (screen.height() - plain->height()) / 2));
  std::unique_ptr<TInputQueryForm> placed(
      TInputQueryForm::CreateCheck(nullptr, "C", "P", "", "", "", 30, 40, 0, false));
  EXPECT_EQ(placed->pos(), QPoint(30, 40));
  // The remembering box centres only for -1, -1.
  std::unique_ptr<TInputQueryForm> at(TInputQueryForm::CreateAt(nullptr, "C", "P", "", -1, 200));
  // With only one coordinate at -1, both are taken literally.
  EXPECT_EQ(at->pos(), QPoint(-1, 200));
  std::unique_ptr<TInputQueryForm> centred(TInputQueryForm::CreateAt(nullptr, "C", "P", "", -1, -1));
  EXPECT_EQ(centred->pos(), QPoint(screen.x() + (screen.width() - centred->width()) / 2,
                                   screen.y() + (screen.height() - centred->height()) / 2));
}

TEST(InputBoxes, TheFieldKeepsItsLengthLimitAndHidesAPassword) {
  std::unique_ptr<TInputQueryForm> form(TInputQueryForm::CreateCheck(nullptr, "C", "P", "", "", "", 0, 0, 4, true));
  EXPECT_EQ(form->Edit()->echoMode(), QLineEdit::Password);
  form->show();
  form->Edit()->clear();
  // Typing six characters one by one shows the limit of 4 at work; the last two are refused.
  QTest::keyClicks(form->Edit(), "123456");
  EXPECT_EQ(form->Edit()->text(), "1234");
  // A limit of 0 means no limit, so 400 characters survive, more than the 255 the remembering box
  // allows.
  std::unique_ptr<TInputQueryForm> unlimited(
      TInputQueryForm::CreateCheck(nullptr, "C", "P", "", "", QString(400, 'x'), 0, 0, 0, false));
  EXPECT_EQ(unlimited->Edit()->text().size(), 400);
  EXPECT_EQ(unlimited->Edit()->echoMode(), QLineEdit::Normal);
}

TEST(InputBoxes, OkHandsBackTextAndChecksCancelLeavesTheValueAndStillGivesThePosition) {
  QString value = "start";
  // Both flags start as true to show that they do not preset the check boxes: the first box is
  // left alone and comes back as false.
  bool first = true;
  bool second = true;
  WhenShown([](TInputQueryForm& form) {
    form.Edit()->setText("typed");
    form.CheckBox2()->setChecked(true);
    QTest::mouseClick(form.OKButton(), Qt::LeftButton);
  });
  EXPECT_TRUE(InputQueryCheckDlg("C", "P", "one", "two", value, first, second, 10, 10));
  EXPECT_EQ(value, "typed");
  EXPECT_FALSE(first);
  EXPECT_TRUE(second);

  WhenShown([](TInputQueryForm& form) {
    form.Edit()->setText("other");
    form.CheckBox1()->setChecked(true);
    QTest::mouseClick(form.CancelButton(), Qt::LeftButton);
  });
  EXPECT_FALSE(InputQueryCheckDlg("C", "P", "one", "", value, first, second, 10, 10));
  EXPECT_EQ(value, "typed");
  // After Cancel the tick in the first box is not handed back, and the second flag drops from true
  // to false although this box has no second check box. Callers can't rely on the flags keeping
  // their old values.
  EXPECT_FALSE(first);
  EXPECT_FALSE(second);

  int left = 50;
  int top = 60;
  // The form is moved while open and then rejected: left and top take the new position, while the
  // text "moved" is thrown away.
  WhenShown([](TInputQueryForm& form) {
    form.move(70, 80);
    form.Edit()->setText("moved");
    form.reject();
  });
  EXPECT_FALSE(InputQueryAt("C", "P", value, left, top));
  EXPECT_EQ(value, "typed");
  EXPECT_EQ(QPoint(left, top), QPoint(70, 80));
}

}  // namespace
