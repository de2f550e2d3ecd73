/*
 * Tests the dialog that picks a built-in pictogram, or edits a border, and carries an object's
 * values in and out. ReadFrom fills the fields from a model, the test changes them as a user
 * would, and WriteTo stores them back. EditPictogramObject is the modal way in, so its Cancel is
 * queued before the call. The language is shared by the whole process, which matters to the
 * caption test.
 */
#include "model/ui/pictogram_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <QListWidget>
#include <QSet>
#include <QTimer>

#include "app/language.h"
#include "model/picture/bitmap_picture_model.h"

namespace {

class PictogramDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitLanguageLists();
    LoadLanguage("EN");
  }
};

TEST_F(PictogramDialogTest, FillsFromTheObjectAndWritesTheAnswersBack) {
  TBitmapPictureModel symbol(nullptr, QStringLiteral("SKULL"), true);
  symbol.SetObjectName(QStringLiteral("Skull1"));
  // Sizes are held in tenths of a millimetre and edited in millimetres: the left edge of 100 shows
  // as "10.0".
  symbol.SetBoundsMM(100, 50, 300, 300);
  symbol.SetOrientation(fo180);
  TPictogramDlg dialog;
  EXPECT_EQ(dialog.windowTitle(), GetLangText("strPictograms"));
  EXPECT_EQ(dialog.ivPictograms->count(), 9);  // the border is no choice
  EXPECT_EQ(dialog.ivPictograms->iconSize().width(), dialog.ThumbnailSize());
  dialog.ReadFrom(symbol, false);
  EXPECT_TRUE(dialog.ThumbnailsShown());
  EXPECT_EQ(dialog.GetSelectedPictogramName(), "SKULL");
  EXPECT_EQ(dialog.LeftEdit->text(), "10.0");
  EXPECT_EQ(dialog.OrientationRGrp->checkedId(), 2);

  // Both decimal signs must be read alike whatever the locale: "12,5" and "12.5" each become 125.
  dialog.WidthEdit->setText(QStringLiteral("12,5"));
  dialog.HeightEdit->setText(QStringLiteral("12.5"));
  // The key is found in any letter case, but the model receives the dialog's own spelling,
  // "FLAMME".
  dialog.SetSelectedPictogramName(QStringLiteral("flamme"));
  dialog.WriteTo(symbol);
  EXPECT_EQ(symbol.GetWidthMM(), 125);
  EXPECT_EQ(symbol.GetHeightMM(), 125);
  EXPECT_EQ(symbol.GetBitmapFilename(), "FLAMME");
  EXPECT_TRUE(symbol.GetInternalStore());
  EXPECT_EQ(symbol.GetOrientation(), fo180);
  // An unknown key selects the first thumbnail.
  dialog.SetSelectedPictogramName(QStringLiteral("NOSUCH"));
  EXPECT_EQ(dialog.GetSelectedPictogramName(), "ACID_RED");
}

TEST_F(PictogramDialogTest, TheBorderHidesTheThumbnailsAndCancelChangesNothing) {
  TBitmapPictureModel border(nullptr, QString(), true);
  border.SetObjectName(QStringLiteral("Frame"));
  TPictogramDlg dialog;
  dialog.ReadFrom(border, true);
  EXPECT_TRUE(dialog.IsBorderPictogram());
  EXPECT_FALSE(dialog.ThumbnailsShown());
  dialog.WriteTo(border);
  EXPECT_EQ(border.GetBitmapFilename(), "FRAME");

  QTimer::singleShot(0, [] {
    // The loop also reaches the hidden dialog above; rejecting that one has no effect on the call
    // under test.
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* open = qobject_cast<TPictogramDlg*>(window)) open->reject();
  });
  border.SetObjectName(QStringLiteral("Kept"));
  EXPECT_FALSE(EditPictogramObject(true, border));
  EXPECT_EQ(border.GetObjectName(), "Kept");
}

// Each thumbnail is captioned with the pictogram's name in the user's language, and the
// captions follow a change of language; the key stays what the dialog answers.
TEST_F(PictogramDialogTest, ThumbnailsAreCaptionedInTheUsersLanguage) {
  const struct {
    const char* Language;
    const char* Flame;
  } cases[] = {{"EN", "Flammable"}, {"DE", "Entzündbar"}, {"PL", "Łatwopalne"}};
  TPictogramDlg dialog;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Language);
    LoadLanguage(QString::fromLatin1(c.Language));
    // One dialog serves all three languages, so the captions must be replaced in place while the
    // keys in Qt::UserRole stay.
    dialog.LocalizeFromRes();
    QSet<QString> captions;
    for (int row = 0; row < dialog.ivPictograms->count(); ++row) {
      const QListWidgetItem* item = dialog.ivPictograms->item(row);
      const QString key = item->data(Qt::UserRole).toString();
      EXPECT_NE(item->text(), key);
      EXPECT_EQ(item->text(), GetLangText(QStringLiteral("strPictogram_") + key));
      captions << item->text();
      if (key == QLatin1String("FLAMME")) {
        EXPECT_EQ(item->text(), QString::fromUtf8(c.Flame));
      }
    }
    // The set drops equal captions, so its size matches the row count only if they all differ.
    EXPECT_EQ(captions.size(), dialog.ivPictograms->count());  // no two pictograms look alike in words
  }
  dialog.SetSelectedPictogramName(QStringLiteral("flamme"));
  EXPECT_EQ(dialog.GetSelectedPictogramName(), "FLAMME");
  // The suite loads English once, not before each test, so a test running later would otherwise
  // see Polish texts.
  LoadLanguage(QStringLiteral("EN"));
}

}  // namespace
