// The parameter file read a line at a time: every encoding the file may be in gives the lines
// the whole file would have given, also where a character or a CR LF straddles a read, and a
// line with no end within the limit is refused instead of held.
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/language.h"
#include "base/ansi_codec.h"
#include "base/my_exception.h"
#include "document/print_run/parameter_file_lines.h"

namespace {

QStringList ReadEveryLine(const QString& fileName) {
  QStringList lines;
  TParameterFileLines reader(fileName);
  while (const auto line = reader.Next()) lines << *line;
  return lines;
}

QString WriteFile(const QTemporaryDir& dir, const QByteArray& bytes) {
  const QString name = dir.filePath(QStringLiteral("label.par"));
  QFile file(name);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
  return name;
}

QByteArray Encoded(QStringConverter::Encoding encoding, const QString& text) {
  QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
  return encoder(text);
}

TEST(ParameterFileLines, EveryEncodingGivesTheLinesOfTheWholeFile) {
  QTemporaryDir dir;
  // Long enough that reads of the file end inside characters and between CR and LF.
  QString text;
  QStringList expected;
  for (int n = 0; n < 9000; ++n) {
    const QString line = QStringLiteral("label.vlb;P;Zażółć gęślą jaźń %1;\U0001F600").arg(n);
    text += line + (n % 2 ? QStringLiteral("\r\n") : QStringLiteral("\n"));
    expected << line;
  }
  text += QStringLiteral("last line without an end");
  expected << QStringLiteral("last line without an end");
  for (const auto encoding :
       {QStringConverter::Utf8, QStringConverter::Utf16LE, QStringConverter::Utf16BE, QStringConverter::Utf32LE}) {
    SCOPED_TRACE(int(encoding));
    EXPECT_EQ(ReadEveryLine(WriteFile(dir, Encoded(encoding, text))), expected);
  }
}

TEST(ParameterFileLines, WithoutAByteOrderMarkTheLinesAreInTheAnsiCodePage) {
  QTemporaryDir dir;
  const QByteArray ansi("caf\xE9;1\r\n\r\nsecond\n", 17);
  const QStringList lines = ReadEveryLine(WriteFile(dir, ansi));
  EXPECT_EQ(lines, (QStringList{FromAnsi(QByteArray("caf\xE9;1", 6)), QString(), QStringLiteral("second")}));
  EXPECT_TRUE(ReadEveryLine(WriteFile(dir, QByteArray())).isEmpty());
}

TEST(ParameterFileLines, AMissingFileOrALineWithoutEndIsRefused) {
  QTemporaryDir dir;
  EXPECT_THROW(TParameterFileLines(dir.filePath(QStringLiteral("none.par"))), EMyException);
  const QByteArray endless(TParameterFileLines::kMaxLineBytes + 10, 'x');
  EXPECT_THROW(ReadEveryLine(WriteFile(dir, endless)), EMyException);
  EXPECT_THROW(ReadEveryLine(WriteFile(dir, Encoded(QStringConverter::Utf8, QString::fromLatin1(endless)))),
               EMyException);
}

TEST(ParameterFileLines, ACarriageReturnAloneEndsALineAlsoAtTheEndOfARead) {
  QTemporaryDir dir;
  QByteArray bytes;
  QStringList expected;
  for (int n = 0; n < 9000; ++n) {
    const QByteArray line = "D;1;line " + QByteArray::number(n);
    bytes += line + (n % 3 == 0 ? "\r" : n % 3 == 1 ? "\r\n" : "\n");
    expected << QString::fromLatin1(line);
  }
  EXPECT_EQ(ReadEveryLine(WriteFile(dir, bytes)), expected);
  EXPECT_EQ(ReadEveryLine(WriteFile(dir, "a\r\rb\r")), (QStringList{"a", QString(), "b"}));
}

TEST(ParameterFileLines, AFileChangedWhileItIsReadOrBetweenTwoReadingsIsRefusedByName) {
  LoadLanguage("EN");  // the refusal is told in the user's language
  QTemporaryDir dir;
  QByteArray bytes;
  for (int n = 0; n < 20000; ++n) bytes += "D;1;line " + QByteArray::number(n) + "\r\n";
  const QString name = WriteFile(dir, bytes);
  const auto refusedAsChanged = [&](const auto& read) {
    try {
      read();
    } catch (const EMyException& e) {
      return e.Message().contains(name) && e.Message().contains(QStringLiteral("changed"));
    }
    return false;
  };
  {
    TParameterFileLines reader(name);
    ASSERT_TRUE(reader.Next().has_value());
    WriteFile(dir, bytes.left(bytes.size() / 2));  // rewritten in place, shorter
    EXPECT_TRUE(refusedAsChanged([&] {
      while (reader.Next()) {
      }
    }));
  }
  // The printing pass must read the file the checking pass stamped.
  WriteFile(dir, bytes);
  const TParameterFileStamp checked = TParameterFileLines(name).Stamp();
  EXPECT_NO_THROW(TParameterFileLines(name, checked));
  const QString other = dir.filePath(QStringLiteral("other.par"));
  QFile::remove(other);
  ASSERT_TRUE(QFile::copy(name, other));
  QFile::remove(name);
  ASSERT_TRUE(QFile::rename(other, name));  // the same bytes, another file
  EXPECT_TRUE(refusedAsChanged([&] { TParameterFileLines again(name, checked); }));
}

}  // namespace
