/*
 * Checks how interface texts are loaded and looked up: from the built-in resource of a language,
 * or from an .XLS or .XLSX workbook in the program folder, which replaces it. The fixture points
 * the program folder at an empty test folder and records message boxes, so each test can tell a
 * silent fallback from one with a warning. Loading a language fills one global table that
 * GetLangText, LanguageList and NoneText then answer from. The last tests go a level down, to the
 * conversion of a sheet to XML and to the row reader beneath it.
 */
#include "app/language.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <QDir>
#include <QFile>
#include <vector>

#include "app/string_list.h"
#include "app/thread_string_list.h"
#include "app/user_messages.h"
#include "app/xls_reader.h"
#include "support/test_env.h"

namespace {
// Each test gets its own program folder and records the warning boxes; afterwards the
// table is empty again, as at program start.
class LanguageTest : public ::testing::Test {
 protected:
  // The folder and the message handler must be in place before a test loads a language, because
  // loading looks for a workbook there and may warn. InitLanguageLists then empties the table left
  // by an earlier test.
  void SetUp() override {
    FSavedProgramDir = qgetenv("VEROLANT_PROGRAM_DIR");
    FProgramDir = TestEnv::FreshFolder("language_program");
    qputenv("VEROLANT_PROGRAM_DIR", FProgramDir.toLocal8Bit());
    // Answers every box at once with its default result, so no test waits for a click. The handler
    // points at this fixture, so TearDown has to put the old one back before the object is gone.
    FSavedHandler = SetMessageBoxHandler([this](const TMessageBoxRequest& r) {
      FBoxes.push_back(r);
      return r.DefaultResult;
    });
    InitLanguageLists();
  }
  void TearDown() override {
    SetMessageBoxHandler(FSavedHandler);
    qputenv("VEROLANT_PROGRAM_DIR", FSavedProgramDir);
    InitLanguageLists();
  }
  // QFile::copy doesn't overwrite, so the target name must not exist yet. A failed ASSERT leaves
  // only this helper; the test itself goes on.
  void PlaceWorkbook(const QString& fixture, const QString& name) {
    ASSERT_TRUE(QFile::copy(TestEnv::Fixture("lang/" + fixture), FProgramDir + "/" + name));
  }
  void PlaceBytes(const QString& name, const QByteArray& bytes) {
    QFile file(FProgramDir + "/" + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  QString FProgramDir;
  QByteArray FSavedProgramDir;
  TMessageBoxHandler FSavedHandler;
  std::vector<TMessageBoxRequest> FBoxes;
};

// A missing key and a table not yet loaded both give an empty text without an error, and keys are
// found in any case.
TEST_F(LanguageTest, TextsByKeyInTheLoadedLanguage) {
  EXPECT_EQ(GetLangText("strWarning"), "");  // nothing loaded yet: empty, no failure
  LoadLanguage("EN");
  EXPECT_EQ(GetLangText("strWarning"), "Warning");
  EXPECT_EQ(GetLangText("STRWARNING"), "Warning");
  EXPECT_EQ(GetLangText("strNoSuchKey"), "");
  EXPECT_EQ(GetLangText(""), "");
  // Lookup returns the placeholder untouched; filling it is left to the caller.
  EXPECT_EQ(GetLangText("strINISearch_UseDefaultFile"), "Using default file: \"%s\".");
  LoadLanguage("PL");
  EXPECT_EQ(GetLangText("strWarning"), "Uwaga");
  LoadLanguage("");
  EXPECT_EQ(GetLangText("strWarning"), "Uwaga");  // an empty code means Polish
  EXPECT_TRUE(FBoxes.empty());
}

// Entries have the form code=name. The codes keep their order while the names are translated, so
// position 0 is BG under German too, now with a German name.
TEST_F(LanguageTest, LanguageListAndNoneTextFollowTheLanguage) {
  LoadLanguage("EN");
  ASSERT_EQ(LanguageList().Count(), 13);
  EXPECT_EQ(LanguageList()[3], "EN=English");
  EXPECT_EQ(LanguageList().Values("DK"), "Danish");
  EXPECT_EQ(NoneText(), "None");
  LoadLanguage("DE");
  EXPECT_EQ(LanguageList()[0], "BG=Bulgarisch");
  EXPECT_EQ(NoneText(), "Keine");
  EXPECT_TRUE(IsNoneText(NoneText()));
}

TEST_F(LanguageTest, EveryLanguageLoadsItsOwnNoneWord) {
  // The word models store for "no source" must be recognised whichever language wrote it.
  for (const QString& code : LanguageCodes()) {
    LoadLanguage(code);
    EXPECT_TRUE(IsNoneText(NoneText())) << code.toStdString() << ": " << NoneText().toStdString();
    // Each language also has to supply a name for itself, under the key "str" plus its code.
    EXPECT_FALSE(GetLangText("str" + code).isEmpty()) << code.toStdString();
  }
  EXPECT_TRUE(FBoxes.empty());
}

// An empty text counts as none. Otherwise the whole text must equal one of the words: nothing is
// trimmed, so " None" fails, and case is ignored beyond ASCII, as the Czech and Cyrillic rows
// show.
TEST(IsNoneText, WordsOfAllLanguagesInAnyCase) {
  const struct {
    const char* text;
    bool none;
  } cases[] = {{"", true},        {"none", true},   {"KEINE", true},     {"żaden", true}, {"ŽÁDNÝ", true},
               {"никакой", true}, {"НЯМА", true},   {"nici UNUL", true}, {"ingen", true}, {"Nothing", false},
               {" None", false},  {"Nones", false}, {"0", false}};
  for (const auto& c : cases) EXPECT_EQ(IsNoneText(QString::fromUtf8(c.text)), c.none) << c.text;
}

TEST_F(LanguageTest, UnknownCodeFallsBackToEnglishWithAWarning) {
  LoadLanguage("XX");
  EXPECT_EQ(GetLangText("strWarning"), "Warning");
  ASSERT_EQ(FBoxes.size(), 1u);
  EXPECT_EQ(FBoxes[0].Icon, TMsgIcon::Warning);
  // The caption is already in English, the language fallen back to.
  EXPECT_EQ(FBoxes[0].Caption, "Warning");
  EXPECT_TRUE(FBoxes[0].Text.contains("\"XX\"")) << FBoxes[0].Text.toStdString();
  FBoxes.clear();
  // The text would be "Warning" whether or not "en" were accepted, so the box count is what proves
  // that the code was rejected.
  LoadLanguage("en");  // codes are matched exactly
  EXPECT_EQ(GetLangText("strWarning"), "Warning");
  EXPECT_EQ(FBoxes.size(), 1u);
}

// A workbook takes the place of the whole built-in table and isn't merged with it: a key it leaves
// out reads as empty even though the resource has it.
TEST_F(LanguageTest, WorkbookReplacesTheBuiltInTexts) {
  PlaceWorkbook("lngResEN.XLSX", "lngResEN.XLSX");
  LoadLanguage("EN");
  EXPECT_TRUE(FBoxes.empty());
  EXPECT_EQ(GetLangText("strWarning"), "Careful");  // from "Napisy", not the first sheet
  EXPECT_EQ(GetLangText("strError"), "Trouble & <strife>");
  EXPECT_EQ(GetLangText("strYes"), QString::fromUtf8("Sure \u2014 ok"));
  EXPECT_EQ(GetLangText("strNumber"), "42");
  EXPECT_EQ(GetLangText("strEmpty"), "");
  EXPECT_EQ(GetLangText("strNo"), "Nope");
  // GetLangText gives the same empty string for an absent key and an empty text, so the index is
  // needed to tell them apart.
  EXPECT_GE(LangTexts().IndexOfName("strEmpty"), 0);  // present, with an empty text
  EXPECT_EQ(GetLangText("strCancel"), "");            // commented out; the resource is not merged
  EXPECT_EQ(GetLangText("strInformation"), "");       // not in the workbook at all
  EXPECT_EQ(LangTexts().IndexOfName("bad key"), -1);
  // The reader finds seven usable rows in this workbook; "bad key" has a space and can't be an XML
  // element name, which leaves six.
  EXPECT_EQ(LangTexts().Count(), 6);

  LoadLanguage("PL");  // the workbook belongs to English only
  EXPECT_EQ(GetLangText("strWarning"), "Uwaga");
  EXPECT_EQ(GetLangText("strCancel"), "Anuluj");
}

// The file name is matched without regard to case, which matters on a case-sensitive file system.
// When both kinds are present the .XLS is tried first, and its failure leads to the built-in
// texts, not to the intact .XLSX.
TEST_F(LanguageTest, WorkbookNameIsFoundInAnyCaseAndXlsComesFirst) {
  PlaceWorkbook("lngResEN.XLSX", "lngresen.xlsx");
  LoadLanguage("EN");
  EXPECT_EQ(GetLangText("strWarning"), "Careful");
  // A damaged .XLS beside it is preferred, fails, and the built-in texts take over.
  PlaceBytes("lngResEN.xls", "not a workbook");
  LoadLanguage("EN");
  EXPECT_EQ(GetLangText("strWarning"), "Warning");
  ASSERT_EQ(FBoxes.size(), 1u);
  EXPECT_TRUE(FBoxes[0].Text.contains("lngResEN.xls")) << FBoxes[0].Text.toStdString();
}

// The old binary format must give the same texts as the XLSX workbook for the keys they share,
// including markup characters, a dash outside ASCII and a numeric cell.
TEST_F(LanguageTest, BinaryWorkbookReplacesTheBuiltInTexts) {
  PlaceWorkbook("lngResEN.XLS", "lngResEN.XLS");
  LoadLanguage("EN");
  EXPECT_TRUE(FBoxes.empty());
  EXPECT_EQ(GetLangText("strWarning"), "Careful");
  EXPECT_EQ(GetLangText("strError"), "Trouble & <strife>");
  EXPECT_EQ(GetLangText("strYes"), QString::fromUtf8("Sure \u2014 ok"));
  EXPECT_EQ(GetLangText("strNumber"), "42");
  EXPECT_EQ(GetLangText("strCancel"), "");
  EXPECT_EQ(GetLangText("strFiller149"), "filler 149");
  LoadLanguage("PL");
  EXPECT_EQ(GetLangText("strWarning"), "Uwaga");  // Polish has no workbook here
}

// A readable workbook that lacks the language's column isn't treated as damaged: the built-in
// texts stay and no box appears.
TEST_F(LanguageTest, WorkbookWithoutTheLanguageColumnLeavesTheBuiltInTexts) {
  PlaceWorkbook("no_column.XLSX", "lngResEN.XLSX");
  LoadLanguage("EN");
  EXPECT_EQ(GetLangText("strWarning"), "Warning");
  EXPECT_EQ(GetLangText("strCancel"), "Cancel");
  EXPECT_TRUE(FBoxes.empty());  // silently
}

// The three cases are a zip signature with no archive behind it, an empty file, and 600 bytes that
// form no workbook. Each must end in the built-in text and exactly one warning, with no exception
// reaching the caller.
TEST_F(LanguageTest, DamagedWorkbookFallsBackWithAWarning) {
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"lngResEN.XLSX", "PK\x03\x04 this is no zip"},
      {"lngResEN.XLSX", QByteArray()},
      {"lngResEN.XLS", QByteArray(600, '\x01')},
  };
  for (const auto& c : cases) {
    // Uses the same name as SetUp, so FProgramDir still points here, and the workbook of the
    // previous case can't affect this one.
    TestEnv::FreshFolder("language_program");
    PlaceBytes(c.name, c.bytes);
    FBoxes.clear();
    EXPECT_NO_THROW(LoadLanguage("EN"));
    EXPECT_EQ(GetLangText("strWarning"), "Warning") << c.name;
    ASSERT_EQ(FBoxes.size(), 1u) << c.name;
    EXPECT_EQ(FBoxes[0].Icon, TMsgIcon::Warning);
  }
}

// The column heading chooses the language. The result has the layout of the built-in resources, a
// langRes root with a version and one element per key holding a Value, so both sources can be
// parsed alike.
TEST_F(LanguageTest, ConvertedSheetIsLanguageXml) {
  QString xml;
  ASSERT_TRUE(ConvertLangSheetToXml(TestEnv::Fixture("lang/lngResEN.XLSX"), "polski", xml));
  EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << xml.toStdString();
  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(xml.toUtf8().constData()));
  const pugi::xml_node root = document.child("langRes");
  EXPECT_STREQ(root.attribute("version").value(), "2.99");
  // Split because the hex escape before it would otherwise take the "d" as another digit.
  EXPECT_STREQ(root.child("strError").child("Value").text().get(),
               "B\xC5\x82\xC4\x85"
               "d");
  EXPECT_STREQ(root.child("strNumber").child("Value").text().get(), "liczba");
  EXPECT_FALSE(xml.endsWith("\n"));
  // An unknown column and a missing file both answer false rather than raising.
  EXPECT_FALSE(ConvertLangSheetToXml(TestEnv::Fixture("lang/lngResEN.XLSX"), "francuski", xml));
  EXPECT_FALSE(ConvertLangSheetToXml(FProgramDir + "/missing.xlsx", "polski", xml));
}

// The reader leaves out commented rows and those without a key but doesn't judge the key itself,
// so "bad key" is still listed here and is dropped only in the conversion.
TEST(XLSReader, RowsSkipCommentsAndBlankKeysAfterTheFirst) {
  TXLSReader reader(TestEnv::Fixture("lang/lngResEN.XLSX"));
  ASSERT_TRUE(reader.LoadFromFile());
  EXPECT_TRUE(reader.FieldExist("ANGIELSKI"));
  EXPECT_FALSE(reader.FieldExist("niemiecki"));
  QStringList keys;
  for (; !reader.Eof(); reader.Next()) keys << reader.FieldByName("Identyfikator");
  EXPECT_EQ(keys, QStringList({"strWarning", "strError", "strYes", "strNumber", "strEmpty", "bad key", "strNo"}));
  // At the end, Next reports false and fields read as empty; First then goes back to the top
  // without loading the file again.
  EXPECT_FALSE(reader.Next());
  EXPECT_EQ(reader.FieldByName("polski"), "");  // at the end
  reader.First();
  EXPECT_EQ(reader.FieldByName("polski"), "Uwaga");

  // After a failed load the reader behaves like an empty table: no fields, and at the end from the
  // start.
  TXLSReader other(TestEnv::Fixture("lang/lngResEN.XLSX") + ".txt");
  EXPECT_FALSE(other.LoadFromFile());
  EXPECT_FALSE(other.FieldExist("polski"));
  EXPECT_TRUE(other.Eof());
}
}  // namespace
