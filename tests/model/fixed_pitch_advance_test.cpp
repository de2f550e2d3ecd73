// The cell measure of fixed-pitch texts, checked against Qt's own shaping of the same text.
#include <gtest/gtest.h>

#include <QFontMetrics>

#include "model/fixed_pitch_advance.h"
#include "model/screen_font_stand_in.h"

namespace {

// Builds long texts from a mix of narrow and wide looking characters, which share one cell width
// only in a fixed-pitch font.
QString Repeat(const QString& piece, int times) {
  QString text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(FixedPitchAdvance, GivesQtsWidthForFixedPitchTexts) {
  const QString polish = QString::fromUtf8("Zażółć gęślą jaźń 0123 ~!@#$%^&*()_+{}|:\"<>?");
  // The empty text must give a measure too, not a refusal. The repeated piece makes 4,200
  // characters and the last text 262,144, so a rounding error per character would add up to a
  // visible difference.
  const QStringList texts = {QString(),
                             QStringLiteral("A"),
                             QStringLiteral("Value 17"),
                             polish,
                             Repeat(QStringLiteral("0O1lI|"), 700),
                             QString(1 << 18, QChar(u'A'))};
  const struct {
    int height, width;  // points, as the text object keeps them
    double dpi;
    int spacing;  // absolute letter spacing in pixels (the object's gap)
  } fonts[] = {
      {10, 10, 203.0, 0},  {8, 12, 203.0, 0}, {12, 6, 406.0, 0}, {10, 10, 101.6, 3},
      {25, 25, 203.0, -2}, {70, 70, 300.0, 0}};  // the last one sums beyond Qt's fixed-point range for the long text
  for (const auto& f : fonts) {
    // Height and width differ in two of the rows, which covers cells stretched and narrowed
    // against their height.
    QFont font = StandInScreenFont(pf2, f.height, f.width, f.dpi);
    // Rows without a gap leave the spacing unset, so a font that never had one is measured as
    // well. The metrics copy the font when they are made, so the spacing has to be set before
    // them.
    if (f.spacing != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, f.spacing);
    const QFontMetrics metrics(font);
    for (const QString& text : texts) {
      const std::optional<int> cells = FixedPitchAdvance(font, text);
      ASSERT_TRUE(cells.has_value()) << f.height << " " << text.left(20).toStdString();
      // No tolerance here: the sum over the cells has to round just as Qt does.
      EXPECT_EQ(*cells, metrics.horizontalAdvance(text)) << f.height << "/" << f.width << " at " << f.dpi << " gap "
                                                         << f.spacing << ": " << text.size() << " characters";
    }
  }
}

// An empty optional tells the caller to shape the text instead. Apart from the proportional font,
// each case changes one thing about a font and text that would otherwise be measured by cells.
TEST(FixedPitchAdvance, LeavesEverythingElseToShaping) {
  const QFont fixed = StandInScreenFont(pf2, 10, 10, 203.0);
  QFont relative = fixed;
  relative.setLetterSpacing(QFont::PercentageSpacing, 120);
  const struct {
    QFont font;
    QString text;
    const char* why;
  } cases[] = {
      {StandInScreenFont(pfSansSerif, 10, 10, 203.0), QStringLiteral("Value"), "a proportional font"},
      {relative, QStringLiteral("Value"), "a relative letter spacing"},
      {fixed, QStringLiteral("a\tb"), "a tab"},
      {fixed, QStringLiteral("line\nbreak"), "a line break"},
      {fixed, QString::fromUtf8("e\u0301"), "a combining mark"},
      {fixed, QString::fromUtf8("soft\u00ADhyphen"), "a soft hyphen"},
      {fixed, QString::fromUtf8("\u65E5\u672C"), "another script"},
  };
  for (const auto& c : cases) EXPECT_FALSE(FixedPitchAdvance(c.font, c.text).has_value()) << c.why;
}

// The kept advances give what a fresh measure gives, for texts in turn and when the font
// changes between them (size, letter spacing, a proportional font and back).
TEST(FixedPitchAdvance, KeptCellsAnswerAsAFreshMeasure) {
  // The order of the fonts matters. The fixed font comes twice in a row, so the second pass can
  // use what was kept, and it returns after a change of spacing and after the proportional font,
  // where advances kept from the font before would give a wrong width.
  const QFont fixed = StandInScreenFont(pf2, 10, 10, 203.0);
  QFont spaced = fixed;
  spaced.setLetterSpacing(QFont::AbsoluteSpacing, 3);
  QFont relative = fixed;
  relative.setLetterSpacing(QFont::PercentageSpacing, 120);
  const QFont fonts[] = {fixed,    fixed, StandInScreenFont(pf2, 25, 25, 203.0),
                         spaced,   fixed, StandInScreenFont(pfSansSerif, 10, 10, 203.0),
                         relative, fixed};
  const QStringList texts = {
      QStringLiteral("Batch 1 line"), QStringLiteral("Shelf 97 row 12"), QString(),
      QStringLiteral("a\tb"),         QString::fromUtf8("Zażółć 0123"),  QStringLiteral("Lot 999")};
  // One object serves all fonts and texts; made inside the loops it would have nothing kept to
  // test. The text with a tab sits between measurable ones, so a refusal must not spoil the next
  // answer.
  TFixedPitchCells cells;
  for (const QFont& font : fonts)
    for (const QString& text : texts) {
      const std::optional<int> fresh = FixedPitchAdvance(font, text);
      const std::optional<int> kept = cells.Advance(font, text);
      // Both must agree on whether there is a measure before either value is read.
      ASSERT_EQ(fresh.has_value(), kept.has_value()) << text.toStdString();
      if (fresh) {
        EXPECT_EQ(*fresh, *kept) << text.toStdString();
      }
    }
}

}  // namespace
