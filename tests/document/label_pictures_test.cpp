// Labels holding picture objects open with them: embedded pictures, pictures named by file
// (found beside the label), pictograms and a Windows metafile, whose bytes survive a save.
#include <QDir>

#include "app/base64_lines.h"
#include "label_test_support.h"
#include "model/picture/bitmap_picture_kind.h"
#include "model/picture/bitmap_picture_model.h"
#include "document/thermal_label_settings.h"
#include "support/picture_bytes.h"

namespace {

// Opens a copy of a fixture label with its picture files and checks what the picture objects hold
// after a load, after a save and after a second load. SetUp gives the tests a fresh folder, so
// they can delete or overwrite files there while the fixtures stay as they are. Open loads a label
// with default options and leaves the load messages in Warnings, which a test clears before
// loading a second time. Picture then fetches the objects by name. The background picture test
// works on bytes alone and needs no label.
class LabelPicturesTest : public LabelTest {
 protected:
  static void SetUpTestSuite() {
    LabelTest::SetUpTestSuite();
    RegisterBitmapPictureModelKind();
  }
  void SetUp() override {
    FFolder = TestEnv::FreshFolder(QStringLiteral("label_pictures"));
    const QDir fixtures(TestEnv::Fixture(QStringLiteral("labels/pictures")));
    for (const QString& name : fixtures.entryList(QDir::Files))
      WriteAll(FFolder + u'/' + name, ReadAll(fixtures.filePath(name)));
  }
  std::unique_ptr<TThermalLabel> Open(const QString& path) {
    auto label = NewLabel();
    EXPECT_TRUE(LoadLabel(*label, path, TLoadOptions{}));
    return label;
  }
  static TBitmapPictureModel& Picture(TThermalLabel& label, const char* name) {
    auto* picture = dynamic_cast<TBitmapPictureModel*>(label.GetModel(QString::fromLatin1(name)));
    EXPECT_NE(picture, nullptr) << name;
    return *picture;
  }
  QString FFolder;
};

TEST_F(LabelPicturesTest, EveryPictureObjectOpensAndSurvivesASave) {
  const QString path = FFolder + QStringLiteral("/pictures.xml");
  auto label = Open(path);
  ASSERT_EQ(label->ObjectCount(), 5);
  // The one warning: the metafile is kept but not drawn from its own bytes.
  ASSERT_EQ(Warnings.size(), 1) << Warnings.join('\n').toStdString();
  EXPECT_TRUE(Warnings[0].contains(GetLangText("strPictureIsMetafile")));
  for (const char* name : {"Ramp", "Photo", "Disc", "Skull", "Logo"}) {
    SCOPED_TRACE(name);
    TBitmapPictureModel& picture = Picture(*label, name);
    EXPECT_FALSE(picture.GetIncorrectValue()) << picture.LastLoadError().toStdString();
    EXPECT_FALSE(picture.GetOrgBitmap().isNull());
  }
  EXPECT_EQ(Picture(*label, "Ramp").GetOrgBitmap().size(), QSize(32, 48));
  EXPECT_EQ(Picture(*label, "Photo").GetOrgBitmap().size(), QSize(64, 40));
  EXPECT_EQ(Picture(*label, "Disc").GetOrgBitmap().size(), QSize(40, 40));
  EXPECT_TRUE(Picture(*label, "Skull").GetIsPictogram());
  EXPECT_TRUE(Picture(*label, "Logo").HoldsMetafile());
  // Held as values of their own, so the second label is compared with what the first one loaded
  // and not with itself.
  const QByteArray embedded = Picture(*label, "Ramp").OrgImage();
  const QByteArray metafile = Picture(*label, "Logo").OrgImage();

  label->FModified = true;
  ASSERT_TRUE(PerformSaving(*label));
  // The first save is the reference. The label is opened from it and saved again, and the two
  // files must match byte for byte, so repeated saves cannot drift.
  const QByteArray once = ReadAll(path);
  Warnings.clear();
  auto again = Open(path);
  ASSERT_EQ(again->ObjectCount(), 5);
  EXPECT_EQ(Picture(*again, "Ramp").OrgImage(), embedded);
  EXPECT_EQ(Picture(*again, "Logo").OrgImage(), metafile);
  EXPECT_EQ(Picture(*again, "Photo").GetBitmapFilename(), "D:\\Pictures\\photo.jpg");  // the stored name stays
  ASSERT_TRUE(PerformSaving(*again));
  EXPECT_EQ(ReadAll(path), once);
}

TEST_F(LabelPicturesTest, AMissingPictureFileLeavesTheObjectInTheLabel) {
  // Removes the copy beside the label. The label names this picture by a Windows path, so the
  // neighbouring file is where its pixels would come from.
  QFile::remove(FFolder + QStringLiteral("/photo.jpg"));
  auto label = Open(FFolder + QStringLiteral("/pictures.xml"));
  ASSERT_EQ(label->ObjectCount(), 5);
  EXPECT_TRUE(Picture(*label, "Photo").GetIncorrectValue());
  EXPECT_TRUE(Warnings.join('\n').contains(GetLangText("strPictureNotLoaded") + QStringLiteral(" Photo: ")));
}

TEST_F(LabelPicturesTest, ABackgroundPictureAnnouncingAnAbsurdSizeIsRefused) {
  TBackgroundPicture picture;
  // 20000 by 20000 is 400 million pixels, or 1.6 GB at four bytes each. The 20 by 10 picture below
  // takes the same call and format name, so PNG as such is not what is refused.
  EXPECT_FALSE(picture.LoadFromBytes(PictureBytes::PngHeaderOnly(20000, 20000), QStringLiteral("PNG")));
  EXPECT_TRUE(
      picture.LoadFromBytes(PictureBytes::Encode(PictureBytes::TestPicture(20, 10), "png"), QStringLiteral("PNG")));
}

}  // namespace
