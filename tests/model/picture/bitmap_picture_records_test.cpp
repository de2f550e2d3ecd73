// The picture object in label files: embedded pictures as Base64 lines, pictures named by
// file, pictures that cannot be loaded, the binary record.
#include <QBuffer>
#include <QDir>
#include <sys/stat.h>

#include "app/base64_lines.h"
#include "model/picture/bmp32_image.h"
#include "model/record_stream.h"
#include "picture_test_support.h"

namespace {

using RecordsTest = PictureTest;

// The text of one element of a record text, line ends as written.
std::string ElementText(const std::string& record, const char* name) {
  pugi::xml_document doc;
  doc.load_string(record.c_str(), (pugi::parse_default | pugi::parse_ws_pcdata_single) & ~pugi::parse_eol);
  return doc.child("Component").child(name).text().get();
}

TEST_F(RecordsTest, AnEmbeddedPictureRoundTripsByteForByte) {
  const QByteArray png = PictureBytes::Encode(PictureBytes::TestPicture(53, 31), "png");
  TBitmapPictureModel picture(&Label, WritePicture(QStringLiteral("logo.png"), png));
  picture.SetObjectName(QStringLiteral("Logo"));
  picture.SetInternalStore(true);
  picture.PictogramChild() << 7 << 9;
  picture.CalculateScales();  // as reading does
  const std::string first = RecordText(picture);

  // The source file's bytes travel as Base64 lines of 60 characters, each ended by CR LF.
  const QString org = QString::fromStdString(ElementText(first, "OrgImage"));
  ASSERT_TRUE(org.endsWith(QStringLiteral("\r\n")));
  const QStringList lines = org.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  EXPECT_EQ(lines.first().size(), 60);
  EXPECT_EQ(DecodeLinesToBytes(lines), png);
  // The working bitmap is a 32-bit BMP, rows from the bottom up.
  const QByteArray bmp = DecodeLinesToBytes(QString::fromStdString(ElementText(first, "Bitmap")).split(u'\n'));
  ASSERT_EQ(bmp.size(), 54 + 53 * 31 * 4);
  EXPECT_EQ(bmp.mid(6, 4), QByteArray("GR32"));
  EXPECT_EQ(DecodeBmp32(bmp).pixel(52, 30), picture.GetFBitmap().pixel(52, 30));

  TLoadContext load;
  load.Version = 1.35;
  auto read = ReadRecord(first, load);
  EXPECT_TRUE(load.Warnings.isEmpty()) << load.Warnings.join('\n').toStdString();
  EXPECT_EQ(read->OrgImage(), png);
  EXPECT_EQ(read->GetPictogramChild(), (QList<int>{7, 9}));
  EXPECT_EQ(RecordText(*read), first);
}

TEST_F(RecordsTest, AMetafileIsSaidAndItsBytesAreKept) {
  // A placeable metafile header and a body this program cannot draw, with the stored rendering.
  const QByteArray wmf = QByteArray("\xd7\xcd\xc6\x9a", 4) + QByteArray(120, '\x11');
  QImage rendering(20, 10, QImage::Format_ARGB32);
  rendering.fill(Qt::white);
  rendering.setPixel(3, 4, qRgb(0, 0, 0));
  std::string record =
      "<Component><ObjectName>Sign</ObjectName><WidthMM>25</WidthMM><HeightMM>12</HeightMM>"
      "<InternalStore>1</InternalStore><Bitmap>";
  record += EncodeBytesToLines(EncodeBmp32(rendering)).join("\r\n").toStdString();
  record += "</Bitmap><OrgImage>" + EncodeBytesToLines(wmf).join("\r\n").toStdString() + "</OrgImage></Component>";
  TLoadContext load;
  load.Version = 1.35;
  auto read = ReadRecord(record, load);
  ASSERT_EQ(load.Warnings.size(), 1);
  EXPECT_TRUE(load.Warnings[0].contains(GetLangText("strPictureIsMetafile")));
  EXPECT_TRUE(load.Warnings[0].contains(QStringLiteral("Sign")));
  EXPECT_TRUE(read->HoldsMetafile());
  EXPECT_FALSE(read->GetIncorrectValue());
  EXPECT_EQ(read->GetOrgBitmap().pixel(3, 4), qRgb(0, 0, 0));  // drawn from the stored rendering
  const std::string saved = RecordText(*read);
  EXPECT_EQ(DecodeLinesToBytes(QString::fromStdString(ElementText(saved, "OrgImage")).split(u'\n')), wmf);
}

TEST_F(RecordsTest, PicturesThatCannotBeLoadedShowIncorrectValueWithAWarning) {
  const QByteArray png = PictureBytes::Encode(PictureBytes::TestPicture(40, 40), "png");
  struct TCase {
    const char* Name;
    QString File;
    const char* Key;
  };
  const TCase cases[] = {
      {"missing", Folder + QStringLiteral("/gone/absent.png"), "strFileNotFound"},
      {"cut_short", WritePicture(QStringLiteral("cut.png"), png.left(png.size() - 30)), "strPictureUnreadable"},
      {"huge_header", WritePicture(QStringLiteral("huge.png"), PictureBytes::PngHeaderOnly(20000, 20000)),
       "strPictureTooLarge"},
      {"not_a_picture", WritePicture(QStringLiteral("notes.png"), QByteArray(300, 'n')), "strPictureUnreadable"},
      {"unreadable", WritePicture(QStringLiteral("locked.png"), png), "strFileNotFound"},
  };
  QFile::setPermissions(Folder + QStringLiteral("/locked.png"), QFileDevice::Permissions());
  const bool runsAsRoot = QFile(Folder + QStringLiteral("/locked.png")).open(QIODevice::ReadOnly);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (runsAsRoot && std::string_view(c.Name) == "unreadable") continue;  // root reads every file
    TLoadContext load;
    auto read = ReadPhotoRecordOfFile(c.File, load);
    EXPECT_TRUE(read->GetIncorrectValue());
    // Read from its own file: a save would write the same file name, nothing to save.
    EXPECT_FALSE(read->GetModified());
    ASSERT_EQ(load.Warnings.size(), 1);
    EXPECT_TRUE(load.Warnings[0].startsWith(GetLangText("strPictureNotLoaded") + QStringLiteral(" Photo: ")));
    const QString reason = GetLangText(c.Key).section(QStringLiteral("%s"), 0, 0);
    EXPECT_TRUE(load.Warnings[0].contains(reason)) << load.Warnings[0].toStdString();
    // The placeholder draws: a frame, both diagonals and the words.
    const QImage drawn = read->GetBitmap32(203, false);
    EXPECT_EQ(drawn.size(), QSize(160, 80));
    EXPECT_GT(DarkPixels(drawn), 200);
    EXPECT_EQ(read->GetBitmapFilename(), c.File);  // the name is kept for the next save
  }
}

// A picture's file that is no file is told as what it is, and that it is not read, rather than
// as a file that was not found; a named pipe is never opened to wait for a writer.
TEST_F(RecordsTest, APictureFileThatIsNoFileIsToldAsWhatItIs) {
  const QString pipe = Folder + QStringLiteral("/pipe.png");
  const QString folder = Folder + QStringLiteral("/folder.png");
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  ASSERT_TRUE(QDir().mkpath(folder));
  const struct {
    QString File;
    const char* Told;
  } cases[] = {{pipe, " is a named pipe, not a file, and is not read"},
               {folder, " is a folder, not a file, and is not read"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File.toStdString());
    TLoadContext load;
    auto read = ReadPhotoRecordOfFile(c.File, load);
    EXPECT_TRUE(read->GetIncorrectValue());
    ASSERT_EQ(load.Warnings.size(), 1);
    EXPECT_TRUE(load.Warnings[0].contains(c.File + c.Told)) << load.Warnings[0].toStdString();
    EXPECT_EQ(read->GetBitmapFilename(), c.File);
  }
}

TEST_F(RecordsTest, FileNamesAreFoundBesideTheLabelAndFlagsFollowOlderFiles) {
  const QByteArray png = PictureBytes::Encode(PictureBytes::TestPicture(40, 20), "png");
  WritePicture(QStringLiteral("moved.png"), png);
  // A path from another machine: the file of that name beside the label is taken.
  const std::string record =
      "<Component><WidthMM>50</WidthMM><HeightMM>25</HeightMM><InternalStore>0</InternalStore>"
      "<BitmapFilename>C:\\Labels\\moved.png</BitmapFilename><PreserveSize>1</PreserveSize>"
      "<GraphicsAnchor>42</GraphicsAnchor></Component>";
  TLoadContext load;
  load.Version = 1.35;
  auto read = ReadRecord(record, load);
  EXPECT_FALSE(read->GetIncorrectValue());
  EXPECT_EQ(read->GetOrgBitmap().size(), QSize(40, 20));
  EXPECT_EQ(read->OrgImage(), png);
  // Without FitFieldToGraphics a kept size means fitted to the field.
  EXPECT_TRUE(read->GetFitGraphicsToField());
  EXPECT_FALSE(read->GetFitFieldToGraphics());
  EXPECT_EQ(read->GetGraphicsAnchor(), gaTopLeft);
  EXPECT_EQ(load.Warnings, QStringList{GetLangText("strChangedToDefaultValue") + QStringLiteral(" GraphicsAnchor")});
}

TEST_F(RecordsTest, APictogramIsAlwaysSavedEmbeddedAndReadsBackAsOne) {
  TBitmapPictureModel pictogram(&Label, QStringLiteral("SKULL"), true);
  pictogram.SetBoundsMM(0, 0, 300, 300);
  pictogram.ChangePictogram(QStringLiteral("SKULL"));
  pictogram.SetInternalStore(false);
  const std::string record = RecordText(pictogram);
  EXPECT_EQ(ElementText(record, "InternalStore"), "1");
  TLoadContext load;
  load.Version = 1.35;
  auto read = ReadRecord(record, load);
  EXPECT_TRUE(read->GetIsPictogram());
  EXPECT_EQ(read->GetBitmapFilename(), "SKULL");
  EXPECT_EQ(read->GetOrgBitmap().size(), QSize(240, 240));
  EXPECT_GT(DarkPixels(read->GetOrgBitmap()), 1000);
}

TEST_F(RecordsTest, BinaryRecordsKeepOneBitPerPixelAndTheirVersionGates) {
  QImage stripes(10, 3, QImage::Format_ARGB32);
  stripes.fill(Qt::white);
  for (int y = 0; y < 3; ++y) stripes.setPixel(y * 4, y, qRgb(0, 0, 0));
  stripes.setPixel(9, 2, qRgb(200, 10, 10));  // any colour but white is black
  TBitmapPictureModel picture(&Label);
  picture.SetObjectName(QStringLiteral("P"));
  picture.SetNewOrgBitmap(stripes);
  picture.SetNewBitmap(stripes);
  picture.SetInternalStore(true);
  picture.SetKeepScale(true);

  for (const double version : {1.35, 1.29}) {
    SCOPED_TRACE(version);
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    TRecordWriter writer(out, version);
    picture.Save(writer);
    // The picture's last 3 rows of 2 bytes each: 10 pixels, the last 6 bits 0.
    EXPECT_EQ(bytes.right(6), QByteArray::fromHex("8000080000c0"));
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    TRecordReader reader(in, version);
    TBitmapPictureModel read(&Label);
    TLoadContext load;
    load.Version = version;
    ASSERT_TRUE(read.Load(reader, load));
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(read.GetKeepScale(), version > 1.295);
    const QImage work = read.GetFBitmap();
    ASSERT_EQ(work.size(), QSize(10, 3));
    EXPECT_EQ(work.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(work.pixel(9, 2), qRgb(0, 0, 0));
    EXPECT_EQ(work.pixel(1, 0), qRgb(255, 255, 255));
  }
  // Records of 1.00 always hold the picture, whatever InternalStore says.
  {
    picture.SetInternalStore(false);
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    TRecordWriter writer(out, 1.0);
    picture.Save(writer);
    bytes += QByteArray::fromHex(
        "0a000000"
        "01000000"
        "ffc0");  // 10 x 1, all black
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    TRecordReader reader(in, 1.0);
    TBitmapPictureModel read(&Label);
    TLoadContext load;
    load.Version = 1.0;
    ASSERT_TRUE(read.Load(reader, load));
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(read.GetFBitmap().size(), QSize(10, 1));
    EXPECT_EQ(read.GetFBitmap().pixel(9, 0), qRgb(0, 0, 0));
    EXPECT_TRUE(load.Warnings.isEmpty());
  }
  // A picture a damaged record says is huge is refused before anything is made.
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  TRecordWriter writer(out, 1.35);
  TBitmapPictureModel empty(&Label);
  empty.SetInternalStore(true);
  empty.Save(writer);
  bytes.chop(8);
  bytes += QByteArray::fromHex("204e0000") + QByteArray::fromHex("204e0000");  // 20000 x 20000
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  TRecordReader reader(in, 1.35);
  TBitmapPictureModel read(&Label);
  TLoadContext load;
  EXPECT_THROW(read.Load(reader, load), EMyException);
}

}  // namespace
