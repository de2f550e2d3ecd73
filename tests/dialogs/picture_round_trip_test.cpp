// Pictures edited through their property dialog from a label window: the dithering chosen
// there reaches the printed page of the saved and reopened label, a database field's picture
// keeps its scales and ignores a file chosen meanwhile, Cancel changes nothing, and a
// pictogram's dialog answers false.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

#include "app/my_application.h"
#include "app/printer_info.h"
#include "designer/bitmap_picture_object.h"
#include "designer/main_form.h"
#include "designer/mdi_child.h"
#include "designer/object_factory.h"
#include "designer/print_command.h"
#include "designer/support/print_dialog_script.h"
#include "dialogs/bitmap_dithering_form.h"
#include "dialogs/bitmap_setup_dialog.h"
#include "dialogs/label_options_dialog.h"
#include "dialogs/label_options_opener.h"
#include "dialogs/picture_setup_opener.h"
#include "model/ob_model_bitmap_picture_intf.h"
#include "model/picture/bitmap_picture_kind.h"
#include "model/picture/bitmap_picture_model.h"
#include "model/picture/pictogram_symbols.h"
#include "model/ui/pictogram_dialog.h"
#include "printers/printer_models.h"
#include "support/dialog_test_env.h"
#include "support/modal_dialog_script.h"
#include "support/test_env.h"
#include "support/widget_input.h"

namespace {

// A designer with the label options and picture dialogs, printing on one system printer
// that writes PDF files.
struct TPictureDesigner {
  // Members are built in declaration order and destroyed in reverse, so the scripted boxes are in
  // place before the designer starts and outlive it.
  TScriptedBoxes Boxes;
  TDesignerUnderTest Designer;
  // A reference to the application's own list, not a copy: what one test leaves in it would be
  // seen by the next, so the constructor and the destructor both clear it.
  TPrinterInfoList& Defined = MyApplication()->DefinedPrintersList;

  TPictureDesigner() {
    RegisterBitmapPictureModelKind();  // the start-up registers it; the designer's tests need it here
    Defined.clear();
    auto office = std::make_unique<TPrinterInfo>();
    office->PrinterName = "Office";
    office->Model = pmDriver;
    office->PortName = "SYSTEM";
    office->PrinterDriver = "PDF";
    // The list takes over the printer here, and office is null afterwards, so its fields have to
    // be set above this line.
    Defined.push_back(std::move(office));
    // Both registrations go to the designer's dialog set and must precede NewLabel and
    // RunObjectSetup, which bring these dialogs up.
    RegisterLabelOptionsDialog(*Designer.Dialogs);
    RegisterPictureSetupDialogs(*Designer.Dialogs);
  }
  ~TPictureDesigner() { Defined.clear(); }

  // The menu click blocks while the options dialog is open; the script passed alongside fills it
  // in and presses OK meanwhile. The new label is then the active one. Tests check the result for
  // null before using it.
  TMDIChild* NewLabel() {
    WithModalDialog<TLabelOptionsDlg>([&] { Designer.MainForm->LabelNewItemClick(); },
                                      [](TLabelOptionsDlg& d) {
                                        Type(d.WidthEdit, "40");
                                        Type(d.HeightEdit, "40");
                                        Click(d.OKBtn);
                                      });
    return Designer.MainForm->ActiveLabel();
  }
  TThermalObject* AddPicture(TMDIChild& window, const QString& file) {
    // The answer is queued before the object is drawn, because the file question comes up inside
    // AddDrawnObject and takes its answer from this queue.
    Designer.Dialogs->OpenAnswers.push_back({file});
    return window.AddDrawnObject(dtBitmap, QRect(40, 40, 80, 80));
  }
};

// ImageMagick's mean of a picture file, 0 (black) to 1 (white).
std::optional<double> MagickMean(const QString& file) {
  QProcess identify;
  identify.start("identify", {"-format", "%[fx:mean]", file});
  if (!identify.waitForFinished(60000) || identify.exitCode() != 0) return std::nullopt;
  bool ok = false;
  const double mean = QString::fromUtf8(identify.readAllStandardOutput()).trimmed().toDouble(&ok);
  return ok ? std::optional(mean) : std::nullopt;
}

// The page poppler renders at the printer's resolution, in grey.
QImage RenderedPage(const QString& pdf, const QString& prefix) {
  QProcess render;
  // With -singlefile the output is exactly prefix.png, without a page number, which is the name
  // read back below. The 203 must agree with the dots factor used to locate the picture on the
  // page. A failed run gives a null image.
  render.start("pdftoppm", {"-r", "203", "-gray", "-png", "-singlefile", pdf, prefix});
  if (!render.waitForFinished(60000) || render.exitCode() != 0) return {};
  return QImage(prefix + ".png").convertToFormat(QImage::Format_Grayscale8);
}

// Gives the same 0 to 1 scale as MagickMean, so the two can be compared directly: one pixel of 0
// and one of 255 give 255 / (255 * 2) = 0.5. The area must not be empty and must lie inside the
// image.
double MeanGrey(const QImage& grey, const QRect& area) {
  double sum = 0;
  // QRect's bottom and right are the last row and column inside it, hence <=; the loops visit
  // exactly width * height pixels, the number divided by below.
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) sum += qGray(grey.pixel(x, y));
  return sum / (255.0 * area.width() * area.height());
}

TEST(PictureRoundTrip, TheChosenDitheringKeepsThePicturesGreyOnThePrintedPage) {
  for (const char* tool : {"pdftoppm", "identify"})
    if (QStandardPaths::findExecutable(tool).isEmpty())
      GTEST_SKIP() << tool << " is missing: scripts/deps.sh installs poppler-utils and imagemagick";
  // All modes share this folder, so their label, PDF and PNG names are told apart by the mode's
  // short name.
  const QString folder = TestEnv::FreshFolder("picture_dithering");
  // Dark grey steps, all nearer to black than to white: the nearest colour would print them
  // black; only error diffusion keeps their mean.
  QImage grey(96, 96, QImage::Format_Grayscale8);
  // x / 2 is an integer division: x = 0 gives 60 and x = 95 gives 60 + 47 = 107, all below the
  // midpoint of 255. The mean is 83.5, about 0.33 of white.
  for (int y = 0; y < grey.height(); ++y)
    for (int x = 0; x < grey.width(); ++x) grey.setPixel(x, y, qRgb(60 + x / 2, 60 + x / 2, 60 + x / 2));
  const QString source = folder + "/grey.png";
  ASSERT_TRUE(grey.save(source));
  const std::optional<double> sourceMean = MagickMean(source);
  ASSERT_TRUE(sourceMean);

  // The short names end up in file names and in the PDF search pattern, so they must stay
  // distinct, and none may be "grey", the source picture's name.
  const std::pair<TDitherMode, const char*> modes[] = {{dmFloydSteinberg, "floyd"},  {dmStucki, "stucki"},
                                                       {dmSierra, "sierra"},         {dmJaJuNI, "jajuni"},
                                                       {dmSteveArche, "stevearche"}, {dmBurkes, "burkes"}};
  for (const auto& [mode, name] : modes) {
    SCOPED_TRACE(name);
    TPictureDesigner t;
    TMDIChild* window = t.NewLabel();
    ASSERT_NE(window, nullptr);
    TThermalObject* picture = t.AddPicture(*window, source);
    ASSERT_NE(picture, nullptr);
    // A plain copy, because C++17 does not let a lambda capture a structured binding such as mode.
    const TDitherMode chosen = mode;
    WithModalDialog<TBitmapSetupDlg>([&] { window->RunObjectSetup(picture); },
                                     [chosen](TBitmapSetupDlg& d) {
                                       // The dialog takes millimetres while the model keeps
                                       // tenths, so 5 here is 50 in the model.
                                       Type(d.LeftEdit, "5");
                                       Type(d.TopEdit, "5");
                                       // A dialog within a dialog: the click blocks until the
                                       // inner script presses OK, and only then does the outer
                                       // script go on to its own OK.
                                       WithModalDialog<TBitmapDitheringForm>([&] { Click(d.DitheringBtn); },
                                                                             [chosen](TBitmapDitheringForm& f) {
                                                                               // The mode's enum value serves as the list index, so
                                                                               // the order of the combo box must follow
                                                                               // TDitherMode.
                                                                               f.DitheringCBox->setCurrentIndex(chosen);
                                                                               Click(f.OKBtn);
                                                                             });
                                       Click(d.OKBtn);
                                     });
    const QString file = folder + "/" + name + ".vlx";
    // Queued first, since saving under a new name asks for the file while LabelSaveAsClick runs.
    t.Designer.Dialogs->SaveAnswers.push_back({file, 0});
    window->LabelSaveAsClick(false);
    // Closing the label makes the checks below read what the file holds, not what was still in
    // memory. The window pointer is not used after this.
    window->parentWidget()->close();
    QApplication::processEvents();
    ASSERT_TRUE(t.Designer.MainForm->OpenLabel(file));
    TMDIChild* reopened = t.Designer.MainForm->ActiveLabel();
    ASSERT_NE(reopened, nullptr);
    auto* model = ModelAs<IObModelBitmapPicture>(reopened->ObjectAt(0)->ObiektModel());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetDithering(), mode);
    const QRect bounds(model->GetLeftMM(), model->GetTopMM(), model->GetWidthMM(), model->GetHeightMM());

    // The print questions are handed over before Print, which is what asks them.
    t.Designer.MainForm->Printing().SetQuestions(std::make_unique<TPrintOnce>(*t.Designer.Dialogs));
    t.Designer.MainForm->Printing().Print(*reopened);
    // Exactly one PDF may match: none means that nothing was printed, and the collected errors are
    // then shown.
    const QStringList pdfs = QDir(folder).entryList({QString("*_") + name + ".pdf"}, QDir::Files);
    ASSERT_EQ(pdfs.size(), 1) << t.Designer.Dialogs->Errors.join('\n').toStdString();
    const QImage page = RenderedPage(folder + "/" + pdfs.first(), folder + "/" + name);
    ASSERT_FALSE(page.isNull());
    // The picture's field in dots at 203 dpi, one dot in from each edge.
    const double dots = 203 / 254.0;
    // For example, a left edge of 50 tenths is 50 * 203 / 254 = 39.96 dots, cut to 39, and the
    // area starts at 40. The size loses two dots, one for each side, which keeps edge dots shared
    // with the white paper out of the mean.
    const QRect area(int(bounds.left() * dots) + 1, int(bounds.top() * dots) + 1, int(bounds.width() * dots) - 2,
                     int(bounds.height() * dots) - 2);
    // Guards the pixel reads in MeanGrey; an empty area fails here too, before it could divide by
    // zero.
    ASSERT_TRUE(page.rect().contains(area));
    // The tolerance is about 5 grey levels of 255. A field printed solid black would give 0
    // against roughly 0.33 and fail clearly.
    EXPECT_NEAR(MeanGrey(page, area), *sourceMean, 0.02);
  }
}

TEST(PictureRoundTrip, DialogAnswersReachThePictureAndCancelChangesNothing) {
  const QString folder = TestEnv::FreshFolder("picture_answers");
  QImage image(200, 100, QImage::Format_RGB32);
  image.fill(Qt::white);
  ASSERT_TRUE(image.save(folder + "/wide.png"));
  TPictureDesigner t;
  TMDIChild* window = t.NewLabel();
  ASSERT_NE(window, nullptr);
  TThermalObject* object = t.AddPicture(*window, folder + "/wide.png");
  ASSERT_NE(object, nullptr);
  auto* picture = ModelAs<IObModelBitmapPicture>(object->ObiektModel());
  // The four bounds are packed into one rectangle, in tenths of a millimetre, so that a single
  // comparison after Cancel covers position and size.
  const QRect before(object->GetLeftMM(), object->GetTopMM(), object->GetWidthMM(), object->GetHeightMM());
  WithModalDialog<TBitmapSetupDlg>([&] { window->RunObjectSetup(object); },
                                   [](TBitmapSetupDlg& d) {
                                     EXPECT_EQ(d.EOrgWidth, 200);
                                     Type(d.LeftEdit, "9");
                                     Click(d.CancelBtn);
                                   });
  EXPECT_EQ(QRect(object->GetLeftMM(), object->GetTopMM(), object->GetWidthMM(), object->GetHeightMM()), before);
  WithModalDialog<TBitmapSetupDlg>([&] { window->RunObjectSetup(object); },
                                   [](TBitmapSetupDlg& d) {
                                     // A field the label's printer shows 8 dots a millimetre.
                                     EXPECT_EQ(d.DotsPerMM, 203 / 25.4);
                                     Type(d.NameEdit, "Logo");
                                     Type(d.LeftEdit, "2");
                                     Click(d.MirrorChBox);
                                     // A new picture's field follows the graphic: its size edits are off.
                                     EXPECT_FALSE(d.WidthEdit->isEnabled() && d.FitFieldToGraphicsChBox->isChecked());
                                     // A click toggles the box, so it is made only when the box is
                                     // checked; otherwise it would switch the option on and lock
                                     // the width edit needed below.
                                     if (d.FitFieldToGraphicsChBox->isChecked()) Click(d.FitFieldToGraphicsChBox);
                                     Click(d.FitGraphicsToFieldChBox);
                                     Type(d.WidthEdit, "abc");
                                     Click(d.OKBtn);  // refused: not a number
                                     EXPECT_TRUE(d.isVisible());
                                     Type(d.WidthEdit, "20");
                                     Click(d.OKBtn);
                                   });
  // Counts the boxes of the whole test: the refused "abc" accounts for the single one, so neither
  // Cancel nor the second OK may ask anything.
  EXPECT_EQ(t.Boxes.Asked.size(), 1) << t.Boxes.Texts().join(" | ").toStdString();
  EXPECT_EQ(object->ObjectName(), "Logo");
  EXPECT_EQ(object->GetLeftMM(), 20);
  EXPECT_TRUE(object->ObiektModel()->GetMirror());
  EXPECT_TRUE(picture->GetFitGraphicsToField());
  EXPECT_TRUE(window->Modified());
}

TEST(PictureRoundTrip, APictureFromADatabaseFieldIgnoresAFileChosenInTheDialog) {
  const QString folder = TestEnv::FreshFolder("picture_field_file");
  QImage wide(200, 100, QImage::Format_RGB32);
  wide.fill(Qt::white);
  ASSERT_TRUE(wide.save(folder + "/wide.png"));
  QImage chosen(30, 30, QImage::Format_Mono);  // one bit: no dithering chooser comes up
  chosen.fill(0);
  ASSERT_TRUE(chosen.save(folder + "/chosen.bmp"));
  TPictureDesigner t;
  TMDIChild* window = t.NewLabel();
  ASSERT_NE(window, nullptr);
  TThermalObject* object = t.AddPicture(*window, folder + "/wide.png");
  ASSERT_NE(object, nullptr);
  auto* picture = ModelAs<IObModelBitmapPicture>(object->ObiektModel());
  ASSERT_NE(picture, nullptr);
  object->ObiektModel()->SetField("Photo");
  // Read after SetField, so the later comparison shows the effect of the dialog alone.
  const QString fileBefore = picture->GetBitmapFilename();
  t.Designer.Dialogs->OpenAnswers.push_back({folder + "/chosen.bmp"});
  WithModalDialog<TBitmapSetupDlg>([&] { window->RunObjectSetup(object); },
                                   [](TBitmapSetupDlg& d) {
                                     Click(d.NewBtn);
                                     EXPECT_TRUE(d.ENewBitmapLoaded);
                                     Click(d.OKBtn);
                                   });
  // An empty queue proves that the button really asked for a file; without this, the checks below
  // would also pass if the click did nothing.
  EXPECT_TRUE(t.Designer.Dialogs->OpenAnswers.empty()) << "the file was not chosen";
  EXPECT_EQ(object->ObiektModel()->GetField(), "Photo");
  EXPECT_EQ(picture->GetBitmapFilename(), fileBefore);
  // The chosen file is 30 x 30 and the first one 200 x 100, so the size tells whether the chosen
  // image was taken over.
  EXPECT_NE(object->ObiektModel()->GetFBitmap().size(), QSize(30, 30));
}

TEST(PictureRoundTrip, APictogramsDialogMovesItsFirstPartAndAnswersFalse) {
  TPictureDesigner t;
  TMDIChild* window = t.NewLabel();
  ASSERT_NE(window, nullptr);
  TThermalObject* added[2] = {};
  for (TThermalObject*& object : added) {
    auto owned = std::make_unique<TBitmapPictureModel>(&window->ThermalLabel());
    owned->SetIsPictogram(true);
    owned->SetBoundsMM(60, 30, 150, 150);
    // Kept because owned is moved into the window below, while the model is still needed for its
    // id.
    TBitmapPictureModel* model = owned.get();
    object = TObiektFabryka::ObFactory(model, window, window->PaintBoxPanel());
    object->SetObjectName(window->CreateObjectName());
    window->InsertObject(object, std::move(owned));
    window->ThermalLabel().SetObjectID(*model);
  }
  auto* pictogram = dynamic_cast<TBitmapPictureModel*>(added[0]->ObiektModel());
  auto* part = dynamic_cast<TBitmapPictureModel*>(added[1]->ObiektModel());
  // The link is made by id in both directions, so both models must have received their ids in the
  // loop above.
  pictogram->PictogramChild() = {part->GetID()};
  part->SetPictogramParent(pictogram->GetID());

  // Starts as true, so the false expected below can only come from Setup.
  bool answer = true;
  WithModalDialog<TPictogramDlg>([&] { answer = added[0]->Setup(false); },
                                 [](TPictogramDlg& d) {
                                   Type(d.LeftEdit, "20");
                                   Type(d.WidthEdit, "12");
                                   Click(d.findChild<QPushButton*>("OKBtn"));
                                 });
  EXPECT_FALSE(answer);
  EXPECT_EQ(pictogram->GetLeftMM(), 200);
  // The part started at 60 like the pictogram, and no dialog was opened for it, so 200 shows that
  // it was moved along with its parent.
  EXPECT_EQ(part->GetLeftMM(), 200);
  EXPECT_EQ(part->GetWidthMM(), pictogram->GetWidthMM());
}

// The set-up of an existing pictogram knows a border from a symbol: a border's dialog shows
// no symbols and OK keeps it a border (it used to become the first symbol of the list); a
// symbol's dialog shows them.
TEST(PictureRoundTrip, AnExistingPictogramsBorderStaysABorder) {
  TPictureDesigner t;
  TMDIChild* window = t.NewLabel();
  ASSERT_NE(window, nullptr);
  auto owned = std::make_unique<TBitmapPictureModel>(&window->ThermalLabel());
  owned->SetIsPictogram(true);
  owned->SetBoundsMM(60, 30, 150, 150);
  TBitmapPictureModel* model = owned.get();
  TThermalObject* object = TObiektFabryka::ObFactory(model, window, window->PaintBoxPanel());
  object->SetObjectName(window->CreateObjectName());
  window->InsertObject(object, std::move(owned));
  window->ThermalLabel().SetObjectID(*model);

  model->ChangePictogram(QStringLiteral("FRAME"));
  // Starts with the opposite of the expected answer, so the check fails if the dialog never opens.
  bool shown = true;
  WithModalDialog<TPictogramDlg>([&] { object->Setup(false); },
                                 [&shown](TPictogramDlg& d) {
                                   shown = d.ThumbnailsShown();
                                   Type(d.LeftEdit, "20");
                                   Click(d.findChild<QPushButton*>("OKBtn"));
                                 });
  EXPECT_FALSE(shown);
  EXPECT_EQ(model->GetBitmapFilename(), "FRAME");
  // The moved edge proves that OK was applied, so the unchanged name is not just the result of a
  // dialog that did nothing.
  EXPECT_EQ(model->GetLeftMM(), 200);

  // The third name, not the first, so that a fall back to the head of the list would be noticed. A
  // missing set or fewer than three names gives an empty string and stops the test.
  const QString symbol = PictogramSet() ? PictogramSet()->GetPictogramNames(true).value(2) : QString();
  ASSERT_FALSE(symbol.isEmpty());
  model->ChangePictogram(symbol);
  WithModalDialog<TPictogramDlg>([&] { object->Setup(false); },
                                 [&shown](TPictogramDlg& d) {
                                   shown = d.ThumbnailsShown();
                                   Click(d.findChild<QPushButton*>("OKBtn"));
                                 });
  // The border's dialog left this false, so true has to come from the second dialog.
  EXPECT_TRUE(shown);
  EXPECT_EQ(model->GetBitmapFilename(), symbol);
}

}  // namespace
