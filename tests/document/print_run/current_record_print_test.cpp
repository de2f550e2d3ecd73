// A label file bound to a CSV file shows the current record from the moment it is opened, and
// a print of the current record prints that record's values, in one job as well as one by
// one. The captured job is drawn by zpl-renderer-js and its barcode read back by zxing-cpp;
// neither the label file nor its data changes.
#include "print_run_support.h"
#include "rendered_job.h"

#include <gmock/gmock.h>

#include "model/truetype/text_tt_model_kind.h"
#include "printers/zpl/zpl_renderer.h"

namespace PrintRunTest {
namespace {

class CurrentRecord : public PrintRunFixture {
 protected:
  static void SetUpTestSuite() {
    PrintRunFixture::SetUpTestSuite();
    RegisterTextTTModelKind();
  }

  // The label file of the fixture and its CSV file beside it in the test's folder; rows, when
  // given, replace the fixture's CSV file.
  QString CopyFixture(const QByteArray& rows = {}) {
    for (const char* name : {"label.xml", "items.csv"}) {
      const QString to = Folder + u'/' + QString::fromLatin1(name);
      QFile::remove(to);
      EXPECT_TRUE(
          QFile::copy(TestEnv::Fixture(QStringLiteral("labels/current_record/") + QString::fromLatin1(name)), to));
      QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
    }
    if (!rows.isEmpty()) WriteText(Folder + QStringLiteral("/items.csv"), rows);
    return Folder + QStringLiteral("/label.xml");
  }

  std::unique_ptr<TThermalLabel> OpenFixture(const QString& file) {
    auto label = std::make_unique<TThermalLabel>(pmZeb105SL200, QStringList{}, QStringLiteral("tester"));
    EXPECT_TRUE(LoadLabel(*label, file, TLoadOptions{}));
    BindPrinter(*label, Port);
    return label;
  }

  static QStringList Texts(const TThermalLabel& label) {
    QStringList texts;
    for (const char* name : {"Name", "Code", "Note"}) {
      const IThObjectModel* model = label.GetModel(QString::fromLatin1(name));
      texts << (model ? model->GetText() : QStringLiteral("<no object>"));
    }
    return texts;
  }
};

TEST_F(CurrentRecord, OpeningMovingAndPrintingTheCurrentRecordShowRowValues) {
  const QString file = CopyFixture();
  const QString csv = Folder + QStringLiteral("/items.csv");
  const QByteArray labelBytes = ReadBytes(file), csvBytes = ReadBytes(csv);

  auto label = OpenFixture(file);
  ASSERT_TRUE(label->TableActive());
  EXPECT_EQ(Texts(*label), QStringList({"alpha", "A-100", "fixed note"}));
  EXPECT_FALSE(label->GetModified());
  ASSERT_TRUE(label->MoveToRecord(3));
  EXPECT_EQ(Texts(*label), QStringList({"gamma", "C-300", "fixed note"}));
  ASSERT_TRUE(label->MoveToRecord(1));

  struct Case {
    const char* Name;
    bool OneByOne;
    int Formats;  // formats the job holds
    QString Pq;   // the quantity line of each
  };
  const Case cases[] = {{"in one job", false, 1, "2,0,1"}, {"one by one", true, 2, "1,0,1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    label->FAskBeforeEachLabel = c.OneByOne;  // a question before each label sends them one by one
    EXPECT_EQ(Print(*label, Request(2)), prDone);
    const QByteArray job = ReadBytes(Port);
    const std::vector<TFormat> formats = Formats(job);
    ASSERT_EQ(int(formats.size()), c.Formats) << job.toStdString();
    for (const TFormat& f : formats) {
      ASSERT_EQ(f.Data.size(), 3) << f.Data.join(u'|').toStdString();
      EXPECT_EQ(f.Data[0], "alpha");
      EXPECT_TRUE(f.Data[1].contains("A-100")) << f.Data[1].toStdString();
      EXPECT_EQ(f.Data[2], "fixed note");
      EXPECT_EQ(f.Pq, c.Pq);
    }
    if (ZplTest::ZplRenderer().Error.isEmpty()) {
      QString error;
      const std::vector<QImage> pictures = ZplTest::RenderZpl(job, 50, 30, 8, &error);
      int decoded = 0;
      for (const QImage& picture : pictures) {
        if (picture.width() == 0) continue;
        EXPECT_THAT(DecodeRegion(picture, picture.rect()), ::testing::ElementsAre("A-100"));
        ++decoded;
      }
      EXPECT_EQ(decoded, c.Formats) << error.toStdString();
    }
    EXPECT_EQ(label->Database().Table()->RecNo(), 1);
    EXPECT_EQ(Texts(*label), QStringList({"alpha", "A-100", "fixed note"}));
  }

  // A print of all records leaves the table on the last one, and the label shows it.
  label->FAskBeforeEachLabel = false;
  EXPECT_EQ(Print(*label, Request(1, 1, rrAll)), prDone);
  QStringList printed;
  for (const TFormat& f : Formats(ReadBytes(Port))) printed << f.Data.value(0);
  EXPECT_EQ(printed, QStringList({"alpha", "beta", "gamma"}));
  EXPECT_EQ(label->Database().Table()->RecNo(), 3);
  EXPECT_EQ(Texts(*label), QStringList({"gamma", "C-300", "fixed note"}));
  EXPECT_FALSE(label->GetModified());

  EXPECT_EQ(ReadBytes(file), labelBytes);
  EXPECT_EQ(ReadBytes(csv), csvBytes);
}

TEST_F(CurrentRecord, NonAsciiValueOfAUtf8FilePrintsWithOrWithoutByteOrderMark) {
  const QByteArray rows = "Name,Code\r\n\xC5\x81\xC3\xB3\x64\xC5\xBA,L-1\r\nplain,P-2\r\n";  // Łódź
  for (const QByteArray& mark : {QByteArray(), QByteArray("\xEF\xBB\xBF")}) {
    SCOPED_TRACE(mark.isEmpty() ? "without mark" : "with mark");
    auto label = OpenFixture(CopyFixture(mark + rows));
    EXPECT_EQ(Texts(*label), QStringList({QString::fromUtf8("\xC5\x81\xC3\xB3\x64\xC5\xBA"), "L-1", "fixed note"}));
    EXPECT_EQ(Print(*label, Request(1)), prDone);
    // The printer's text goes in the system code page, Windows-1250: Ł A3, ó F3, ź 9F.
    const QByteArray job = ReadBytes(Port);
    EXPECT_TRUE(job.contains("^FD\xA3\xF3\x64\x9F^FS")) << job.toStdString();
  }
}

TEST_F(CurrentRecord, TheBitmapUploadOverAllColumnsWalksTheTableAndComesBack) {
  CopyFixture();
  const QString text = QStringLiteral(
      "<Component><Type>2</Type><ID>0</ID><LeftMM>20</LeftMM><TopMM>20</TopMM><WidthMM>400</WidthMM>"
      "<HeightMM>80</HeightMM><ObjectName>Name</ObjectName><Text>stored</Text><Field>Name</Field>"
      "<Font><Name>Arial</Name><Size>14</Size></Font></Component>");
  const QString file = Folder + QStringLiteral("/columns.xml");
  WriteText(file, LabelXml({text}, 2,
                           QStringLiteral("<FullDatabaseName>items.csv</FullDatabaseName>"
                                          "<AccessTableName>items.csv</AccessTableName>")));
  auto label = OpenFixture(file);
  ASSERT_TRUE(label->MoveToRecord(2));
  label->ThPrinter()->OpenPort();
  label->ThPrinter()->SendAllBitmaps();
  label->ThPrinter()->ClosePort();
  // Each column's picture is drawn from its own record (beta, then gamma); the table and the
  // label are back on record 2 afterwards.
  const QList<QByteArray> uploads = ReadBytes(Port).split('~').mid(1);
  ASSERT_EQ(uploads.size(), 2) << ReadBytes(Port).left(300).toStdString();
  EXPECT_NE(uploads[0].mid(uploads[0].indexOf(',')), uploads[1].mid(uploads[1].indexOf(',')));
  EXPECT_EQ(label->Database().Table()->RecNo(), 2);
  ASSERT_NE(label->GetModel("Name"), nullptr);
  EXPECT_EQ(label->GetModel("Name")->GetText(), "beta");
  EXPECT_FALSE(label->GetModified());
}

}  // namespace
}  // namespace PrintRunTest
