/*
 * Checks Base64 text kept as a list of lines, where 45 bytes make a line of 60 characters. A
 * shared table is run in both directions, from a stream to lines and from the lines back to bytes.
 * The tests after it pin by hand the line lengths, the treatment of stray characters and padding,
 * the position of a decoded stream, the error for an unreadable stream, and a search for
 * characters that differ from a given one.
 */
#include "app/base64_lines.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include "base/my_exception.h"
#include "text_utility_cases.h"

namespace {

// Splitting an empty QString gives one empty element, so no text is turned into no lines here;
// otherwise the row without bytes would expect one blank line.
QStringList SplitLines(const char* joined) {
  const QString s = QString::fromLatin1(joined);
  return s.isEmpty() ? QStringList() : s.split(QLatin1Char('\n'));
}

}  // namespace

// Expected lines from Python's base64 on each 45-byte block.
TEST(Base64Lines, AgreeWithAnIndependentEncoderBothWays) {
  for (const auto& c : TextUtilityCases::kBase64) {
    const QByteArray bytes = QByteArray::fromHex(c.BytesHex);
    const QStringList expected = SplitLines(c.Lines);
    // QBuffer needs a pointer to a mutable array, hence the copy of the const bytes.
    QByteArray data = bytes;
    QBuffer stream(&data);
    ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
    stream.seek(stream.size());  // the encoder rewinds by itself
    EXPECT_EQ(EncodeStreamToLines(stream), expected) << bytes.size() << " bytes";
    EXPECT_EQ(DecodeLinesToBytes(expected), bytes) << bytes.size() << " bytes";
  }
}

// 100 bytes are 45 + 45 + 10, and the last 10 need 16 characters: 60, 60, 16. No bytes give no
// line at all.
TEST(Base64Lines, OnlyTheLastLineIsShortAndPadded) {
  const struct {
    int bytes;
    std::vector<int> lengths;
  } cases[] = {{45, {60}}, {46, {60, 4}}, {100, {60, 60, 16}}, {0, {}}};
  for (const auto& c : cases) {
    const QStringList lines = EncodeBytesToLines(QByteArray(c.bytes, 'x'));
    std::vector<int> lengths;
    for (const QString& l : lines) lengths.push_back(static_cast<int>(l.size()));
    EXPECT_EQ(lengths, c.lengths) << c.bytes;
  }
  // 46 and 100 both leave one byte over after the groups of three, which takes two padding
  // characters.
  EXPECT_TRUE(EncodeBytesToLines(QByteArray(46, 'x')).last().endsWith(QLatin1String("==")));
  EXPECT_TRUE(EncodeBytesToLines(QByteArray(100, 'x')).last().endsWith(QLatin1String("==")));
}

TEST(Base64Lines, DecodingPassesOverForeignCharactersAndStopsAtPadding) {
  EXPECT_EQ(DecodeLine(QStringLiteral("QU JD")), QByteArray("ABC"));
  EXPECT_EQ(DecodeLine(QStringLiteral("QU\tJD\r")), QByteArray("ABC"));
  EXPECT_EQ(DecodeLine(QStringLiteral("QQ==\r")), QByteArray("A"));
  EXPECT_EQ(DecodeLine(QStringLiteral("QQ==QUJD")), QByteArray("A"));  // "=" ends the line
  EXPECT_EQ(DecodeLine(QStringLiteral("====")), QByteArray());
  EXPECT_EQ(DecodeLine(QString()), QByteArray());
  // Lines are decoded one by one: padding in the first does not end the second.
  EXPECT_EQ(DecodeLinesToBytes({QStringLiteral("QQ=="), QStringLiteral("Qg==")}), QByteArray("AB"));
}

TEST(Base64Lines, DecodedStreamIsLeftAtItsEnd) {
  auto empty = DecodeLinesToStream({});
  EXPECT_EQ(empty->size(), 0);
  auto stream = DecodeLinesToStream({QStringLiteral("QUJD")});
  // Three bytes were written and the position stays behind them, so a reader must seek to 0 first,
  // as the next line does.
  EXPECT_EQ(stream->pos(), 3);
  stream->seek(0);
  EXPECT_EQ(stream->readAll(), QByteArray("ABC"));
}

TEST(Base64Lines, AStreamNotOpenForReadingIsAnError) {
  QBuffer closed;
  EXPECT_THROW(EncodeStreamToLines(closed), EMyException);
  QByteArray data("abc");
  QBuffer writeOnly(&data);
  writeOnly.open(QIODevice::WriteOnly);
  EXPECT_THROW(EncodeStreamToLines(writeOnly), EMyException);
}

// Positions count from 1 and 0 means not found. A negative n counts from the end: in "QQ==", -1
// gives 2 and -2 gives 1. An n of 0 acts like 1.
TEST(Base64Lines, PositionOfTheNthCharacterNotGiven) {
  const struct {
    const char* text;
    int n;
    int expected;
  } cases[] = {{"QQ==", -1, 2}, {"QQ==", 0, 1},  {"QQ==", 1, 1},  {"QQ==", 2, 2}, {"QQ==", 3, 0},
               {"QQ==", -2, 1}, {"QQ==", -3, 0}, {"====", -1, 0}, {"", 1, 0},     {"=A=B", 2, 4}};
  for (const auto& c : cases)
    EXPECT_EQ(PosOfCharNot(QString::fromLatin1(c.text), QLatin1Char('='), c.n), c.expected) << c.text << " " << c.n;
}
