// The band wizard's first page driven as a user would: the label window it builds, the
// layout of the text lines and of a border pattern, Back, and the typed sizes it refuses.
#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/language.h"
#include "app/my_application.h"
#include "app/my_ini_file.h"
#include "app/printer_info.h"
#include "base/delphi_rtl.h"
#include "designer/band_wizard.h"
#include "designer/band_wizard_layout.h"
#include "designer/band_wizard_page1.h"
#include "designer/band_wizard_page2.h"
#include "designer/band_wizard_page3.h"
#include "designer/mdi_child.h"
#include "designer/program_dialogs.h"
#include "designer/thermal_object.h"
#include "dialogs/printer_options_opener.h"
#include "dialogs/support/dialog_test_env.h"
#include "document/thermal_label.h"
#include "model/ob_model_text_tt_intf.h"
#include "model/picture/bitmap_picture_kind.h"
#include "model/truetype/text_tt_model_kind.h"
#include "printers/drivers/zpl/zebra_printer.h"
#include "printers/th_printer_info.h"
#include "printers/thermal_printer.h"
#include "printers/ui/printer_options_form.h"
#include "printers/drivers/zpl/zpl_graphic_hex.h"
#include "printers/zpl/zpl_renderer.h"
#include "support/designer_test_env.h"
#include "support/driven_display.h"
#include "support/modal_dialog_script.h"
#include "support/real_pointer.h"
#include "support/virtual_display.h"
#include "support/test_env.h"

namespace {

QRect Bounds(const TThermalObject* object) {
  return {object->GetLeftMM(), object->GetTopMM(), object->GetWidthMM(), object->GetHeightMM()};
}

TEST(BandWizardLayout, TypedRibbonSizesMustBeWholeMillimetresAboveTheMargins) {
  const struct {
    const char* Text;
    std::optional<int> Tenths;
  } cases[] = {{"11", 110},          {" 50 ", 500},         {"10", std::nullopt},   {"5", std::nullopt},
               {"0", std::nullopt},  {"-20", std::nullopt}, {"12.5", std::nullopt}, {"", std::nullopt},
               {"abc", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(BandWizard::TypedRibbonSize(QString::fromLatin1(c.Text)), c.Tenths) << c.Text;
}

TEST(BandWizardLayout, LinesShareTheHeightBetweenMarginsOrPatterns) {
  const std::vector<QRect> three = BandWizard::LineBands(1000, 500, 3, std::nullopt);
  ASSERT_EQ(three.size(), 3u);
  EXPECT_EQ(three[0], QRect(40, 40, 920, 133));
  EXPECT_EQ(three[1], QRect(40, 183, 920, 133));
  EXPECT_EQ(three[2], QRect(40, 326, 920, 133));
  // A pattern 60 high: the text starts 50 below it and keeps the same room at the bottom.
  const std::vector<QRect> patterned = BandWizard::LineBands(1000, 500, 2, 60);
  EXPECT_EQ(patterned[0], QRect(40, 110, 920, 135));
  EXPECT_EQ(patterned[1], QRect(40, 255, 920, 135));
  EXPECT_EQ(BandWizard::LowerPatternBounds(1000, 500, 60), QRect(40, 400, 920, 60));
  // Patterns taller than the ribbon leave empty bands, never negative ones.
  EXPECT_EQ(BandWizard::LineBands(1000, 200, 3, 150)[0].height(), 0);
}

TEST(BandWizardLayout, RibbonOffsetsByPrinterModel) {
  const struct {
    TPrinters Model;
    std::optional<int> Offset;
  } cases[] = {{pmCitizen200, 263},         {pmCitizen290, 263},       {pmAstromed, 0}, {pmCLP1001, 559},
               {pmCLP7201e, 559},           {pmCLS700DT, 559},         {pmCLE303, 559}, {pmCLE303Z, std::nullopt},
               {pmCLS700DTZ, std::nullopt}, {pmZebZT410, std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(BandWizard::RibbonOffsetY(c.Model), c.Offset) << c.Model;
}

// Page 1 of a designer answered by scripts, shown as the wizard shows it.
// The wizard's object kinds, as the program registers them at start.
struct TWizardKinds {
  TWizardKinds() {
    RegisterTextTTModelKind();
    RegisterBitmapPictureModelKind();
  }
};

struct TWizardPage1 {
  TWizardKinds Kinds;
  TDesignerUnderTest Designer;
  TWizForm1 Page{*Designer.MainForm, nullptr, Designer.MainForm.get()};

  void Open(bool backed = false) {
    Page.Backed = backed;
    Page.show();
  }
  void Close() { Page.hide(); }
  int Windows() const { return static_cast<int>(Designer.MainForm->LabelWindows().size()); }
  TMDIChild& Label() const { return *Page.Window(); }
  TThermalObject* Object(const QString& name) const { return Label().GetObject(name); }
};

TEST(BandWizardPage1, TheDefaultRunBuildsA50mmRibbonWithOneCentredLine) {
  TWizardPage1 wizard;
  wizard.Open();
  ASSERT_NE(wizard.Page.Window(), nullptr);
  EXPECT_EQ(wizard.Windows(), 1);
  TMDIChild& label = wizard.Label();
  EXPECT_EQ(label.HeightMM(), 500);
  EXPECT_EQ(label.PaperKind(), 1);
  EXPECT_TRUE(label.Modified());
  EXPECT_FALSE(label.Name().startsWith(QCoreApplication::applicationDirPath() + '/'));
  TThermalObject* line = wizard.Object("text1");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->GetText(), GetLangText("strLine") + " 1");
  auto* text = ModelAs<IObModelTextTT>(line->ObiektModel());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetFont().family(), "Arial");
  EXPECT_EQ(text->GetFont().pointSize(), 36);
  EXPECT_EQ(text->GetJust(), tjCenter);
  const int lineWidth = wizard.Page.GetMaxLineWidth();
  EXPECT_GT(lineWidth, 100);
  EXPECT_EQ(label.WidthMM(), lineWidth + 80);
  EXPECT_EQ(Bounds(line), QRect(40, 40, lineWidth, 420));
  EXPECT_EQ(wizard.Object("text2"), nullptr);
}

TEST(BandWizardPage1, LinesComeAndGoAndBackKeepsOneWindow) {
  TWizardPage1 wizard;
  wizard.Open();
  wizard.Page.LinesButtons[2]->click();
  for (int n = 1; n <= 3; ++n) ASSERT_NE(wizard.Object(QStringLiteral("text%1").arg(n)), nullptr) << n;
  EXPECT_EQ(Bounds(wizard.Object("text2")).top(), 183);
  EXPECT_EQ(Bounds(wizard.Object("text3")), QRect(40, 326, wizard.Label().WidthMM() - 80, 133));

  wizard.Page.LinesButtons[0]->click();
  EXPECT_EQ(wizard.Object("text2"), nullptr);
  EXPECT_EQ(wizard.Object("text3"), nullptr);
  EXPECT_EQ(wizard.Label().ObjectCount(), 1);
  wizard.Page.LinesButtons[2]->click();
  EXPECT_EQ(wizard.Object("text3")->GetText(), GetLangText("strLine") + " 3");

  // Next, then Back from the texts page: the same window is laid out again.
  TMDIChild* first = wizard.Page.Window();
  wizard.Object("text1")->SetText("A longer first line of text");
  wizard.Close();
  wizard.Open(true);
  EXPECT_EQ(wizard.Windows(), 1);
  EXPECT_EQ(wizard.Page.Window(), first);
  EXPECT_EQ(wizard.Label().ObjectCount(), 3);
  EXPECT_EQ(wizard.Label().WidthMM(), wizard.Page.GetMaxLineWidth() + 80);

  // A new run builds a new window; the old one stays open.
  wizard.Close();
  wizard.Open(false);
  EXPECT_EQ(wizard.Windows(), 2);
  EXPECT_NE(wizard.Page.Window(), first);
  EXPECT_EQ(wizard.Label().ObjectCount(), 3);
}

TEST(BandWizardPage1, TypedSizesApplyWhenValidAndNextRefusesTheOthers) {
  TWizardPage1 wizard;
  wizard.Open();
  QLineEdit* width = wizard.Page.WidthEdit;
  width->clear();
  QTest::keyClicks(width, "5");
  EXPECT_TRUE(wizard.Page.WidthFixed->isChecked());
  EXPECT_EQ(wizard.Label().HeightMM(), 500);  // not yet a size
  QTest::keyClicks(width, "5");
  EXPECT_EQ(wizard.Label().HeightMM(), 550);
  EXPECT_EQ(Bounds(wizard.Object("text1")).height(), 470);

  wizard.Page.LengthFixed->click();
  QLineEdit* length = wizard.Page.LengthEdit;
  length->setText("80");
  QTest::keyClicks(length, "0");
  EXPECT_EQ(wizard.Label().WidthMM(), 8000);

  const struct {
    QLineEdit* Edit;
    const char* Text;
    const char* Message;
  } refused[] = {{width, "12.5", "strWizBadWidth"}, {width, "8", "strWizBadWidth"}, {length, "", "strWizBadLength"}};
  for (const auto& c : refused) {
    width->setText("55");
    length->setText("800");
    c.Edit->setText(QString::fromLatin1(c.Text));
    wizard.Designer.Dialogs->Boxes.clear();
    wizard.Page.setResult(0);
    wizard.Page.NextBtn->click();
    EXPECT_EQ(wizard.Page.result(), 0) << c.Text;
    ASSERT_EQ(wizard.Designer.Dialogs->Boxes.size(), 1) << c.Text;
    EXPECT_EQ(wizard.Designer.Dialogs->Boxes[0].Text, GetLangText(c.Message));
    EXPECT_EQ(wizard.Label().HeightMM(), 550) << "the label keeps its last valid size";
  }
  width->setText("55");
  length->setText("800");
  wizard.Page.NextBtn->click();
  EXPECT_EQ(wizard.Page.result(), 1);
}

TEST(BandWizardPage1, APatternGoesAboveAndBelowAndTheTextStartsBelowIt) {
  TWizardPage1 wizard;
  QTemporaryDir folder;
  const QString pattern = folder.filePath("pattern.bmp");
  QImage image(40, 16, QImage::Format_RGB32);
  image.fill(Qt::black);
  ASSERT_TRUE(image.save(pattern));
  wizard.Open();
  wizard.Page.LinesButtons[1]->click();

  // Cancelling the file choice leaves no pattern objects.
  wizard.Page.Pattern1Btn->click();
  EXPECT_EQ(wizard.Object("pat_upper"), nullptr);
  wizard.Designer.Dialogs->OpenAnswers.push_back({pattern});
  wizard.Page.OpenPatternBtn->click();
  TThermalObject* upper = wizard.Object("pat_upper");
  TThermalObject* lower = wizard.Object("pat_lower");
  ASSERT_NE(upper, nullptr);
  ASSERT_NE(lower, nullptr);
  const int h = upper->GetHeightMM();
  ASSERT_GT(h, 0);
  const int width = wizard.Label().WidthMM();
  EXPECT_EQ(Bounds(upper), QRect(40, 40, width - 80, h));
  EXPECT_EQ(Bounds(lower), QRect(40, 500 - h - 40, width - 80, h));
  const int band = (500 - 2 * (h + 50) - 10) / 2;
  EXPECT_EQ(Bounds(wizard.Object("text1")), QRect(40, h + 50, width - 80, band));
  EXPECT_EQ(Bounds(wizard.Object("text2")).top(), h + 50 + band + 10);

  wizard.Page.WithoutPatternBtn->click();
  EXPECT_EQ(wizard.Object("pat_upper"), nullptr);
  EXPECT_EQ(wizard.Object("pat_lower"), nullptr);
  EXPECT_EQ(Bounds(wizard.Object("text1")).top(), 40);
}

// The program's defined printers for one test, each printing into a file of its own folder.
struct TDefinedPrinters {
  // The settings object exists once the designer's modules are up.
  TPrinterInfoList& List = (EnsureDesignerModules(), MyApplication()->DefinedPrintersList);
  QString Folder =
      TestEnv::FreshFolder(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  TPrinters LastPrinter = MyApplication()->LastPrinter;  // the wizard sets it
  TDefinedPrinters() { List.clear(); }
  ~TDefinedPrinters() {
    List.clear();
    MyApplication()->LastPrinter = LastPrinter;
  }
  TPrinterInfo& Add(TPrinters model) {
    auto printer = std::make_unique<TPrinterInfo>();
    printer->PrinterName = QStringLiteral("printer%1").arg(List.size());
    printer->Model = model;
    printer->PortName = Folder + QStringLiteral("/%1.prn").arg(printer->PrinterName);
    List.push_back(std::move(printer));
    return *List.back();
  }
};

TEST(BandWizardPage1, TheLabelGoesOnTheChosenDefinedPrinterWithItsModelsOffset) {
  TDefinedPrinters printers;
  printers.Add(pmZebZT410);
  printers.Add(pmCLP621);
  TWizardKinds kinds;
  TDesignerUnderTest designer;
  TMyIniFile* ini = designer.MainForm->GetIniFile();
  ASSERT_TRUE(ini);
  TWizForm1 page(*designer.MainForm, ini, designer.MainForm.get());
  const struct {
    int Index;
    TPrinters Model;
  } cases[] = {{1, pmCLP621}, {7, pmZebZT410}, {-1, pmZebZT410}};
  for (const auto& c : cases) {
    ini->WriteInteger("Settings", "PrinterDefinedIdx", c.Index);
    page.show();
    ASSERT_NE(page.Window(), nullptr);
    EXPECT_EQ(page.Window()->Printer(), c.Model) << c.Index;
    EXPECT_EQ(MyApplication()->LastPrinter, c.Model) << c.Index;
    if (c.Model == pmCLP621) {
      EXPECT_EQ(page.Window()->OffsetY(), 559);
    }
    EXPECT_TRUE(page.Window()->Name().endsWith(".vlt"));
    page.hide();
  }
  ini->DeleteKey("Settings", "PrinterDefinedIdx");
}

// Without any defined printer the label keeps the printer a new label gets, and it is the
// wizard's label all the same: cancelling its label setup does not close it.
TEST(BandWizardPage1, WithoutDefinedPrintersTheLabelSurvivesACancelledLabelSetup) {
  TDefinedPrinters none;
  TWizardPage1 wizard;
  int asked = 0;
  wizard.Designer.Dialogs->Register(TDesignerDialog::LabelOptions, [&](const TDesignerDialogContext&) {
    ++asked;
    return false;
  });
  wizard.Designer.MainForm->UpdateMenuItems();
  wizard.Open();
  ASSERT_NE(wizard.Page.Window(), nullptr);
  ASSERT_TRUE(wizard.Page.Setup.LabelSetupBtn->isEnabled());
  wizard.Page.Setup.LabelSetupBtn->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(asked, 1);
  EXPECT_NE(wizard.Page.Window(), nullptr);
  EXPECT_EQ(wizard.Windows(), 1);
}

IObModelTextTT* TextOf(TThermalObject* object) {
  return object ? ModelAs<IObModelTextTT>(object->ObiektModel()) : nullptr;
}

TEST(BandWizardPage2, TextsAndFontGoIntoTheLinesAndTheLengthFollows) {
  TWizardPage1 wizard;
  TWizForm2 texts(*wizard.Designer.MainForm, nullptr, wizard.Page, wizard.Designer.MainForm.get());
  wizard.Open();
  wizard.Page.LinesButtons[1]->click();
  wizard.Close();
  texts.show();
  EXPECT_EQ(texts.LineEdits[0]->text(), GetLangText("strLine") + " 1");
  EXPECT_FALSE(texts.LineEdits[2]->isVisibleTo(&texts));
  EXPECT_EQ(texts.FontSizeEdit->text(), "36");

  const int before = wizard.Label().WidthMM();
  texts.LineEdits[1]->selectAll();
  QTest::keyClicks(texts.LineEdits[1], "A much longer second line of text");
  EXPECT_EQ(wizard.Object("text2")->GetText(), "A much longer second line of text");
  EXPECT_GT(wizard.Label().WidthMM(), before);
  EXPECT_EQ(wizard.Label().WidthMM(), wizard.Page.GetMaxLineWidth() + 80);

  texts.FontStyleCBox->setCurrentIndex(3);
  texts.JustButtons[0]->click();
  texts.FitBoxes[1]->setChecked(true);
  for (int n = 1; n <= 2; ++n) {
    IObModelTextTT* text = TextOf(wizard.Object(QStringLiteral("text%1").arg(n)));
    EXPECT_TRUE(text->GetFont().bold() && text->GetFont().italic()) << n;
    EXPECT_EQ(text->GetJust(), tjLeft) << n;
  }
  EXPECT_EQ(TextOf(wizard.Object("text1"))->GetTextResizing(), ttrNone);
  EXPECT_EQ(TextOf(wizard.Object("text2"))->GetTextResizing(), ttrTextToField);

  // The size spin: never below 3.
  const struct {
    const char* From;
    QToolButton* TWizForm2::*Button;
    const char* To;
  } spins[] = {
      {"2", &TWizForm2::SizeDownBtn, "3"}, {"4", &TWizForm2::SizeDownBtn, "3"}, {"36", &TWizForm2::SizeUpBtn, "37"}};
  for (const auto& c : spins) {
    texts.FontSizeEdit->setText(QString::fromLatin1(c.From));
    (texts.*c.Button)->click();
    EXPECT_EQ(texts.FontSizeEdit->text(), c.To) << c.From;
  }
  EXPECT_EQ(TextOf(wizard.Object("text1"))->GetFont().pointSize(), 37);

  // A size that is no number: one message, the lines keep their size.
  wizard.Designer.Dialogs->Boxes.clear();
  texts.FontSizeEdit->setText("big");
  EXPECT_EQ(wizard.Designer.Dialogs->Boxes.size(), 1);
  EXPECT_EQ(TextOf(wizard.Object("text2"))->GetFont().pointSize(), 37);

  // A line built later takes the font chosen here; the page shows it again when it opens.
  texts.hide();
  wizard.Page.show();
  wizard.Page.LinesButtons[2]->click();
  EXPECT_TRUE(TextOf(wizard.Object("text3"))->GetFont().bold());
  EXPECT_EQ(TextOf(wizard.Object("text3"))->GetFont().pointSize(), 37);
  wizard.Close();
  texts.show();
  EXPECT_EQ(texts.FontStyleCBox->currentIndex(), 3);
}

QStringList PqLinesOfFile(const QString& path) {
  QFile f(path);
  const QByteArray job = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  QStringList lines;
  static const QRegularExpression pq(QStringLiteral(R"(\^PQ[0-9,]+,Y)"));
  for (auto it = pq.globalMatch(QString::fromLatin1(job)); it.hasNext();) lines << it.next().captured(0);
  return lines;
}

TEST(BandWizardPage3, PrintsTheQuantityThroughTheFilePortAndRefusesBadQuantities) {
  TWizardPage1 wizard;
  TWizForm4 printing(*wizard.Designer.MainForm, nullptr, wizard.Page, wizard.Designer.MainForm.get());
  wizard.Open();
  wizard.Close();
  const QString port = TestEnv::FreshFolder("BandWizardPrint") + "/job.prn";
  TThermalLabel& label = wizard.Label().ThermalLabel();
  label.FPrinter = pmZeb105SL200;
  auto driver = std::make_unique<TZebraPrinter>(port, &label);
  driver->SetModel(pmZeb105SL200);
  label.SetThPrinter(std::move(driver));

  printing.show();
  EXPECT_GT(printing.HeadHeatCBox->count(), 1);
  EXPECT_GT(printing.PrintSpeedCBox->count(), 0);

  for (const char* refused : {"0", "-2", "x", "1000000"}) {
    wizard.Designer.Dialogs->Boxes.clear();
    printing.QuantityEdit->setText(QString::fromLatin1(refused));
    printing.PrintBtn->click();
    EXPECT_EQ(wizard.Designer.Dialogs->Boxes.size(), 1) << refused;
    EXPECT_TRUE(PqLinesOfFile(port).isEmpty()) << refused;
  }
  printing.HeadHeatCBox->setCurrentIndex(4);
  printing.QuantityEdit->setText("3");
  printing.PrintBtn->click();
  EXPECT_TRUE(wizard.Designer.Dialogs->Errors.isEmpty()) << wizard.Designer.Dialogs->Errors.join("; ").toStdString();
  EXPECT_EQ(PqLinesOfFile(port), QStringList{"^PQ3,0,1,Y"});
  EXPECT_EQ(wizard.Label().HeadHeat(), 5);
  EXPECT_EQ(wizard.Label().PrintQuantity(), 3);
  EXPECT_TRUE(printing.isVisible()) << "the page stays open after printing";
}

// Page 3 printing with the real Printer settings behind it, which print without any defined
// printer opens on a new printer; their own questions are answered by Boxes.
struct TWizardPage3WithPrinterSettings {
  TDefinedPrinters Printers;
  TScriptedBoxes Boxes;
  TWizardPage1 Wizard;
  TWizForm4 Printing{*Wizard.Designer.MainForm, nullptr, Wizard.Page, Wizard.Designer.MainForm.get()};
  TScriptedDialogs& Dialogs = *Wizard.Designer.Dialogs;
  TMyIniFile& Ini = *MyApplication()->IniFile();

  TWizardPage3WithPrinterSettings() {
    RegisterPrinterOptionsDialog(Dialogs, *Wizard.Designer.MainForm);
    Wizard.Open();
    Wizard.Close();
    Printing.show();
  }
  ~TWizardPage3WithPrinterSettings() { Ini.EraseSection("PrinterOptions_001"); }
  // Print with the wizard's own question, if it asks, answered so.
  void Print(TModalResult answer = mrOk) {
    Dialogs.Boxes.clear();
    Dialogs.Errors.clear();
    Dialogs.BoxAnswers = {answer};
    Printing.QuantityEdit->setText("1");
    Printing.PrintBtn->click();
  }
};

// Without any defined printer, Print asks whether to define one, naming the model the label is
// made for. Yes opens Printer settings on a new printer of that model; they close only by
// Close, and the printer selected then, once stored (Yes to saving), is the label's and prints
// it at once, and again at the next Print without a question. Closed without storing it (No to
// saving), nothing prints and nothing of the new printer is left, with no message about it;
// No to the wizard's question opens nothing.
TEST(BandWizardPage3, WithoutDefinedPrintersPrintDefinesAPrinterInPrinterSettingsAndPrintsOnIt) {
  TWizardPage3WithPrinterSettings t;
  const QString port = t.Printers.Folder + "/defined.prn";
  const TPrinters model = t.Wizard.Label().Printer();
  const QString question = FillPlaceholders(GetLangText("strWizNoDefinedPrn"), {PrinterModelShownName(model)});
  // Closes Printer settings as the user does, the new printer on the test's port.
  const auto closeWith = [&](TModalResult saveAnswer) {
    return [&t, &port, saveAnswer](TThermalPrinterOptions& settings) {
      settings.PortCombo->setEditText(port);
      t.Boxes.Answers = {saveAnswer};
      settings.CloseButton->click();
    };
  };

  bool opened = false;
  QTimer::singleShot(0, [&opened] {
    if (auto* settings = qobject_cast<TThermalPrinterOptions*>(QApplication::activeModalWidget())) {
      opened = true;
      settings->reject();
    }
  });
  t.Print(mrNo);
  QCoreApplication::processEvents();
  EXPECT_FALSE(opened) << "No opened Printer settings";
  EXPECT_EQ(t.Dialogs.Boxes.size(), 1);

  const struct {
    const char* Name;
    TModalResult SaveAnswer;
    bool Prints;
  } cases[] = {{"closed without storing the printer", mrNo, false}, {"closed storing it", mrYes, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    t.Boxes.Asked.clear();
    WithModalDialog<TThermalPrinterOptions>([&] { t.Print(mrYes); }, closeWith(c.SaveAnswer));
    ASSERT_EQ(t.Dialogs.Boxes.size(), 1);
    EXPECT_EQ(t.Dialogs.Boxes[0].Text, question);
    EXPECT_EQ(t.Boxes.Texts(), QStringList{GetLangText("strMsgPrnSettChanged")});
    EXPECT_TRUE(t.Dialogs.Errors.isEmpty()) << t.Dialogs.Errors.join("; ").toStdString();
    EXPECT_EQ(t.Printers.List.size(), c.Prints ? 1u : 0u);
    EXPECT_EQ(t.Ini.SectionExists("PrinterOptions_001"), c.Prints);
    EXPECT_EQ(QFileInfo(port).size() > 0, c.Prints);
    EXPECT_EQ(t.Wizard.Label().PrinterInfoObj() != nullptr, c.Prints);
  }
  ASSERT_EQ(t.Printers.List.size(), 1u);
  TPrinterInfo* const defined = t.Printers.List.front().get();
  EXPECT_EQ(defined->Model, model);
  EXPECT_EQ(defined->PortName, port);
  EXPECT_EQ(t.Wizard.Label().PrinterInfoObj(), defined);
  ASSERT_NE(t.Wizard.Label().ThPrinter(), nullptr);
  EXPECT_EQ(t.Wizard.Label().ThPrinter()->Model(), model);
  EXPECT_EQ(MyApplication()->LastPrinter, model);

  ASSERT_TRUE(QFile::remove(port));
  t.Print();
  EXPECT_TRUE(t.Dialogs.Boxes.isEmpty()) << "asked again with a printer defined";
  EXPECT_TRUE(t.Dialogs.Errors.isEmpty()) << t.Dialogs.Errors.join("; ").toStdString();
  EXPECT_GT(QFileInfo(port).size(), 0);
}

// A label that no defined printer serves, while other printers are defined (so nothing is
// asked), says so when printed, and how to define one; a model without a driver still says
// that it has none.
TEST(BandWizardPage3, ALabelWithoutPrinterIsToldItHasNoneNotThatItsModelHasNoDriver) {
  TWizardPage3WithPrinterSettings t;
  ASSERT_EQ(t.Wizard.Label().PrinterInfoObj(), nullptr);
  t.Printers.Add(pmZebZT410);
  const struct {
    TPrinters Model;
    const char* Told;
  } cases[] = {{t.Wizard.Label().Printer(), "strLabelHasNoPrinter"}, {pmSatoCL608e, "strPrinterModelHasNoDriver"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Told);
    t.Wizard.Label().SetPrinter(c.Model);
    t.Print();
    EXPECT_TRUE(t.Dialogs.Boxes.isEmpty());
    EXPECT_EQ(t.Dialogs.Errors, QStringList{FillPlaceholders(GetLangText(c.Told), {PrinterModelShownName(c.Model)})});
  }
}

// The setup buttons run the main window's commands on the wizard's label and are enabled as
// those commands are; after a printer change page 3 offers the new printer's speeds.
TEST(BandWizardPage3, SetupButtonsRunTheMainWindowsCommandsAndTheSpeedsFollowThePrinter) {
  TDefinedPrinters printers;
  printers.Add(pmZebZT410);                        // 13 speeds
  TPrinterInfo& citizen = printers.Add(pmCLP621);  // 5 speeds
  TWizardPage1 wizard;
  TWizForm4 printing(*wizard.Designer.MainForm, nullptr, wizard.Page, wizard.Designer.MainForm.get());
  QList<TMDIChild*> seen;
  wizard.Designer.Dialogs->Register(TDesignerDialog::LabelOptions, [&](const TDesignerDialogContext& context) {
    seen << context.Window;
    return true;
  });
  wizard.Designer.Dialogs->Register(TDesignerDialog::PrinterOptions, [&](const TDesignerDialogContext& context) {
    seen << context.Window;
    context.Window->ThermalPrinterChange(citizen, true);
    return true;
  });
  wizard.Designer.MainForm->UpdateMenuItems();
  wizard.Open();
  wizard.Close();
  printing.show();
  ASSERT_EQ(printing.PrintSpeedCBox->count(), 13);
  printing.PrintSpeedCBox->setCurrentIndex(8);

  printing.Setup.PrinterSetupBtn->click();
  EXPECT_EQ(wizard.Label().Printer(), pmCLP621);
  EXPECT_EQ(printing.PrintSpeedCBox->count(), 5);
  EXPECT_EQ(printing.PrintSpeedCBox->currentIndex(), 2) << "the chosen speed is gone: the middle one";
  printing.PrintSpeedCBox->setCurrentIndex(4);
  printing.Setup.LabelSetupBtn->click();
  EXPECT_EQ(printing.PrintSpeedCBox->currentIndex(), 4) << "a speed still offered stays chosen";
  EXPECT_EQ(seen, (QList<TMDIChild*>{wizard.Page.Window(), wizard.Page.Window()}));

  // A printing user may use neither command, so neither button.
  MyApplication()->UserLevel = ulPrinter;
  wizard.Designer.MainForm->UpdateMenuItems();
  EXPECT_FALSE(printing.Setup.LabelSetupBtn->isEnabled());
  EXPECT_FALSE(printing.Setup.PrinterSetupBtn->isEnabled());
  EXPECT_FALSE(wizard.Page.Setup.PrinterSetupBtn->isEnabled());
  MyApplication()->UserLevel = ulAdmin;
  wizard.Designer.MainForm->UpdateMenuItems();
  EXPECT_TRUE(printing.Setup.PrinterSetupBtn->isEnabled());
}

// A printer reached through the spooler that has no queue for it: the message comes before
// anything of the label changes.
TEST(BandWizardPage3, AMissingSpoolerQueueIsToldBeforeTheLabelChanges) {
  TWizardPage1 wizard;
  TWizForm4 printing(*wizard.Designer.MainForm, nullptr, wizard.Page, wizard.Designer.MainForm.get());
  wizard.Open();
  wizard.Close();
  TThermalLabel& label = wizard.Label().ThermalLabel();
  label.FPrinter = pmZeb105SL200;
  auto driver = std::make_unique<TZebraPrinter>(QStringLiteral("usb://Nobody/Nothing?serial=0"), &label);
  driver->SetModel(pmZeb105SL200);
  driver->Port().QueueForDevice = [](const QString&) { return QString(); };
  label.SetThPrinter(std::move(driver));
  printing.show();
  const int heat = wizard.Label().HeadHeat();
  printing.HeadHeatCBox->setCurrentIndex(heat == 3 ? 4 : 2);
  printing.QuantityEdit->setText("2");
  wizard.Designer.Dialogs->Boxes.clear();
  printing.PrintBtn->click();
  ASSERT_EQ(wizard.Designer.Dialogs->Boxes.size(), 1);
  EXPECT_EQ(wizard.Designer.Dialogs->Boxes[0].Text, GetLangText("strUSBPrinterNotFound") + "!");
  EXPECT_EQ(wizard.Label().HeadHeat(), heat);
  EXPECT_NE(wizard.Label().PrintQuantity(), 2);
  EXPECT_TRUE(wizard.Designer.Dialogs->Errors.isEmpty());
}

// The printed job drawn by a renderer we did not write: the ribbon goes sideways through the
// printer (the label turned a quarter clockwise), and every dot of the label's own drawing of
// its lines is there within one dot, with nothing else.
TEST(BandWizardPage3, TheRenderedJobShowsTheLabelsOwnDrawing) {
  if (!ZplTest::ZplRenderer().Error.isEmpty()) GTEST_SKIP() << ZplTest::ZplRenderer().Error.toStdString();
  TWizardPage1 wizard;
  TWizForm4 printing(*wizard.Designer.MainForm, nullptr, wizard.Page, wizard.Designer.MainForm.get());
  wizard.Open();
  wizard.Page.LinesButtons[2]->click();
  wizard.Close();
  const QString port = TestEnv::FreshFolder("BandWizardRender") + "/job.prn";
  TThermalLabel& label = wizard.Label().ThermalLabel();
  label.FPrinter = pmZeb105SL200;
  auto driver = std::make_unique<TZebraPrinter>(port, &label);
  driver->SetModel(pmZeb105SL200);
  label.SetThPrinter(std::move(driver));
  printing.show();
  printing.QuantityEdit->setText("3");
  printing.PrintBtn->click();
  QFile file(port);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray job = file.readAll();
  EXPECT_TRUE(job.contains("^PQ3,0,1,Y")) << job.toStdString();

  // The label as its objects draw themselves for the printer's resolution.
  const double dpi = wizard.Label().ThPrinter()->DPI();
  const auto dots = [dpi](int tenths) { return static_cast<int>(Delphi::Round(tenths * dpi / 254.0)); };
  QImage own(dots(wizard.Label().WidthMM()), dots(wizard.Label().HeightMM()), QImage::Format_RGB32);
  own.fill(Qt::white);
  {
    QPainter painter(&own);
    for (TThermalObject* object : wizard.Label().Objects()) {
      IThObjectModel* model = object->ObiektModel();
      painter.drawImage(model->GetLeftDots(), model->GetTopDots(), model->GetBitmap32(dpi, false));
    }
  }
  const QImage expected = own.transformed(QTransform().rotate(90));

  QString error;
  // The ribbon's width is the print width: the renderer centres a narrower print on its paper.
  const std::vector<QImage> pictures =
      ZplTest::RenderZpl(job, wizard.Label().HeightMM() / 10.0, wizard.Label().WidthMM() / 10.0, 8, &error);
  ASSERT_FALSE(pictures.empty()) << error.toStdString();
  const QImage& printed = pictures.back();
  const auto darkExpected = [&](int x, int y) {
    return expected.rect().contains(x, y) && ZPLPixelIsDark(expected.pixel(x, y));
  };
  const auto darkPrinted = [&](int x, int y) {
    return printed.rect().contains(x, y) && qGray(printed.pixel(x, y)) < 128;
  };
  const auto near = [](const auto& dark, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (dark(x + dx, y + dy)) return true;
    return false;
  };
  int checked = 0, missing = 0, extra = 0;
  for (int y = 0; y < expected.height(); ++y)
    for (int x = 0; x < expected.width(); ++x)
      if (darkExpected(x, y)) {
        ++checked;
        missing += !near(darkPrinted, x, y);
      }
  for (int y = 0; y < printed.height(); ++y)
    for (int x = 0; x < printed.width(); ++x) extra += darkPrinted(x, y) && !near(darkExpected, x, y);
  EXPECT_GT(checked, 3000);
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(extra, 0);
}

// Clicks the named button of each page the wizard shows next, in this order, waiting for
// each page to be up.
void ClickThrough(std::shared_ptr<QStringList> clicks, std::shared_ptr<QStringList> pages) {
  QTimer::singleShot(10, [clicks, pages] {
    if (clicks->isEmpty()) return;
    QWidget* page = QApplication::activeModalWidget();
    if (!page || !page->isVisible()) return ClickThrough(clicks, pages);
    pages->append(page->objectName());
    auto* button = page->findChild<QPushButton*>(clicks->takeFirst());
    ASSERT_NE(button, nullptr) << page->objectName().toStdString();
    button->click();
    ClickThrough(clicks, pages);
  });
}

TEST(BandWizard, NextBackAndCancelWalkThePagesAndLeaveOneLabelWindow) {
  TWizardKinds kinds;
  TDesignerUnderTest designer;
  TBandWizard wizard(*designer.MainForm, nullptr);
  auto clicks = std::make_shared<QStringList>(
      QStringList{"NextBtn", "BackBtn", "NextBtn", "NextBtn", "BackBtn", "NextBtn", "CancelBtn"});
  auto pages = std::make_shared<QStringList>();
  ClickThrough(clicks, pages);
  wizard.Run();
  EXPECT_EQ(*pages, (QStringList{"WizForm1", "WizForm2", "WizForm1", "WizForm2", "WizForm4", "WizForm2", "WizForm4"}));
  EXPECT_EQ(designer.MainForm->LabelWindows().size(), 1);
  EXPECT_FALSE(wizard.Page1().isVisible());

  // The next run starts a new label on page 1.
  clicks->append("CancelBtn");
  ClickThrough(clicks, pages);
  wizard.Run();
  EXPECT_EQ(designer.MainForm->LabelWindows().size(), 2);
}

// The start window's wizard choice goes through the main window's command, so the user's level
// rules it: a printing user gets no wizard and no label.
TEST(BandWizard, TheStartChoiceRunsTheWizardOnlyForALevelThatMayUseIt) {
  TWizardKinds kinds;
  TDesignerUnderTest designer;
  InstallBandWizard(*designer.MainForm);
  // A wizard that shows anyway is cancelled, so the test ends either way.
  auto clicks = std::make_shared<QStringList>(QStringList{"CancelBtn"});
  auto pages = std::make_shared<QStringList>();
  ClickThrough(clicks, pages);
  MyApplication()->UserLevel = ulPrinter;
  designer.MainForm->UpdateMenuItems();
  CarryOutStartChoice(*designer.MainForm, TStartChoice::BandWizard, QString());
  EXPECT_TRUE(pages->isEmpty());
  EXPECT_TRUE(designer.MainForm->LabelWindows().empty());

  MyApplication()->UserLevel = ulAdmin;
  designer.MainForm->UpdateMenuItems();
  CarryOutStartChoice(*designer.MainForm, TStartChoice::BandWizard, QString());
  EXPECT_EQ(*pages, QStringList{"WizForm1"});
  EXPECT_EQ(designer.MainForm->LabelWindows().size(), 1);
}

// How long a page may take to come up framed: far more than a loaded machine needs, and far
// less than the limit of the child process the test runs in, so a page that never comes up
// framed is reported as such.
constexpr int BandWizardFramingBoundMs = 30000;

// Clicks the named button of each page the wizard shows next, once the window manager has
// framed the page and the page's own place agrees with the X server's, noting that corner.
// A page not framed in place within the bound fails the test and is cancelled, which ends
// the wizard.
void ClickThroughFramed(std::shared_ptr<QStringList> clicks, std::shared_ptr<QList<QPoint>> corners,
                        std::shared_ptr<QDeadlineTimer> deadline) {
  QTimer::singleShot(50, [clicks, corners, deadline] {
    if (clicks->isEmpty()) return;
    QWidget* page = QApplication::activeModalWidget();
    if (page && page->isVisible()) {
      const TestEnv::TDrivenProgram display(qEnvironmentVariable("DISPLAY"), QString());
      QString seen;
      const std::optional<QPoint> corner = display.FramedCorner(QString::number(page->winId()), &seen);
      if (corner && *corner == page->geometry().topLeft()) {
        corners->append(*corner);
        page->findChild<QPushButton*>(clicks->takeFirst())->click();
        deadline->setRemainingTime(BandWizardFramingBoundMs);
      } else if (deadline->hasExpired()) {
        const QPoint place = page->geometry().topLeft();
        ADD_FAILURE() << page->objectName().toStdString() << " was not framed in place within "
                      << BandWizardFramingBoundMs / 1000 << " s; its own place " << place.x() << ',' << place.y()
                      << ", xwininfo said:\n"
                      << seen.toStdString();
        clicks->clear();
        page->findChild<QPushButton*>(QStringLiteral("CancelBtn"))->click();
        return;
      }
    } else if (deadline->hasExpired()) {
      ADD_FAILURE() << "no wizard page came up within " << BandWizardFramingBoundMs / 1000 << " s";
      clicks->clear();
      return;
    }
    ClickThroughFramed(clicks, corners, deadline);
  });
}

}  // namespace

// Under a window manager that gives the pages title bars, every page opens where the last one
// was left, and the place kept is that one: the pages used to creep up a title bar's height
// each time a page first showed.
TEST(BandWizard, EveryPageOpensWhereTheLastWasLeftUnderAWindowManager) {
  RUN_ON_REAL_DESKTOP();
  TWizardKinds kinds;
  TDesignerUnderTest designer;
  TMyIniFile* ini = designer.MainForm->GetIniFile();
  ASSERT_NE(ini, nullptr);
  ini->WriteInteger("Wizard", "WindowLeft", 200);
  ini->WriteInteger("Wizard", "WindowTop", 300);
  TBandWizard wizard(*designer.MainForm, ini);
  auto clicks = std::make_shared<QStringList>(QStringList{"NextBtn", "NextBtn", "BackBtn", "BackBtn", "CancelBtn"});
  auto corners = std::make_shared<QList<QPoint>>();
  ClickThroughFramed(clicks, corners, std::make_shared<QDeadlineTimer>(BandWizardFramingBoundMs));
  wizard.Run();
  ASSERT_EQ(corners->size(), 5);
  for (const QPoint& corner : *corners) EXPECT_EQ(corner, QPoint(200, 300)) << corner.x() << ',' << corner.y();
  EXPECT_EQ(ini->ReadInteger("Wizard", "WindowLeft", 0), 200);
  EXPECT_EQ(ini->ReadInteger("Wizard", "WindowTop", 0), 300);
}
