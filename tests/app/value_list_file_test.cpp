// The new-values dialog's list files: written by hand or by other programs, so with any of
// the line ends and either encoding.
#include "app/value_list_file.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

#include "base/my_exception.h"
#include "platform/folders.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {

TEST(ValueListFile, EveryLineEndEndsAValue) {
  const QString file = Folders::WritableProgramFolder() + "Size.txt";
  struct Case {
    QByteArray Bytes;
    QStringList Values;
  } cases[] = {
      {"Small\r\nMedium\r\nLarge\r\n", {"Small", "Medium", "Large"}},
      {"Small\nMedium\nLarge", {"Small", "Medium", "Large"}},
      {"Small\rMedium\rLarge\r", {"Small", "Medium", "Large"}},  // CR alone, as older Mac editors write
      {"a\r\rb\n\r\nc", {"a", "", "b", "", "c"}},
      {"\xef\xbb\xbf\xc5\xbc\xc3\xb3\r\nx", {QString::fromUtf8("\xc5\xbc\xc3\xb3"), "x"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    WriteAll(file, c.Bytes);
    EXPECT_EQ(ReadValueListFile(file), c.Values) << c.Bytes.toStdString();
  }
  EXPECT_THROW(ReadValueListFile(file + ".gone"), EMyException);
}

// An export that adds its byte-order mark to a file that already had one, again and again,
// leaves several in front: none of them is part of the first value, in any encoding.
TEST(ValueListFile, EveryLeadingByteOrderMarkIsDropped) {
  const QString file = Folders::WritableProgramFolder() + "Colour.txt";
  const QStringList values{QString::fromUtf8("\xc5\xbc\xc3\xb3\xc5\x82ty"), "Red"};
  const QString text = values.join("\r\n");
  struct Encoding {
    const char* Name;
    QByteArray Mark;
    QByteArray Text;
  } const encodings[] = {
      {"UTF-8", "\xef\xbb\xbf", text.toUtf8()},
      {"UTF-16LE", "\xff\xfe", QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2)},
      {"UTF-16BE", "\xfe\xff", QStringEncoder(QStringEncoder::Utf16BE).encode(text)},
  };
  for (const Encoding& encoding : encodings) {
    for (const int marks : {0, 1, 2, 3, 5}) {
      // UTF-16 without its mark reads as other bytes, as the editors that write it do.
      if (marks == 0 && encoding.Mark.size() == 2) continue;
      WriteAll(file, encoding.Mark.repeated(marks) + encoding.Text);
      EXPECT_EQ(ReadValueListFile(file), values) << encoding.Name << " with " << marks << " marks";
    }
  }
  // Marks in front of ANSI bytes (not UTF-8) are no letters of the first value either.
  WriteAll(file, QByteArray("\xef\xbb\xbf").repeated(3) + "\xb9\xe6\r\nRed");
  EXPECT_EQ(ReadValueListFile(file), (QStringList{QString::fromUtf8("\xc4\x85\xc4\x87"), "Red"}));
}

}  // namespace
