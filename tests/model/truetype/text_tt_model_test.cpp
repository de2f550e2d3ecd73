// The TrueType text: records, value, rich-text values and drawing.

#include "model/obiekt_model_fabryka.h"
#include "model/support/fake_label.h"
#include "model/support/model_record_helpers.h"
#include "model/truetype/rtf_reader.h"
#include "model/truetype/text_tt_model.h"
#include "model/truetype/text_tt_model_kind.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// Fixture with one label attached to a 203 dpi printer. googletest builds a new fixture for each
// test, so objects added in one test do not reach the next.
class TextTTModelTest : public ModelTest {
 protected:
  TFakeLabel Label;
  TFakePrinter Printer{203.0};
  void SetUp() override { Label.ThPrinter = &Printer; }

  TTextTTModel& Make(const QString& text, int widthMM = 400, int heightMM = 100) {
    // The name is built from the object count before the new object joins, so the first is T0 and
    // the next T1. Models made side by side on the label therefore differ in name.
    TTextTTModel& m = Label.Add<TTextTTModel>(QStringLiteral("T%1").arg(Label.ObjectCount()));
    m.SetBoundsMM(0, 0, widthMM, heightMM);
    m.SetText(text);
    return m;
  }
};

// Rows with a dark pixel: the first and the last, -1 when none.
std::pair<int, int> DarkRows(const QImage& image) {
  int first = -1, last = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128) {
        // The first dark row is recorded once, while the last is overwritten by each later dark
        // row. With a single dark row both numbers are equal.
        if (first < 0) first = y;
        last = y;
        // One dark pixel settles the row, so the rest of it need not be scanned.
        break;
      }
  return {first, last};
}

// Adds up the pixels below mid grey, the same limit of 128 that DarkRows uses, so pale antialiased
// edges do not count as ink.
int DarkPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += qGray(image.pixel(x, y)) < 128;
  return n;
}

}  // namespace

TEST_F(TextTTModelTest, FactoryMakesTheKindFromItsStoredType) {
  // The kind has to be registered before the factory is asked for it. Both stored types used here,
  // otTextTT and otAdvancedTextTT, lead to the same class.
  RegisterTextTTModelKind();
  TModelCreateArgs args;
  args.ThLabel = &Label;
  auto model = TObiektModelFabryka::ObModelFactory(otTextTT, args);
  ASSERT_TRUE(model);
  EXPECT_TRUE(dynamic_cast<TTextTTModel*>(model.get()));
  auto linked = TObiektModelFabryka::ObModelFactory(int(otAdvancedTextTT), args);
  EXPECT_TRUE(dynamic_cast<TTextTTModel*>(linked.get()));
}

TEST_F(TextTTModelTest, ValueIsOneLineAloneOrLinesWithBreaks) {
  EXPECT_EQ(Make(QStringLiteral("one")).GetText(), "one");
  // With two lines the last one also ends in a break, whereas a single line has none. Code that
  // splits this value has to expect the empty piece at its end.
  EXPECT_EQ(Make(QStringLiteral("one\r\ntwo")).GetText(), "one\r\ntwo\r\n");
  EXPECT_EQ(Make(QStringLiteral("one\r\ntwo")).GetFwLines(), QStringList({"one", "two"}));
}

TEST_F(TextTTModelTest, XmlRecordKeepsEveryField) {
  TTextTTModel& m = Make(QStringLiteral("Hello"));
  QFont font(QStringLiteral("Times New Roman"));
  font.setPointSize(17);
  font.setBold(true);
  font.setUnderline(true);
  m.SetFont(font);
  m.SetCharset(204);
  m.SetJust(tjRight);
  m.SetVJust(vjCenter);
  m.SetGap(3);
  m.SetCharWidth(25);
  m.SetWordBreak(true);
  m.SetCharOrientation(900);
  m.SetLineSpacing(150);
  m.SetTextResizing(ttrTextToField);
  m.SetPreserveRatio(true);
  m.SetIsRTF(true);
  m.SetRTF(QStringLiteral(R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0\fs24 Hello\par})"));
  // The text is set after the rich-text flag and the RTF, so its markup becomes formatting in the
  // stored RTF instead of staying in the lines.
  m.SetText(QStringLiteral("Hello <b>bold</b>"));
  const QString xml = SaveRecordXml(m);
  TTextTTModel& back = Label.Add<TTextTTModel>();
  QStringList log;
  ASSERT_TRUE(LoadRecordXml(back, xml, log));
  EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
  // Saving the loaded model again checks the record as a whole: a field written but not read back
  // would fall to its default and change the XML.
  EXPECT_EQ(SaveRecordXml(back), xml);
  EXPECT_EQ(back.GetFont().family(), "Times New Roman");
  EXPECT_EQ(back.GetText(), "Hello bold");  // the lines of a rich text are its plain text
}

TEST_F(TextTTModelTest, XmlEdgesEmptyTextAndBadJustification) {
  TTextTTModel& m = Label.Add<TTextTTModel>();
  QStringList log;
  LoadRecordXml(m, QStringLiteral("<Text></Text><Justification>9</Justification><LineSpacing>0</LineSpacing>"), log);
  EXPECT_EQ(m.GetText(), " ");
  EXPECT_EQ(m.GetJust(), tjLeft);
  EXPECT_EQ(m.GetLineSpacing(), 100);
  // Three values are replaced on loading, the empty text by a blank, 9 by tjLeft and 0 by 100, yet
  // the log gains a single entry.
  EXPECT_EQ(log.size(), 1);
}

TEST_F(TextTTModelTest, BinaryRecordFollowsItsVersionGates) {
  struct TCase {
    double Version;
    // This flag says whether the character orientation is expected to survive: 450 comes back
    // where it is true and 0 where it is false.
    bool Counter;
    bool VJust;
  };
  // The versions stand on both sides of the gates: 1.23 carries none of the three fields, 1.32
  // adds the character orientation, 1.35 the vertical justification and 1.36 the text resizing.
  for (const TCase c :
       {TCase{1.23, false, false}, TCase{1.32, true, false}, TCase{1.35, true, true}, TCase{1.36, true, true}}) {
    TTextTTModel& m = Make(QStringLiteral("Zażółć"));
    // The values set here differ from what a reader falls back to, so a field left out of the
    // record is visible after loading.
    m.SetVJust(vjCenter);
    m.SetCharOrientation(450);
    m.SetTextResizing(ttrTextToField);
    m.SetCharset(0);
    const QByteArray bytes = SaveRecordBinary(m, c.Version);
    TTextTTModel& back = Label.Add<TTextTTModel>();
    QStringList log;
    qint64 consumed = 0;
    ASSERT_TRUE(LoadRecordBinary(back, bytes, c.Version, log, &consumed));
    // Writer and reader must apply the same gates. If one took a field the other left out, the
    // count would differ and whatever follows in a stream would be read from the wrong place.
    EXPECT_EQ(consumed, bytes.size()) << c.Version;
    EXPECT_EQ(back.GetText(), "Zażółć") << c.Version;
    EXPECT_EQ(back.GetCharOrientation(), c.Counter ? 450 : 0) << c.Version;
    EXPECT_EQ(back.GetVJust(), c.VJust ? vjCenter : vjNone) << c.Version;
    EXPECT_EQ(back.GetTextResizing(), c.Version >= 1.36 ? ttrTextToField : ttrNone) << c.Version;
    EXPECT_EQ(back.GetCharset(), 238) << "a stored set 0 reads as Central European";
  }
}

TEST_F(TextTTModelTest, RichTextValueKeepsFormattingAndTurnsMarkupsIntoIt) {
  TTextTTModel& m = Label.Add<TTextTTModel>(QStringLiteral("R"));
  m.SetIsRTF(true);
  // The old content supplies the formatting to look for later: centred, Arial, \fs30 for 15
  // points, and italic.
  m.SetRTF(QStringLiteral(R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\pard\qc\f0\fs30\i old\par})"));
  m.SetText(QStringLiteral("price <b>9.99</b>"));
  EXPECT_EQ(m.GetText(), "price 9.99");
  QTextDocument document;
  ReadRtf(m.GetRTF(), document);
  const QTextBlock block = document.begin();
  EXPECT_EQ(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  QStringList runs;
  for (auto it = block.begin(); !it.atEnd(); ++it)
    runs << QStringLiteral("%1|%2|%3|%4")
                .arg(it.fragment().text())
                .arg(it.fragment().charFormat().fontWeight() >= QFont::DemiBold)
                .arg(it.fragment().charFormat().fontItalic())
                .arg(it.fragment().charFormat().fontPointSize());
  // Size and centring carry over from the old content but its italic does not: the third column is
  // 0 in both runs. The bold of the second run comes from the <b> markup.
  EXPECT_EQ(runs, QStringList({"price |0|0|15", "9.99|1|0|15"}));

  // A <b> that is not closed stays in the text as typed, while the complete [i] pair is taken as
  // markup and disappears.
  m.SetText(QStringLiteral("<b>open only [i]and[/i]"));
  EXPECT_EQ(m.GetText(), "<b>open only and");
}

TEST_F(TextTTModelTest, FontSizeFollowsTheWidthCorrection) {
  // The 16 in the sum below is 12 points at 96 dots per inch: 12 × 96 / 72.
  TTextTTModel& m = Make(QStringLiteral("A"));
  // 12 points at 203 dpi with the correction 105: Round(203 / 105 × 16) = 31 pixels.
  EXPECT_EQ(m.CreateFontHandle(203.0 / 105.0, 100, 100, {"A"}, ttrNone).pixelSize(), 31);
  EXPECT_EQ(TTextTTModel::InstalledFace(QStringLiteral("Arial")), "Liberation Sans");
}

TEST_F(TextTTModelTest, WordWrapBreaksAtTheLastBlank) {
  TTextTTModel& m = Make(QStringLiteral("AAAA BBBB"));
  const QFont font = m.CreateFontHandle(1.0, 0, 0, {}, ttrNone);
  // The width is that of "AAAA B", so the overflow comes inside the second word. The break then
  // goes back to the blank, which is dropped from both lines.
  const int fits = QFontMetrics(font).horizontalAdvance(QStringLiteral("AAAA B"));
  EXPECT_EQ(m.WrapTextLines(font, fits, {"AAAA BBBB"}), QStringList({"AAAA", "BBBB"}));
  // A word longer than the width keeps the character that overflowed.
  const QString piece = m.WrapTextLines(font, fits, {"AAAAAAAAAA"}).first();
  EXPECT_GT(QFontMetrics(font).horizontalAdvance(piece), fits);
  EXPECT_LE(QFontMetrics(font).horizontalAdvance(piece.chopped(1)), fits);
}

TEST_F(TextTTModelTest, DrawingPlacesLinesByAlignmentAndSpacing) {
  // Centred vertically, but with more lines than fit drawing starts at the top.
  TTextTTModel& tall = Make(QStringLiteral("A\r\nB\r\nC\r\nD\r\nE\r\nF"), 200, 60);
  // The field is 6 mm high, 48 dots at 203 dpi, far less than six lines of 31-pixel type. Centring
  // them would give a negative start.
  tall.SetVJust(vjCenter);
  const auto rows = DarkRows(tall.GetBitmap32(203, false));
  // DarkRows returns -1 for an image without ink, so this also proves that something was drawn.
  EXPECT_GE(rows.first, 0);
  EXPECT_LT(rows.first, 10);

  // Spacing 50 moves the first line up by half a line height.
  TTextTTModel& normal = Make(QStringLiteral("H"), 200, 150);
  TTextTTModel& half = Make(QStringLiteral("H"), 200, 150);
  normal.SetVJust(vjCenter);
  half.SetVJust(vjCenter);
  half.SetLineSpacing(50);
  // The scale of 203 / 105 is the drawing's own width correction, so the height is measured on a
  // font of the size that gets drawn. The tolerance of 1 below allows for the rounding of half a
  // line.
  const int lineHeight = QFontMetrics(normal.CreateFontHandle(203 / 105.0, 0, 0, {}, ttrNone)).height();
  EXPECT_NEAR(DarkRows(normal.GetBitmap32(203, false)).first - DarkRows(half.GetBitmap32(203, false)).first,
              lineHeight / 2.0, 1.0);
}

TEST_F(TextTTModelTest, TextToFieldFillsTheField) {
  TTextTTModel& m = Make(QStringLiteral("H"), 100, 100);
  m.SetTextResizing(ttrTextToField);
  const int side = 80;  // 10 mm at 203 dpi
  const QFont font = m.CreateFontHandle(203 / 105.0, side, side, {"H"}, ttrTextToField);
  const QFontMetrics metrics(font);
  EXPECT_LE(metrics.horizontalAdvance(u'H'), side);
  EXPECT_LE(metrics.height(), side);
  // Together with the upper limit above, the letter's advance must lie between 78 and 80 dots.
  EXPECT_GE(metrics.horizontalAdvance(u'H') + 2, side);  // within a unit of the field's width
}

TEST_F(TextTTModelTest, MirrorAndColourOfThePicture) {
  TTextTTModel& m = Make(QStringLiteral("L"), 200, 100);
  TTextTTModel& mirrored = Make(QStringLiteral("L"), 200, 100);
  mirrored.SetMirror(true);
  // The flip is horizontal only, and the images are compared pixel by pixel, so both models need
  // the same text and bounds.
  EXPECT_EQ(mirrored.GetBitmap32(203, false), m.GetBitmap32(203, false).mirrored(true, false));
  m.SetColor(TColor(0x0000FF));  // red as stored (0x00BBGGRR)
  const QImage mono = m.GetBitmap(203);
  // The colour table is meaningful for an indexed image, so the format is settled first. The
  // checks below ask for both colours without fixing which index holds which.
  ASSERT_EQ(mono.format(), QImage::Format_Mono);
  EXPECT_TRUE(mono.colorTable().contains(qRgb(255, 0, 0)));
  EXPECT_TRUE(mono.colorTable().contains(qRgb(255, 255, 255)));
}

TEST_F(TextTTModelTest, RichTextDrawsItsBoldRunHeavier) {
  TTextTTModel& m = Label.Add<TTextTTModel>(QStringLiteral("R"));
  m.SetBoundsMM(0, 0, 400, 100);
  m.SetIsRTF(true);
  m.SetRTF(QStringLiteral(R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0\fs24 MMMM\b MMMM\par})"));
  const QImage image = m.GetBitmap32(203, false);
  const int half = image.width() / 2;
  // The bold half starts where the plain run ends; find the ink of each run.
  int plain = 0, bold = 0;
  // The end of the plain run is measured with the font it should be drawn in. 12 × 203 / 72 = 33.8
  // gives 34 pixels, not the 31 of plain text, because the correction of 105 is not applied to
  // rich text.
  int split = QFontMetrics([] {
                QFont f(QStringLiteral("Liberation Sans"));
                f.setPixelSize(34);  // 12 points at 203 dpi
                return f;
              }())
                  .horizontalAdvance(QStringLiteral("MMMM"));
  // The image is 320 dots wide, so the plain run has to end before 160 to leave the bold run of
  // four letters room to be drawn in full.
  ASSERT_LT(split, half);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128) (x < split ? plain : bold) += 1;
  // Without a lower limit an empty image could not be told from thin type; the ratio below means
  // something once there is enough plain ink.
  EXPECT_GT(plain, 100);
  EXPECT_GT(bold, plain * 1.15);
  // 1.5 line spacing makes the two-line text taller than single spacing.
  m.SetRTF(QStringLiteral(R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0\fs24 H\par H})"));
  const auto single = DarkRows(m.GetBitmap32(203, false));
  m.SetLineSpacing(150);
  const auto wide = DarkRows(m.GetBitmap32(203, false));
  // The distance runs from the top of the first H to the bottom of the second, so the extra space
  // between the lines shows in it. The margin of 5 rows keeps a rounding difference from passing.
  EXPECT_GT(wide.second - wide.first, single.second - single.first + 5);
  EXPECT_GT(DarkPixels(m.GetBitmap32(203, false)), 0);
}

TEST(ScreenFaceNames, EveryWindowsFaceOfTheTableIsInstalled) {
  // fontconfig must find the face itself, not a substitute: measured sizes depend on it.
  for (const char* face : {"Arial", "Times New Roman", "Courier New", "Calibri", "Tahoma", "Verdana", "Segoe UI",
                           "Microsoft Sans Serif", "Georgia", "Consolas", "Vlo-cit"}) {
    const QString installed = TTextTTModel::InstalledFace(QString::fromLatin1(face));
    EXPECT_NE(installed, QString::fromLatin1(face)) << face;
    // QFontInfo reports the family that is really used, so a name that was silently replaced by
    // another font would not come back unchanged.
    EXPECT_EQ(QFontInfo(QFont(installed)).family(), installed) << face;
  }
  // A face outside the table is returned as it was given.
  EXPECT_EQ(TTextTTModel::InstalledFace(QStringLiteral("Some Face")), "Some Face");
}
