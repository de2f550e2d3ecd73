// The base model: defaults, geometry in tenths of a millimetre and in dots, rotation,
// image bitmaps, copy modes and copying.
#include <QPainter>

#include "base/my_exception.h"
#include "support/fake_label.h"

namespace {
using ObjectModel = ModelTest;

TEST_F(ObjectModel, NewModelTakesTheNextComponentNameAndTheDefaults) {
  TFakeLabel label;
  // The side is set on the label before the objects are added, because the third model is expected
  // to report sdBack without a SetSide call of its own.
  label.LabelSide = sdBack;
  label.Add<TThObjectModel>();
  label.Add<TThObjectModel>();
  TThObjectModel& third = label.Add<TThObjectModel>();
  EXPECT_EQ(third.GetObjectName(), "Component 3");
  EXPECT_EQ(third.GetSide(), sdBack);
  EXPECT_EQ(third.Sources().ToStringList(), QStringList(5, "None"));
  EXPECT_EQ(third.Separators().ToStringList(), QStringList(6, QString()));
  EXPECT_EQ(third.Clients().Count(), 0);
  EXPECT_EQ(third.GetOrientation(), fo0);
  EXPECT_EQ(third.GetDateOffsetKind(), QChar(u'd'));
  EXPECT_EQ(third.GetMultiplier(), "1");
  EXPECT_EQ(third.GetDecimalDigits(), 2);
  EXPECT_EQ(third.GetCounterLastResetMoment(), "1900-01-01 00:00:00");
  EXPECT_EQ(third.GetCounterResetFlag(), rfAfterUserEdit);
  EXPECT_EQ(third.GetStep64(), 1);
  // The index counts from 0 and the default name from 1, so the third object is "Component 3" at
  // index 2. The two objects added before it are there to move both numbers on.
  EXPECT_EQ(third.GetObjectIndex(), 2);
}

TEST_F(ObjectModel, SetBoundsMMClampsAndGivesEmptySidesHalfAMillimetre) {
  TFakeLabel label;
  TThObjectModel model(&label);
  // The result is false here, where the left of -20 is raised to 0 and both sides are empty. The
  // later call, with a height of 0 alone, returns true, so keeping an old height is not reported
  // as a refusal.
  EXPECT_FALSE(model.SetBoundsMM(-20, 15, 0, 0));
  EXPECT_EQ(model.GetLeftMM(), 0);
  EXPECT_EQ(model.GetTopMM(), 15);
  EXPECT_EQ(model.GetWidthMM(), 5);
  EXPECT_EQ(model.GetHeightMM(), 5);
  EXPECT_TRUE(model.SetBoundsMM(10, 20, 300, 0));
  EXPECT_EQ(model.GetWidthMM(), 300);
  EXPECT_EQ(model.GetHeightMM(), 5) << "a height of 0 keeps the old one";
}

TEST_F(ObjectModel, CentredObjectsSitInTheMiddleOfTheLabel) {
  TFakeLabel label;
  label.Width = 1000;
  label.Height = 600;
  TThObjectModel model(&label);
  model.SetHAlignment(haCenter);
  model.SetBoundsMM(10, 10, 301, 100);
  // (1000 - 301) div 2 = 349, so the left of 10 passed in is replaced. The top stays at 10 until
  // vertical centring is switched on as well.
  EXPECT_EQ(model.GetLeftMM(), 349);
  EXPECT_EQ(model.GetTopMM(), 10);
  model.SetVAlignment(vaCenter);
  // The height is one tenth more than the label's 600, so the difference is -1 and its half shows
  // the rounding rule: rounding down would give -1 in place of 0.
  model.SetBoundsMM(10, 10, 301, 601);
  EXPECT_EQ(model.GetTopMM(), 0) << "(600 - 601) div 2 truncates toward zero";
}

TEST_F(ObjectModel, RotatedBoundsFollowTheFreeAngle) {
  TThObjectModel model(nullptr);
  // The angle is in hundredths of a degree: 4500 is 45° and 9000 is 90°. After the change to 9000
  // the bounds are set again before the rotated size is read; the change to 0 is read without
  // that, and the plain width of 200 comes back.
  model.SetRotateAngle(4500);
  model.SetBoundsMM(0, 0, 200, 100);
  EXPECT_EQ(model.GetRotatedWidthMM(), 212);  // (200 + 100) × cos 45°
  EXPECT_EQ(model.GetRotatedHeightMM(), 212);
  model.SetRotateAngle(9000);
  model.SetBoundsMM(0, 0, 200, 100);
  EXPECT_EQ(model.GetRotatedWidthMM(), 100);
  EXPECT_EQ(model.GetRotatedHeightMM(), 200);
  model.SetRotateAngle(0);
  EXPECT_EQ(model.GetRotatedWidthMM(), 200) << "without an angle the box is the object";
}

TEST_F(ObjectModel, RotateTurnsPlaceSizeAndOrientationWithTheLabel) {
  struct Case {
    int angle;
    TFontOrientation before;
    int left, top, width, height;
    TFontOrientation after;
  };
  // A turn of 90 makes the old top, 50, the new left and measures the new top from the far edge,
  // while 200 × 80 becomes 80 × 200. A turn of 270 does the opposite: 600 - 50 - 80 = 470 is the
  // left, and the old left, 100, is the top. The orientation runs against the angle, so 90 takes
  // fo0 to fo270 and fo90 to fo0. An angle of 45 is no quarter turn and changes nothing, just as 0
  // does.
  const Case cases[] = {
      {90, fo0, 50, 700, 80, 200, fo270},    // 1000 - 100 - 200 = 700
      {180, fo0, 700, 470, 200, 80, fo180},  // 1000-100-200, 600-50-80
      {270, fo0, 470, 100, 80, 200, fo90},  {90, fo90, 50, 700, 80, 200, fo0},
      {0, fo180, 100, 50, 200, 80, fo180},  {45, fo90, 100, 50, 200, 80, fo90},
  };
  for (const Case& c : cases) {
    TThObjectModel model(nullptr);
    model.SetOrientation(c.before);
    model.SetBoundsMM(100, 50, 200, 80);
    // The model has no label here, so the size of the label before the turn, 1000 × 600, is passed
    // in.
    model.Rotate(c.angle, 1000, 600);
    // Two rows share the angle 90, so a failure traced to 90 has to be told apart by the
    // orientation it expected, fo270 or fo0.
    SCOPED_TRACE(c.angle);
    EXPECT_EQ(model.GetLeftMM(), c.left);
    EXPECT_EQ(model.GetTopMM(), c.top);
    EXPECT_EQ(model.GetWidthMM(), c.width);
    EXPECT_EQ(model.GetHeightMM(), c.height);
    EXPECT_EQ(model.GetOrientation(), c.after);
  }
}

TEST_F(ObjectModel, DotsRoundHalvesToTheEvenNeighbourAtEachResolution) {
  struct Case {
    double dpi;
    int tenths;
    int dots;
  };
  // Dots are tenths / 254 × dpi. 127 tenths at 203 dpi are 101.5, which goes up to the even 102,
  // while 381 tenths are 304.5 and go down to 304; rounding halves upward would give 305 there.
  // Rows without an exact half round to the nearest dot, such as 3 tenths at 600 dpi, where 7.09
  // becomes 7.
  const Case cases[] = {
      {203.2, 254, 203}, {203, 127, 102},  // 101.5 -> 102
      {203, 381, 304},                     // 304.5 -> 304
      {203, 635, 508},                     // 507.5 -> 508
      {203, 889, 710},                     // 710.5 -> 710
      {127, 25, 12},                       // 12.5 -> 12
      {127, 27, 14},                       // 13.5 -> 14
      {300, 254, 300},   {300, 10, 12},   {300, 1, 1}, {600, 127, 300}, {600, 1, 2}, {600, 3, 7},
  };
  for (const Case& c : cases) {
    // The printer is declared before the label that points to it, so it is destroyed after the
    // label and the model.
    TFakePrinter printer(c.dpi);
    TFakeLabel label;
    label.ThPrinter = &printer;
    TThObjectModel model(&label);
    model.SetBoundsMM(c.tenths, c.tenths, c.tenths, c.tenths);
    SCOPED_TRACE(QString("%1 dpi, %2 tenths").arg(c.dpi).arg(c.tenths).toStdString());
    EXPECT_EQ(model.GetLeftDots(), c.dots);
    EXPECT_EQ(model.GetTopDots(), c.dots);
    EXPECT_EQ(model.GetWidthDots(), c.dots);
    EXPECT_EQ(model.GetHeightDots(), c.dots);
    EXPECT_DOUBLE_EQ(model.GetDotsPerMM(), c.dpi / 25.4);
    EXPECT_DOUBLE_EQ(model.GetDotSizeInTenthMM(), 10.0 / (c.dpi / 25.4));
  }
}

TEST_F(ObjectModel, ImageBitmapsAreTheObjectsFieldInDotsTurnedForQuarterOrientations) {
  TFakePrinter printer(300);
  TFakeLabel label;
  label.ThPrinter = &printer;
  TThObjectModel model(&label);
  model.SetBoundsMM(0, 0, 254, 127);

  // The size follows the resolution passed in, not the printer's 300: 254 × 127 tenths is 1 × 0.5
  // inch, so 203 dpi gives 203 × 101.5 dots, and the half goes to the even 102.
  QImage image = model.CreateImageBitmap32(203);
  EXPECT_EQ(image.size(), QSize(203, 102));
  EXPECT_EQ(image.format(), QImage::Format_ARGB32);
  EXPECT_EQ(image.pixel(0, 0), qRgba(255, 255, 255, 255));

  model.SetOrientation(fo90);
  // At 600 dpi the unturned field would be 600 × 300 dots; the quarter orientation swaps the
  // sides.
  EXPECT_EQ(model.CreateImageBitmap32(600).size(), QSize(300, 600));
  const QImage mono = model.CreateImageBitmap(600, QImage::Format_Mono);
  EXPECT_EQ(mono.size(), QSize(300, 600));
  EXPECT_EQ(mono.pixel(5, 5), qRgb(255, 255, 255));
}

TEST_F(ObjectModel, AnImageBitmapThatCannotBeMadeRaisesWithTheObjectName) {
  TThObjectModel model(nullptr);
  model.SetObjectName("Logo");
  model.SetBoundsMM(0, 0, 100, 100);
  try {
    // At 0.0001 dots per inch a side of 10 mm is about 0.00004 dots. That rounds to 0, and an
    // image with an empty side cannot be created.
    model.CreateImageBitmap32(0.0001);
    FAIL() << "no exception";
  } catch (const EMyException& e) {
    EXPECT_EQ(e.Message(), "Logo CreateImageBitmap32 failed");
  }
}

TEST_F(ObjectModel, CopyModeFollowsReversedAndThePaintMode) {
  struct Case {
    bool reversed;
    TPaintMode mode;
    std::uint32_t code;
    QPainter::CompositionMode composition;
  };
  const Case cases[] = {
      {false, pmXOR, 0x990066, QPainter::RasterOp_NotSourceXorDestination},
      {false, pmOR, 0x8800C6, QPainter::RasterOp_SourceAndDestination},
      {true, pmXOR, 0x660046, QPainter::RasterOp_SourceXorDestination},
      {true, pmNOT, 0x220326, QPainter::RasterOp_NotSourceAndDestination},
  };
  for (const Case& c : cases) {
    TFakeLabel label;
    label.Paint = c.mode;
    TThObjectModel model(&label);
    model.SetReversed(c.reversed);
    // None of the expected codes is 0, so a call that left the variable untouched would fail the
    // check below.
    std::uint32_t code = 0;
    model.SetCopyMode(code);
    EXPECT_EQ(code, c.code);
    // A painter takes a composition mode only while it is active on a device, hence the small
    // image. The image is declared first so that the painter ends before its device goes.
    QImage target(4, 4, QImage::Format_RGB32);
    QPainter painter(&target);
    model.SetCopyMode(painter);
    EXPECT_EQ(painter.compositionMode(), c.composition);
  }
}

TEST_F(ObjectModel, SmallAccessorsKeepTheirRules) {
  TThObjectModel model(nullptr);
  model.SetFillingZero("");
  EXPECT_EQ(model.GetFillingZero(), " ");
  // 2^32 + 5 comes back as 5 because the low 32 bits alone survive. They are read as a signed
  // number, so -1 stays -1.
  model.SetStep64((std::int64_t(1) << 32) + 5);
  EXPECT_EQ(model.GetStep64(), 5);
  model.SetStep64(-1);
  EXPECT_EQ(model.GetStep64(), -1);
  // Printed has to be set before Modified, or there would be no flag for the change to clear.
  model.SetPrinted(true);
  model.SetModified(true);
  EXPECT_FALSE(model.GetPrinted()) << "a change clears Printed";
  EXPECT_EQ(TThObjectModel::ExtractObjectName("Code1.IZ02"), "Code1");
  EXPECT_EQ(TThObjectModel::ExtractObjectName("Code1.text"), "Code1");
  // A dot does not end the name by itself: the endings "IZ02" and "text" are cut off, but "No" is
  // not one of the known endings, so the name comes back whole.
  EXPECT_EQ(TThObjectModel::ExtractObjectName("Lot.No"), "Lot.No");
}

TEST_F(ObjectModel, BitmapPrintingGoesThroughTheLabelsPrinter) {
  TFakePrinter printer(203);
  printer.SendAsBitmap = true;
  TFakeLabel label;
  // The model is built while the label has no printer and gets no further call when one is
  // attached, so the printer must be looked up through the label at the time of use.
  TThObjectModel model(&label);
  EXPECT_FALSE(model.ShouldBeSentAsBitmap()) << "no printer";
  QImage page(10, 10, QImage::Format_ARGB32);
  model.Print(page, 0, 0);
  EXPECT_FALSE(model.GetPrinted());
  label.ThPrinter = &printer;
  EXPECT_TRUE(model.ShouldBeSentAsBitmap());
  model.Print(page, 0, 0);
  EXPECT_EQ(printer.PrintObjectCalls, 1);
  EXPECT_TRUE(model.GetPrinted());
}

TEST_F(ObjectModel, DuplicateCopiesTheDataAndJoinsTheSourcesClientLists) {
  TFakeLabel label;
  TThObjectModel& source = label.Add<TThObjectModel>();
  source.SetObjectName("Price");
  TThObjectModel& original = label.Add<TThObjectModel>();
  original.SetObjectName("Total");
  original.SetFText("12,50");
  // Sources hold object names, so this entry ties the original to the object named "Price".
  // Putting it there does not enter "Total" in that object's client list, which is why the list
  // checked below holds one name.
  original.Sources().Put(0, "Price");
  original.SetLink(true);
  original.SetBoundsMM(10, 20, 300, 40);
  original.SetOrientation(fo180);
  original.SetCounterResetValue("001");
  original.SetValueDefinition("1+1");
  original.SetSaveToDatabase(true);
  original.SetBitmapName("$BM$");

  TThObjectModel& copy = label.Add<TThObjectModel>();
  // The copy needs its name before Duplicate, because that name is what gets entered in the client
  // list of "Price".
  copy.SetObjectName("Total copy");
  copy.Duplicate(original);
  EXPECT_EQ(copy.GetFText(), "12,50");
  EXPECT_TRUE(copy.GetLink());
  EXPECT_EQ(copy.GetWidthMM(), 300);
  EXPECT_EQ(copy.GetOrientation(), fo180);
  EXPECT_EQ(copy.GetCounterResetValue(), "001");
  EXPECT_EQ(copy.GetValueDefinition(), "1+1");
  EXPECT_EQ(copy.Sources()[0], "Price");
  EXPECT_TRUE(copy.GetModified());
  EXPECT_TRUE(copy.GetCreated());
  EXPECT_EQ(copy.GetObjectName(), "Total copy") << "the name is not copied";
  EXPECT_FALSE(copy.GetSaveToDatabase()) << "not copied";
  EXPECT_TRUE(copy.GetBitmapName().isEmpty()) << "not copied";
  EXPECT_EQ(source.Clients().ToStringList(), QStringList{"Total copy"});

  TThObjectModel& exact = label.Add<TThObjectModel>();
  exact.SetObjectName("Exact");
  // The flag has to be set before Duplicate, since it decides during the copying whether the
  // client lists are touched.
  exact.SetExactCopy(true);
  exact.Duplicate(original);
  EXPECT_EQ(source.Clients().ToStringList(), QStringList{"Total copy"}) << "an exact copy joins no client list";
}
}  // namespace

namespace {
TEST_F(ObjectModel, ADateObjectReadsItsDateFromTheTextWhenItFitsThePattern) {
  TThObjectModel model(nullptr);
  model.SetDate(1.0);
  model.SetText("2024-02-29");
  EXPECT_EQ(model.GetDate(), 1.0) << "not a date object";
  // The flag and the pattern come first and the text is set once more after them, because the date
  // is read while the text is being set.
  model.SetIsDate(true);
  model.SetDateFormat("yyyy-mm-dd");
  model.SetText("2024-02-29");
  EXPECT_EQ(Delphi::DoubleToDateTime(model.GetDate()).date(), QDate(2024, 2, 29));
  const double before = model.GetDate();
  // 30 February does not exist, so the text is stored as given while the date stays at 29 February
  // 2024.
  model.SetText("2023-02-30");
  EXPECT_EQ(model.GetText(), "2023-02-30");
  EXPECT_EQ(model.GetDate(), before) << "a text that is no date keeps the date";
}
}  // namespace
