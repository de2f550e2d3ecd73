#include "app/string_list.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <atomic>
#include <thread>

#include "base/my_exception.h"
#include "app/thread_string_list.h"
#include "app/vlo_string_list.h"
#include "support/test_env.h"

namespace {
TStringList Sorted(TDuplicates duplicates) {
  TStringList list;
  list.SetDuplicates(duplicates);
  list.SetSorted(true);
  return list;
}

TEST(StringList, SortedListKeepsOrderAndAppliesTheDuplicatesRule) {
  TStringList ignore = Sorted(dupIgnore);
  EXPECT_EQ(ignore.Add("b=2"), 0);
  EXPECT_EQ(ignore.Add("a=1"), 0);
  EXPECT_EQ(ignore.Add("C=3"), 2);
  EXPECT_EQ(ignore.Add("A=1"), 0);  // equal without regard to case: not added, its index returned
  EXPECT_EQ(ignore.ToStringList(), QStringList({"a=1", "b=2", "C=3"}));

  TStringList accept = Sorted(dupAccept);
  accept.Add("x");
  accept.Add("x");
  EXPECT_EQ(accept.Count(), 2);

  TStringList error = Sorted(dupError);
  error.Add("x");
  EXPECT_THROW(error.Add("X"), EMyException);
  EXPECT_EQ(error.Count(), 1);

  TStringList caseSensitive = Sorted(dupIgnore);
  caseSensitive.SetCaseSensitive(true);
  caseSensitive.Add("a");
  caseSensitive.Add("A");
  EXPECT_EQ(caseSensitive.Count(), 2);

  EXPECT_THROW(ignore.Insert(0, "z"), EMyException);  // a place in a sorted list is not the caller's
  EXPECT_THROW(ignore.Put(0, "z"), EMyException);
}

TEST(StringList, NamesAndValues) {
  TStringList list;
  list.Add("Key=Value=with=equals");
  list.Add("plain");
  list.Add("empty=");
  EXPECT_EQ(list.Values("KEY"), "Value=with=equals");  // names ignore case by default
  EXPECT_EQ(list.IndexOfName("plain"), -1);            // a line without "=" has no name
  EXPECT_EQ(list.Names(1), "");
  EXPECT_EQ(list.ValueFromIndex(1), "");
  EXPECT_EQ(list.IndexOfName("empty"), 2);
  EXPECT_EQ(list.Values("missing"), "");

  list.SetValue("key", "new");
  EXPECT_EQ(list[0], "key=new");
  list.SetValue("added", "1");
  EXPECT_EQ(list[3], "added=1");
  list.SetValue("key", "");  // an empty value deletes the line
  EXPECT_EQ(list.IndexOfName("key"), -1);

  TStringList sorted = Sorted(dupIgnore);
  sorted.Add("b=1");
  sorted.Add("c=1");
  sorted.SetValue("c", "0");
  sorted.SetValue("a", "9");
  EXPECT_EQ(sorted.ToStringList(), QStringList({"a=9", "b=1", "c=0"}));

  list.SetNameValueSeparator(u':');
  list.Add("host:port");
  EXPECT_EQ(list.Values("host"), "port");
}

TEST(StringList, TextSplitsAtEveryLineBreakKind) {
  const struct {
    const char* text;
    QStringList lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\rc", {"a", "b", "c"}},
      {"a\n\nb", {"a", "", "b"}},
      {"\r\n", {""}},
  };
  for (const auto& c : cases) {
    TStringList list;
    list.SetText(c.text);
    EXPECT_EQ(list.ToStringList(), c.lines) << c.text;
  }
  TStringList list;
  list.SetText("a\nb");
  EXPECT_EQ(list.Text(), "a\r\nb\r\n");
  list.SetLineBreak("\n");
  EXPECT_EQ(list.Text(), "a\nb\n");
}

TEST(StringList, CommaAndDelimitedText) {
  const struct {
    const char* text;
    QStringList lines;
  } reads[] = {
      {"a,b,c", {"a", "b", "c"}},
      {"a b", {"a", "b"}},  // blanks separate in comma text
      {"\"a b\",c", {"a b", "c"}},
      {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
      {"a,,b", {"a", "", "b"}},
      {"a,", {"a", ""}},
      {"  a , b  ", {"a", "b"}},
      {"\"unclosed", {"unclosed"}},
      {"", {}},
  };
  for (const auto& c : reads) {
    TStringList list;
    list.SetCommaText(c.text);
    EXPECT_EQ(list.ToStringList(), c.lines) << c.text;
  }

  TStringList list;
  list.AddStrings(QStringList{"plain", "with blank", "quote\"d", "com,ma", ""});
  EXPECT_EQ(list.CommaText(), "plain,\"with blank\",\"quote\"\"d\",\"com,ma\",");
  TStringList back;
  back.SetCommaText(list.CommaText());
  EXPECT_EQ(back.ToStringList(), list.ToStringList());

  TStringList single;
  single.Add("");
  EXPECT_EQ(single.CommaText(), "\"\"");

  TStringList strict;
  strict.SetDelimiter(u';');
  strict.SetStrictDelimiter(true);
  strict.SetDelimitedText("a b; c;");
  EXPECT_EQ(strict.ToStringList(), QStringList({"a b", " c", ""}));
  EXPECT_EQ(strict.DelimitedText(), "a b; c;");
}

TEST(StringList, FilesKeepTextAndBadIndexesThrow) {
  const QString folder = TestEnv::FreshFolder("string_list");
  TStringList list;
  list.AddStrings(QStringList{"zażółć=gęślą", "Ελληνικά"});
  list.SaveToFile(folder + "/bom.txt", true);
  list.SaveToFile(folder + "/plain.txt");
  for (const QString name : {"bom.txt", "plain.txt"}) {
    TStringList read;
    read.LoadFromFile(folder + "/" + name);
    EXPECT_EQ(read.ToStringList(), list.ToStringList()) << name.toStdString();
  }
  QFile utf16(folder + "/utf16.txt");
  ASSERT_TRUE(utf16.open(QIODevice::WriteOnly));
  utf16.write(QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(u"x=1\r\ny"), 12));
  utf16.close();
  TStringList wide;
  wide.LoadFromFile(utf16.fileName());
  EXPECT_EQ(wide.ToStringList(), QStringList({"x=1", "y"}));

  EXPECT_THROW(list.LoadFromFile(folder + "/missing.txt"), EMyException);
  EXPECT_EQ(list.Count(), 2);  // a failed load keeps the lines
  EXPECT_THROW(list.Get(2), EMyException);
  EXPECT_THROW(list.Get(-1), EMyException);
  EXPECT_THROW(list.Delete(5), EMyException);
}

TEST(StringList, ObjectsFollowTheirLinesAndOwnedOnesAreReleased) {
  auto owned = std::make_shared<int>(7);
  std::weak_ptr<int> watch = owned;
  int unowned = 3;
  {
    TStringList list = Sorted(dupIgnore);
    list.AddObject("b", owned);
    list.AddObject("a", &unowned);
    owned.reset();
    EXPECT_EQ(*list.ObjectAs<int>(list.IndexOf("b")), 7);
    EXPECT_EQ(list.ObjectAs<int>(0), &unowned);
    EXPECT_EQ(list.IndexOfObject(&unowned), 0);
  }
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(unowned, 3);
}

TEST(ThreadStringList, SortedListIgnoresARepeatedLine) {
  TThreadStringList list;
  list.SetSorted(true);
  list.Add("a=1");
  list.Add("a=1");
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Values("A"), "1");
}

TEST(ThreadStringList, TwoThreadsLoseNoLine) {
  TThreadStringList list;
  auto fill = [&list](const char* prefix) {
    for (int i = 0; i < 1000; ++i) list.Add(QStringLiteral("%1%2").arg(prefix).arg(i));
  };
  std::thread first(fill, "a"), second(fill, "b");
  first.join();
  second.join();
  EXPECT_EQ(list.Count(), 2000);
  EXPECT_GE(list.IndexOf("a999"), 0);
  EXPECT_GE(list.IndexOf("b0"), 0);
}

TEST(ThreadStringList, HeldListAllowsCallsFromTheSameThreadAndBlocksOthers) {
  TThreadStringList list;
  std::atomic<bool> otherAdded = false;
  std::thread other;
  {
    TThreadStringList::TLocked held(list);
    held->Add("first");
    EXPECT_EQ(list.Count(), 1);  // re-entrant for the holder
    other = std::thread([&] {
      list.Add("second");
      otherAdded = true;
    });
    for (int i = 0; i < 20 && !otherAdded; ++i) std::this_thread::yield();
    EXPECT_FALSE(otherAdded);
    EXPECT_EQ(held->Count(), 1);
  }
  other.join();
  EXPECT_EQ(list.Text(), "first\r\nsecond\r\n");
}

TEST(VloStringList, BadIndexesReadTheFirstLine) {
  TVloStringList list;
  EXPECT_THROW(list.Get(0), EMyException);
  EXPECT_THROW(list.GetObject(3), EMyException);
  int marker = 1;
  list.AddObject("first", &marker);
  list.Add("second");
  list.Add("third");
  EXPECT_EQ(list.Get(5), "first");
  EXPECT_EQ(list.Get(-1), "first");
  EXPECT_EQ(list.Get(2), "third");
  EXPECT_EQ(list.GetObject(99).get(), &marker);
  EXPECT_EQ(list.IndexOf("missing"), 0);
  EXPECT_EQ(list.IndexOf("first"), 0);
  EXPECT_EQ(list.IndexOf("THIRD"), 2);
  const TStringList& base = list;
  EXPECT_EQ(base.Get(7), "first");  // the rule holds through the base class too
}
}  // namespace
