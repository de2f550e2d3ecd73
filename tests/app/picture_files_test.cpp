#include "app/picture_files.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include "app/language.h"
#include "base/my_exception.h"
#include "support/picture_bytes.h"
#include "support/test_env.h"
#include "support/test_names.h"

namespace {

class PictureFilesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitLanguageLists();
    LoadLanguage("EN");
  }
};

QByteArray Padded(const QByteArray& head, int size = 64) { return head + QByteArray(size - head.size(), '\0'); }

struct TSignatureCase {
  const char* Name;
  QByteArray Bytes;
  TGraphicKind Kind;
};

TEST_F(PictureFilesTest, KindsAreToldByTheirFirstBytes) {
  const QByteArray png("\x89PNG\r\n\x1a\n", 8);
  QByteArray emf = Padded(QByteArray("\x01\x00\x00\x00", 4));
  emf.replace(40, 4, " EMF");
  const TSignatureCase cases[] = {
      {"tiff_ii", Padded(QByteArray("II\x2a\x00", 4)), gkTIFF},
      {"bmp", Padded("BM"), gkBMP},
      {"tiff_mm", Padded(QByteArray("MM\x00\x2a", 4)), gkTIFF},
      {"jpeg", Padded("\xff\xd8\xff\xe0"), gkJPEG},
      {"png", Padded(png), gkPNG},
      {"placeable_metafile", Padded("\xd7\xcd\xc6\x9a"), gkMetafile},
      {"enhanced_metafile", emf, gkMetafile},
      {"gif_even_with_second_word_1", Padded(QByteArray("GIF\x01\x00", 5)), gkGIF},
      {"svg", Padded("<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>", 80), gkSVG},
      {"icon", Padded(QByteArray("\x00\x00\x01\x00", 4)), gkIcon},
      {"unknown", Padded("hello"), gkNone},
      {"png_of_43_bytes", png + QByteArray(35, '\0'), gkNone},
      {"png_of_44_bytes", png + QByteArray(36, '\0'), gkPNG},
  };
  for (const TSignatureCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TGraphicKind kind = gkBMP;
    EXPECT_EQ(FindGraphicClassBySignature(c.Bytes, kind), c.Kind != gkNone);
    EXPECT_EQ(kind, c.Kind);
  }
}

TEST_F(PictureFilesTest, EveryReaderDecodesIntoOpaqueThirtyTwoBits) {
  const QImage picture = PictureBytes::TestPicture(60, 40);
  for (const char* format : {"png", "bmp", "jpeg", "tiff"}) {
    SCOPED_TRACE(format);
    TDecodedPicture decoded;
    ASSERT_TRUE(LoadBitmap32FromBytes(PictureBytes::Encode(picture, format), decoded));
    EXPECT_EQ(decoded.Bitmap32.size(), picture.size());
    EXPECT_EQ(decoded.Bitmap32.format(), QImage::Format_ARGB32);
    EXPECT_LT(qAbs(qGray(decoded.Bitmap32.pixel(59, 39)) - 255), 8);  // the ramp's white end
  }
  // Files of other programs: GIF and TIFF written by ImageMagick, an SVG of the pictogram set.
  for (const char* file : {"labels/pictures/dot.gif", "labels/pictures/disc.tif"}) {
    SCOPED_TRACE(file);
    TDecodedPicture decoded;
    ASSERT_TRUE(LoadBitmap32FromFile(TestEnv::Fixture(QString::fromLatin1(file)), decoded));
    EXPECT_EQ(qGray(decoded.Bitmap32.pixel(20, 20)), 0);  // the middle of a black disc
    EXPECT_EQ(qGray(decoded.Bitmap32.pixel(1, 1)), 255);
  }
  TDecodedPicture svg;
  ASSERT_TRUE(LoadBitmap32FromFile(QStringLiteral(":/pictograms/exclam.svg"), svg));
  EXPECT_EQ(svg.Kind, gkSVG);
  EXPECT_EQ(svg.Bitmap32.size(), QSize(100, 100));
  EXPECT_EQ(qGray(svg.Bitmap32.pixel(50, 40)), 0);
  // A transparent picture lands on white: the paper shows through.
  QImage clear(8, 8, QImage::Format_ARGB32);
  clear.fill(Qt::transparent);
  TDecodedPicture decoded;
  ASSERT_TRUE(LoadBitmap32FromBytes(PictureBytes::Encode(clear, "png"), decoded));
  EXPECT_EQ(decoded.Bitmap32.pixel(3, 3), qRgb(255, 255, 255));
  // The pixel formats reported: a BMP's own depth, 24 bits for everything else.
  QImage mono(16, 16, QImage::Format_Mono);
  mono.fill(0);
  ASSERT_TRUE(LoadBitmap32FromBytes(PictureBytes::Encode(mono, "bmp"), decoded));
  EXPECT_EQ(decoded.PixelFormat, pf1bit);
  ASSERT_TRUE(LoadBitmap32FromBytes(PictureBytes::Encode(picture, "png"), decoded));
  EXPECT_EQ(decoded.PixelFormat, pf24bit);
}

TEST_F(PictureFilesTest, PicturesThatCannotBeUsedAreRefusedWithAClearError) {
  const QByteArray png = PictureBytes::Encode(PictureBytes::TestPicture(200, 100), "png");
  const QByteArray bmp = PictureBytes::Encode(PictureBytes::TestPicture(200, 100), "bmp");
  // A BMP header claiming 655392 x 48 pixels over a few bytes: the reader would make the whole
  // picture up.
  QByteArray claimsWide = bmp.left(200);
  qToLittleEndian<qint32>(655392, claimsWide.data() + 18);
  qToLittleEndian<qint32>(48, claimsWide.data() + 22);
  // A PNG whose first chunk after the header claims a gigabyte.
  QByteArray chunkClaimsMore = png;
  qToBigEndian<quint32>(0x3E000026, chunkClaimsMore.data() + 33);
  struct TCase {
    const char* Name;
    QByteArray Bytes;
    const char* Key;
  };
  const TCase cases[] = {
      // A header that announces 400 megapixels in a file of a few dozen bytes.
      {"huge_header", PictureBytes::PngHeaderOnly(20000, 20000), "strPictureTooLarge"},
      {"just_above_the_limit", PictureBytes::PngHeaderOnly(10001, 10000), "strPictureTooLarge"},
      {"cut_short", png.left(png.size() / 2), "strPictureUnreadable"},
      {"bmp_cut_short", bmp.left(bmp.size() / 2), "strPictureUnreadable"},
      {"png_chunk_claims_more", chunkClaimsMore, "strPictureUnreadable"},
      {"bmp_header_claims_more_rows", claimsWide, "strPictureUnreadable"},
      {"metafile", Padded("\xd7\xcd\xc6\x9a", 200), "strPictureIsMetafile"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TDecodedPicture decoded;
    try {
      LoadBitmap32FromBytes(c.Bytes, decoded);
      ADD_FAILURE() << "accepted";
    } catch (const EMyException& e) {
      EXPECT_TRUE(e.Message().startsWith(GetLangText(c.Key))) << e.Message().toStdString();
    }
    EXPECT_TRUE(decoded.Bitmap32.isNull());
  }
  // A BMP header whose width, height and depth multiply past 2^63: its fields are held against
  // the file's size before any product of them, and the file is refused.
  TDecodedPicture overflowing;
  try {
    LoadBitmap32FromFile(QStringLiteral(VEROLANT_FIXTURES_DIR "/app/bmp_header_overflows.bmp"), overflowing);
    ADD_FAILURE() << "accepted";
  } catch (const EMyException& e) {
    EXPECT_TRUE(e.Message().startsWith(GetLangText("strPictureUnreadable"))) << e.Message().toStdString();
  }
  // Nothing recognised is no error: the caller keeps what it had.
  TDecodedPicture decoded;
  EXPECT_FALSE(LoadBitmap32FromBytes(QByteArray(), decoded));
  EXPECT_FALSE(LoadBitmap32FromBytes(QByteArray(100, 'x'), decoded));
  EXPECT_THROW(LoadBitmap32FromFile(QStringLiteral("/nonexistent/picture.png"), decoded), EMyException);
}

TEST_F(PictureFilesTest, PngWritingAndConversion) {
  const QImage picture = PictureBytes::TestPicture(30, 20);
  const QByteArray png = SaveBitmap32AsPng(picture);
  TGraphicKind kind = gkNone;
  ASSERT_TRUE(FindGraphicClassBySignature(png, kind));
  EXPECT_EQ(kind, gkPNG);
  const QByteArray converted = ConvertStreamToPng(PictureBytes::Encode(picture, "bmp"));
  ASSERT_TRUE(FindGraphicClassBySignature(converted, kind));
  EXPECT_EQ(kind, gkPNG);
  EXPECT_EQ(QImage::fromData(converted).convertToFormat(QImage::Format_RGB32),
            picture.convertToFormat(QImage::Format_RGB32));
  // Anything else is left as it is.
  const QByteArray jpeg = PictureBytes::Encode(picture, "jpeg");
  EXPECT_EQ(ConvertStreamToPng(jpeg), jpeg);
}

TEST_F(PictureFilesTest, BitmapRoutines) {
  EXPECT_EQ(BytesPerScanline(10, 1, 32), 4);
  EXPECT_EQ(BytesPerScanline(10, 24, 32), 32);
  EXPECT_EQ(BytesPerScanline(10, 1, 8), 2);
  EXPECT_EQ(CreateTwoColorPalette(qRgb(0, 0, 0)), (QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)}));

  QImage image(10, 3, QImage::Format_ARGB32);
  image.fill(Qt::white);
  image.setPixel(0, 0, qRgb(0, 0, 0));
  const QImage quarter = RotateMonoBitmap(image, 90, false);
  ASSERT_EQ(quarter.size(), QSize(3, 10));
  EXPECT_EQ(quarter.depth(), 1);
  EXPECT_EQ(qGray(quarter.pixel(2, 0)), 0);  // the top-left pixel ends at the top right
  EXPECT_EQ(qGray(quarter.pixel(0, 0)), 255);
  const QImage same = RotateMonoBitmap(image, 0, false);
  EXPECT_EQ(same.depth(), 1);
  EXPECT_EQ(same.size(), image.size());
  EXPECT_EQ(RotateMonoBitmap(image, 90, true).depth(), 32);
}

}  // namespace
