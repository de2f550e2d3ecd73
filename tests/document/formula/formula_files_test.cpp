// CSV lookups and the line files: real files in a fresh folder per test.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "document/formula/art_formula.h"
#include "document/formula/csv_files.h"
#include "formula_test_support.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {

// The file is opened without Text mode, so line ends reach the disk exactly as given on each
// platform. The QFile closes when the function returns, before a formula reads the path.
QString WriteFile(const QString& folder, const QString& name, const QByteArray& bytes) {
  const QString path = QDir(folder).filePath(name);
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  return path;
}

// Runs a formula with "%f" standing for the quoted file name.
QString RunF(TArtFormula& f, const QString& file, QString formula) {
  // formula is a by-value copy, so replace changes only that, and does so at each "%f". The path
  // goes between single quotes unescaped and therefore must not contain one.
  return Eval(f, formula.replace(QStringLiteral("%f"), QStringLiteral("'") + file + QStringLiteral("'")));
}

// Blanks outside quotes separate fields as the delimiter does. A delimiter at the very end opens
// one more empty field, but "a; " with a blank after it gives only "a". An unclosed quote runs to
// the end of the line, and a line with nothing but blanks has no fields.
TEST(CsvSplitTest, FieldsAndJoining) {
  const struct {
    const char* line;
    QStringList fields;
  } cases[] = {
      {"a;b;c", {"a", "b", "c"}},
      {"a b;c", {"a", "b", "c"}},
      {"a;;b", {"a", "", "b"}},
      {"a;", {"a", ""}},
      {"a; ", {"a"}},
      {"  'x y';'it''s'", {"x y", "it's"}},
      {"'open", {"open"}},
      {"", {}},
      {"\t", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitCsvFields(QString::fromUtf8(c.line), u';', u'\''), c.fields) << c.line;
  // Only fields holding a blank or a quote need quoting here. The empty last field shows as the
  // closing delimiter, which splits back into an empty field.
  EXPECT_EQ(JoinCsvFields({"a", "b c", "it's", ""}, u';', u'\''), QStringLiteral("a;'b c';'it''s';"));
  // A single empty field is written as a pair of quotes, because an empty line would split into no
  // fields at all.
  EXPECT_EQ(JoinCsvFields({""}, u';', u'\''), QStringLiteral("''"));
  EXPECT_EQ(JoinCsvFields({"", "", ""}, u';', u'\''), QStringLiteral(";;"));
}

// Each test gets its own folder, named after the test, and an evaluator whose open files last from
// one formula to the next within that test.
class FormulaFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = TestEnv::FreshFolder(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    UseFixedSettings(f);
    // Allows the formulas of this fixture to change files.
    f.AllowSideEffects = true;
  }
  QString folder;
  TArtFormula f;
};

// The steps build on one another: the evaluator keeps the file and its cursor, so moving or
// removing a line changes what later ones expect. The header is not counted, which leaves records
// 0 to 2. Results joined by @ are evaluated from left to right, so one expected text holds several
// answers.
TEST_F(FormulaFilesTest, CsvWithHeaderReadsByNameAndSteps) {
  const QString csv =
      WriteFile(folder, QStringLiteral("prices.csv"), "Name;Price\r\nTea;3\r\n\"Green tea\";4,5\r\nCoffee;7\r\n");
  EXPECT_EQ(RunF(f, csv, "CSVOPENFILE(%f, ';', '\"', 1)"), QStringLiteral("1"));
  EXPECT_EQ(RunF(f, csv, "CSVRECORDCOUNT(%f)"), QStringLiteral("3"));
  EXPECT_EQ(RunF(f, csv, "CSVFIELDCOUNT(%f)"), QStringLiteral("2"));
  // Field numbers count from 0. A number past the end gives an empty name, a negative one an
  // error.
  EXPECT_EQ(RunF(f, csv, "CSVGETFIELDNAME(%f, 1)"), QStringLiteral("Price"));
  EXPECT_EQ(RunF(f, csv, "CSVGETFIELDNAME(%f, 5)"), QString());
  EXPECT_EQ(RunF(f, csv, "CSVGETFIELDNAME(%f, -1)").left(1), QStringLiteral("!"));
  // Field names are found without regard to case, unlike the record values searched with
  // CSVFINDRECORD below.
  EXPECT_EQ(RunF(f, csv, "CSVGETFIELDPOS(%f, 'PRICE')"), QStringLiteral("1"));
  EXPECT_EQ(RunF(f, csv, "CSVGETFIELDPOS(%f, 'nope')"), QStringLiteral("-1"));
  EXPECT_EQ(RunF(f, csv, "CSVGETFIELDVALUE(%f, 'price')"), QStringLiteral("3"));
  // The cursor stays from one evaluation to the next.
  EXPECT_EQ(RunF(f, csv, "CSVNEXTRECORD(%f)"), QStringLiteral("1"));
  EXPECT_EQ(RunF(f, csv, "CSVGETFIELDVALUE(%f, 'Name') @ '/' @ CSVGETPOS(%f)"), QStringLiteral("Green tea/1"));
  EXPECT_EQ(RunF(f, csv, "CSVNEXTRECORD(%f)"), QStringLiteral("1"));
  // At the last record: Next fails and sets EOF; First clears it.
  EXPECT_EQ(RunF(f, csv, "CSVNEXTRECORD(%f) @ CSVEOF(%f) @ CSVBOF(%f)"), QStringLiteral("010"));
  EXPECT_EQ(RunF(f, csv, "CSVFIRSTRECORD(%f) @ CSVEOF(%f) @ CSVGETPOS(%f)"), QStringLiteral("100"));
  // From record 0 Prev goes to -1 (no record), Next then goes to record 1.
  EXPECT_EQ(RunF(f, csv, "CSVPREVRECOED(%f) @ CSVGETPOS(%f) @ CSVGETFIELDVALUE(%f, 'Name')"), QStringLiteral("1-1"));
  // The cursor already stands at -1, so this step fails with 0 and sets BOF, which reads 1.
  EXPECT_EQ(RunF(f, csv, "CSVPREVRECOED(%f) @ CSVBOF(%f)"), QStringLiteral("01"));
  EXPECT_EQ(RunF(f, csv, "CSVNEXTRECORD(%f) @ CSVGETPOS(%f)"), QStringLiteral("11"));
  EXPECT_EQ(RunF(f, csv, "CSVLASTRECORD(%f) @ CSVGETFIELDVALUE(%f, 'Name')"), QStringLiteral("1Coffee"));
  // Go accepts the record count itself (one past the last record, which has no fields).
  EXPECT_EQ(RunF(f, csv, "CSVGOTORECORD(%f, 3) @ CSVGETFIELDVALUE(%f, 'Name')"), QStringLiteral("1"));
  EXPECT_EQ(RunF(f, csv, "CSVGOTORECORD(%f, 4)"), QStringLiteral("0"));
  // Exact match only.
  EXPECT_EQ(RunF(f, csv, "CSVFINDRECORD(%f, 'Name', 'tea')"), QStringLiteral("0"));
  // Success moves the cursor to the record found: 1 for found, then position 1.
  EXPECT_EQ(RunF(f, csv, "CSVFINDRECORD(%f, 'Name', 'Green tea') @ CSVGETPOS(%f)"), QStringLiteral("11"));
}

TEST_F(FormulaFilesTest, CsvChangesStayInMemory) {
  const QByteArray original = "Name;Price\r\nTea;3\r\n";
  const QString csv = WriteFile(folder, QStringLiteral("p.csv"), original);
  RunF(f, csv, "CSVOPENFILE(%f, ';', #39, 1)");
  // BLOCK runs its arguments in order and returns the last one. The new value stays one field in
  // spite of its blank, since memory holds fields and not a line to split again.
  EXPECT_EQ(RunF(f, csv, "BLOCK(CSVSETFIELDVALUE(%f, 'Price', '4 EUR'), CSVGETFIELDVALUE(%f, 'Price'))"),
            QStringLiteral("4 EUR"));
  EXPECT_EQ(RunF(f, csv, "CSVADDRECORD(%f) @ CSVRECORDCOUNT(%f)"), QStringLiteral("12"));
  // Deleting record 0 succeeds and leaves one record; record 5 does not exist, so the last digit
  // is 0.
  EXPECT_EQ(RunF(f, csv, "CSVDELRECORD(%f, 0) @ CSVRECORDCOUNT(%f) @ CSVDELRECORD(%f, 5)"), QStringLiteral("110"));
  // Reads as cleared (1), no records (0), and both EOF and BOF set (1 and 1), as an empty file is
  // at its end and its beginning at once.
  EXPECT_EQ(RunF(f, csv, "CSVCLEARFILE(%f) @ CSVRECORDCOUNT(%f) @ CSVEOF(%f) @ CSVBOF(%f)"), QStringLiteral("1011"));
  EXPECT_EQ(ReadAll(csv), original);
  // Reopening reads the disk again; opening an open name keeps the first settings.
  EXPECT_EQ(RunF(f, csv, "CSVOPENFILE(%f, ',', #39, 0)"), QStringLiteral("1"));
  // The open above reported 1 but did not reread the file, so the cleared content is still there.
  // Only closing first, as below, brings back the price 3.
  EXPECT_EQ(RunF(f, csv, "CSVRECORDCOUNT(%f)"), QStringLiteral("0"));
  // The second close finds nothing open and returns 0.
  EXPECT_EQ(RunF(f, csv, "CSVCLOSEFILE(%f) @ CSVCLOSEFILE(%f)"), QStringLiteral("10"));
  EXPECT_EQ(RunF(f, csv, "CSVOPENFILE(%f, ';', #39, 1) @ CSVGETFIELDVALUE(%f, 'Price')"), QStringLiteral("13"));
}

TEST_F(FormulaFilesTest, CsvWithoutHeaderAndMissingFiles) {
  const QString csv = WriteFile(folder, QStringLiteral("n.csv"), "Name;Price\nTea;3 4\n");
  RunF(f, csv, "CSVOPENFILE(%f, ';', #39, 0)");
  // With 0 as the last argument of the open, the first line is record 0 and fields are addressed
  // by number.
  EXPECT_EQ(RunF(f, csv, "CSVGETFIELDVALUE(%f, 1)"), QStringLiteral("Price"));
  // The three answers are 1, -1 and -1: without a header a name finds nothing, and neither does a
  // number past the last field.
  EXPECT_EQ(RunF(f, csv, "CSVGETFIELDPOS(%f, 1) @ CSVGETFIELDPOS(%f, 'x') @ CSVGETFIELDPOS(%f, 9)"),
            QStringLiteral("1-1-1"));
  // Blanks separate fields: the record "Tea;3 4" has three, the first line two.
  EXPECT_EQ(RunF(f, csv, "BLOCK(CSVNEXTRECORD(%f), CSVGETFIELDVALUE(%f, 2))"), QStringLiteral("4"));
  EXPECT_EQ(RunF(f, csv, "CSVADDRECORD(%f) @ CSVRECORDCOUNT(%f)"), QStringLiteral("13"));

  TArtFormula g;
  const QString missing = QDir(folder).filePath(QStringLiteral("missing.csv"));
  // Opening a missing file succeeds and gives an empty table: 1 for opened, 0 records, position
  // -1.
  EXPECT_EQ(RunF(g, missing, "CSVOPENFILE(%f, ';', #39, 0) @ CSVRECORDCOUNT(%f) @ CSVGETPOS(%f)"),
            QStringLiteral("10-1"));
  EXPECT_EQ(RunF(g, missing, "CSVNEXTRECORD(%f) @ CSVFIRSTRECORD(%f) @ CSVGETFIELDVALUE(%f, 0)"), QStringLiteral("00"));
  const QString other = missing + QStringLiteral("2");
  // With a header asked for, the missing file counts -1 records, one fewer than the 0 without a
  // header.
  EXPECT_EQ(RunF(g, other, "CSVOPENFILE(%f, ';', #39, 1) @ CSVRECORDCOUNT(%f)"), QStringLiteral("1-1"));
  // An empty delimiter is refused with 0.
  EXPECT_EQ(RunF(g, other, "CSVOPENFILE('x', '', #39, 1)"), QStringLiteral("0"));
  // A file that is not open reads as empty.
  EXPECT_EQ(
      RunF(g, QStringLiteral("never"), "CSVRECORDCOUNT(%f) @ CSVGETPOS(%f) @ CSVEOF(%f) @ CSVGETFIELDVALUE(%f, 0)"),
      QStringLiteral("0-10"));
  // Each evaluator has its own files.
  EXPECT_EQ(RunF(g, csv, "CSVRECORDCOUNT(%f)"), QStringLiteral("0"));
}

TEST_F(FormulaFilesTest, LineFiles) {
  const QString txt =
      WriteFile(folder, QStringLiteral("lines.txt"), "one\r\nzwei\ndrei\rza\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87\r\n");
  // CRLF, a lone LF and a lone CR each end a line, and the break at the very end does not start a
  // fifth.
  EXPECT_EQ(RunF(f, txt, "FLINES(%f)"), QStringLiteral("4"));
  EXPECT_EQ(RunF(f, txt, "FREADLN(%f, 1) @ FREADLN(%f, 9) @ FREADLN(%f, -1)"), QStringLiteral("zwei"));
  // Lines are read as UTF-8.
  EXPECT_EQ(RunF(f, txt, "FREADLN(%f, 3)"), QStringLiteral("zażółć"));
  EXPECT_EQ(RunF(f, txt, "FINSERTLN(%f, 0, 'zero') @ FERASELN(%f, 2) @ FADDLN(%f, 'end')"), QStringLiteral("111"));
  // A change writes the whole file again with CRLF, so the mixed line ends of the start are gone.
  EXPECT_EQ(ReadAll(txt), QByteArray("zero\r\none\r\ndrei\r\nza\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87\r\nend\r\n"));
  EXPECT_EQ(RunF(f, txt, "FINSERTLN(%f, 99, 'x')").left(1), QStringLiteral("!"));
  // Five lines are left, numbered 0 to 4, so 5 is already outside. Inserting and erasing raise an
  // error there, where reading does not.
  EXPECT_EQ(RunF(f, txt, "FERASELN(%f, 5)").left(1), QStringLiteral("!"));
  EXPECT_EQ(RunF(f, txt, "FCLEAR(%f) @ FLINES(%f)"), QStringLiteral("10"));
  EXPECT_EQ(ReadAll(txt, "<missing>"), QByteArray());
}

TEST_F(FormulaFilesTest, LineFilesKeepTheirByteOrderMark) {
  const QString txt = WriteFile(folder, QStringLiteral("bom.txt"), "\xEF\xBB\xBFgr\xC3\xBC\xC3\x9F\r\n");
  // The mark is not part of the first line's text.
  EXPECT_EQ(RunF(f, txt, "FREADLN(%f, 0)"), QStringLiteral("grüß"));
  EXPECT_EQ(RunF(f, txt, "FADDLN(%f, 'Łódź')"), QStringLiteral("1"));
  // The mark stays once at the front when the file is rewritten, and the new line is added in
  // UTF-8 without another.
  EXPECT_EQ(ReadAll(txt), QByteArray("\xEF\xBB\xBFgr\xC3\xBC\xC3\x9F\r\n\xC5\x81\xC3\xB3\x64\xC5\xBA\r\n"));
}

// Whether a missing file may be created depends on what the evaluator has already read. FLINES
// makes the path known to g with 0 lines, and the same FADDLN that f refused then writes it.
TEST_F(FormulaFilesTest, MissingLineFileIsCreatedOnlyOnceSeen) {
  const QString path = QDir(folder).filePath(QStringLiteral("new.txt"));
  // Never seen and missing: nothing is written.
  EXPECT_EQ(RunF(f, path, "FADDLN(%f, 'x')"), QStringLiteral("0"));
  EXPECT_FALSE(QFile::exists(path));
  // A second evaluator starts without f's failed attempt on this path.
  TArtFormula g;
  g.AllowSideEffects = true;
  EXPECT_EQ(RunF(g, path, "FLINES(%f)"), QStringLiteral("0"));
  EXPECT_EQ(RunF(g, path, "FADDLN(%f, 'x')"), QStringLiteral("1"));
  EXPECT_EQ(ReadAll(path), QByteArray("x\r\n"));
}

TEST_F(FormulaFilesTest, FileTimes) {
  const QString txt = WriteFile(folder, QStringLiteral("t.txt"), "x");
  const double now = f.ComputeStrN(QStringLiteral("NOW"));
  for (const char* fn : {"GETFILECREATIONTIME", "GETFILELASTWRITETIME", "GETFILELASTACCESSTIME"}) {
    const double t = f.ComputeStrN(QString::fromLatin1(fn) + QStringLiteral("('") + txt + QStringLiteral("')"));
    // Times are day numbers, so 1.0 / 24 allows an hour between the file's times and NOW.
    EXPECT_NEAR(t, now, 1.0 / 24) << fn;
  }
  // ComputeStr is called directly because it throws; a missing file is an error here and not a
  // time of zero.
  EXPECT_THROW(f.ComputeStr(QStringLiteral("GETFILELASTWRITETIME('") + folder + QStringLiteral("/nope')")),
               FormulaException);
}

}  // namespace
