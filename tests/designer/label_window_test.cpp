// The label window: its design objects follow the label's models, it saves and asks as a
// user expects, and its questions and errors go through the dialogs.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QAction>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <cfenv>
#include <cmath>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include "app/my_application.h"
#include "app/my_ini_file.h"
#include "barcodes/codec/iz_record.h"
#include "printers/printer_models.h"
#include "designer/barcode_object.h"
#include "designer/bitmap_picture_object.h"
#include "designer/mdi_child.h"
#include "designer/object_inspector.h"
#include "designer/ruler.h"
#include "designer/thermal_object_kinds.h"
#include "document/thermal_label.h"
#include "model/ob_model_barcode_intf.h"
#include "model/ob_model_rectangle_intf.h"
#include "model/rectangle_model.h"
#include "model/ob_model_text_intf.h"
#include "support/designer_test_env.h"
#include "support/file_group.h"
#include "support/private_installation.h"
#include "support/program_run.h"
#include "support/test_env.h"
#include "support/test_files.h"
#include "support/test_names.h"

namespace {

// Tenths of a millimetre to pixels as the scale is defined: 8 pixels per mm at zoom 1,
// halves to the even pixel (computed here with the C library's own rounding).
int ExpectedPixels(double zoom, int tenthMM) {
  // nearbyint rounds by the thread's current rounding mode, so the mode is pinned here first;
  // otherwise a mode left behind by other code would change the expected pixels.
  std::fesetround(FE_TONEAREST);
  // At zoom 4 a tenth of a millimetre is 3.2 pixels, so 790 tenths give 2528. The double stays
  // unrounded until the whole product is formed, which keeps it to a single rounding.
  return static_cast<int>(std::nearbyint(zoom * 8.0 * tenthMM / 10.0));
}

// Position and size are scaled and rounded each on their own; the width is not the difference of
// two rounded edges. For a turned model the size comes from the rotated width and height, while
// left and top are taken as they are.
QRect ExpectedBounds(double zoom, IThObjectModel& model) {
  const bool rotated = model.GetRotateAngle() > 0;
  return QRect(ExpectedPixels(zoom, model.GetLeftMM()), ExpectedPixels(zoom, model.GetTopMM()),
               ExpectedPixels(zoom, rotated ? model.GetRotatedWidthMM() : model.GetWidthMM()),
               ExpectedPixels(zoom, rotated ? model.GetRotatedHeightMM() : model.GetHeightMM()));
}

// The design object kind a model must get.
bool KindMatches(TThermalObject* object, IThObjectModel* model) {
  // The first interface that answers decides, so the order is part of the result: the narrower
  // kinds come before the wider ones. A rectangle is a line's base kind, so asking for the
  // rectangle first could claim a line and then expect the wrong design object.
  if (ModelAs<IObModelBarCode>(model)) return qobject_cast<TBarCode*>(object) != nullptr;
  if (ModelAs<IObModelNumerator>(model)) return qobject_cast<TNumerator*>(object) != nullptr;
  if (ModelAs<IObModelDateTimeTxt>(model)) return qobject_cast<TDateTimeTxt*>(object) != nullptr;
  if (ModelAs<IObModelLine>(model)) return qobject_cast<TLine*>(object) != nullptr;
  if (ModelAs<IObModelRectangle>(model)) return qobject_cast<TRectangle*>(object) != nullptr;
  if (ModelAs<IObModelText>(model)) return qobject_cast<TText*>(object) != nullptr;
  // A model that answers to none of these interfaces counts as a mismatch, so a new kind in a
  // fixture fails the test until it gets a branch here.
  return false;
}

// The parameter is a file name below the labels folder of the fixtures.
class FixtureLabels : public ::testing::TestWithParam<const char*> {};

TEST_P(FixtureLabels, OneDesignObjectPerModelInModelOrderWithThePixelBoundsAtEachZoom) {
  TDesignerUnderTest designer;
  ASSERT_TRUE(designer.MainForm->OpenLabel(TestEnv::Fixture(QStringLiteral("labels/") + GetParam())));
  TMDIChild* window = designer.MainForm->ActiveLabel();
  ASSERT_NE(window, nullptr);
  const auto& models = window->ThermalLabel().ThModels();
  ASSERT_FALSE(models.empty());
  // This has to be an ASSERT: the loop below uses the object number as an index into the models,
  // and a surplus object would read past their end.
  ASSERT_EQ(window->ObjectCount(), static_cast<int>(models.size()));
  // The zooms run in one window, one after the other. Bounds scaled from the previous pixels
  // instead of from the millimetres would carry the rounding of 0.25 into the larger zooms and
  // miss the expected values.
  for (double zoom : {0.25, 1.0, 4.0}) {
    window->DoZoom(zoom);
    EXPECT_EQ(window->PaintBoxPanel()->size(),
              QSize(ExpectedPixels(zoom, window->WidthMM()), ExpectedPixels(zoom, window->HeightMM())));
    for (int i = 0; i < window->ObjectCount(); ++i) {
      TThermalObject* object = window->ObjectAt(i);
      SCOPED_TRACE(QStringLiteral("%1 at zoom %2").arg(object->ObjectName()).arg(zoom).toStdString());
      // Compares pointers, not contents: the design object must work on the label's own model,
      // since edits made through a copy would never reach the document.
      EXPECT_EQ(object->ObiektModel(), models[static_cast<size_t>(i)].get());
      EXPECT_TRUE(KindMatches(object, object->ObiektModel()));
      EXPECT_EQ(object->parentWidget(), window->PaintBoxPanel());
      EXPECT_EQ(object->geometry(), ExpectedBounds(zoom, *object->ObiektModel()));
    }
  }
  EXPECT_TRUE(designer.Dialogs->Errors.isEmpty()) << designer.Dialogs->Errors.join('\n').toStdString();
}

// Test names may not contain the dot of a file name, and full.xml and full.vlx must stay apart, so
// the names go through FromText.
INSTANTIATE_TEST_SUITE_P(Designer, FixtureLabels,
                         ::testing::Values("drawn.xml", "full.xml", "full.vlx", "old105.vlt", "old127.vlt"),
                         [](const auto& info) { return TestNames::FromText(info.param); });

TEST(LabelWindow, AFrameKeepsItsMillimetreBoundsAtEveryZoomWithHalvesToEven) {
  // drawn.xml's frame: left 5, top 5, 790 x 490 tenths of a millimetre. At zoom 0.25 a tenth
  // is 0.2 pixel, so 5 gives 1; at zoom 0.75 a tenth is 0.6, so 5 gives 3.
  TDesignerUnderTest designer;
  ASSERT_TRUE(designer.MainForm->OpenLabel(TestEnv::Fixture("labels/drawn.xml")));
  TMDIChild* window = designer.MainForm->ActiveLabel();
  TThermalObject* frame = window->GetObject("Frame");
  ASSERT_NE(frame, nullptr);
  // Worked for zoom 0.75, where a tenth is 0.6 pixel: 790 gives 474 and 490 gives 294. At zoom 4 a
  // tenth is 3.2 pixels, so 5 gives 16 and 490 gives 1568.
  const std::pair<double, QRect> cases[] = {{0.25, QRect(1, 1, 158, 98)},
                                            {0.75, QRect(3, 3, 474, 294)},
                                            {1.0, QRect(4, 4, 632, 392)},
                                            {2.0, QRect(8, 8, 1264, 784)},
                                            {4.0, QRect(16, 16, 2528, 1568)}};
  // One frame goes through all the zooms without reopening the label, so every step also checks
  // that nothing of the step before is left in its bounds.
  for (const auto& [zoom, bounds] : cases) {
    window->DoZoom(zoom);
    EXPECT_EQ(frame->geometry(), bounds) << zoom;
  }
}

TEST(LabelWindow, SaveAsWritesAFileThatReopensWithTheSameObjectsNamesAndBounds) {
  const QString folder = TestEnv::FreshFolder("save_as");
  TDesignerUnderTest designer;
  ASSERT_TRUE(designer.MainForm->OpenLabel(TestEnv::Fixture("labels/drawn.xml")));
  TMDIChild* window = designer.MainForm->ActiveLabel();
  struct TSeen {
    QString Name;
    QRect Bounds;
    int Left, Top, Width, Height;
  };
  // Plain values are copied before the save, so the comparison at the end is with the label as it
  // was opened and not with objects the save may have touched.
  QList<TSeen> before;
  for (TThermalObject* object : window->Objects()) {
    IThObjectModel* m = object->ObiektModel();
    before.append(
        {object->ObjectName(), object->geometry(), m->GetLeftMM(), m->GetTopMM(), m->GetWidthMM(), m->GetHeightMM()});
  }
  // The user types a name and keeps the second filter (older format): the extension follows it.
  designer.Dialogs->SaveAnswers.push_back(TSaveFileChoice{folder + "/copy.anything", 0});
  // With false the label itself is saved, where the template test passes true. The typed ending
  // .anything is replaced, so copy.anything becomes copy.vlx.
  window->LabelSaveAsClick(false);
  const QString saved = folder + "/copy.vlx";
  ASSERT_TRUE(QFileInfo::exists(saved));
  // After Save As the window belongs to the new file: its name changes, the modified mark is
  // cleared and the file heads the recent list.
  EXPECT_EQ(window->Name(), saved);
  EXPECT_FALSE(window->Modified());
  EXPECT_EQ(MyApplication()->LastOpenedFiles[0], saved);
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"copy.vlx"});  // no temporary file left

  // A second designer reads the file back, so what is compared is what was written and not what
  // the first window still holds in memory.
  TDesignerUnderTest reopened;
  ASSERT_TRUE(reopened.MainForm->OpenLabel(saved));
  TMDIChild* again = reopened.MainForm->ActiveLabel();
  ASSERT_EQ(again->ObjectCount(), before.size());
  for (int i = 0; i < again->ObjectCount(); ++i) {
    IThObjectModel* m = again->ObjectAt(i)->ObiektModel();
    EXPECT_EQ(again->ObjectAt(i)->ObjectName(), before[i].Name);
    EXPECT_EQ(again->ObjectAt(i)->geometry(), before[i].Bounds) << before[i].Name.toStdString();
    // The tenths are compared as well as the pixels because pixels hide small shifts: at zoom 1
    // both 2 and 3 tenths come to 2 pixels. QRect serves here only to compare four numbers at
    // once.
    EXPECT_EQ(QRect(m->GetLeftMM(), m->GetTopMM(), m->GetWidthMM(), m->GetHeightMM()),
              QRect(before[i].Left, before[i].Top, before[i].Width, before[i].Height));
  }
}

TEST(LabelWindow, SaveAsTemplateLeavesTheLabelNewAndOutOfTheRecentFiles) {
  const QString folder = TestEnv::FreshFolder("save_template");
  TDesignerUnderTest designer;
  ASSERT_TRUE(designer.MainForm->OpenLabel(TestEnv::Fixture("labels/drawn.xml")));
  TMDIChild* window = designer.MainForm->ActiveLabel();
  // Opening the fixture has already changed the recent list, so its first entry is noted after the
  // opening; only the template save can alter it from here on.
  const QString recent = MyApplication()->LastOpenedFiles[0];
  designer.Dialogs->SaveAnswers.push_back(TSaveFileChoice{folder + "/form", 0});
  window->LabelSaveAsClick(true);
  // The name was typed without an ending, and a template gets .vlxt where a label gets .vlx.
  EXPECT_TRUE(QFileInfo::exists(folder + "/form.vlxt"));
  EXPECT_TRUE(window->New());
  EXPECT_EQ(MyApplication()->LastOpenedFiles[0], recent);
  // The next Save asks for a name again; cancelling it writes nothing.
  const int asked = designer.Dialogs->SaveQuestions;
  // The one queued answer was used up by the Save As above, so this question finds none and counts
  // as cancelled. The question is asked at all because the label is still new and has no file of
  // its own.
  window->LabelSaveClick();
  EXPECT_EQ(designer.Dialogs->SaveQuestions, asked + 1);
}

// Closing: a modified label asks, an unmodified one does not; Cancel keeps the window.
struct TCloseCase {
  const char* Name;
  bool Modified;
  std::optional<TModalResult> Answer;  // none: no question expected
  // Serves twice: as the result expected from close() and, through the number of label windows
  // left, as the proof that the window really went or stayed.
  bool Closes;
};

class ClosingALabel : public ::testing::TestWithParam<TCloseCase> {};

TEST_P(ClosingALabel, AsksOnlyWhenModified) {
  const TCloseCase c = GetParam();
  TDesignerUnderTest designer;
  ASSERT_TRUE(designer.MainForm->OpenLabel(TestEnv::Fixture("labels/drawn.xml")));
  TMDIChild* window = designer.MainForm->ActiveLabel();
  ASSERT_FALSE(window->Modified()) << "a label just opened is unmodified";
  designer.Dialogs->Boxes.clear();  // the warnings of the load
  if (c.Modified) window->SetModified(true);
  // The answer must be queued before close(), which asks its question and returns only when that
  // has been answered.
  if (c.Answer) designer.Dialogs->BoxAnswers.push_back(*c.Answer);
  // The close goes to the MDI frame around the label window, as it does when the user clicks the
  // frame's close button.
  QMdiSubWindow* sub = designer.MainForm->MdiArea()->subWindowList().first();
  const bool closed = sub->close();
  EXPECT_EQ(closed, c.Closes);
  // The count is checked before the box is read, and the case without an answer expects no box at
  // all.
  EXPECT_EQ(designer.Dialogs->Boxes.size(), c.Answer ? 1 : 0);
  if (c.Answer) {
    EXPECT_EQ(designer.Dialogs->Boxes.first().Buttons, mbYesNoCancel);
    EXPECT_EQ(designer.Dialogs->Boxes.first().Text, "Save label 'drawn.xml'?");
  }
  // A closed window is deleted through a deferred event, and no event loop runs in the test.
  // Without this delivery the closed window could still be counted below.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(designer.MainForm->LabelWindows().size(), c.Closes ? 0 : 1);
}

// There is no row for Yes: on a label opened from a file it would save over the drawn.xml fixture
// that the other tests share. The next test takes Yes with a new label, which has no file to
// overwrite.
INSTANTIATE_TEST_SUITE_P(Designer, ClosingALabel,
                         ::testing::Values(TCloseCase{"Unmodified", false, std::nullopt, true},
                                           TCloseCase{"ModifiedCancel", true, mrCancel, false},
                                           TCloseCase{"ModifiedNo", true, mrNo, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(LabelWindow, YesOnANewLabelWhoseSaveAsIsCancelledKeepsTheWindowOpenAndModified) {
  TDesignerUnderTest designer;
  designer.MainForm->LabelNewItemClick();
  TMDIChild* window = designer.MainForm->ActiveLabel();
  ASSERT_NE(window, nullptr);
  window->SetModified(true);
  designer.Dialogs->BoxAnswers.push_back(mrYes);  // save? yes; the Save As dialog is cancelled
  // One close passes through two questions: Yes leads to the save, the new label has no file and
  // so asks for a name, and with no answer queued that is cancelled. The cancel must travel back
  // and refuse the close, or the user's work would be lost.
  EXPECT_FALSE(designer.MainForm->MdiArea()->subWindowList().first()->close());
  EXPECT_TRUE(window->Modified());
  EXPECT_EQ(designer.Dialogs->SaveQuestions, 1);
}

TEST(LabelWindow, ClosingANewLabelWritesNoPrinterSettings) {
  TDesignerUnderTest designer;
  designer.MainForm->LabelNewItemClick();
  TMyIniFile* ini = MyApplication()->GetIniFile();
  // The section is emptied first, so that finding it after the close can only mean that the close
  // wrote it.
  ini->EraseSection("Label");
  EXPECT_TRUE(designer.MainForm->MdiArea()->subWindowList().first()->close());
  // Checked while the designer still lives. The main window writes settings back when it goes, the
  // Label section among them, so the same check after the end of the designer would not tell the
  // two apart.
  EXPECT_FALSE(ini->SectionExists("Label"));
}

// The SSCC question takes 1 to 17 digits, padded to 17 with their check digit; anything
// else is refused and asked again.
struct TSSCCCase {
  const char* Name;
  // One text per question, in the order asked; a refused text makes the next one necessary.
  std::vector<QString> Typed;  // a null text cancels
  bool Answer;
  // The check digit weighs the 17 digits 3, 1, 3 and so on from the right and fills up to a
  // multiple of ten: 7 gives 21, so 9 follows, and 12 gives 2 * 3 + 1 = 7, so 3 follows.
  QString Stored;  // identifier 00 afterwards
  // Number of message boxes, one for each refused text; a cancel shows none.
  int Refusals;
};

class SSCCQuestion : public ::testing::TestWithParam<TSSCCCase> {};

TEST_P(SSCCQuestion, TakesOneToSeventeenDigits) {
  const TSSCCCase c = GetParam();
  TDesignerUnderTest designer;
  ASSERT_TRUE(designer.MainForm->OpenLabel(TestEnv::Fixture("labels/drawn.xml")));
  TMDIChild* window = designer.MainForm->ActiveLabel();
  auto* barcode = ModelAs<IObModelBarCode>(window->GetObject("Code128")->ObiektModel());
  ASSERT_NE(barcode, nullptr);
  // A text that no accepted answer can produce, so a cancelled question that stored something
  // would be seen.
  barcode->GetEAN128()[0].Value = "unchanged";
  designer.Dialogs->Boxes.clear();  // the warnings of the load
  for (const auto& typed : c.Typed) designer.Dialogs->InputAnswers.push_back(typed);
  // The question is reached through the callback held by the label, as the document asks it, and
  // not through a method of the window. Its result is false when the user cancels.
  EXPECT_EQ(window->ThermalLabel().FProcIncrementCountersAskValue(barcode), c.Answer);
  EXPECT_EQ(barcode->GetEAN128()[0].Value, c.Stored);
  EXPECT_EQ(designer.Dialogs->Boxes.size(), c.Refusals);
}

// An empty text and a null one are different answers: the empty one is an entry, refused with a
// message and asked again, while the null one is the cancel. Eighteen digits are refused too, not
// cut to seventeen.
INSTANTIATE_TEST_SUITE_P(
    Designer, SSCCQuestion,
    ::testing::Values(
        TSSCCCase{"OneDigit", {QString("7")}, true, "000000000000000079", 0},
        TSSCCCase{"SeventeenDigits", {QString("12345678901234567")}, true, "123456789012345675", 0},
        TSSCCCase{"Cancelled", {QString()}, false, "unchanged", 0},
        TSSCCCase{"LettersThenDigits", {QString("12AB"), QString("12")}, true, "000000000000000123", 1},
        TSSCCCase{"EighteenDigitsThenCancel", {QString("123456789012345678"), QString()}, false, "unchanged", 1},
        TSSCCCase{"EmptyThenCancel", {QString(""), QString()}, false, "unchanged", 1}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(LabelWindow, AnEmptyBarcodeValueShowsTheIncorrectValuePictureInsteadOfASymbol) {
  TDesignerUnderTest designer;
  ASSERT_TRUE(designer.MainForm->OpenLabel(TestEnv::Fixture("labels/drawn.xml")));
  TMDIChild* window = designer.MainForm->ActiveLabel();
  TThermalObject* barcode = window->GetObject("Code128");
  const QImage symbol = barcode->grab().toImage();
  // The text is set on the model directly, with no repaint asked for; grab() draws the object
  // anew, so the second picture has to come from the new value.
  barcode->ObiektModel()->SetText(QString());
  const QImage message = barcode->grab().toImage();
  EXPECT_NE(symbol, message);
  // The message is text in a few rows: far less black than the bars.
  const auto darkShare = [](const QImage& image) {
    // Counts pixels whose grey value lies in the darker half; each comparison adds 0 or 1.
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
    return double(dark) / (image.width() * image.height());
  };
  // The limits leave a gap between the two pictures: the bars cover more than a fifth of the area,
  // the message less than 0.15 of it. The message must also be above 0, because a blank object
  // would pass the upper limit alone.
  EXPECT_GT(darkShare(symbol), 0.2);
  EXPECT_GT(darkShare(message), 0.0);
  EXPECT_LT(darkShare(message), 0.15);
}

TEST(LabelWindow, PropertiesForwardToTheDocumentWithoutMarkingItOrResizingTheSurface) {
  TDesignerUnderTest designer;
  ASSERT_TRUE(designer.MainForm->OpenLabel(TestEnv::Fixture("labels/drawn.xml")));
  TMDIChild* window = designer.MainForm->ActiveLabel();
  // Taken before the setters run. SetZoom only stores the value for the document, unlike DoZoom,
  // which also resizes the surface, so this size must still hold after a zoom of 4.
  const QSize surface = window->PaintBoxPanel()->size();
  window->SetPrintCopies(7);
  window->SetZoom(4.0);
  window->SetSummaryLabel("kit.vlx");
  window->SetIncompleteKit(true);
  EXPECT_EQ(window->ThermalLabel().FPrintCopies, 7);
  EXPECT_EQ(window->ThermalLabel().FKitSummaryLabelName, "kit.vlx");
  EXPECT_TRUE(window->ThermalLabel().FPrintIncompleteKit);
  EXPECT_EQ(window->PaintBoxPanel()->size(), surface);
  EXPECT_FALSE(window->Modified());
}

TEST(LabelWindow, AnErrorInACommandIsShownAndTheLabelStaysAsItWas) {
  TDesignerUnderTest designer;
  ASSERT_TRUE(designer.MainForm->OpenLabel(TestEnv::Fixture("labels/drawn.xml")));
  TMDIChild* window = designer.MainForm->ActiveLabel();
  const int objects = window->ObjectCount();
  // Guarded must catch the exception and hand its text to the dialogs; if it escaped, the test
  // would end here.
  window->Guarded([] { throw EMyException("the command failed"); });
  // Makes the open dialog itself throw, so the second error comes out of a menu action. An
  // exception must not leave a slot called by Qt, so the command has to catch it as well.
  designer.Dialogs->OpenThrows = "the dialog failed";
  designer.MainForm->Action("LabelOpenItem")->trigger();
  EXPECT_EQ(designer.Dialogs->Errors, (QStringList{"the command failed", "the dialog failed"}));
  EXPECT_EQ(window->ObjectCount(), objects);
  EXPECT_FALSE(window->Modified());
}

TEST(LabelWindow, RepaintAndRefreshCallbacksOutOfRangeDoNothing) {
  TDesignerUnderTest designer;
  ASSERT_TRUE(designer.MainForm->OpenLabel(TestEnv::Fixture("labels/drawn.xml")));
  TMDIChild* window = designer.MainForm->ActiveLabel();
  TThermalLabel& label = window->ThermalLabel();
  // The callbacks take an object number. These are the one below the first, the first past the
  // end, and one well beyond it.
  for (int number : {-1, window->ObjectCount(), window->ObjectCount() + 5}) {
    label.FProcRepaint(number);
    label.FProcRefresh(number);
  }
  EXPECT_FALSE(window->Modified());
}

TEST(LabelWindow, EscapeStopsAPrintRun) {
  TDesignerUnderTest designer;
  ASSERT_TRUE(designer.MainForm->OpenLabel(TestEnv::Fixture("labels/drawn.xml")));
  TMDIChild* window = designer.MainForm->ActiveLabel();
  // No print runs here. The key only raises the flag that BreakPrinting returns, and sendEvent
  // delivers it before the next line.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &press);
  EXPECT_TRUE(window->BreakPrinting());
}

TEST(PictureObject, AspectRatioHeightNeedsAPictureWithPixels) {
  // The height follows the picture's proportions: 100 * 20 / 40 = 50.
  EXPECT_EQ(AspectRatioHeight(100, QSize(40, 20)), 50);
  EXPECT_EQ(AspectRatioHeight(25, QSize(4, 2)), 12);  // 12.5 to the even 12
  // A picture without width would mean a division by zero, and one without height would give an
  // object of height 0, so both give no height at all instead of a number.
  EXPECT_EQ(AspectRatioHeight(100, QSize(0, 0)), std::nullopt);
  EXPECT_EQ(AspectRatioHeight(100, QSize(40, 0)), std::nullopt);
}

}  // namespace

namespace {

TEST(LabelWindow, ANewLabelPutOnAZebraPrinterGetsItsTemporaryNameAndTheDateTool) {
  TDesignerUnderTest designer;
  designer.MainForm->LabelNewItemClick();  // no label options dialog: the window stays
  TMDIChild* window = designer.MainForm->ActiveLabel();
  ASSERT_NE(window, nullptr);
  // The tool depends on the printer, and the new label has none with a clock yet; this is the
  // state the last check of the test is compared with.
  EXPECT_FALSE(designer.MainForm->Action("DateTimeTool")->isEnabled());
  TPrinterInfo zebra;
  zebra.PrinterName = "Shipping";
  zebra.Model = pmZebS4M200;
  // The port is a file in a fresh folder, so anything sent to this printer would end there and not
  // at a device.
  zebra.PortName = TestEnv::FreshFolder("zebra_port") + "/job.prn";
  window->ThermalPrinterChange(zebra, true);
  // Putting the label on a printer completes its set-up: the new mark goes, and the name takes the
  // main window's running label number.
  EXPECT_FALSE(window->NewLabel);
  EXPECT_TRUE(window->Name().endsWith(QStringLiteral("Label%1.vlx").arg(designer.MainForm->LabelNumber)))
      << window->Name().toStdString();
  // The title names the folder Save As proposes, not the program's.
  EXPECT_EQ(QFileInfo(window->Name()).absolutePath(), QDir::cleanPath(MyApplication()->GetDefaultLabelsPath()));
  ASSERT_NE(window->ThPrinter(), nullptr);
  EXPECT_EQ(window->windowTitle(), window->Name() + " - " + window->ThPrinter()->PrinterName());
  EXPECT_EQ(window->ThPrinter()->Model(), pmZebS4M200);
  EXPECT_TRUE(designer.MainForm->Action("DateTimeTool")->isEnabled()) << "a ZPL II printer has a clock";
}

TEST(LabelWindow, CancellingTheOptionsOfANewLabelClosesItsWindow) {
  TDesignerUnderTest designer;
  int asked = 0;
  // Registering a handler stands for the dialog being available; returning false is the user's
  // Cancel. The counter shows that the window closed because of the dialog and not before it came
  // up.
  designer.Dialogs->Register(TDesignerDialog::LabelOptions, [&](const TDesignerDialogContext&) {
    ++asked;
    return false;
  });
  designer.MainForm->LabelNewItemClick();
  // The cancelled window is deleted by a deferred event, which has to be delivered before the
  // windows are counted.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(designer.MainForm->LabelWindows().isEmpty());
  EXPECT_TRUE(designer.Dialogs->Boxes.isEmpty()) << "nothing to save in a label that was never set up";
}

TEST(LabelWindow, SwitchingFastFramesClearsTheSelectionAndTheSameValueChangesNothing) {
  TDesignerUnderTest designer;
  ASSERT_TRUE(designer.MainForm->OpenLabel(TestEnv::Fixture("labels/drawn.xml")));
  TMDIChild* window = designer.MainForm->ActiveLabel();
  window->EditSelectAllItemClick();
  ASSERT_EQ(window->Selected().size(), window->ObjectCount());
  // False is the value the window already has. The selection must survive this call, or a menu
  // update that sets the same value again would cost the user the selection.
  window->SetFastFrames(false);
  EXPECT_EQ(window->Selected().size(), window->ObjectCount());
  window->SetFastFrames(true);
  EXPECT_TRUE(window->Selected().isEmpty());
  EXPECT_TRUE(window->ThermalLabel().FFastFrames);
}

}  // namespace

namespace {

// A model whose rendering gives nothing or fails, as a kind whose drawing is missing.
class TSilentModel : public TRectangleModel {
 public:
  using TRectangleModel::TRectangleModel;
  // Switched by the test between its two passes, so one model plays both failures: an empty image
  // and an exception.
  bool Throws = false;
  QImage GetBitmap(double) override {
    if (Throws) throw EMyException("cannot draw");
    return QImage();
  }
  // Both drawing methods are overridden, so a design object gets no picture whichever of the two
  // it uses.
  QImage GetBitmap32(double, bool) override {
    if (Throws) throw EMyException("cannot draw");
    return QImage();
  }
};

TEST(DesignObjects, AModelThatDrawsNothingOrFailsShowsTheIncorrectValuePicture) {
  TDesignerUnderTest designer;
  designer.MainForm->LabelNewItemClick();
  TMDIChild* window = designer.MainForm->ActiveLabel();
  window->SetSize(500, 300);
  // The model belongs to the test and not to the label's list. It is declared outside the loop
  // because the design objects keep a pointer to it and must be gone before it is.
  TSilentModel model(&window->ThermalLabel());
  // At 8 pixels per millimetre 10 tenths give 8 pixels, 300 give 240 and 100 give 80: the geometry
  // expected below.
  model.SetBoundsMM(10, 10, 300, 100);
  const auto darkPixels = [](TThermalObject& object) {
    const QImage image = object.grab().toImage();
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
    return dark;
  };
  for (bool throws : {false, true}) {
    model.Throws = throws;
    // The three objects live on the stack under a Qt parent. They are destroyed at the end of each
    // pass, before the panel, and so take themselves off the parent's list of children instead of
    // being deleted by it.
    TTextTT text(&model, window, window->PaintBoxPanel());
    TBitmapPicture picture(&model, window, window->PaintBoxPanel());
    TRectangle box(&model, window, window->PaintBoxPanel());
    for (TThermalObject* object : {static_cast<TThermalObject*>(&text), static_cast<TThermalObject*>(&picture),
                                   static_cast<TThermalObject*>(&box)}) {
      EXPECT_EQ(object->geometry(), QRect(8, 8, 240, 80));
      // The model draws nothing, so dark pixels can only come from the message the object shows in
      // its place.
      EXPECT_GT(darkPixels(*object), 50) << object->metaObject()->className() << " throws " << throws;
    }
  }
  // A failed drawing is shown in the object alone. An error box for it would come up again with
  // every repaint.
  EXPECT_TRUE(designer.Dialogs->Errors.isEmpty());
}

}  // namespace

namespace {

TEST(DesignObjects, PropertiesOpenTheRegisteredDialogOfTheOneSelectedObject) {
  TDesignerUnderTest designer;
  ASSERT_TRUE(designer.MainForm->OpenLabel(TestEnv::Fixture("labels/drawn.xml")));
  TMDIChild* window = designer.MainForm->ActiveLabel();
  QAction* properties = designer.MainForm->Action("EditPropertiesItem");
  window->AddToSelected(window->GetObject("Title"), true);
  // The menu state is worked out again when the selection is reported as changed, so the test
  // calls this after each change of the selection and after registering a dialog.
  window->SelectionChanged();
  EXPECT_FALSE(properties->isEnabled()) << "no property dialog registered";
  QList<TThermalObject*> edited;
  bool confirm = false;
  // The handler captures confirm by reference, so the same registered dialog cancels on the first
  // trigger and confirms on the second.
  designer.Dialogs->Register(TDesignerDialog::ObjectSetup, [&](const TDesignerDialogContext& context) {
    edited.append(context.Object);
    return confirm;
  });
  window->SelectionChanged();
  ASSERT_TRUE(properties->isEnabled());
  properties->trigger();  // cancelled: the label stays unmodified
  EXPECT_FALSE(window->Modified());
  confirm = true;
  properties->trigger();
  EXPECT_TRUE(window->Modified());
  // Both runs got the selected object, the cancelled one too; only the confirmed one marked the
  // label.
  EXPECT_EQ(edited, (QList<TThermalObject*>{window->GetObject("Title"), window->GetObject("Title")}));
  // False adds Serial to the selection, where true above made Title the only selected object.
  window->AddToSelected(window->GetObject("Serial"), false);
  window->SelectionChanged();
  EXPECT_FALSE(properties->isEnabled()) << "two objects selected";
}

TEST(DesignObjects, EachKindOpensItsOwnDialogAndAKindWithoutOneHasNoPropertiesCommand) {
  TDesignerUnderTest designer;
  ASSERT_TRUE(designer.MainForm->OpenLabel(TestEnv::Fixture("labels/drawn.xml")));
  TMDIChild* window = designer.MainForm->ActiveLabel();
  // Serial is a counter but uses the text dialog, while line and rectangle keep separate kinds
  // although one is based on the other.
  const struct {
    const char* Name;
    TObjectSetupKind Kind;
  } cases[] = {{"Title", TObjectSetupKind::Text},      {"Serial", TObjectSetupKind::Text},
               {"Packed", TObjectSetupKind::DateTime}, {"Code128", TObjectSetupKind::Barcode},
               {"Frame", TObjectSetupKind::Rectangle}, {"Rule", TObjectSetupKind::Line}};
  for (const auto& c : cases) EXPECT_EQ(ObjectSetupKindOf(window->GetObject(c.Name)->ObiektModel()), c.Kind) << c.Name;

  // Only lines have a dialog: the rectangle (a line's base kind) does not borrow it.
  QStringList opened;
  designer.Dialogs->RegisterObjectSetup(TObjectSetupKind::Line, [&](const TDesignerDialogContext& context) {
    opened.append(context.Object->ObjectName());
    return true;
  });
  QAction* properties = designer.MainForm->Action("EditPropertiesItem");
  for (const char* name : {"Rule", "Frame", "Title"}) {
    window->AddToSelected(window->GetObject(name), true);
    window->SelectionChanged();
    EXPECT_EQ(properties->isEnabled(), QString(name) == "Rule") << name;
    // Triggered for all three: a disabled action ignores the trigger, so only Rule may reach the
    // handler.
    properties->trigger();
  }
  // This path does not pass the disabled menu action, so RunObjectSetup must itself notice that
  // the kind has no dialog.
  window->RunObjectSetup(window->GetObject("Frame"));  // a double click on it
  EXPECT_EQ(opened, QStringList{"Rule"});
  EXPECT_TRUE(window->Modified());

  // The inspector offers the dialog for the line's row only.
  TfrmKolejnosc inspector(nullptr, *window);
  // Rows are chosen by number, so these checks are tied to the objects that drawn.xml holds.
  inspector.SelectRow(8);  // Frame
  EXPECT_FALSE(inspector.SettingsBtn->isEnabled());
  inspector.SelectRow(9);  // Rule
  EXPECT_TRUE(inspector.SettingsBtn->isEnabled());

  // A drawn text keeps its defaults: no dialog runs for it and it is added.
  const int before = window->ObjectCount();
  ASSERT_NE(window->AddDrawnObject(dtText, QRect(10, 10, 80, 30)), nullptr);
  EXPECT_EQ(window->ObjectCount(), before + 1);
  EXPECT_EQ(opened, QStringList{"Rule"});
}

}  // namespace

namespace {

TEST(LabelWindow, TheRulersFollowTheZoomAndTheScrolledSurface) {
  TDesignerUnderTest designer;
  // The window has to be shown for the layout to give the scroll area a real size; the scroll bars
  // get their range from it.
  designer.MainForm->show();
  ASSERT_TRUE(designer.MainForm->OpenLabel(TestEnv::Fixture("labels/drawn.xml")));
  TMDIChild* window = designer.MainForm->ActiveLabel();
  window->DoZoom(4.0);  // 32 pixels per millimetre: the surface is 2560 x 1600
  // Lets the layout settle after the zoom. A scroll bar cuts a value to its range, so 300 set
  // before the range is up to date could end as less.
  QCoreApplication::processEvents();
  EXPECT_EQ(window->HorizontalRuler()->Step(), 32);
  EXPECT_EQ(window->HorizontalRuler()->Length(), 2560);
  EXPECT_EQ(window->VerticalRuler()->Length(), 1600);
  EXPECT_EQ(window->HorizontalRuler()->Origin(), 0);
  auto* box = window->findChild<QScrollArea*>("ScrollBox");
  ASSERT_NE(box, nullptr);
  box->horizontalScrollBar()->setValue(300);
  box->verticalScrollBar()->setValue(120);
  // The origin is where the label's 0 falls in the ruler, so scrolling 300 pixels to the right
  // puts it 300 pixels before the ruler's start.
  EXPECT_EQ(window->HorizontalRuler()->Origin(), -300);
  EXPECT_EQ(window->VerticalRuler()->Origin(), -120);
  // The ruler and the surface agree on where the label's 0 is on screen.
  EXPECT_EQ(window->HorizontalRuler()->mapToGlobal(QPoint(-300, 0)).x(),
            window->PaintBoxPanel()->mapToGlobal(QPoint(0, 0)).x());
}

}  // namespace

// The designer has a label open whose counter the label file keeps while a script prints 50 of
// its labels (the file goes from 000001 to 000051). Saving the window then keeps 000051 (the
// window's own edit saved with it), so the next print does not repeat the script's numbers; a
// counter the user typed in the window is saved as typed.
TEST(LabelWindow, SaveKeepsTheNumbersAnotherProcessPrintedUnlessTheUserChangedThem) {
  const QString root = TestEnv::FreshInstallation("save_keeps_counted");
  ASSERT_TRUE(TestEnv::WriteInstallationKey(root));
  WriteAll(root + "/program/Verolant.ini", "[Parameters]\r\n1=Name\r\n");
  const QString file = root + "/counted.xml";
  for (const bool typed : {false, true}) {
    SCOPED_TRACE(typed ? "typed by the user" : "left alone");
    // Written anew in each pass, since the pass before leaves its own number in the file. Serial
    // is a counter with step 1 and SaveValue set; Name is plain text and receives the script's
    // value.
    WriteAll(file,
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Verolant version=\"1.0\" type=\"VerolantLabel\">"
             "<Version>1.35</Version><Printer>7</Printer><DPI>0</DPI><WidthMM>500</WidthMM><HeightMM>300</HeightMM>"
             "<Columns>1</Columns><Components>"
             "<Component><Type>3</Type><ID>0</ID><LeftMM>20</LeftMM><TopMM>20</TopMM><WidthMM>300</WidthMM>"
             "<HeightMM>40</HeightMM><ObjectName>Name</ObjectName><Text>stored</Text><Font>2</Font></Component>"
             "<Component><Type>3</Type><ID>1</ID><LeftMM>20</LeftMM><TopMM>100</TopMM><WidthMM>300</WidthMM>"
             "<HeightMM>40</HeightMM><ObjectName>Serial</ObjectName><Text>000001</Text><Font>2</Font>"
             "<IsCounter>1</IsCounter><Step>1</Step><SaveValue>1</SaveValue></Component></Components></Verolant>");
    // The label is opened before the script runs, so the window goes on holding 000001 in memory
    // while the file moves on.
    TDesignerUnderTest designer;
    ASSERT_TRUE(designer.MainForm->OpenLabel(file));
    TMDIChild* window = designer.MainForm->ActiveLabel();
    ASSERT_NE(window, nullptr);

    const TestEnv::TProgramRun run = TestEnv::RunProgram(
        {file + ";D;50;from the script"}, TestEnv::CommandLineEnvironment(root, root + "/job.prn"), root);
    ASSERT_TRUE(run.Finished);
    ASSERT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
    // The rest depends on this: if the file had not moved on to 000051, a plain save of the window
    // would prove nothing about kept numbers.
    ASSERT_TRUE(ReadAll(file).contains("<Text>000051</Text>")) << ReadAll(file).constData();

    TThermalLabel& label = window->ThermalLabel();
    // A second edit in the same save, on an object the script also fills. It shows that the
    // window's content is really written and the file's newer version not simply left in place.
    label.GetModel("Name")->SetText("edited in the window");
    if (typed) label.GetModel("Serial")->SetText("000700");
    // The edits go straight to the models and not through a command of the window, so the label is
    // marked by hand.
    label.SetModified(true);
    QAction* save = designer.MainForm->Action("LabelSaveItem");
    ASSERT_NE(save, nullptr);
    save->trigger();
    const QByteArray saved = ReadAll(file);
    // Three numbers compete: 000001 in the window, 000051 in the file and perhaps 000700 typed.
    // The file's number wins over the window's untouched one but gives way to the typed one.
    EXPECT_TRUE(saved.contains(typed ? "<Text>000700</Text>" : "<Text>000051</Text>")) << saved.constData();
    EXPECT_TRUE(saved.contains("edited in the window"));
    // The lock beside the label must be gone after the save, or the next program to use the label
    // would find it still locked.
    EXPECT_FALSE(QFileInfo::exists(file + ".lock"));
  }
}

// A label opened through a symbolic link from a folder where its group reads it, saved from the
// window's Save command, alone and with a second hard link: the link still points at the file,
// which holds the edit and keeps its mode, group and links.
TEST(LabelWindow, SaveThroughALinkKeepsTheLinkModeGroupAndHardLinks) {
  const QString root = TestEnv::FreshFolder("save_through_link");
  for (const bool hardLink : {false, true}) {
    SCOPED_TRACE(hardLink ? "with a second hard link" : "alone");
    const QString shared = root + (hardLink ? "/linked" : "/alone");
    ASSERT_TRUE(QDir().mkpath(shared));
    // The link and the file lie in different folders, so a save that wrote beside the link instead
    // of beside the file would be noticed.
    const QString real = shared + "/label.xml", link = root + (hardLink ? "/linked.xml" : "/alone.xml");
    const QByteArray realPath = QFile::encodeName(real);
    WriteAll(real,
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Verolant version=\"1.0\" type=\"VerolantLabel\">"
             "<Version>1.35</Version><Printer>7</Printer><DPI>0</DPI><WidthMM>500</WidthMM><HeightMM>300</HeightMM>"
             "<Columns>1</Columns><Components>"
             "<Component><Type>3</Type><ID>0</ID><LeftMM>20</LeftMM><TopMM>20</TopMM><WidthMM>300</WidthMM>"
             "<HeightMM>40</HeightMM><ObjectName>Name</ObjectName><Text>stored</Text><Font>2</Font></Component>"
             "</Components></Verolant>");
    // Set explicitly, because the mode of a file just created depends on the umask of whoever runs
    // the tests.
    ASSERT_EQ(::chmod(realPath.constData(), 0640), 0);
    // The owner -1 leaves the owner alone. The group differs from the process's own, so a new file
    // put in place of the old one would normally carry the wrong group and be found out below.
    ASSERT_EQ(::chown(realPath.constData(), uid_t(-1), TestEnv::GroupOtherThanOwn()), 0);
    if (hardLink) {
      // A second name for the same file. If the save replaced the file by a rename, this name
      // would keep the old content and the link count would fall to 1.
      ASSERT_EQ(::link(realPath.constData(), QFile::encodeName(shared + "/again.xml").constData()), 0);
    }
    ASSERT_EQ(::symlink(realPath.constData(), QFile::encodeName(link).constData()), 0);

    TDesignerUnderTest designer;
    ASSERT_TRUE(designer.MainForm->OpenLabel(link));
    TMDIChild* window = designer.MainForm->ActiveLabel();
    ASSERT_NE(window, nullptr);
    window->ThermalLabel().GetModel("Name")->SetText("edited in the window");
    window->ThermalLabel().SetModified(true);
    designer.MainForm->Action("LabelSaveItem")->trigger();
    EXPECT_FALSE(window->ThermalLabel().GetModified());

    EXPECT_EQ(QFileInfo(link).symLinkTarget(), real);
    EXPECT_TRUE(ReadAll(real).contains("edited in the window"));
    struct stat st {};
    ASSERT_EQ(::stat(realPath.constData(), &st), 0);
    // The mask keeps the permission bits and drops the file type that st_mode also holds.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_gid, TestEnv::GroupOtherThanOwn());
    EXPECT_EQ(st.st_nlink, hardLink ? 2u : 1u);
    if (hardLink) {
      EXPECT_EQ(ReadAll(shared + "/again.xml"), ReadAll(real));
    }
    // Both folders are searched, the link's and the file's, and hidden names as well, for a
    // temporary file left by the save.
    for (const QString& folder : {root, shared})
      for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(name.contains(".~")) << name.toStdString();
  }
}
