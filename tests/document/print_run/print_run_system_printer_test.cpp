// One-by-one runs of a CSV-bound label where the labels are pictures: on the system printer,
// whose PDF holds the sheet grid of every page (read back by poppler and zxing-cpp), and on a
// ZPL II printer, where TrueType texts go ahead of each row as graphics (the captured job drawn
// by an independent renderer).
#include "print_run_support.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <cstring>
#include <gmock/gmock.h>

#include "barcodes/support/zxing_decode_picture.h"
#include "model/truetype/text_tt_model.h"
#include "printers/drivers/system/driver_printer.h"
#include "printers/zpl/zpl_renderer.h"

namespace PrintRunTest {
namespace {

bool HavePoppler() { return !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty(); }

QString Run(const QString& program, const QStringList& arguments) {
  QProcess p;
  p.start(program, arguments);
  p.waitForFinished(120000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

int PdfPages(const QString& pdf) {
  for (const QString& line : Run(QStringLiteral("pdfinfo"), {pdf}).split(u'\n'))
    if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
  return -1;
}

// One page of the PDF at dpi dots per inch, as 8-bit grey.
QImage RenderPage(const QString& pdf, double dpi, int page) {
  const QString base = pdf + QStringLiteral(".page%1").arg(page);
  Run(QStringLiteral("pdftoppm"),
      {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-f"), QString::number(page),
       QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"), pdf, base});
  return QImage(base + QStringLiteral(".pgm")).convertToFormat(QImage::Format_Grayscale8);
}

std::vector<std::string> Decode(const QImage& grey, QRect region) {
  return ZxDecodedTexts(grey.copy(region.intersected(grey.rect())));
}

int DarkPixels(const QImage& image, QRect region) {
  region = region.intersected(image.rect());
  int count = 0;
  for (int y = region.top(); y <= region.bottom(); ++y)
    for (int x = region.left(); x <= region.right(); ++x) count += qGray(image.pixel(x, y)) < 128;
  return count;
}

class PictureRun : public PrintRunFixture {
 protected:
  // Records "item1".."itemN" with codes "C-001".. in a CSV file.
  QString WriteItems(int count) {
    QByteArray csv = "Name,Code\r\n";
    for (int i = 1; i <= count; ++i)
      csv += QStringLiteral("item%1,C-%2\r\n").arg(i).arg(i, 3, 10, QChar(u'0')).toUtf8();
    const QString file = Folder + QStringLiteral("/items.csv");
    WriteText(file, csv);
    return file;
  }

  // The label's printer becomes the system printer writing PDF files beside the label.
  static TDriverPrinter& BindSystemPrinter(TThermalLabel& label) {
    label.FPrinter = pmDriver;
    auto driver = std::make_unique<TDriverPrinter>(QString(), &label);
    driver->SetModel(pmDriver);
    driver->SetNewDPI(203);
    driver->SetNewDriverName(QStringLiteral("PDF"));
    TDriverPrinter& ref = *driver;
    label.SetThPrinter(std::move(driver));
    return ref;
  }

  // The run bracketed by the printer's batch, as the print commands of the program do, so
  // that all sheets of the run are pages of one document.
  int PrintBatch(TThermalLabel& label, const TPrintRequest& request) {
    TPrintRun run(label);
    run.SetQuestionHandler([this](const TMessageFormRequest& q) {
      Questions << q.Text;
      return 1;
    });
    run.CheckSomeThings();
    label.ThPrinter()->StartBatch();
    const int result = run.Print(request);
    label.ThPrinter()->FinishBatch();
    return result;
  }
};

TEST_F(PictureRun, RecordsOfACsvFillTheSheetGridPageAfterPageOfOnePdf) {
  if (!HavePoppler()) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
  // Seven records on sheets of 2 x 3 labels: a full page, then a page holding one label.
  auto label = Open(
      LabelXml({Text(0, "Name", "stored", "<Field>Name</Field>"), Code128(1, "Code", "stored", "<Field>Code</Field>")},
               2, QStringLiteral("<Rows>3</Rows>")));
  ASSERT_EQ(label->FRows, 3);
  TDriverPrinter& printer = BindSystemPrinter(*label);
  ASSERT_TRUE(label->Bind(WriteItems(7), QStringLiteral("items.csv")));
  EXPECT_EQ(PrintBatch(*label, Request(1, 1, rrAll)), prDone);
  EXPECT_TRUE(Questions.isEmpty()) << Questions.join(u'\n').toStdString();

  const QStringList pdfs = QDir(Folder).entryList({QStringLiteral("*.pdf")}, QDir::Files);
  ASSERT_EQ(pdfs.size(), 1) << pdfs.join(u' ').toStdString();
  const QString pdf = QDir(Folder).filePath(pdfs.first());
  EXPECT_EQ(pdf, printer.OutputFileName());
  ASSERT_EQ(PdfPages(pdf), 2);

  const int cellWidth = label->MMtoDots(label->FWidthMM, 0), cellHeight = label->MMtoDots(label->FHeightMM, 0);
  IThObjectModel* code = label->GetModel(QStringLiteral("Code"));
  for (int page = 1; page <= 2; ++page) {
    const QImage sheet = RenderPage(pdf, printer.DPI(), page);
    ASSERT_FALSE(sheet.isNull());
    EXPECT_NEAR(sheet.width(), label->MMtoDots(2 * label->FWidthMM, 0), 2);
    EXPECT_NEAR(sheet.height(), label->MMtoDots(3 * label->FHeightMM, 0), 2);
    for (int cell = 0; cell < 6; ++cell) {
      // Labels run along the rows: the cell's record is the page's sixth part in order.
      const int record = (page - 1) * 6 + cell + 1;
      const QRect region((cell % 2) * cellWidth + code->GetLeftDots() - 20,
                         (cell / 2) * cellHeight + code->GetTopDots() - 20, code->GetWidthDots() + 40,
                         code->GetHeightDots() + 60);
      const std::vector<std::string> found = Decode(sheet, region);
      if (record <= 7)
        EXPECT_THAT(found, ::testing::ElementsAre(QStringLiteral("C-%1").arg(record, 3, 10, QChar(u'0')).toStdString()))
            << "page " << page << ", cell " << cell;
      else
        EXPECT_TRUE(found.empty()) << "page " << page << ", cell " << cell;
    }
  }
}

// The gaps between the columns and between the rows part the cells of a sheet: the sheet
// grows by them, each label sits one label and one gap after the one before, and nothing is
// drawn in a gap.
TEST_F(PictureRun, ColumnAndRowGapsPartTheCellsOfASheet) {
  if (!HavePoppler()) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
  auto label = Open(LabelXml({Code128(0, "Code", "stored", "<Field>Code</Field>")}, 2,
                             QStringLiteral("<Rows>2</Rows><ColumnGap>30</ColumnGap><RowGap>50</RowGap>")));
  ASSERT_EQ(label->FRowGap, 50);
  TDriverPrinter& printer = BindSystemPrinter(*label);
  ASSERT_TRUE(label->Bind(WriteItems(4), QStringLiteral("items.csv")));
  // The barcode fills its label from top to bottom, so touching rows would leave no white.
  IThObjectModel* code = label->GetModel(QStringLiteral("Code"));
  code->SetBoundsMM(code->GetLeftMM(), 0, code->GetWidthMM(), label->FHeightMM);
  EXPECT_EQ(PrintBatch(*label, Request(1, 1, rrAll)), prDone);

  const QString pdf = printer.OutputFileName();
  ASSERT_EQ(PdfPages(pdf), 1);
  const QImage sheet = RenderPage(pdf, printer.DPI(), 1);
  ASSERT_FALSE(sheet.isNull());
  const int cellWidth = label->MMtoDots(label->FWidthMM, 0), cellHeight = label->MMtoDots(label->FHeightMM, 0);
  const int columnGap = label->MMtoDots(30, 0), rowGap = label->MMtoDots(50, 0);
  EXPECT_NEAR(sheet.width(), 2 * cellWidth + columnGap, 2);
  EXPECT_NEAR(sheet.height(), 2 * cellHeight + rowGap, 2);
  for (int cell = 0; cell < 4; ++cell) {
    const QRect region((cell % 2) * (cellWidth + columnGap) + code->GetLeftDots() - 20,
                       (cell / 2) * (cellHeight + rowGap), code->GetWidthDots() + 40, cellHeight);
    const std::string code = QStringLiteral("C-%1").arg(cell + 1, 3, 10, QChar(u'0')).toStdString();
    EXPECT_THAT(Decode(sheet, region), ::testing::ElementsAre(code)) << "cell " << cell;
  }
  // Two dots inside each edge of the row gap: poppler may smear an edge by a dot.
  EXPECT_EQ(DarkPixels(sheet, QRect(0, cellHeight + 2, sheet.width(), rowGap - 4)), 0);
  EXPECT_EQ(DarkPixels(sheet, QRect(cellWidth + 2, 0, columnGap - 4, sheet.height())), 0);
}

TEST_F(PictureRun, TrueTypeTextsOfAZplLabelGoAheadOfEachRowAsTheirRecordsGraphics) {
  if (!ZplTest::ZplRenderer().Error.isEmpty()) GTEST_SKIP() << ZplTest::ZplRenderer().Error.toStdString();
  auto label = Open(LabelXml({Code128(0, "Code", "stored", "<Field>Code</Field>")}, 2));
  auto owned = std::make_unique<TTextTTModel>(label.get());
  TTextTTModel& text = *owned;
  label->AddModel(std::move(owned));
  text.SetObjectName(QStringLiteral("Name"));
  text.SetBoundsMM(20, 170, 460, 100);
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(16);
  text.SetFont(font);
  text.SetText(QStringLiteral("stored"));
  text.SetField(QStringLiteral("Name"));
  // Values of very different lengths, so each graphic shows whose it is by its ink.
  const QString file = Folder + QStringLiteral("/items.csv");
  WriteText(file, "Name,Code\r\nI,C-001\r\nWWW WWW WWW,C-002\r\nMMMMMM,C-003\r\n");
  ASSERT_TRUE(label->Bind(file, QStringLiteral("items.csv")));

  EXPECT_EQ(Print(*label, Request(1, 1, rrAll)), prDone);
  const QByteArray job = ReadBytes(Port);
  // One graphic per label: both columns of the first row, the one label of the second.
  EXPECT_EQ(job.count("~DG"), 3);

  QString error;
  std::vector<QImage> labels;
  for (const QImage& p : ZplTest::RenderZpl(job, 100, 30, 8, &error))
    if (p.width() > 0 && DarkPixels(p, p.rect()) > 0) labels.push_back(p);
  ASSERT_GE(labels.size(), 2u) << error.toStdString();
  const QStringList names{"I", "WWW WWW WWW", "MMMMMM"};
  const int cellWidth = label->MMtoDots(label->FWidthMM, 0);
  const QRect field(text.GetLeftDots(), text.GetTopDots(), text.GetWidthDots(), text.GetHeightDots());
  for (int record = 0; record < 3; ++record) {
    SCOPED_TRACE(record);
    const QImage& picture = labels[labels.size() - 2 + size_t(record / 2)];
    const QRect cell = field.translated((record % 2) * cellWidth, 0);
    EXPECT_THAT(Decode(picture, QRect(cell.left() - 20, 0, cellWidth, picture.height())),
                ::testing::Contains(QStringLiteral("C-%1").arg(record + 1, 3, 10, QChar(u'0')).toStdString()));
    TTextTTModel probe(label.get());
    probe.SetBoundsMM(20, 170, 460, 100);
    probe.SetFont(font);
    probe.SetText(names[record]);
    const int expected = DarkPixels(probe.GetBitmap(label->ThPrinter()->DPI()), QRect(QPoint(), field.size()));
    EXPECT_GT(expected, 50);
    EXPECT_NEAR(DarkPixels(picture, cell), expected, expected / 10 + 20);
  }
}

}  // namespace
}  // namespace PrintRunTest
