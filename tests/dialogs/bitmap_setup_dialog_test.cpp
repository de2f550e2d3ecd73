// The picture dialog's size rules, checks and file loading, and the dithering chooser.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "dialogs/bitmap_dithering_form.h"
#include "dialogs/bitmap_setup_dialog.h"
#include "model/picture/dithering.h"
#include "support/dialog_test_env.h"
#include "support/test_env.h"
#include "support/widget_input.h"

namespace {

TEST(PictureSizeRules, FieldAndScaleFollowEachOther) {
  const TScopedLocale english(QLocale::English);
  EXPECT_DOUBLE_EQ(*FieldFromScale(100, 200, 8), 25.0);
  EXPECT_DOUBLE_EQ(*FieldFromScale(100, 100, 8), 12.5);
  EXPECT_DOUBLE_EQ(*ScaleFromField(50, 200, 8), 200.0);
  EXPECT_FALSE(FieldFromScale(100, 0, 8));
  EXPECT_FALSE(ScaleFromField(50, 0, 8));
  EXPECT_FALSE(ScaleFromField(50, 200, 0));
  const std::pair<double, const char*> texts[] = {{99.8, "100.00"}, {100.2, "100.00"}, {99.6, "99.60"},
                                                  {99.7, "99.70"},  {100.3, "100.30"}, {200, "200.00"}};
  for (const auto& [scale, text] : texts) EXPECT_EQ(PictureScaleText(scale), text) << scale;
}

// A dialog for a 200 x 100 pixel picture on an 8 dots/mm printer, shown.
struct TPictureDialog {
  TScriptedBoxes Boxes;
  TScopedLocale English{QLocale::English};
  TBitmapSetupDlg Dialog;
  int Choices = 0;

  explicit TPictureDialog(int width = 200, int height = 100) {
    Dialog.EOrgWidth = width;
    Dialog.EOrgHeight = height;
    Dialog.DotsPerMM = 8;
    Dialog.EWidthMM = 250;
    Dialog.EHeightMM = 125;
    Dialog.ChooseDithering = [this](const QImage&, TDitherMode) {
      ++Choices;
      return dmStucki;
    };
  }
  void Show() { Dialog.show(); }
  bool Ok() {
    Click(Dialog.OKBtn);
    return !Dialog.isVisible();
  }
};

TEST(PictureDialog, CouplingsOfFieldAndGraphicSizes) {
  {
    SCOPED_TRACE("field as graphics");
    TPictureDialog t;
    t.Dialog.EWidthMM = 10;
    t.Dialog.EFitFieldToGraphics = true;
    t.Show();
    EXPECT_EQ(t.Dialog.WidthEdit->text(), "25.0");
    EXPECT_EQ(t.Dialog.HeightEdit->text(), "12.5");
    EXPECT_FALSE(t.Dialog.WidthEdit->isEnabled());
    EXPECT_FALSE(t.Dialog.FitGraphicsToFieldChBox->isEnabled());
    EXPECT_FALSE(t.Dialog.AnchorGBox->isEnabled());
  }
  {
    SCOPED_TRACE("graphics as field, keeping the proportions");
    TPictureDialog t;
    t.Dialog.EKeepAspectRatio = true;
    t.Dialog.EFitGraphicsToField = true;
    t.Show();
    Type(t.Dialog.WidthEdit, "50");
    Type(t.Dialog.HeightEdit, "50");
    EXPECT_EQ(t.Dialog.ScaleXEdit->text(), "200.00");
    EXPECT_EQ(t.Dialog.ScaleYEdit->text(), "200.00");
    ASSERT_TRUE(t.Ok());
    EXPECT_EQ(t.Dialog.EScaleX, 20000);
    EXPECT_EQ(t.Dialog.EWidthMM, 500);
  }
  {
    SCOPED_TRACE("a picture without pixels keeps its scales");
    TPictureDialog t(0, 0);
    t.Dialog.EScaleX = 15000;
    t.Dialog.EScaleY = 5000;
    t.Dialog.EFitGraphicsToField = true;
    t.Show();
    Type(t.Dialog.WidthEdit, "50");
    EXPECT_EQ(t.Dialog.ScaleXEdit->text(), "150.00");
    EXPECT_EQ(t.Dialog.ScaleYEdit->text(), "50.00");
    ASSERT_TRUE(t.Ok());
    EXPECT_EQ(t.Dialog.EScaleX, 15000);
  }
}

TEST(PictureDialog, TurningSidewaysSwapsTheScales) {
  TPictureDialog t;
  t.Dialog.EScaleX = 15000;
  t.Dialog.EScaleY = 5000;
  t.Show();
  const auto scales = [&] { return t.Dialog.ScaleXEdit->text() + ' ' + t.Dialog.ScaleYEdit->text(); };
  Click(t.Dialog.OrientationBtns[1]);
  EXPECT_EQ(scales(), "50.00 150.00");
  Click(t.Dialog.OrientationBtns[3]);
  EXPECT_EQ(scales(), "50.00 150.00");
  Click(t.Dialog.OrientationBtns[2]);
  EXPECT_EQ(scales(), "150.00 50.00");
  ASSERT_TRUE(t.Ok());
  EXPECT_EQ(t.Dialog.EOrientation, fo180);
}

TEST(PictureDialog, NumbersThatAreNotSizesKeepTheDialogOpen) {
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"WidthEdit", "abc", false}, {"LeftEdit", "", false},      {"ScaleXEdit", "abc", false},
      {"ScaleYEdit", "0", false},  {"HeightEdit", "12,5", true}, {"ScaleXEdit", "99,9", true}};
  for (const auto& [edit, text, closes] : cases) {
    SCOPED_TRACE(std::string(edit) + " " + text);
    TPictureDialog t;
    t.Show();
    Type(t.Dialog.findChild<QLineEdit*>(edit), text);
    EXPECT_EQ(t.Ok(), closes);
    EXPECT_EQ(t.Boxes.Asked.size(), closes ? 0 : 1);
  }
}

// A picture file of the format given, 40 x 20 pixels of grey steps.
QString PictureFile(const QString& folder, const QString& name, QImage::Format format) {
  QImage image(40, 20, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 6, x * 6, x * 6));
  const QString file = folder + "/" + name;
  image.convertToFormat(format).save(file);
  return file;
}

TEST(PictureDialog, ANewFileAsksForTheDitheringUnlessItHasOneBit) {
  const QString folder = TestEnv::FreshFolder("picture_new_file");
  {
    SCOPED_TRACE("grey");
    TPictureDialog t;
    t.Dialog.EFitFieldToGraphics = true;
    t.Show();
    ASSERT_TRUE(t.Dialog.LoadNewFile(PictureFile(folder, "grey.png", QImage::Format_Grayscale8)));
    EXPECT_EQ(t.Choices, 1);
    EXPECT_EQ(t.Dialog.EDithering, dmStucki);
    EXPECT_TRUE(t.Dialog.DitheringBtn->isEnabled());
    EXPECT_EQ(t.Dialog.WidthEdit->text(), "5.0");  // 40 pixels at 8 dots/mm
    EXPECT_TRUE(t.Dialog.ENewBitmapLoaded);
  }
  {
    SCOPED_TRACE("one bit");
    TPictureDialog t;
    t.Show();
    ASSERT_TRUE(t.Dialog.LoadNewFile(PictureFile(folder, "mono.bmp", QImage::Format_Mono)));
    EXPECT_EQ(t.Choices, 0);
    EXPECT_FALSE(t.Dialog.DitheringBtn->isEnabled());
    EXPECT_EQ(ChooseBitmapDithering(t.Dialog.EOrgBitmap, t.Dialog.EPixelFormat, nullptr, dmBurkes), dmBurkes);
  }
  {
    SCOPED_TRACE("missing");
    TPictureDialog t;
    t.Show();
    EXPECT_FALSE(t.Dialog.LoadNewFile(folder + "/gone.png"));
    ASSERT_EQ(t.Boxes.Asked.size(), 1);
    EXPECT_TRUE(t.Boxes.Asked[0].Text.contains("gone.png"));
    EXPECT_FALSE(t.Dialog.ENewBitmapLoaded);
  }
}

TEST(DitheringChooser, PreviewIsThePrintedReductionAndCancelKeepsTheMode) {
  QImage grey(64, 48, QImage::Format_RGB32);
  for (int y = 0; y < grey.height(); ++y)
    for (int x = 0; x < grey.width(); ++x) grey.setPixel(x, y, qRgb(x * 4, (x + y) * 2, y * 5));
  TBitmapDitheringForm form(grey, dmSierra);
  form.show();
  EXPECT_EQ(form.Mode(), dmSierra);
  for (int mode = dmNearest; mode <= dmBurkes; ++mode) {
    SCOPED_TRACE(mode);
    form.DitheringCBox->setCurrentIndex(mode);
    const QImage expected = ReduceToBlackAndWhite(grey, static_cast<TDitherMode>(mode));
    const QImage shown = form.Preview().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), expected.size());
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x)
        ASSERT_EQ(qGray(shown.pixel(x, y)), qGray(expected.pixel(x, y))) << x << "," << y;
  }
  form.close();

  for (const bool ok : {false, true}) {
    QTimer::singleShot(0, [ok] {
      auto* chooser = qobject_cast<TBitmapDitheringForm*>(QApplication::activeModalWidget());
      if (!chooser) return;
      chooser->DitheringCBox->setCurrentIndex(dmBurkes);
      Click(ok ? chooser->OKBtn : chooser->CancelBtn);
    });
    EXPECT_EQ(ChooseBitmapDithering(grey, QImage::Format_RGB32, nullptr, dmStucki), ok ? dmBurkes : dmStucki);
  }
}

}  // namespace
