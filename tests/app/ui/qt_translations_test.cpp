// Qt's own texts follow the program's language: a message box's standard buttons are
// Qt's, so in German they read "Ja" / "Nein", and back in English "Yes" / "No".
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>

#include "app/ui/qt_translations.h"

namespace {

QString YesButtonText() {
  QMessageBox box(QMessageBox::Question, "caption", "text", QMessageBox::Yes | QMessageBox::No);
  return box.button(QMessageBox::Yes)->text().remove(u'&');
}

TEST(QtTranslations, StandardButtonsFollowTheProgramLanguage) {
  ASSERT_TRUE(LoadQtTranslations("DE")) << "qtbase_de.qm missing: install qt6-translations-l10n";
  EXPECT_EQ(YesButtonText(), "Ja");
  ASSERT_TRUE(LoadQtTranslations("PL"));
  EXPECT_EQ(YesButtonText(), "Tak");  // the German catalogue was replaced, not stacked
  EXPECT_FALSE(LoadQtTranslations("EN"));
  EXPECT_EQ(YesButtonText(), "Yes");
}

TEST(QtTranslations, ProgramCodesMapToQtLocales) {
  EXPECT_EQ(QtLocaleOfLanguage("CZ"), "cs");
  EXPECT_EQ(QtLocaleOfLanguage("DK"), "da");
  EXPECT_EQ(QtLocaleOfLanguage("CR"), "hr");
  EXPECT_EQ(QtLocaleOfLanguage("de"), "de");
  EXPECT_EQ(QtLocaleOfLanguage("XX"), QString());
}

}  // namespace
