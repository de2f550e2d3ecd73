/*
 * Tests the base class for dialogs laid out by coordinates, using a small sample form. Its
 * FinishCreate localizes the form and, depending on the Tag property, moves separators and buttons
 * to positions counted from the right edge. Further tests cover translating open forms again,
 * choosing the user manual by language, and the messages shown when a manual can't be opened.
 */
#include "app/ui/localized_form.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include "app/language.h"
#include "app/user_messages.h"
#include "support/test_env.h"

namespace {

// A form laid out by coordinates, like the derived dialogs: a separator, a label (a frame
// too, which must stay), OK and Cancel.
class TSampleForm : public TLocalizedForm {
 public:
  // The order matters: the tag, size, object names and geometry must be in place before
  // FinishCreate, which reads them. Calling it at the end of this constructor also lets the
  // virtual LocalizeFromRes reach this class; from the base constructor it would not.
  explicit TSampleForm(int tag) {
    setProperty("Tag", tag);
    resize(400, 200);
    separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setGeometry(20, 150, 100, 2);
    taggedSeparator = new QFrame(this);
    // A positive tag on the separator itself exempts it from being stretched, even in a form that
    // is adjusted.
    taggedSeparator->setProperty("Tag", 2);
    taggedSeparator->setGeometry(30, 100, 50, 2);
    label = new QLabel(QStringLiteral("text"), this);
    label->setGeometry(10, 10, 60, 20);
    ok = new QPushButton(this);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setGeometry(5, 160, 75, 25);
    cancel = new QPushButton(this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    cancel->setGeometry(90, 160, 75, 25);
    FinishCreate();
  }
  void LocalizeFromRes() override {
    ++localizeCalls;
    setWindowTitle(QStringLiteral("localized %1").arg(localizeCalls));
  }
  QFrame* separator;
  QFrame* taggedSeparator;
  QLabel* label;
  QPushButton* ok;
  QPushButton* cancel;
  int localizeCalls = 0;
};

}  // namespace

TEST(LocalizedForm, AdjustButtonsPlacesSeparatorsAndButtonsFromTheRightEdge) {
  TSampleForm form(0);
  EXPECT_EQ(form.localizeCalls, 1);  // FinishCreate reached the derived class
  // Counted from the right edge with gaps of 8: 400 - 75 - 8 = 317 for Cancel, then 317 - 75 - 8 =
  // 234 for OK. Only x changes.
  EXPECT_EQ(form.cancel->x(), 317);
  EXPECT_EQ(form.ok->x(), 234);
  EXPECT_EQ(form.ok->y(), 160);
  // The separator gets a margin of 4 on each side, 400 - 2 * 4 = 392, and keeps its y and height.
  EXPECT_EQ(form.separator->geometry(), QRect(4, 150, 392, 2));
  EXPECT_EQ(form.taggedSeparator->geometry(), QRect(30, 100, 50, 2));
  EXPECT_EQ(form.label->geometry(), QRect(10, 10, 60, 20));
}

TEST(LocalizedForm, AFormWithPositiveTagKeepsItsDesignPositions) {
  TSampleForm form(1);
  EXPECT_EQ(form.cancel->x(), 90);
  EXPECT_EQ(form.ok->x(), 5);
  EXPECT_EQ(form.separator->geometry(), QRect(20, 150, 100, 2));
}

TEST(LocalizedForm, WithoutCancelButtonOkStaysWhereItIs) {
  // Creating the form with tag 1 leaves the design positions alone, so that the explicit
  // AdjustButtons call below is the only one to move anything.
  TSampleForm form(1);
  form.setProperty("Tag", 0);
  // The buttons are looked up by object name; clearing the name hides Cancel from the layout
  // although the widget still exists.
  form.cancel->setObjectName(QString());
  form.AdjustButtons();
  EXPECT_EQ(form.ok->x(), 5);
  EXPECT_EQ(form.separator->x(), 4);
}

TEST(LocalizedForm, RetranslateOpenFormsReachesEveryLiveForm) {
  TSampleForm first(0);
  TSampleForm second(1);
  // Each form was localized once on creation, so this makes it two. The tag holds back only the
  // layout, not the translation.
  RetranslateOpenForms();
  EXPECT_EQ(first.localizeCalls, 2);
  EXPECT_EQ(second.windowTitle(), "localized 2");
  QEvent change(QEvent::LanguageChange);
  QApplication::sendEvent(&first, &change);
  EXPECT_EQ(first.localizeCalls, 3);
}

TEST(LocalizedForm, FindUserManualPrefersTheLanguagesOwnFileThenEnglish) {
  const QString folder = TestEnv::FreshFolder("manuals");
  auto touch = [&](const QString& name) {
    QFile file(folder + "/" + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  };
  // With no manual in the folder at all, not even the English one, the result is an empty string.
  EXPECT_EQ(FindUserManual("EN", folder), QString());
  touch("Verolant-EN-UserManual.pdf");
  const QString english = folder + "/Verolant-EN-UserManual.pdf";
  for (const char* code : {"PL", "DE", "CZ", "EN", "FR", ""}) EXPECT_EQ(FindUserManual(code, folder), english) << code;
  touch("Verolant-DE-Norvanti.pdf");
  touch(QStringLiteral("NÁVOD K OBSLUZE PROGRAMU VEROLANT.pdf"));
  touch("Verolant_Instrukcja.pdf");
  // The language code is matched regardless of case, and below a trailing slash on the folder does
  // not end up doubled in the path.
  EXPECT_EQ(FindUserManual("de", folder), folder + "/Verolant-DE-Norvanti.pdf");
  EXPECT_EQ(FindUserManual("CZ", folder), folder + QStringLiteral("/NÁVOD K OBSLUZE PROGRAMU VEROLANT.pdf"));
  EXPECT_EQ(FindUserManual("pl", folder + "/"), folder + "/Verolant_Instrukcja.pdf");
  EXPECT_EQ(FindUserManual("SK", folder), english);
}

TEST(LocalizedForm, ShowUserManualReportsAMissingPdfProgramAndAMissingManual) {
  // A fake xdg-mime on PATH decides whether a PDF program is registered.
  const QString bin = TestEnv::FreshFolder("fake-bin");
  const QByteArray oldPath = qgetenv("PATH");
  const QByteArray oldProgramDir = qgetenv("VEROLANT_PROGRAM_DIR");
  // An empty program folder makes sure that no manual is found once the PDF check passes.
  qputenv("VEROLANT_PROGRAM_DIR", TestEnv::FreshFolder("empty-program").toLocal8Bit());
  QList<TMessageBoxRequest> boxes;
  auto previous = SetMessageBoxHandler([&](const TMessageBoxRequest& r) {
    boxes.append(r);
    return mrOk;
  });
  TSampleForm form(0);

  qputenv("PATH", bin.toLocal8Bit());  // no xdg-mime at all
  form.ShowUserManual();
  QFile script(bin + "/xdg-mime");
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  // PATH holds nothing but the fake folder by now, so the script names its interpreter by absolute
  // path and uses only the shell's built-in echo.
  script.write("#!/bin/sh\necho viewer.desktop\n");
  // The content must be on disk and the execute bit set before the second call can run the script.
  script.close();
  script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  form.ShowUserManual();

  qputenv("PATH", oldPath);
  qputenv("VEROLANT_PROGRAM_DIR", oldProgramDir);
  // The handler refers to the local boxes list and must not outlive it; it is removed before the
  // size check, which leaves the test on failure.
  SetMessageBoxHandler(previous);
  ASSERT_EQ(boxes.size(), 2);
  EXPECT_EQ(boxes[0].Icon, TMsgIcon::Error);
  EXPECT_EQ(boxes[0].Text, GetLangText("strAdobeReaderNotFound"));
  EXPECT_EQ(boxes[1].Text, GetLangText("strDocumentationNotFound") + "!");
}
