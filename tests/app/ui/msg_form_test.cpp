/*
 * Tests the two-button message form: where it is placed, which captions it gets, and which result
 * a key or closing the window produces. PrepareMessageForm builds a form without running it, so
 * most tests inspect the widgets directly. Those that need a result queue an action first and then
 * enter exec(). The last test sends an exception message to stderr instead of a window.
 */
#include "app/ui/msg_form.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/language.h"
#include "base/my_exception.h"
#include "app/user_messages.h"

TEST(MsgForm, PlacementInsideTheReferenceRectangle) {
  const QSize screen(1920, 1080);
  const QSize workArea(1920, 1040);
  // Without centring, the form keeps 10 pixels from the right and bottom: 1920 - 300 - 10 = 1610
  // and 1040 - 149 - 10 = 881. With centring only y changes, to half the height less half the form
  // less 10: 520 - 74 - 10 = 436. Halves are cut to integers, so 601 gives 300 and 149 gives 74.
  struct Case {
    QSize form;
    int left, top, width, height;
    bool centre;
    QPoint expected;
  } cases[] = {
      // -1 means the screen: right edge of the screen, bottom of the work area
      {{300, 149}, -1, -1, 0, 0, false, {1920 - 310, 1040 - 149 - 10}},
      {{300, 149}, -1, -1, 0, 0, true, {1610, 520 - 74 - 10}},
      // inside a window at (100, 50) of 800 x 601: right-aligned, bottom-aligned or centred
      {{390, 149}, 100, 50, 800, 601, false, {100 + 800 - 390 - 10, 50 + 601 - 149 - 10}},
      {{390, 149}, 100, 50, 800, 601, true, {500, 50 + 300 - 74 - 10}},
      // a rectangle smaller than the form: halves still round toward zero
      {{390, 149}, 0, 0, 100, 41, true, {-300, 20 - 74 - 10}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MessageFormPosition(c.form, screen, workArea, c.left, c.top, c.width, c.height, c.centre), c.expected)
        << c.left << "," << c.top << " centre " << c.centre;
}

TEST(MsgForm, EmptyCaptionsFallBackToOkAndTheTranslatedCancel) {
  LoadLanguage("EN");
  auto form = PrepareMessageForm("Caption", "", "", "Message text", false, -1, -1, 0, 0, false);
  EXPECT_EQ(form->windowTitle(), "Caption");
  EXPECT_EQ(form->OKBtn->text(), "OK");
  EXPECT_EQ(form->CancelBtn->text(), "Cancel");
  EXPECT_EQ(form->MsgLbl->text(), "Message text");
  auto own = PrepareMessageForm("C", "Retry", "Skip", "m", false, -1, -1, 0, 0, false);
  EXPECT_EQ(own->OKBtn->text(), "Retry");
  EXPECT_EQ(own->CancelBtn->text(), "Skip");
  // the base's layout rule on the 390-wide client area
  EXPECT_EQ(form->CancelBtn->x(), 390 - 75 - 8);
  EXPECT_EQ(form->OKBtn->x(), 390 - 75 - 8 - 75 - 8);
}

TEST(MsgForm, PositionedFormStandsWhereTheRuleSays) {
  // The reference rectangle ends at x = 900 and y = 651, and the form's corner stays 10 pixels
  // inside it.
  auto form = PrepareMessageForm("C", "", "", "m", true, 100, 50, 800, 601, false);
  EXPECT_EQ(form->pos(), QPoint(100 + 800 - form->width() - 10, 50 + 601 - form->height() - 10));
}

namespace {
// Runs the form modally and presses a key in it once it is shown.
int ExecWithKey(TMsgForm& form, int key) {
  QTimer::singleShot(0, &form, [&form, key] {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &form;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
  });
  return form.exec();
}
}  // namespace

TEST(MsgForm, EscapeCancelsAndEnterConfirms) {
  {
    auto form = PrepareMessageForm("C", "", "", "m", false, -1, -1, 0, 0, false);
    EXPECT_EQ(ExecWithKey(*form, Qt::Key_Escape), mrCancel);
  }
  {
    auto form = PrepareMessageForm("C", "", "", "m", false, -1, -1, 0, 0, false);
    EXPECT_EQ(ExecWithKey(*form, Qt::Key_Return), mrOk);
  }
  {
    auto form = PrepareMessageForm("C", "", "", "m", false, -1, -1, 0, 0, false);
    // Closing the window counts as Cancel.
    QTimer::singleShot(0, form.get(), [&] { form->close(); });
    EXPECT_EQ(form->exec(), mrCancel);
  }
}

TEST(MsgForm, ExceptionMessageIsAWarningCaptionedStrWarning) {
  LoadLanguage("EN");
  const QByteArray old = qgetenv("VEROLANT_NONINTERACTIVE");
  // With this variable set, the message is written to stderr as caption, colon and text. It is put
  // back before the comparison, so a mismatch can't leave it set.
  qputenv("VEROLANT_NONINTERACTIVE", "1");
  testing::internal::CaptureStderr();
  ShowExceptionMessage(nullptr, EMyException("Cannot open port COM7!"));
  const std::string err = testing::internal::GetCapturedStderr();
  qputenv("VEROLANT_NONINTERACTIVE", old);
  EXPECT_EQ(err, "Warning: Cannot open port COM7!\n");
}
