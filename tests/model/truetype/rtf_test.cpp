// The rich-text reader and writer: our own round trip, unrtf as a second reader of what we
// write, and snippets of the kind stored labels hold.

#include "base/ansi_codec.h"
#include "model/truetype/rtf_reader.h"
#include "model/truetype/rtf_writer.h"
#include "support/test_files.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// One fragment of a document as a comparable row: the text and every property the RTF
// subset carries.
QStringList Describe(const QTextDocument& document) {
  // The list holds one row for a block, followed by the rows of its fragments, so two documents
  // compare equal only if their paragraphs and format runs come in the same order.
  QStringList rows;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    const QTextBlockFormat b = block.blockFormat();
    // The mask drops the vertical alignment bits. A line height that is not proportional is
    // reported as 100, the same as single spacing.
    rows << QStringLiteral("block align=%1 lh=%2")
                .arg(int(b.alignment() & Qt::AlignHorizontal_Mask))
                .arg(b.lineHeightType() == QTextBlockFormat::ProportionalHeight ? b.lineHeight() : 100);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat f = it.fragment().charFormat();
      // Weights from DemiBold up count as bold. A fragment without a foreground brush gives
      // "auto", which keeps the default colour apart from an explicit black.
      rows << QStringLiteral("[%1] %2 %3pt b%4 i%5 u%6 s%7 c%8")
                  .arg(it.fragment().text(), f.property(QTextFormat::FontFamilies).toStringList().value(0))
                  .arg(f.fontPointSize())
                  .arg(f.fontWeight() >= QFont::DemiBold)
                  .arg(f.fontItalic())
                  .arg(f.fontUnderline())
                  .arg(f.fontStrikeOut())
                  .arg(f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color().name()
                                                                   : QStringLiteral("auto"));
    }
  }
  return rows;
}

// A document with every property the writer knows, and text that needs escaping.
void FillSample(QTextDocument& document) {
  QTextCursor cursor(&document);
  QTextCharFormat plain;
  plain.setFontFamilies({QStringLiteral("Arial")});
  plain.setFontPointSize(12);
  QTextCharFormat bold = plain;
  bold.setFontWeight(QFont::Bold);
  QTextCharFormat styled;
  styled.setFontFamilies({QStringLiteral("Times New Roman")});
  // RTF stores font sizes in half points, so 9.5 is written as 19 and shows that halves survive.
  styled.setFontPointSize(9.5);
  styled.setFontItalic(true);
  styled.setFontUnderline(true);
  styled.setFontStrikeOut(true);
  styled.setForeground(QColor(200, 10, 20));
  QTextBlockFormat centred;
  centred.setAlignment(Qt::AlignHCenter);
  // A new document already has one empty block, so the first paragraph is formatted in place and
  // insertBlock is used from the second one on.
  cursor.setBlockFormat(centred);
  cursor.insertText(QStringLiteral("Price "), plain);
  // Braces and backslashes are RTF's own syntax and have to be escaped by the writer.
  cursor.insertText(QStringLiteral("9.99 {EUR} \\ net"), bold);
  QTextBlockFormat right;
  right.setAlignment(Qt::AlignRight);
  right.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
  cursor.insertBlock(right);
  cursor.insertText(QStringLiteral("Żółć café\tTab"), styled);
  // The line separator breaks the line inside the paragraph, so this text stays in the
  // right-aligned block.
  cursor.insertText(QStringLiteral("line") + QChar(QChar::LineSeparator) + QStringLiteral("break"), plain);
  // The empty format is passed on purpose: insertBlock without one would carry the right alignment
  // and the 150 % spacing into the last paragraph.
  cursor.insertBlock(QTextBlockFormat());
  cursor.insertText(QStringLiteral("last"), plain);
}

QString Unrtf(const QString& rtf, const QString& folder) {
  const QString path = folder + QStringLiteral("/t.rtf");
  // Latin-1 has no characters above U+00FF, so this relies on the writer having escaped them.
  WriteAll(path, rtf.toLatin1());
  QProcess process;
  process.start(QStringLiteral("unrtf"), {QStringLiteral("--text"), path});
  // The wait also ends with false when the program cannot be started. The returned marker matches
  // none of the expected texts, so the comparison fails instead of the test hanging.
  if (!process.waitForFinished(20000)) return QStringLiteral("<unrtf did not finish>");
  // The output is the fallback bytes of Windows-1252 under a "###" header and a rule.
  const QStringList lines = FromCodePage(process.readAllStandardOutput(), 1252).split(u'\n');
  QStringList body;
  bool started = false;
  for (const QString& line : lines) {
    if (!started) {
      started = line.startsWith(QLatin1String("-----------------"));
      continue;
    }
    body << line;
  }
  // Trimming removes the blank lines around the output, so a text to compare must not begin or end
  // with white space.
  return body.join(u'\n').trimmed();
}

}  // namespace

TEST(Rtf, WrittenTextReadsBackIdentically) {
  QTextDocument document;
  FillSample(document);
  const QString rtf = WriteRtf(document);
  QTextDocument back;
  ReadRtf(rtf, back);
  EXPECT_EQ(Describe(back), Describe(document)) << rtf.toStdString();
  EXPECT_EQ(back.toPlainText(), document.toPlainText());
  // Written again, the text is the same: nothing drifts from one save to the next.
  EXPECT_EQ(WriteRtf(back), rtf);
}

TEST(Rtf, UnrtfReadsTheSamePlainText) {
  // unrtf is an external program, so a machine without it skips the test instead of failing.
  if (QStandardPaths::findExecutable(QStringLiteral("unrtf")).isEmpty()) GTEST_SKIP() << "unrtf is not installed";
  QTemporaryDir dir;
  // unrtf shows a \u character by its fallback, so the text keeps to Windows-1252.
  const QString texts[] = {QStringLiteral("Plain text"), QStringLiteral("Braces {x} and \\ backslash"),
                           QStringLiteral("café über naïve"), QStringLiteral("two\nparagraphs\nhere")};
  for (const QString& text : texts) {
    QTextDocument document;
    document.setPlainText(text);
    QTextCursor cursor(&document);
    cursor.select(QTextCursor::Document);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // The merge changes the weight and nothing else. It makes the writer emit formatting codes
    // that must not show up in the plain text.
    cursor.mergeCharFormat(bold);
    const QString rtf = WriteRtf(document);
    // Both readers get the same RTF. The next check compares our reader with the source text, so
    // the two together tie unrtf's result to that text as well.
    EXPECT_EQ(Unrtf(rtf, dir.path()), RtfPlainText(rtf)) << rtf.toStdString();
    EXPECT_EQ(RtfPlainText(rtf), text);
  }
}

TEST(Rtf, SnippetsOfStoredLabelsReadWithoutLoss) {
  struct TCase {
    const char* Name;
    const char* Rtf;
    const char16_t* Text;
  };
  const TCase cases[] = {
      {"editor with font and colour tables",
       R"({\rtf1\ansi\ansicpg1250\deff0\deflang1045{\fonttbl{\f0\fnil\fcharset238 Arial;}{\f1\fswiss\fcharset0 Calibri;}}
{\colortbl ;\red255\green0\blue0;}
{\*\generator Riched20 10.0.19041}\viewkind4\uc1 
\pard\qc\f0\fs24 Cena: \b 9,99\b0  z\'b3\par
\cf1\i\fs16 promocja\i0\cf0\par
}
)",
       u"Cena: 9,99 zł\npromocja\n"},
      {"unicode escapes with fallbacks",
       R"({\rtf1\ansi\uc1{\fonttbl{\f0 Arial;}}\f0 \u379?\u243?\u322?\u263? \u8364?5 \uc2\u8730??ok})", u"Żółć €5 √ok"},
      {"negative unicode and groups",
       R"({\rtf1\ansi{\fonttbl\f0\fswiss Arial;}\f0{\b bold}{\ul under\ulnone line}\u-3913?x\line next})",
       u"boldunderline\uF0B7x\nnext"},
      {"ignorable destinations and pictures",
       R"({\rtf1\ansi{\*\panose 020b0604020202020204}{\info{\title T}{\author A}}{\pict\pngblip 89504e47}{\stylesheet{\s0 Normal;}}Body\tab text\par})",
       u"Body\ttext\n"},
      {"escaped specials and a cut-short document", R"({\rtf1 a\{b\}c\\d \'e9)", u"a{b}c\\d é"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(RtfPlainText(QString::fromUtf8(c.Rtf)), QString::fromUtf16(c.Text)) << c.Name;
  }
}

TEST(Rtf, FormattingOfAStoredSnippet) {
  QTextDocument document;
  // \sl360 with \slmult1 is 360 / 240 = 1.5 lines, shown as 150. \fs counts half points, so 20 and
  // 30 are 10 and 15 points. The colour table opens with an empty entry, which makes \cf1 the blue
  // one.
  ReadRtf(QStringLiteral(R"({\rtf1\ansi\deff0{\fonttbl{\f0\fnil\fcharset238 Arial;}{\f1\froman Times New Roman;}})"
                         R"({\colortbl ;\red0\green0\blue255;}\pard\qr\sl360\slmult1\f0\fs20 a\b b\b0\i c\i0)"
                         R"(\ul d\ul0\strike e\strike0\f1\fs30 f\cf1 g\plain h\par})"),
          document);
  const QStringList rows = Describe(document);
  // The rows are indexed below, so the test has to stop here if there are too few. More than nine
  // are accepted, since the closing \par may open another paragraph.
  ASSERT_GE(rows.size(), 9);
  EXPECT_EQ(rows[0], "block align=2 lh=150");
  EXPECT_EQ(rows[1], "[a] Arial 10pt b0 i0 u0 s0 cauto");
  EXPECT_EQ(rows[2], "[b] Arial 10pt b1 i0 u0 s0 cauto");
  EXPECT_EQ(rows[3], "[c] Arial 10pt b0 i1 u0 s0 cauto");
  EXPECT_EQ(rows[4], "[d] Arial 10pt b0 i0 u1 s0 cauto");
  EXPECT_EQ(rows[5], "[e] Arial 10pt b0 i0 u0 s1 cauto");
  EXPECT_EQ(rows[6], "[f] Times New Roman 15pt b0 i0 u0 s0 cauto");
  EXPECT_EQ(rows[7], "[g] Times New Roman 15pt b0 i0 u0 s0 c#0000ff");
  // \plain drops size, font and colour together: the run returns to the \deff0 font, Arial, at
  // RTF's default of 12 points.
  EXPECT_EQ(rows[8], "[h] Arial 12pt b0 i0 u0 s0 cauto");
}

TEST(Rtf, PlainTextIsTakenAsItStands) {
  QTextDocument document;
  // The text does not start with an RTF header, so its braces are ordinary characters and must
  // survive.
  ReadRtf(QStringLiteral("not rich {text}"), document);
  EXPECT_EQ(document.toPlainText(), "not rich {text}");
}
