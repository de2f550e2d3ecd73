// A label whose picture objects name .pcx files opens whole once the PCX picture format is
// registered (as start-up does): every picture is read with its own pixels.
#include <QImage>

#include "label_test_support.h"
#include "model/picture/bitmap_picture_kind.h"
#include "model/picture/bitmap_picture_model.h"
#include "printers/pcx/pcx_image.h"
#include "printers/pcx/pcx_picture_format.h"

namespace {

// Draws black lines on white with no symmetry: the left column, the bottom row, a diagonal and
// slanted dots, such as (5, 1), where 5 + 2 * 1 is 7. A picture read mirrored, upside down or with
// shifted rows therefore differs. Having just two colours, it loses nothing as a 1-bit image.
QImage Card(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (x == 0 || y == height - 1 || x == y || (x + 2 * y) % 7 == 0) image.setPixel(x, y, qRgb(0, 0, 0));
  return image;
}

// Red depends on x and green on y, so no two pixels are alike at the sizes used here. The 40 by 12
// picture has 480 colours, more than a palette of 256 could hold.
QImage Colours(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb((x * 37) % 256, (y * 91) % 256, 0x40 + x + y));
  return image;
}

// Places the objects side by side: each is 100 wide and starts 120 after the one before, so id 3
// lies at 370. The two names go into one arg call, so a "%" in the first could not be taken for a
// placeholder.
QByteArray Component(int id, const char* name, const char* file) {
  return QStringLiteral(
             "    <Component>\n"
             "      <Type>4</Type><ID>%1</ID><LeftMM>%2</LeftMM><TopMM>10</TopMM><WidthMM>100</WidthMM>"
             "<HeightMM>100</HeightMM>\n"
             "      <ObjectName>%3</ObjectName><InternalStore>0</InternalStore><BitmapFilename>%4</BitmapFilename>\n"
             "    </Component>\n")
      .arg(id)
      .arg(10 + 120 * id)
      .arg(QString::fromLatin1(name), QString::fromLatin1(file))
      .toUtf8();
}

class LabelPcxPictureTest : public LabelTest {
 protected:
  // This hides the base class's function of the same name, so that one must be called by hand.
  // Both registrations have to come before the first label is opened: one makes the picture
  // objects, the other reads their files.
  static void SetUpTestSuite() {
    LabelTest::SetUpTestSuite();
    RegisterBitmapPictureModelKind();
    RegisterPCXPictureFormat();
  }
};

TEST_F(LabelPcxPictureTest, PicturesNamedByPcxFilesOpenWithTheirPixels) {
  const QString folder = TestEnv::FreshFolder(QStringLiteral("label_pcx"));
  // ThresholdDither sends each pixel to black or white by itself, so the pattern stays exact. A
  // width of 29 is no multiple of 8, so every row ends part-way through a byte.
  const QImage mono = Card(29, 17).convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
  const QImage colour = Colours(40, 12);
  const QImage grey = Colours(21, 9).convertToFormat(QImage::Format_Grayscale8);
  WriteAll(folder + QStringLiteral("/mono.pcx"), SavePCXImage(mono));
  WriteAll(folder + QStringLiteral("/colour.pcx"), SavePCXImage(colour));
  WriteAll(folder + QStringLiteral("/grey.pcx"), SavePCXImage(grey));
  // A 1-bit file as every other writer makes it: no palette block, the header's colour map.
  WriteAll(folder + QStringLiteral("/upload.pcx"), Bitmap32ToPCXData(Card(33, 20)));
  QByteArray xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Verolant version=\"1.0\" type=\"VerolantLabel\">\n"
      "  <Version>1.35</Version>\n  <DPI>0</DPI>\n  <WidthMM>800</WidthMM>\n  <HeightMM>500</HeightMM>\n"
      "  <Components>\n    <Count>4</Count>\n";
  xml += Component(0, "Mono", "mono.pcx");
  xml += Component(1, "Colour", "colour.pcx");
  xml += Component(2, "Grey", "grey.pcx");
  xml += Component(3, "Upload", "upload.pcx");
  xml += "  </Components>\n</Verolant>\n";
  // The label lies in the same folder as the pictures because its components give bare file names.
  const QString path = folder + QStringLiteral("/pcx.xml");
  WriteAll(path, xml);

  auto label = NewLabel();
  ASSERT_TRUE(LoadLabel(*label, path, TLoadOptions{}));
  EXPECT_TRUE(Warnings.isEmpty()) << Warnings.join('\n').toStdString();
  ASSERT_EQ(label->ObjectCount(), 4);
  const struct {
    const char* Name;
    QImage Expected;
  } cases[] = {{"Mono", mono}, {"Colour", colour}, {"Grey", grey}, {"Upload", Card(33, 20)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The cast gives null both when the name is not found and when the object is of another kind;
    // the ASSERT below then ends the test before the pointer is used.
    auto* picture = dynamic_cast<TBitmapPictureModel*>(label->GetModel(QString::fromLatin1(c.Name)));
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->GetIncorrectValue()) << picture->LastLoadError().toStdString();
    // Both sides are brought to RGB32 first, so the comparison is about colours and not about the
    // format in which the reader stores them.
    EXPECT_EQ(picture->GetOrgBitmap().convertToFormat(QImage::Format_RGB32),
              c.Expected.convertToFormat(QImage::Format_RGB32));
  }
}

// A damaged .pcx file is refused with the picture loader's own message; the label still opens.
TEST_F(LabelPcxPictureTest, ADamagedPcxFileIsReportedAndTheLabelOpens) {
  const QString folder = TestEnv::FreshFolder(QStringLiteral("label_pcx_damaged"));
  // A PCX header takes 128 bytes, so 140 leaves a whole header and just 12 bytes of pixel data for
  // 40 rows. The reader gets past the header and runs out in the pixels.
  WriteAll(folder + QStringLiteral("/cut.pcx"), Bitmap32ToPCXData(Card(40, 40)).left(140));
  QByteArray xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Verolant version=\"1.0\" type=\"VerolantLabel\">\n"
      "  <Version>1.35</Version>\n  <DPI>0</DPI>\n  <WidthMM>800</WidthMM>\n  <HeightMM>500</HeightMM>\n"
      "  <Components>\n    <Count>1</Count>\n";
  xml += Component(0, "Cut", "cut.pcx");
  xml += "  </Components>\n</Verolant>\n";
  const QString path = folder + QStringLiteral("/cut.xml");
  WriteAll(path, xml);
  auto label = NewLabel();
  // The load still returns true: a bad picture marks its own object and adds a warning, but does
  // not stop the label.
  ASSERT_TRUE(LoadLabel(*label, path, TLoadOptions{}));
  ASSERT_EQ(label->ObjectCount(), 1);
  auto* picture = dynamic_cast<TBitmapPictureModel*>(label->GetModel(QStringLiteral("Cut")));
  ASSERT_NE(picture, nullptr);
  EXPECT_TRUE(picture->GetIncorrectValue());
  // The warnings are joined because the reader's words may stand inside a longer message.
  EXPECT_TRUE(Warnings.join('\n').contains(QStringLiteral("The PCX picture data ends early")))
      << Warnings.join('\n').toStdString();
}

}  // namespace
