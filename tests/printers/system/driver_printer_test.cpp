// The system-printer driver: a label printed to PDF and read back by poppler, barcodes read by
// zxing-cpp, a CUPS queue of a private daemon, and the failures a print run must see.

#include "app/language.h"
#include "app/my_ini_file.h"
#include "barcodes/support/zxing_decode.h"
#include "base/my_exception.h"
#include "model/barcode_model.h"
#include "model/load_context.h"
#include "model/picture/bitmap_picture_model.h"
#include "model/truetype/text_tt_model.h"
#include "printers/drivers/system/driver_printer.h"
#include "printers/support/fake_printer_label.h"
#include "printers/support/picture_stub_model.h"
#include "printers/support/private_cups.h"
#include "support/test_env.h"
#include "support/test_files.h"
#include "printers/support/pdf_page_picture.h"

#include <QDir>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTransform>
#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

bool HavePoppler() { return !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty(); }

// The PDF's first page at dpi dots per inch, as 8-bit grey.
QImage RenderPdf(const QString& pdf, double dpi, int page = 1) {
  const QString base = pdf + QStringLiteral(".page");
  QProcess p;
  p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                                       QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                       QString::number(page), QStringLiteral("-singlefile"), pdf, base});
  p.waitForFinished(60000);
  return QImage(base + QStringLiteral(".pgm")).convertToFormat(QImage::Format_Grayscale8);
}

int PdfPages(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdfinfo"), {pdf});
  p.waitForFinished(30000);
  for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
    if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
  return -1;
}

bool Dark(const QImage& image, int x, int y) {
  return x >= 0 && y >= 0 && x < image.width() && y < image.height() && qGray(image.pixel(x, y)) < 128;
}

bool DarkNear(const QImage& image, int x, int y) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (Dark(image, x + dx, y + dy)) return true;
  return false;
}

struct TInkCompare {
  int Expected = 0;  // dark pixels of the model's own picture
  int Missing = 0;   // of those, none dark within one dot on the page
  int Extra = 0;     // dark on the page, none dark within one dot in the picture
};

// The model's picture placed at (left, top) of the page against the page, over the picture's
// rectangle grown by two dots.
TInkCompare CompareInk(const QImage& page, const QImage& picture, int left, int top) {
  QImage expected(page.size(), QImage::Format_Grayscale8);
  expected.fill(255);
  {
    QPainter painter(&expected);
    painter.drawImage(left, top, picture);
  }
  TInkCompare c;
  for (int y = top - 2; y < top + picture.height() + 2; ++y)
    for (int x = left - 2; x < left + picture.width() + 2; ++x) {
      if (Dark(expected, x, y)) {
        ++c.Expected;
        if (!DarkNear(page, x, y)) ++c.Missing;
      } else if (Dark(page, x, y) && !DarkNear(expected, x, y)) {
        ++c.Extra;
      }
    }
  return c;
}

std::vector<uint8_t> Luminance(const QImage& grey) {
  std::vector<uint8_t> lum(size_t(grey.width()) * grey.height());
  for (int y = 0; y < grey.height(); ++y)
    for (int x = 0; x < grey.width(); ++x) lum[size_t(y) * grey.width() + x] = uint8_t(qGray(grey.pixel(x, y)));
  return lum;
}

class DriverPrinterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { LoadEnglishTexts(); }
  void SetUp() override {
    Folder = TestEnv::FreshFolder(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    Label.LabelFile = Folder + QStringLiteral("/box.vlx");
    Label.ThPrinter = &Printer;
    Printer.SetModel(pmDriver);
    Printer.SetNewDPI(203);
  }

  TTextTTModel& AddText(const QString& name, int left, int top, int width, int height, const QString& text) {
    TTextTTModel& m = Label.Add<TTextTTModel>(name);
    m.SetBoundsMM(left, top, width, height);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(14);
    m.SetFont(font);
    m.SetText(text);
    return m;
  }

  // Black, dark blue and red shapes with sharp edges on white: every format keeps them dark or
  // light on either side of mid grey, lossy JPEG included.
  static QImage Drawing() {
    QImage image(120, 90, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(0, 0, 120, 12, Qt::black);
    painter.fillRect(10, 24, 40, 56, QColor(0, 0, 140));
    painter.fillRect(64, 30, 46, 20, QColor(200, 0, 0));
    painter.fillRect(64, 62, 12, 28, Qt::black);
    return image;
  }

  QString WriteDrawing(const char* name, const QImage& image, const char* format) {
    const QString path = Folder + u'/' + QString::fromLatin1(name);
    QImageWriter writer(path, format);
    if (QByteArray(format) == "jpeg") writer.setQuality(95);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return path;
  }

  TBitmapPictureModel& Adopt(std::unique_ptr<TBitmapPictureModel> model, const QString& name, int left, int top) {
    TBitmapPictureModel& ref = *model;
    ref.SetObjectName(name);
    ref.SetBoundsMM(left, top, 200, 200);
    Label.Models.push_back(std::move(model));
    return ref;
  }

  TBitmapPictureModel& AddPicture(const QString& name, int left, int top, const QString& file) {
    return Adopt(std::make_unique<TBitmapPictureModel>(&Label, file), name, left, top);
  }

  // A picture read back from its record, where its file travels as Base64 lines; the file
  // itself is gone by then.
  TBitmapPictureModel& AddEmbeddedPicture(const QString& name, int left, int top, const QImage& image) {
    const QString file = WriteDrawing("embedded.png", image, "png");
    pugi::xml_document record;
    {
      TBitmapPictureModel source(&Label, file);
      source.SetInternalStore(true);
      source.SaveXML(record.append_child("Component"));
    }
    QFile::remove(file);
    auto model = std::make_unique<TBitmapPictureModel>(&Label);
    TLoadContext load;
    load.Version = 1.35;
    EXPECT_TRUE(model->LoadXML(record.child("Component"), load));
    EXPECT_TRUE(load.Warnings.isEmpty()) << load.Warnings.join(u'\n').toStdString();
    EXPECT_FALSE(model->OrgImage().isEmpty());
    return Adopt(std::move(model), name, left, top);
  }

  TBitmapPictureModel& AddPictogram(const QString& name, int left, int top, const QString& symbol) {
    TBitmapPictureModel& ref = Adopt(std::make_unique<TBitmapPictureModel>(&Label, symbol, true), name, left, top);
    ref.ChangePictogram(symbol);
    return ref;
  }

  // One label of a sheet: header, objects, grid advance.
  void PrintLabel(int columns, int rows) {
    Printer.SendLabelHeader1(false, 1, columns, rows);
    Printer.SendLabelElements(0, 0, 1, 32767);
    Printer.FinishLabel(1, 1, false, QString(), false);
  }

  QString Folder;
  TFakePrinterLabel Label;
  TDriverPrinter Printer{QString(), &Label};
};

}  // namespace

TEST_F(DriverPrinterTest, LabelPrintedToPdfShowsEachObjectsOwnDots) {
  if (!HavePoppler()) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
  Label.Width = 1000;
  Label.Height = 720;
  TTextTTModel& plain = AddText(QStringLiteral("Plain"), 30, 30, 440, 80, QStringLiteral("Hello label"));
  TTextTTModel& rich = Label.Add<TTextTTModel>(QStringLiteral("Rich"));
  rich.SetBoundsMM(30, 130, 440, 80);
  rich.SetIsRTF(true);
  rich.SetRTF(QStringLiteral(R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0\fs28 plain \b bold\b0  run\par})"));
  TBarcodeModel& code = Label.Add<TBarcodeModel>(QStringLiteral("Code"));
  code.SetKind(bc128);
  code.SetBoundsMM(30, 250, 440, 150);
  code.SetThinBar(2);
  code.SetThickBar(4);
  code.SetHumanReadable(false);
  code.SetText(QStringLiteral("ABC-12345"));
  // Pictures from files of three formats, one carried inside the label's record, a pictogram.
  const QImage drawing = Drawing();
  TBitmapPictureModel& jpeg = AddPicture(QStringLiteral("Jpeg"), 520, 30, WriteDrawing("photo.jpg", drawing, "jpeg"));
  TBitmapPictureModel& png = AddPicture(QStringLiteral("Png"), 760, 30, WriteDrawing("logo.png", drawing, "png"));
  TBitmapPictureModel& tiff = AddPicture(QStringLiteral("Tiff"), 520, 260, WriteDrawing("scan.tif", drawing, "tiff"));
  TBitmapPictureModel& embedded = AddEmbeddedPicture(QStringLiteral("Embedded"), 760, 260, drawing.mirrored());
  TBitmapPictureModel& pictogram = AddPictogram(QStringLiteral("Skull"), 520, 490, QStringLiteral("SKULL"));

  Printer.SetNewDriverName(QStringLiteral("PDF"));
  PrintLabel(1, 1);
  const QString pdf = Printer.OutputFileName();
  ASSERT_TRUE(QFileInfo::exists(pdf)) << pdf.toStdString();
  EXPECT_EQ(QFileInfo(pdf).absolutePath(), QDir(Folder).absolutePath());
  EXPECT_TRUE(QFileInfo(pdf).fileName().endsWith(QLatin1String("_box.pdf")));
  EXPECT_EQ(PdfPages(pdf), 1);

  const QImage page = RenderPdf(pdf, Printer.DPI());
  ASSERT_FALSE(page.isNull());
  EXPECT_NEAR(page.width(), Printer.MMtoDots(Label.Width, 0), 1);
  EXPECT_NEAR(page.height(), Printer.MMtoDots(Label.Height, 0), 1);
  for (IThObjectModel* model :
       {static_cast<IThObjectModel*>(&plain), static_cast<IThObjectModel*>(&rich), static_cast<IThObjectModel*>(&code),
        static_cast<IThObjectModel*>(&jpeg), static_cast<IThObjectModel*>(&png), static_cast<IThObjectModel*>(&tiff),
        static_cast<IThObjectModel*>(&embedded), static_cast<IThObjectModel*>(&pictogram)}) {
    const QImage picture = model->GetBitmap32(Printer.DPI(), false);
    const TInkCompare c = CompareInk(page, picture, model->GetLeftDots(), model->GetTopDots());
    EXPECT_GT(c.Expected, 100) << model->GetObjectName().toStdString();
    EXPECT_EQ(c.Missing, 0) << model->GetObjectName().toStdString();
    EXPECT_EQ(c.Extra, 0) << model->GetObjectName().toStdString();
  }
  bool found = false;
  for (const TZxDecoded& d : ZxDecodeImage(Luminance(page), page.width(), page.height()))
    found = found || d.Text == "ABC-12345";
  EXPECT_TRUE(found) << "the barcode did not decode from the page";
}

TEST_F(DriverPrinterTest, TurnedTextsLandOnThePageAsTheirModelsDrawThemTurned) {
  if (!HavePoppler()) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
  Label.Width = 1000;
  Label.Height = 1000;
  struct Case {
    TFontOrientation Orientation;
    int Degrees;
    int Left;
    int Top;
  };
  const Case cases[] = {{fo90, 90, 40, 40}, {fo180, 180, 300, 40}, {fo270, 270, 40, 500}, {fo0, 0, 300, 500}};
  std::vector<TTextTTModel*> texts;
  for (const Case& c : cases) {
    // The field is the text's extent on the label: a quarter-turned text stands on its end.
    const bool quarter = c.Degrees % 180 != 0;
    TTextTTModel& text = AddText(QStringLiteral("Turn%1").arg(c.Degrees), c.Left, c.Top, quarter ? 90 : 400,
                                 quarter ? 400 : 90, QStringLiteral("Turned %1").arg(c.Degrees));
    text.SetOrientation(c.Orientation);
    texts.push_back(&text);
  }
  Printer.SetNewDriverName(QStringLiteral("PDF"));
  PrintLabel(1, 1);
  const QImage page = RenderPdf(Printer.OutputFileName(), Printer.DPI());
  ASSERT_FALSE(page.isNull());
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(cases[i].Degrees);
    TTextTTModel& text = *texts[i];
    // The model draws its text unturned; turned, the picture fills the field.
    const QImage turned = text.GetBitmap32(Printer.DPI(), false).transformed(QTransform().rotate(cases[i].Degrees));
    EXPECT_EQ(turned.size(), QSize(text.GetWidthDots(), text.GetHeightDots()));
    const TInkCompare c = CompareInk(page, turned, text.GetLeftDots(), text.GetTopDots());
    EXPECT_GT(c.Expected, 300);
    EXPECT_EQ(c.Missing, 0);
    EXPECT_EQ(c.Extra, 0);
    // The whole line is there, running along the field's long side.
    QRect ink;
    for (int y = text.GetTopDots(); y < text.GetTopDots() + text.GetHeightDots(); ++y)
      for (int x = text.GetLeftDots(); x < text.GetLeftDots() + text.GetWidthDots(); ++x)
        if (Dark(page, x, y)) ink |= QRect(x, y, 1, 1);
    const int along = cases[i].Degrees % 180 != 0 ? ink.height() : ink.width();
    const int across = cases[i].Degrees % 180 != 0 ? ink.width() : ink.height();
    EXPECT_GT(along, 3 * across) << ink.width() << "x" << ink.height();
  }
}

TEST_F(DriverPrinterTest, PrinterThatCannotBeOpenedStopsTheJob) {
  AddText(QStringLiteral("T"), 0, 0, 300, 100, QStringLiteral("x"));
  // A queue the spooler does not know: an error naming it, and no PDF instead.
  Printer.SetNewDriverName(QStringLiteral("NoSuchQueue"));
  try {
    Printer.SendLabelHeader1(false, 1, 1, 1);
    ADD_FAILURE() << "a missing queue started a job";
  } catch (const EMyException& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String("NoSuchQueue")));
    EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(GetLangText(QStringLiteral("strCannotOpenPort"))));
  }
  EXPECT_TRUE(QDir(Folder).entryList({QStringLiteral("*.pdf")}).isEmpty());
  // The PDF printer of a label in a folder that cannot be written.
  Label.LabelFile = Folder + QStringLiteral("/missing/folder/box.vlx");
  Printer.SetNewDriverName(QStringLiteral("Microsoft Print to PDF"));
  EXPECT_THROW(Printer.SendLabelHeader1(false, 1, 1, 1), EMyException);
  EXPECT_EQ(Printer.GetPrinterName(), "Driver: Microsoft Print to PDF (203 dpi)");
}

TEST_F(DriverPrinterTest, PdfFileIsNamedByTheMomentBesideTheLabel) {
  const QDateTime moment(QDate(2024, 5, 6), QTime(7, 8, 9, 10));
  EXPECT_EQ(TDriverPrinter::PdfFileName(QStringLiteral("/labels/box.vlx"), moment),
            "/labels/20240506_070809_010_box.pdf");
  EXPECT_TRUE(TDriverPrinter::IsPdfPrinterName(QStringLiteral("pdf")));
  EXPECT_FALSE(TDriverPrinter::IsPdfPrinterName(QStringLiteral("Microsoft XPS Document Writer")));
}

TEST_F(DriverPrinterTest, QueueReceivesOnePagePerSheetWithTheGridInPlace) {
  PrivateCups cups;
  REQUIRE_PRIVATE_CUPS(cups);
  if (!HavePoppler()) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
  Label.Width = 300;
  Label.Height = 200;
  Label.ColumnCount = 2;
  Label.Gap = 20;
  TTextTTModel& text = AddText(QStringLiteral("N"), 20, 20, 260, 160, QString());
  Printer.SetNewDriverName(QStringLiteral("rawfile"));
  for (int i = 1; i <= 6; ++i) {
    text.SetText(QStringLiteral("#%1").arg(i));
    PrintLabel(2, 3);
  }
  ASSERT_GT(Printer.LastJobId(), 0);
  const QByteArray job = cups.Job(Printer.LastJobId());
  ASSERT_TRUE(job.startsWith("%PDF")) << job.left(20).toStdString();
  const QString pdf = Folder + QStringLiteral("/job.pdf");
  WriteAll(pdf, job);
  EXPECT_EQ(PdfPages(pdf), 1);
  // The sixth label: second column, third row, one label width and the gap across.
  const QImage page = RenderPdf(pdf, Printer.DPI());
  EXPECT_NEAR(page.width(), Printer.MMtoDots(2 * 300 + 20, 0), 1);
  EXPECT_NEAR(page.height(), Printer.MMtoDots(3 * 200, 0), 1);
  const QImage sixth = text.GetBitmap32(Printer.DPI(), false);
  const TInkCompare c = CompareInk(page, sixth, Printer.MMtoDots(300 + 20, 0) + text.GetLeftDots(),
                                   Printer.MMtoDots(2 * 200, 0) + text.GetTopDots());
  EXPECT_GT(c.Expected, 50);
  EXPECT_EQ(c.Missing, 0);
  EXPECT_EQ(c.Extra, 0);

  // A batch keeps one document: seven labels make two sheets, two pages of one job.
  Printer.StartBatch();
  for (int i = 1; i <= 7; ++i) PrintLabel(2, 3);
  Printer.FinishBatch();
  const QByteArray batch = cups.Job(Printer.LastJobId());
  WriteAll(pdf, batch);
  EXPECT_EQ(PdfPages(pdf), 2);
}

TEST_F(DriverPrinterTest, EachSheetHoldsOnlyItsOwnObjectsDotsUpToItsLastRow) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty())
    GTEST_SKIP() << "pdfimages (poppler-utils) is not installed";
  // Black blocks: a band over the top of the first sheet; on the second a square in its top
  // left corner and a band reaching past its bottom edge. Nothing of the first sheet's band may
  // stay on the second, and the second's band must reach its last row.
  Label.Width = 1000;
  Label.Height = 600;
  const auto block = [this](const QString& name, int left, int top, int width, int height) -> TPictureStubModel& {
    TPictureStubModel& model = Label.Add<TPictureStubModel>(name);
    model.SetBoundsMM(left, top, width, height);
    model.Picture = QImage(model.GetWidthDots(), model.GetHeightDots(), QImage::Format_RGB32);
    model.Picture.fill(Qt::black);
    return model;
  };
  TPictureStubModel& band = block(QStringLiteral("Band"), 100, 50, 700, 200);
  TPictureStubModel& corner = block(QStringLiteral("Corner"), 0, 0, 50, 50);
  TPictureStubModel& bottom = block(QStringLiteral("Bottom"), 100, 580, 700, 60);
  const std::vector<std::vector<TPictureStubModel*>> sheets = {{&band}, {&corner, &bottom}};
  Printer.SetNewDriverName(QStringLiteral("PDF"));
  Printer.StartBatch();
  for (const auto& shown : sheets) {
    for (TPictureStubModel* model : {&band, &corner, &bottom})
      model->SetInvisible(std::find(shown.begin(), shown.end(), model) == shown.end());
    PrintLabel(1, 1);
  }
  Printer.FinishBatch();
  ASSERT_EQ(PdfPages(Printer.OutputFileName()), 2);
  ASSERT_GT(bottom.GetTopDots() + bottom.GetHeightDots(), Printer.MMtoDots(Label.Height, 0));

  for (size_t i = 0; i < sheets.size(); ++i) {
    SCOPED_TRACE(i);
    const QImage page = PdfPagePicture(Printer.OutputFileName(), int(i) + 1);
    ASSERT_EQ(page.size(), QSize(Printer.MMtoDots(Label.Width, 0), Printer.MMtoDots(Label.Height, 0)));
    int wrong = 0;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x) {
        bool black = false;
        for (const TPictureStubModel* m : sheets[i])
          black =
              black || QRect(m->GetLeftDots(), m->GetTopDots(), m->GetWidthDots(), m->GetHeightDots()).contains(x, y);
        if ((page.pixel(x, y) & 0xffffff) != (black ? 0u : 0xffffffu)) ++wrong;
      }
    EXPECT_EQ(wrong, 0);
  }
}

// Two labels side by side with a block reaching past the label's right edge: drawn object by
// object (the default) the first label's block runs on into the second cell; with
// [Settings] DriverCanvasDirectPrint off each label is copied whole into its cell and ends at
// its edge.
namespace {
// A black block whose picture is the same in both of a model's renderings.
class TDriverBlockStub : public TPictureStubModel {
 public:
  using TPictureStubModel::TPictureStubModel;
  QImage GetBitmap(double) override { return Picture; }
};
}  // namespace

TEST_F(DriverPrinterTest, WithoutDirectPrintEachLabelEndsAtItsCellsEdge) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty())
    GTEST_SKIP() << "pdfimages (poppler-utils) is not installed";
  Label.Width = 500;
  Label.Height = 300;
  TDriverBlockStub& block = Label.Add<TDriverBlockStub>(QStringLiteral("Block"));
  block.SetBoundsMM(400, 100, 200, 100);
  block.Picture = QImage(block.GetWidthDots(), block.GetHeightDots(), QImage::Format_RGB32);
  block.Picture.fill(Qt::black);
  TMyIniFile ini{QString()};
  ini.SetAutoSave(false);
  Label.Ini = &ini;
  const int cellWidth = Printer.MMtoDots(Label.Width, 0);
  // Dark dots in the strip of the second cell the first label's block runs into.
  const auto spilled = [&](bool direct) {
    ini.WriteBool(QStringLiteral("Settings"), QStringLiteral("DriverCanvasDirectPrint"), direct);
    Printer.SetNewDriverName(QStringLiteral("PDF"));
    PrintLabel(2, 1);
    PrintLabel(2, 1);
    const QImage page = PdfPagePicture(Printer.OutputFileName(), 1);
    int dark = 0;
    for (int y = block.GetTopDots() + 2; y < block.GetTopDots() + block.GetHeightDots() - 2; ++y)
      for (int x = cellWidth + 2; x < cellWidth + Printer.MMtoDots(100, 0) - 2; ++x) dark += Dark(page, x, y);
    return dark;
  };
  EXPECT_GT(spilled(true), 0);
  EXPECT_EQ(spilled(false), 0);
  // Each label still carries its own part of the block up to its edge.
  const QImage page = PdfPagePicture(Printer.OutputFileName(), 1);
  EXPECT_TRUE(Dark(page, cellWidth - 3, block.GetTopDots() + 10));
  EXPECT_TRUE(Dark(page, 2 * cellWidth - 3, block.GetTopDots() + 10));
  Label.Ini = nullptr;
}

TEST_F(DriverPrinterTest, SheetLeftOpenByAStoppedRunIsNotPrinted) {
  AddText(QStringLiteral("T"), 0, 0, 300, 100, QStringLiteral("x"));
  {
    TDriverPrinter printer(QString(), &Label);
    printer.SetNewDriverName(QStringLiteral("PDF"));
    printer.SendLabelHeader1(false, 1, 2, 1);
    printer.SendLabelElements(0, 0, 1, 32767);
    printer.FinishLabel(1, 1, false, QString(), false);  // one of two cells: the sheet stays open
    EXPECT_FALSE(printer.OutputFileName().isEmpty());
  }
  EXPECT_TRUE(QDir(Folder).entryList({QStringLiteral("*.pdf")}).isEmpty());
}

TEST_F(DriverPrinterTest, QueueThatNamesItsResolutionIsDrawnForAtIt) {
  PrivateCups cups;
  REQUIRE_PRIVATE_CUPS(cups);
  // A queue with a driver description whose default resolution is 203 dpi.
  QProcess lpadmin;
  lpadmin.start(QStringLiteral("lpadmin"),
                {QStringLiteral("-p"), QStringLiteral("label203"), QStringLiteral("-E"), QStringLiteral("-v"),
                 QStringLiteral("file:/dev/null"), QStringLiteral("-P"),
                 TestEnv::Fixture(QStringLiteral("printers/label203.ppd"))});
  lpadmin.waitForFinished(30000);
  ASSERT_EQ(lpadmin.exitCode(), 0) << lpadmin.readAllStandardError().toStdString();

  Printer.SetNewDPI(300);
  Printer.SetNewDriverName(QStringLiteral("label203"));
  EXPECT_DOUBLE_EQ(Printer.DPI(), 203);
  EXPECT_EQ(Printer.DPIType(), dpi200);
  // A raw queue and the PDF printer name none: the resolution stays.
  Printer.SetNewDPI(300);
  Printer.SetNewDriverName(QStringLiteral("rawfile"));
  EXPECT_DOUBLE_EQ(Printer.DPI(), 300);
  Printer.SetNewDriverName(QStringLiteral("PDF"));
  EXPECT_DOUBLE_EQ(Printer.DPI(), 300);
}
