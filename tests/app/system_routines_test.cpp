/*
 * Exercises numeric input checks, delimited-field parsing, the reversible password coding, INI
 * section copying, message display and a few small helpers. The tests built on the fixture run
 * with English loaded, because several compare complete message texts, and with a message box
 * handler that stores requests in a vector instead of showing them. A rejected number surfaces as
 * EMyException, whose text the Raised helper returns for comparison.
 */
#include "app/system_routines.h"

#include <gtest/gtest.h>

#include <QFile>
#include <cmath>
#include <vector>

#include "app/language.h"
#include "base/my_exception.h"
#include "app/my_ini_file.h"
#include "app/user_messages.h"
#include "support/test_env.h"

namespace {

// English texts and recorded message boxes for one test.
class SystemRoutinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitLanguageLists();
    LoadLanguage("EN");
    // The handler captures this, so TearDown has to put the previous one back before the fixture
    // is destroyed. Answering with DefaultResult lets the calling code go on without a user.
    FSavedHandler = SetMessageBoxHandler([this](const TMessageBoxRequest& r) {
      FBoxes.push_back(r);
      return r.DefaultResult;
    });
  }
  void TearDown() override {
    SetMessageBoxHandler(FSavedHandler);
    InitLanguageLists();
  }

  // Turns only EMyException into text; another exception type escapes and fails the test. A check
  // that passes yields "no error", which equals none of the expected messages.
  template <typename F>
  static QString Raised(F check) {
    try {
      check();
    } catch (const EMyException& e) {
      return e.Message();
    }
    return "no error";
  }

  TMessageBoxHandler FSavedHandler;
  std::vector<TMessageBoxRequest> FBoxes;
};

}  // namespace

TEST_F(SystemRoutinesTest, NumberChecksAcceptAndExplain) {
  int focused = 0;
  const auto focus = [&] { ++focused; };
  // Both bounds belong to the range: 10 passes for 1 to 10, and further down 0.1 passes for a
  // minimum of 0.1.
  EXPECT_TRUE(CheckIntEdit("10", "", 1, 10, focus));
  EXPECT_TRUE(CheckIntEdit(" -3 ", "", -5, 0, focus));
  EXPECT_TRUE(CheckIntText("42", "Width", focus));
  EXPECT_TRUE(CheckFloatText("1,5", "", focus));
  EXPECT_TRUE(CheckFloatEdit("0.1", "", 0.1, 1500.0, focus));
  EXPECT_TRUE(CheckFloatEdit("-1e9", "", -INFINITY, 0, focus));
  EXPECT_TRUE(CheckFloatEdit("1e300", "", 0, INFINITY, focus));
  EXPECT_EQ(focused, 0);

  EXPECT_EQ(Raised([&] { CheckIntEdit("15", "", 1, 10, focus); }), "Value outside the allowed range: 1 - 10.");
  EXPECT_EQ(Raised([&] { CheckIntEdit("0", "Copies", 1, 10, focus); }),
            "Value outside the allowed range (field: Copies): 1 - 10.");
  EXPECT_EQ(Raised([&] { CheckIntEdit("1.5", "Copies", 1, 10, focus); }), "Incorrect numeric value (field: Copies).");
  // Eleven digits do not fit a 32-bit int, so the text is reported as an incorrect number.
  EXPECT_EQ(Raised([&] { CheckIntText("99999999999", "", focus); }), "Incorrect numeric value.");
  EXPECT_EQ(Raised([&] { CheckFloatText("abc", "", focus); }), "Incorrect numeric value.");
  EXPECT_EQ(Raised([&] { CheckFloatEdit("1500.05", "X", 0.1, 1500.0, focus); }),
            "Value outside the allowed range (field: X): 0.1 - 1500.0.");
  EXPECT_EQ(Raised([&] { CheckFloatEdit("-1", "", 0, INFINITY, focus); }),
            "Value outside the allowed range: 0.0 - INF.");
  // An empty focus callback must be tolerated, and the %s in the field name has to come out
  // unchanged instead of being read as a format specifier.
  EXPECT_EQ(Raised([&] { CheckIntEdit("x", "100%s", 1, 2, {}); }), "Incorrect numeric value (field: 100%s).");
  // Seven of the eight rejections were given the counting callback, and each called it once.
  EXPECT_EQ(focused, 7);
}

TEST_F(SystemRoutinesTest, DelimitedFields) {
  const QChar q('"');
  // Each row lists count + 1 fields, so its last lookup goes past the end and must give an empty
  // string. A null quote character switches quoting off: the first text then splits into 4 fields
  // instead of 3. Empty text has 0 fields, while a lone delimiter has 2.
  struct Case {
    const char* text;
    QChar quote;
    int count;
    std::vector<const char*> fields;
  } cases[] = {
      {"a;\"b;c\";d", q, 3, {"a", "b;c", "d", ""}},
      {"a;\"b;c\";d", QChar(), 4, {"a", "\"b", "c\"", "d", ""}},
      {"", q, 0, {""}},
      {";", q, 2, {"", "", ""}},
      {"x\"y|z\"|w", q, 1, {"xy|z|w", ""}},  // "|" is no delimiter here
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CountDelimitedFields(c.text, ';', c.quote), c.count) << c.text;
    for (size_t n = 0; n < c.fields.size(); ++n)
      EXPECT_EQ(GetDelimitedField(c.text, int(n + 1), ';', c.quote), c.fields[n]) << c.text << " field " << n + 1;
  }
  // Fields are numbered from 1; index 0 gives an empty string.
  EXPECT_EQ(GetDelimitedField("a;b", 0, ';', q), "");
  // Inside quotes the break character becomes a carriage return; outside it stays.
  EXPECT_EQ(GetDelimitedField("1|2;\"3|4\"", 1, ';', q, '|'), "1|2");
  EXPECT_EQ(GetDelimitedField("1|2;\"3|4\"", 2, ';', q, '|'), "3\r4");
}

TEST_F(SystemRoutinesTest, PasswordEncodeIsItsOwnInverse) {
  // The length is explicit because the data starts with a zero byte, at which a plain C string
  // would end.
  const QByteArray bytes("\x00\x01 Secret\xFF\x9D", 11);
  const QByteArray coded = PasswordEncode(bytes);
  EXPECT_NE(coded, bytes);
  // The first input byte is 0, so the first coded byte shows the key itself, as XOR with zero
  // does.
  EXPECT_EQ(uint8_t(coded.at(0)), DefaultPasswordCodeKey);
  EXPECT_EQ(PasswordEncode(coded), bytes);
  EXPECT_EQ(PasswordEncode(PasswordEncode(QByteArray("abc"), 7), 7), "abc");
  for (const QString& text : {QString("Hasło-żółw"), QString("plain"), QString()})
    EXPECT_EQ(PasswordEncode(PasswordEncode(text)), text);

  const QString path = TestEnv::FreshFolder("password") + "/p.ini";
  {
    // The inner block destroys the QFile, which flushes and closes it before the INI object opens
    // the same path.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Settings]\nPasswordCodeKey=17\n");
  }
  TMyIniFile ini(path);
  EXPECT_EQ(ReadPasswordCodeKey(ini), 17);
  // 300 does not fit in one byte; the reader falls back to the default key and does not wrap it to
  // 44.
  ini.WriteInteger("Settings", "PasswordCodeKey", 300);
  EXPECT_EQ(ReadPasswordCodeKey(ini), DefaultPasswordCodeKey);
  ini.SetAutoSave(false);
}

TEST_F(SystemRoutinesTest, CopyIniSectionLines) {
  const QStringList lines = {"[Other]", "x=1", "[Mail]", "Host=a", "", "  ", "Port=587", "[Next]", "y=2"};
  QStringList target = {"kept"};
  // The section name matches regardless of case, copying stops at the next header, blank lines are
  // dropped, and the lines are appended after what the target already holds.
  CopyIniSectionLines(lines, "mail", target);
  EXPECT_EQ(target, QStringList({"kept", "Host=a", "Port=587"}));
  CopyIniSectionLines(lines, "Missing", target);
  EXPECT_EQ(target.size(), 3);
}

TEST_F(SystemRoutinesTest, MessagesGoThroughTheMessageBoxHandler) {
  ShowExceptionMessage(EMyException("Port COM3 cannot be opened"));
  ShowExceptionMessage(std::runtime_error("plain"));
  DebugMessage("only with Debug on");  // no settings object: nothing shown
  ASSERT_EQ(FBoxes.size(), 2u);
  EXPECT_EQ(FBoxes[0].Caption, "Warning");
  EXPECT_EQ(FBoxes[0].Text, "Port COM3 cannot be opened");
  EXPECT_EQ(FBoxes[0].Icon, TMsgIcon::Warning);
  EXPECT_EQ(FBoxes[1].Text, "plain");
}

TEST(SystemRoutines, SmallHelpers) {
  // The second argument goes in above the low ten bits: 1 * 0x400 + 0x15 = 0x0415, and 2 * 0x400 +
  // 0x09 = 0x0809.
  EXPECT_EQ(MakeLangID(0x15, 1), 0x0415);
  EXPECT_EQ(MakeLangID(0x09, 2), 0x0809);
  DetectWin9xPlatform();
  EXPECT_FALSE(Win9xPlatform());
  QString a, b;
  AssignToBoth(a, "t", b);
  EXPECT_EQ(a + b, "tt");
}
