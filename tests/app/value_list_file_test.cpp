// The new-values dialog's list files: written by hand or by other programs, so with any of
// the line ends and either encoding.
#include "app/value_list_file.h"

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

}  // namespace
