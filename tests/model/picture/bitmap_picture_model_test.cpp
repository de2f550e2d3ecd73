// Making picture objects: from a file, from the clipboard, as a copy.
#include <QClipboard>
#include <QGuiApplication>

#include "model/support/fake_data_label.h"
#include "picture_test_support.h"

namespace {

using PictureModelTest = PictureTest;

TEST_F(PictureModelTest, AnObjectMadeFromAFileTakesThePicturesSize) {
  const QString file =
      WritePicture(QStringLiteral("photo.png"), PictureBytes::Encode(PictureBytes::TestPicture(80, 40), "png"));
  TBitmapPictureModel picture(&Label, file);
  EXPECT_EQ(picture.GetBitmapFilename(), file);
  EXPECT_FALSE(picture.GetInternalStore());
  EXPECT_TRUE(picture.GetModified());
  // 80 × 40 dots at 203 dpi.
  EXPECT_EQ(picture.GetWidthMM(), 100);
  EXPECT_EQ(picture.GetHeightMM(), 50);
  EXPECT_EQ(picture.GetSizeToKeep(), QSize(100, 50));
  EXPECT_EQ(picture.GetOrgBitmap().pixel(1, 1), qRgb(255, 0, 0));

  // On a label without colour the picture becomes black and white when it is made.
  Label.Colour = false;
  TBitmapPictureModel reduced(&Label, file);
  EXPECT_EQ(reduced.GetDithering(), dmNearest);
  EXPECT_EQ(reduced.GetOrgBitmap().pixel(1, 1), qRgb(0, 0, 0));

  // A copy carries the pictures, the source bytes and the settings.
  TBitmapPictureModel copy(&Label);
  picture.SetGraphicsAnchor(gaRight);
  copy.Clone(picture);
  EXPECT_EQ(copy.GetOrgBitmap(), picture.GetOrgBitmap());
  EXPECT_EQ(copy.OrgImage(), picture.OrgImage());
  EXPECT_EQ(copy.GetGraphicsAnchor(), gaRight);
  EXPECT_EQ(copy.GetPictogramParent(), -1);
  // A file that is no picture makes an empty object; one that cannot be opened is an error.
  TBitmapPictureModel notes(&Label, WritePicture(QStringLiteral("notes.txt"), QByteArray(100, 'n')));
  EXPECT_TRUE(notes.GetOrgBitmap().isNull());
  EXPECT_THROW(TBitmapPictureModel(&Label, Folder + QStringLiteral("/absent.png")), EMyException);
}

TEST_F(PictureModelTest, TheClipboardsPictureIsKeptInsideTheLabel) {
  QGuiApplication::clipboard()->clear();
  TBitmapPictureModel empty(&Label, QStringLiteral("Clipboard"));
  EXPECT_FALSE(empty.GetModified());
  EXPECT_EQ(empty.GetWidthMM(), 0);
  QGuiApplication::clipboard()->setImage(PictureBytes::TestPicture(16, 8));
  TBitmapPictureModel pasted(&Label, QStringLiteral("Clipboard"));
  if (pasted.GetOrgBitmap().isNull()) GTEST_SKIP() << "this platform keeps no clipboard";
  EXPECT_EQ(pasted.GetOrgBitmap().size(), QSize(16, 8));
  EXPECT_TRUE(pasted.GetModified());
  EXPECT_FALSE(pasted.OrgImage().isEmpty());
}

}  // namespace

namespace {

TEST_F(PictureModelTest, ADatabaseFieldNamesThePictureOfEachRecord) {
  TFakeDataLabel label;
  label.TableOpen = true;
  const QString file =
      WritePicture(QStringLiteral("row1.png"), PictureBytes::Encode(PictureBytes::TestPicture(24, 12), "png"));
  label.Record.insert(QStringLiteral("PICTURE"), file);
  TBitmapPictureModel picture(&label);
  picture.SetObjectName(QStringLiteral("Pic"));
  picture.SetField(QStringLiteral("picture"));
  picture.UpdateDatabaseValue();
  EXPECT_EQ(picture.GetBitmapFilename(), file);
  EXPECT_EQ(picture.GetOrgBitmap().size(), QSize(24, 12));
  picture.SetField(QStringLiteral("Absent"));
  try {
    picture.UpdateDatabaseValue();
    ADD_FAILURE() << "an unknown field was accepted";
  } catch (const EMyException& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("Absent")));
    EXPECT_TRUE(e.Message().contains(QStringLiteral("Pic")));
  }
}

}  // namespace
