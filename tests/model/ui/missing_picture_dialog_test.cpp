/*
 * Tests the question put to the user when a picture's file is missing, first as a bare form and
 * then through AskForMissingPicture. The form is modal and would block the test, so each answer is
 * queued on the event loop before the question opens. The file chooser is a lambda and message
 * boxes go to a handler, so the whole exchange runs without a user.
 */
#include "model/ui/missing_picture_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "app/language.h"
#include "app/user_messages.h"
#include "model/picture/bitmap_picture_model.h"
#include "support/picture_bytes.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {

class MissingPictureDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitLanguageLists();
    LoadLanguage("EN");
  }
  // Answers the next question with OK (new path) or Cancel (no picture).
  static void AnswerNextForm(bool newPath) {
    // The timer fires once an event loop runs, which is the one the modal form starts. Queue it
    // before the question opens, once for each question. newPath is captured by value because this
    // function has returned by then.
    QTimer::singleShot(0, [newPath] {
      for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<TNoBitmapForm*>(window); form && form->isVisible())
          newPath ? form->accept() : form->reject();
    });
  }
};

TEST_F(MissingPictureDialogTest, ShowsTheNameAndItsTwoAnswers) {
  TNoBitmapForm form(QStringLiteral("/very/long/folder/of/pictures/logo.png"));
  EXPECT_EQ(form.windowTitle(), GetLangText("strWarning"));
  EXPECT_EQ(form.findChild<QPushButton*>(QStringLiteral("OKBtn"))->text(), GetLangText("strNewPath"));
  EXPECT_EQ(form.findChild<QPushButton*>(QStringLiteral("CancelBtn"))->text(), GetLangText("strEraseBitmap"));
  EXPECT_EQ(form.FileLabel->toolTip(), "/very/long/folder/of/pictures/logo.png");
}

TEST_F(MissingPictureDialogTest, ANewPathReplacesThePlaceholder) {
  const QString folder = TestEnv::FreshFolder(QStringLiteral("missing_picture"));
  const QString good = folder + QStringLiteral("/good.png");
  WriteAll(good, PictureBytes::Encode(PictureBytes::TestPicture(30, 20), "png"));
  const QString bad = folder + QStringLiteral("/bad.png");
  WriteAll(bad, PictureBytes::PngHeaderOnly(20000, 20000));
  TBitmapPictureModel picture(nullptr);
  picture.SetBitmapFilename(QStringLiteral("/gone/logo.png"));

  // No picture: the object stays as it is.
  AnswerNextForm(false);
  EXPECT_FALSE(AskForMissingPicture(picture, nullptr, [](QWidget*, const QString&) { return QString(); }));
  EXPECT_EQ(picture.GetBitmapFilename(), "/gone/logo.png");

  // A file that is no usable picture is said, and the question comes again.
  QStringList shown;
  const TMessageBoxHandler previous = SetMessageBoxHandler([&](const TMessageBoxRequest& request) {
    shown << request.Text;
    return mrOk;
  });
  // The chooser takes bad first, which leaves one answer, so it queues an OK for the second
  // question. Taking good leaves none, and no stray timer stays behind.
  QStringList answers{bad, good};
  AnswerNextForm(true);
  const bool replaced = AskForMissingPicture(picture, nullptr, [&](QWidget*, const QString&) {
    const QString next = answers.takeFirst();
    if (!answers.isEmpty()) AnswerNextForm(true);  // the second question
    return next;
  });
  // The handler refers to the local list shown, so it is put back before an ASSERT can leave the
  // test early.
  SetMessageBoxHandler(previous);
  EXPECT_TRUE(replaced);
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].startsWith(GetLangText("strPictureTooLarge")));
  EXPECT_EQ(picture.GetBitmapFilename(), good);
  EXPECT_EQ(picture.GetOrgBitmap().size(), QSize(30, 20));
  EXPECT_EQ(picture.GetFBitmap().size(), QSize(30, 20));
  EXPECT_FALSE(picture.GetIncorrectValue());
}

}  // namespace
