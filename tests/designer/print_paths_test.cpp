// One label file, made and saved in the designer, printed by the designer's print command and
// by the command line: the two jobs are the same, byte for byte once the job names and clock
// fields are masked (ZPL II, DPL), pixel for pixel on the system printer's PDF pages. Module
// sizes, PDF417 row heights and object sizes are the label's, never the window's, and the
// designer's 2D barcodes read back from what both paths print.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <cstring>
#include <map>
#include <gtest/gtest.h>

#include "app/my_application.h"
#include "app/printer_info.h"
#include "app/registry_settings.h"
#include "barcodes/linear/barcode_kinds.h"
#include "barcodes/support/zxing_decode.h"
#include "designer/mdi_child.h"
#include "designer/print_command.h"
#include "designer/print_dialog.h"
#include "designer/surface_scale.h"
#include "designer/thermal_object.h"
#include "document/thermal_label.h"
#include "model/truetype/text_tt_model_kind.h"
#include "printers/printer_models.h"
#include "printers/zpl/zpl_renderer.h"
#include "support/designer_test_env.h"
#include "support/print_dialog_script.h"
#include "support/private_installation.h"
#include "support/test_env.h"
#include "support/test_files.h"
#include "support/widget_input.h"

namespace {

enum class TTarget { Zpl, Dpl, Pdf };

// The label's printer as the file names it: a ZPL II and a DPL model, and the system printer.
int StoredPrinter(TTarget target) {
  switch (target) {
    case TTarget::Zpl:
      return 7;
    case TTarget::Dpl:
      return pmCLP621;
    case TTarget::Pdf:
      return pmDriver;
  }
  return 0;
}

// An object as the user drew it: a rectangle, a kind and its settings.
QString Component(int type, int id, const QString& name, int left, int top, int width, int height,
                  const QString& rest) {
  return QStringLiteral(
             "<Component><Type>%1</Type><ID>%2</ID><LeftMM>%3</LeftMM><TopMM>%4</TopMM><WidthMM>%5</WidthMM>"
             "<HeightMM>%6</HeightMM><ObjectName>%7</ObjectName>%8</Component>")
      .arg(type)
      .arg(id)
      .arg(left)
      .arg(top)
      .arg(width)
      .arg(height)
      .arg(name, rest);
}
QString Barcode(int id, const QString& name, int left, int top, int width, int height, int kind,
                const QString& storedText, int orientation = 1) {
  return Component(5, id, name, left, top, width, height,
                   QStringLiteral("<Kind>%1</Kind><Text>%2</Text><ThinBar>1</ThinBar><ThickBar>1</ThickBar>"
                                  "<HumanReadable>1</HumanReadable><Orientation>%3</Orientation>")
                       .arg(kind)
                       .arg(storedText)
                       .arg(orientation));
}
QString PrinterText(int id, const QString& name, int left, int top, const QString& text, int orientation = 1) {
  return Component(
      3, id, name, left, top, 300, 40,
      QStringLiteral("<Text>%1</Text><Font>2</Font><Orientation>%2</Orientation>").arg(text).arg(orientation));
}
QString TrueTypeText(int id, const QString& name, int left, int top, const QString& text, int orientation = 1) {
  return Component(2, id, name, left, top, 300, 60,
                   QStringLiteral("<Text>%1</Text><Font><Name>Arial</Name><Size>12</Size><Charset>238</Charset></Font>"
                                  "<Orientation>%2</Orientation>")
                       .arg(text)
                       .arg(orientation));
}

// The data typed into a barcode after it was drawn, and what a reader finds in it.
struct TTyped {
  const char* Object;
  const char* Data;
  bool Decoded;  // a two-dimensional symbol the check reads back from both prints
};

struct TPathCase {
  const char* Name;
  QStringList Components;     // 80 x 60 mm
  std::vector<TTyped> Typed;  // typed in the designer before the label is saved
};

const std::vector<TPathCase>& LabelCases() {
  static const std::vector<TPathCase> cases = {
      {"TwoDimensional",
       {Barcode(0, "Qr", 40, 40, 150, 150, bcQRCode, "22001A"),
        Barcode(1, "Dm", 300, 40, 150, 150, bcDatamatrix, "2000000000A"),
        Barcode(2, "Pdf", 40, 300, 500, 150, bcPDF417, "F20000040A"), PrinterText(3, "Title", 520, 40, "Shelf 7"),
        TrueTypeText(4, "Note", 520, 120, "Zażółć")},
       {{"Qr", "https://example.com/item?id=4711", true},
        {"Dm", "LOT 2024-05-17 / 0042", true},
        {"Pdf", "PDF417 rows follow the height", true}}},
      {"TwoDimensionalTurned",
       {Barcode(0, "Qr", 40, 40, 150, 150, bcQRCode, "22001A", 2),
        Barcode(1, "Dm", 300, 40, 150, 150, bcDatamatrix, "2000000000A", 4),
        Barcode(2, "Pdf", 40, 250, 150, 300, bcPDF417, "F20000040A", 2),
        Barcode(3, "Bar", 300, 300, 200, 120, bcDatabar, "00400950110153000", 3),
        PrinterText(4, "Title", 520, 40, "Shelf 7", 2), TrueTypeText(5, "Note", 600, 200, "Zażółć", 4)},
       {{"Qr", "TURNED-QR-0001", true}, {"Dm", "TURNED DM 12345", true}, {"Pdf", "Turned PDF417", true}}},
      {"Linear",
       {Barcode(0, "Code", 40, 40, 400, 100, bc128, "BA"),
        Barcode(1, "Ean", 40, 180, 250, 120, bcEAN13, "590123412345"),
        Barcode(2, "Three", 40, 330, 300, 100, bc3of9, "A"), Barcode(3, "Side", 600, 40, 100, 400, bc128, "BA", 2),
        PrinterText(4, "Title", 350, 200, "Shelf 7"), TrueTypeText(5, "Note", 350, 280, "Zażółć", 3)},
       {{"Code", "ABC-12345-XYZ", false}, {"Three", "CODE39 OK", false}, {"Side", "TURNED 128", false}}},
  };
  return cases;
}

struct TPathParam {
  const TPathCase* Label;
  TTarget Target;
};
std::vector<TPathParam> PathParams() {
  std::vector<TPathParam> params;
  for (const TPathCase& c : LabelCases())
    for (TTarget t : {TTarget::Zpl, TTarget::Dpl, TTarget::Pdf}) params.push_back({&c, t});
  return params;
}
std::string ParamName(const ::testing::TestParamInfo<TPathParam>& info) {
  static const char* const targets[] = {"Zpl", "Dpl", "Pdf"};
  return std::string(info.param.Label->Name) + targets[static_cast<int>(info.param.Target)];
}

QByteArray LabelXml(const TPathCase& c, TTarget target) {
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Verolant version=\"1.0\" type=\"VerolantLabel\">"
             "<Version>1.35</Version><Printer>%1</Printer><DPI>0</DPI><WidthMM>800</WidthMM>"
             "<HeightMM>600</HeightMM><Columns>1</Columns><Components><Count>%2</Count>%3</Components></Verolant>")
      .arg(StoredPrinter(target))
      .arg(c.Components.size())
      .arg(c.Components.join(QString()))
      .toUtf8();
}

// What may differ between two prints of one label: the moment (a DPL clock record, a ZPL
// clock setting) and the name the designer gives the format it stores in the printer.
QByteArray Masked(QByteArray job) {
  QString text = QString::fromLatin1(job);
  text.replace(QStringLiteral("$LABEL$"), QString());
  // Uploaded graphics are named after the stored format's name.
  static const QRegularExpression graphicName(QStringLiteral("(R:[0-9]{4})[^.]*\\.GRF"));
  text.replace(graphicName, QStringLiteral("\\1.GRF"));
  static const QRegularExpression dplClock(QStringLiteral("\\x02[Tt][^\\r\\n]*"));
  static const QRegularExpression zplClock(QStringLiteral("\\^S[LT][^\\^\\r\\n]*"));
  text.replace(dplClock, QStringLiteral("<clock>"));
  text.replace(zplClock, QStringLiteral("<clock>"));
  return text.toLatin1();
}

// The barcodes a reader finds in a picture of the label (8 dots per millimetre) around an
// object's rectangle (tenths of a millimetre): zxing 1.4 finds a Data Matrix only where it
// crosses the picture's centre lines, so each symbol is read from a cut around it.
std::vector<std::string> Decoded(const QImage& picture, const QRect& tenthMM) {
  constexpr int kMargin = 24;
  const QRect dots(tenthMM.left() * 8 / 10 - kMargin, tenthMM.top() * 8 / 10 - kMargin,
                   tenthMM.width() * 8 / 10 + 2 * kMargin, tenthMM.height() * 8 / 10 + 2 * kMargin);
  const QImage grey = picture.copy(dots.intersected(picture.rect())).convertToFormat(QImage::Format_Grayscale8);
  std::vector<uint8_t> lum(size_t(grey.width()) * size_t(grey.height()));
  for (int y = 0; y < grey.height(); ++y)
    std::memcpy(lum.data() + size_t(y) * size_t(grey.width()), grey.constScanLine(y), size_t(grey.width()));
  std::vector<std::string> texts;
  for (const TZxDecoded& r : ZxDecodeImage(lum, grey.width(), grey.height()))
    if (r.Error.empty()) texts.push_back(r.Text);
  return texts;
}

bool Holds(const std::vector<std::string>& texts, const char* data) {
  return std::find(texts.begin(), texts.end(), std::string(data)) != texts.end();
}

class PrintPaths : public ::testing::TestWithParam<TPathParam> {
 protected:
  void SetUp() override {
    RegisterTextTTModelKind();  // the program registers it at start-up; the designer's tests need it here
    Root = TestEnv::FreshFolder(QStringLiteral("paths-") + QString::fromStdString(ParamName({GetParam(), 0})));
    DesignerFolder = Root + QStringLiteral("/designer");
    CommandFolder = Root + QStringLiteral("/command");
    for (const QString& folder : {DesignerFolder, CommandFolder}) QDir().mkpath(folder);
    TestEnv::MakeInstallationFolders(Root + "/env");
  }
  void TearDown() override {
    if (MyApplication()) MyApplication()->DefinedPrintersList.clear();
  }

  // The label as the user drew it, the data typed into its barcodes, saved by the designer;
  // then printed by the designer's print command. The saved file is what the command line gets.
  QByteArray MakeSaveAndPrintInDesigner() {
    const TPathParam& p = GetParam();
    const QString file = DesignerFolder + QStringLiteral("/label.xml");
    WriteAll(file, LabelXml(*p.Label, p.Target));
    if (p.Target == TTarget::Pdf) {
      auto office = std::make_unique<TPrinterInfo>();
      office->PrinterName = QStringLiteral("Office");
      office->Model = pmDriver;
      office->PortName = QStringLiteral("SYSTEM");
      office->PrinterDriver = QStringLiteral("PDF");
      MyApplication()->DefinedPrintersList.push_back(std::move(office));
    }
    const QByteArray oldPort = qgetenv("VLOPORTNAME");
    qputenv("VLOPORTNAME",
            p.Target == TTarget::Pdf ? QByteArray("SYSTEM") : (DesignerFolder + "/job.prn").toLocal8Bit());
    const bool opened = Designer.MainForm->OpenLabel(file);
    qputenv("VLOPORTNAME", oldPort);
    EXPECT_TRUE(opened);
    TMDIChild* window = Designer.MainForm->ActiveLabel();
    if (!window) return {};
    // Each barcode drawn to its rectangle, as the designer commits a drawn or resized object.
    static const QRegularExpression drawn(QStringLiteral(
        "<Type>5</Type><ID>\\d+</ID><LeftMM>(\\d+)</LeftMM><TopMM>(\\d+)</TopMM><WidthMM>(\\d+)</WidthMM>"
        "<HeightMM>(\\d+)</HeightMM><ObjectName>(\\w+)</ObjectName>"));
    const double zoom = window->ThermalLabel().FZoom;
    for (auto it = drawn.globalMatch(QString::fromUtf8(LabelXml(*p.Label, p.Target))); it.hasNext();) {
      const auto m = it.next();
      TThermalObject* object = window->GetObject(m.captured(5));
      if (!object) continue;
      object->Refresh(QRect(MMtoPixelsAt(zoom, m.captured(1).toInt()), MMtoPixelsAt(zoom, m.captured(2).toInt()),
                            MMtoPixelsAt(zoom, m.captured(3).toInt()), MMtoPixelsAt(zoom, m.captured(4).toInt())));
    }
    for (const TTyped& typed : p.Label->Typed) {
      TThermalObject* object = window->GetObject(QString::fromLatin1(typed.Object));
      EXPECT_NE(object, nullptr) << typed.Object;
      if (!object) continue;
      object->SetText(QString::fromUtf8(typed.Data));
      object->UpdateValue();
    }
    EXPECT_TRUE(window->SaveLabelFile());
    for (const TTyped& typed : p.Label->Typed)
      if (const IThObjectModel* model = window->ThermalLabel().GetModel(QString::fromLatin1(typed.Object)))
        Bounds[typed.Object] = QRect(model->GetLeftMM(), model->GetTopMM(), model->GetWidthMM(), model->GetHeightMM());
    QFile::copy(file, CommandFolder + QStringLiteral("/label.xml"));

    Designer.MainForm->Printing().SetQuestions(std::make_unique<TPrintOnce>(*Designer.Dialogs));
    EXPECT_EQ(Designer.MainForm->Printing().Print(*window), TPrintOutcome::Printed);
    EXPECT_TRUE(Designer.Dialogs->Errors.isEmpty()) << Designer.Dialogs->Errors.join('\n').toStdString();
    return ReadAll(DesignerFolder + QStringLiteral("/job.prn"));
  }

  // The saved label printed by the program started as a calling script starts it.
  QByteArray PrintFromCommandLine() {
    const TPathParam& p = GetParam();
    const QString env = Root + QStringLiteral("/env");
    const bool written = TestEnv::WriteInstallationKey(env);
    EXPECT_TRUE(written);
    WriteAll(env + "/program/Verolant.ini", p.Target == TTarget::Pdf
                                                ? QByteArray("[PrinterOptions_001]\r\nName=Office\r\nModel=") +
                                                      QByteArray::number(int(pmDriver)) +
                                                      "\r\nPortName=SYSTEM\r\nDriverName=PDF\r\n"
                                                : QByteArray());

    QProcessEnvironment environment = TestEnv::ProgramEnvironment(env);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("LC_ALL", "C.UTF-8");
    environment.remove("VEROLANT_NONINTERACTIVE");
    environment.insert("VLOPORTNAME", p.Target == TTarget::Pdf ? QStringLiteral("SYSTEM")
                                                               : CommandFolder + QStringLiteral("/job.prn"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(CommandFolder);
    program.start(QStringLiteral(VEROLANT_BINARY_PATH), {CommandFolder + QStringLiteral("/label.xml;D;1")});
    const bool finished = program.waitForFinished(60000);
    if (!finished) program.kill(), program.waitForFinished(5000);
    EXPECT_TRUE(finished);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    return ReadAll(CommandFolder + QStringLiteral("/job.prn"));
  }

  // The pages of the one PDF the system printer wrote into folder, at the printer's 203 dpi.
  std::vector<QImage> PdfPages(const QString& folder) {
    const QStringList pdfs = QDir(folder).entryList({QStringLiteral("*_label.pdf")}, QDir::Files);
    EXPECT_EQ(pdfs.size(), 1) << folder.toStdString();
    if (pdfs.size() != 1) return {};
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("203"), QStringLiteral("-png"),
                                              folder + "/" + pdfs.first(), folder + QStringLiteral("/page")});
    EXPECT_TRUE(render.waitForFinished(60000));
    std::vector<QImage> pages;
    for (const QString& page : QDir(folder).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name))
      pages.push_back(QImage(folder + "/" + page).convertToFormat(QImage::Format_Grayscale8));
    return pages;
  }

  TDesignerUnderTest Designer;
  std::map<std::string, QRect> Bounds;  // of the typed barcodes, as the designer saved them
  QString Root, DesignerFolder, CommandFolder;
};

TEST_P(PrintPaths, TheDesignerAndTheCommandLinePrintTheSameJob) {
  const TPathParam& p = GetParam();
  if (p.Target == TTarget::Pdf && QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
    GTEST_SKIP() << "poppler-utils (pdftoppm) are missing: scripts/deps.sh installs them";
  const QByteArray fromDesigner = MakeSaveAndPrintInDesigner();
  const QByteArray fromCommandLine = PrintFromCommandLine();
  std::vector<QImage> printed;  // the label each path printed, 8 dots per millimetre

  if (p.Target == TTarget::Pdf) {
    const std::vector<QImage> designerPages = PdfPages(DesignerFolder);
    const std::vector<QImage> commandPages = PdfPages(CommandFolder);
    ASSERT_EQ(designerPages.size(), 1u);
    ASSERT_EQ(commandPages.size(), 1u);
    EXPECT_EQ(designerPages[0].size(), commandPages[0].size());
    EXPECT_TRUE(designerPages[0] == commandPages[0]) << "the PDF pages differ";
    printed = {designerPages[0], commandPages[0]};
  } else {
    ASSERT_FALSE(fromDesigner.isEmpty());
    EXPECT_EQ(Masked(fromDesigner).toStdString(), Masked(fromCommandLine).toStdString());
    if (p.Target == TTarget::Zpl) {
      QString error;
      const auto designerPictures = ZplTest::RenderZpl(fromDesigner, 80, 60, 8, &error);
      const auto commandPictures = ZplTest::RenderZpl(fromCommandLine, 80, 60, 8, &error);
      if (designerPictures.empty() || commandPictures.empty())
        GTEST_SKIP() << "zpl-renderer-js drew nothing: " << ZplTest::ZplRenderer().Error.toStdString()
                     << error.toStdString();
      printed = {designerPictures.back(), commandPictures.back()};
    }
  }
  for (size_t path = 0; path < printed.size(); ++path)
    for (const TTyped& typed : p.Label->Typed) {
      if (!typed.Decoded) continue;
      EXPECT_TRUE(Holds(Decoded(printed[path], Bounds[typed.Object]), typed.Data))
          << (path == 0 ? "designer: " : "command line: ") << typed.Object << " " << typed.Data;
    }
}

INSTANTIATE_TEST_SUITE_P(Labels, PrintPaths, ::testing::ValuesIn(PathParams()), ParamName);

}  // namespace
