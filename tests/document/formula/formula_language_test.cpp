// The formula language: operators, precedence, keywords, control structures, variables
// and the compiler's errors.
#include <gtest/gtest.h>

#include "document/formula/art_formula.h"
#include "formula_test_support.h"
#include "support/test_names.h"

namespace {

// Checks the formula language from source text to result, mostly through tables of formula and
// expected text. One parameterized test runs every table row on a new TArtFormula, so rows cannot
// affect each other. The separate tests cover what a single row cannot show: state between runs,
// error positions, settings, caller variables, options, registered names and the compiled program.
// Several of them reuse one object on purpose, to show that an earlier run or failure leaves
// nothing behind.
struct TCase {
  const char* formula;
  const char* expected;  // the result, or "!" and the error message
};

class FormulaLanguage : public ::testing::TestWithParam<TCase> {};

TEST_P(FormulaLanguage, GivesItsResult) {
  TArtFormula f;
  // Expected texts such as "3.5" need a point as decimal separator, and the separator comes from
  // the settings.
  UseFixedSettings(f);
  EXPECT_EQ(Eval(f, QString::fromUtf8(GetParam().formula)).toStdString(), std::string(GetParam().expected))
      << GetParam().formula;
}

// "+" adds when both sides read as numbers and joins otherwise, while "@" joins even numbers. '10'
// < '9' is 0 because both are compared as numbers. Powers group from the left, (2^3)^2 = 64, and
// bind tighter than a leading minus. Integer division cuts toward zero, so -7 DIV 2 is -3. Shift
// counts wrap at 64, and >> fills with zeros, so -1 >> 60 leaves four bits, 15. A hex number needs
// a digit after "$", else it is a variable name; eight digits F after the 0 read as a signed
// 32-bit -1.
const TCase kOperators[] = {
    {"'12' + 3", "15"},
    {"'ab' + 3", "ab3"},
    {"'12' @ 3", "123"},
    {"'abc' = 'ABC'", "0"},
    {"'b' > 'a'", "1"},
    {"'10' < '9'", "0"},
    {"2^3^2", "64"},
    {"-2^2", "-4"},
    {"7 \\ 2", "3"},
    {"-7 % 2", "-1"},
    {"-7 DIV 2", "-3"},
    {"7 / 2", "3.5"},
    {"1 SHR 2", "4"},
    {"8 SHL 2", "2"},
    {"1 << 64", "1"},
    {"-1 >> 60", "15"},
    {"$0FF + 1", "256"},
    {"$FFFFFFFF", "!VariableFFFFFFFFdoes not exists"},
    {"$0FFFFFFFFF", "!Syntax error"},
    {"$0FFFFFFFF", "-1"},
    {"1 - (-2)", "3"},
    {"1 - -2", "!Syntax error"},
    {"NOT 0 AND 1", "1"},
    {"NOT 1 AND 0 OR 1", "1"},
    {"1 OR 0 = 0", "0"},  // comparisons bind loosest: (1 OR 0) = 0
    {"1 XOR 1", "0"},
    {"6 BAND 3", "2"},
    {"6 BOR 3", "7"},
    {"6 BXOR 3", "5"},
    {"BNOT 0", "-1"},
    {"2 * 3 + 4 * 5", "26"},
    {"(2 + 3) * 4", "20"},
    {"1 <> 2", "1"},
    {"2 >= 2", "1"},
    {"3 <= 2", "0"},
    {"'a' <> 'b'", "1"},
    {"PI", "3.14159265358979"},
    {"TRUE + TRUE", "2"},
    {"1E20", "1E20"},
    {"0.000001", "1E-6"},
    {"'it''s'", "it's"},
    {"'a'#13#10\"b\"", "a\r\nb"},
    {"#65#66", "AB"},
    {"{a comment} 1 + 2", "3"},
    {"1 + // to the end of the line\n 2", "3"},
    {"1 / 0", "!Floating point division by zero"},
    {"0 / 0", "!Invalid floating point operation"},
    {"1 \\ 0", "!Division by zero"},
    {"'x' * 2", "!'x' is not a valid floating point value"},
    {"1E308 * 10", "!Floating point overflow"},
};
INSTANTIATE_TEST_SUITE_P(Operators, FormulaLanguage, ::testing::ValuesIn(kOperators),
                         TestNames::ByText(kOperators, &TCase::formula));

// IF closes with ENDIF, but with END once it has an ELSE. Only the chosen branch runs, so IF 0
// THEN 1/0 ENDIF gives 0, whereas IFF computes all its arguments first and fails. RETURN ends the
// whole formula, so the + 1 after it is not added. An index becomes part of the name: $a[1, 2] is
// the variable A1_2, which must already be defined. $v-- gives the new value, 2 from 3. Variable
// names ignore case, so 'x' and 'X' collide.
const TCase kControl[] = {
    {"IF 1 THEN 2 ENDIF", "2"},
    {"IF 0 THEN 2 ENDIF", "0"},
    {"IF 1 THEN 2 ELSE 3 END", "2"},
    {"IF 0 THEN 2 ELSE 3 END", "3"},
    {"IF 1 THEN 2 ELSE 3 ENDIF", "!\")\" expected"},
    {"IF 0 THEN 1/0 ENDIF", "0"},
    {"IFF(0, 1/0, 2)", "!Floating point division by zero"},
    {"WHILE 0 DO 1 WEND", "0"},
    {"REPEAT 1 UNTIL 1 END", "1"},
    {"FOR DEFINE('i', 0); $i < 3; $i++ DO 0 NEXT", "3"},
    {"BEGIN DEFINE('x', 1); $x := $x + 1; $x END", "2"},
    {"BEGIN DEFINE('s', 0); FOR DEFINE('i', 1); $i <= 4; $i++ DO $s := $s + $i NEXT; $s END", "10"},
    {"BEGIN DEFINE('n', 0); WHILE $n < 5 DO $n++ WEND END", "5"},
    {"BEGIN DEFINE('n', 0); REPEAT $n := $n + 2 UNTIL $n > 5 END; $n END", "6"},
    {"BEGIN VAR 'a', 'b' END; $a := 4; $b := $a * 2; $b END", "8"},
    {"RETURN(5) + 1", "5"},
    {"BLOCK(1, 2, 3)", "3"},
    {"BLOCK()", "0"},
    {"$a[1, 2] := 5", "!VariableA1_2does not exists"},
    {"BEGIN DEFINE('a1_2', 0); $a[1, 2] := 5; $a1_2 END", "5"},
    {"BEGIN DEFINE('v', 'x'); $('v') END", "x"},
    {"BEGIN DEFINE('v', 3); $v-- END", "2"},
    {"$FF", "!VariableFFdoes not exists"},
    {"INC('nothing')", "!Variable does not exists"},
    {"BEGIN DEFINE('x', 1); DEFINE('X', 2) END", "!Variable already exists"},
};
INSTANTIATE_TEST_SUITE_P(Control, FormulaLanguage, ::testing::ValuesIn(kControl),
                         TestNames::ByText(kControl, &TCase::formula));

// A few rows compute, to mark the border of what is accepted: a comma before the closing bracket,
// RND with or without brackets, and CONDITION left open at the end of the text. An ordinary
// bracket left open is still an error.
const TCase kCompileErrors[] = {
    {"", "!Syntax error"},
    {"1, 2", "!Syntax error"},
    {"foo", "!Unknown identifier 'FOO'"},
    {"1 ? 2", "!Illegal character '?'"},
    {"SIN(1, 2)", "!\")\" expected"},
    {"LEFTSTR('abc')", "!Not enough parameters"},
    {"SIN 1", "!\"(\" expected"},
    {"MAX(1, 2,)", "2"},
    {"RND < 1", "1"},
    {"RND() < 1", "1"},
    {"(1 + 2", "!\")\" expected"},
    {"1 : 2", "!Syntax error"},
    {"'open", "!Syntax error"},
    {"#", "!Syntax error"},
    {"1E", "!Syntax error"},
    {".5", "!Syntax error"},
    {"CONDITION(1, 2)", "!Not enough parameters"},
    {"CONDITION(1, 2, 3", "2"},  // the end of the text closes the last part, as in IF ... ELSE ... END
    {"CONDITION(1)", "!Not enough parameters"},
    {"LOOP 1", "!\"(\" expected"},
    {"{a}{b} 1", "!Illegal character '{'"},
    {"1 2", "!Syntax error"},
};
INSTANTIATE_TEST_SUITE_P(CompileErrors, FormulaLanguage, ::testing::ValuesIn(kCompileErrors),
                         TestNames::ByText(kCompileErrors, &TCase::formula));

TEST(FormulaLanguageTest, VariablesDoNotSurviveARun) {
  TArtFormula f;
  EXPECT_EQ(Eval(f, QStringLiteral("BEGIN DEFINE('x', 1); $x := $x + 1; $x END")), QStringLiteral("2"));
  // The same object is used again, so only the end of the first run can have removed x.
  EXPECT_EQ(Eval(f, QStringLiteral("$x")), QStringLiteral("!VariableXdoes not exists"));
}

TEST(FormulaLanguageTest, ErrorPositionPointsIntoTheUsersText) {
  TArtFormula f;
  // The keyword rewrites lengthen the text; positions still count the user's characters.
  EXPECT_THROW(f.Compile(QStringLiteral("IF 1 THEN\n  2 ?")), FormulaException);
  EXPECT_EQ(f.ErrLine(), 2);
  EXPECT_EQ(f.ErrPos(), 5);  // the "?" is the fifth character of line 2
  // Counted from 1 over the whole text: "IF 1 THEN" and the line break take 10 characters, and the
  // "?" is the fifth after them.
  EXPECT_EQ(f.ErrStrPos(), 15);
  EXPECT_EQ(f.Error(), ER_ILLEGAL);
}

TEST(FormulaLanguageTest, NumberLiteralsIgnoreTheUsersDecimalSeparator) {
  TArtFormula f;
  TFormulaSettings s = TFormulaSettings::Fixed();
  s.Fs.DecimalSeparator = QChar(',');
  f.SetSettings(s);
  EXPECT_EQ(Eval(f, QStringLiteral("7 / 2")), QStringLiteral("3,5"));
  EXPECT_EQ(Eval(f, QStringLiteral("1.25 * 2")), QStringLiteral("2,5"));
  // Texts converted during the run use the user's notation.
  EXPECT_EQ(Eval(f, QStringLiteral("'1,5' + 1")), QStringLiteral("2,5"));
  // 7 / 3 is shown with 15 significant digits, one before the separator and 14 after it.
  EXPECT_EQ(Eval(f, QStringLiteral("AVG(1, 2, 4)")), QStringLiteral("2,33333333333333"));
}

TEST(FormulaLanguageTest, CallerVariablesGoInAndComeBack) {
  TArtFormula f;
  UseFixedSettings(f);
  // Values and names pair up by position: a is 2 and b is "x".
  TCalcArray vals{TCalcItem::Number(2), TCalcItem::Text(QStringLiteral("x"))};
  EXPECT_EQ(f.ComputeStr(QStringLiteral("b @ a * 10"), vals, {QStringLiteral("a"), QStringLiteral("b")}),
            QStringLiteral("x20"));
  // Bare caller variables cannot be assigned; the "$" form writes them.
  EXPECT_EQ(f.ComputeStr(QStringLiteral("BEGIN $a := a * 10; $b := 'y'; b @ a END"), vals,
                         {QStringLiteral("a"), QStringLiteral("b")}),
            QStringLiteral("y20"));
  // 20 rather than 200 shows that the first formula, which only read a, left the caller's value at
  // 2.
  EXPECT_EQ(vals[0].data, 20);
  EXPECT_EQ(vals[1].str, QStringLiteral("y"));
}

TEST(FormulaLanguageTest, OptionsChangeWhatIdentifiersMean) {
  TArtFormula f;
  f.TestUsedVars = true;
  TCalcArray vals{TCalcItem::Number(1)};
  // With TestUsedVars set, a caller variable that the formula does not mention is an error.
  EXPECT_THROW(f.ComputeStr(QStringLiteral("2"), vals, {QStringLiteral("a")}), FormulaException);
  EXPECT_EQ(f.Error(), ER_VARS);

  TArtFormula u;
  u.UnQuotedString = true;
  // The unknown name becomes its own text, in upper case as the compiler holds it.
  EXPECT_EQ(Eval(u, QStringLiteral("hello @ 1")), QStringLiteral("HELLO1"));

  TArtFormula e;
  e.ExternGetVar = true;
  // One name can stand for several values. The count callback says 3, and the value callback is
  // then asked for n = 0, 1 and 2, so x fills three argument places: CONCAT gives X0X1X2 and COUNT
  // gives 3.
  e.GetVarValue = [](const QString& name, int n, QString& val, bool) { val = name + QString::number(n); };
  e.GetVarsCount = [](const QString&, int& count, bool) { count = 3; };
  EXPECT_EQ(Eval(e, QStringLiteral("CONCAT(x, '-')")), QStringLiteral("X0X1X2-"));
  EXPECT_EQ(Eval(e, QStringLiteral("COUNT(x)")), QStringLiteral("3"));

  TArtFormula z;
  EXPECT_EQ(Eval(z, QStringLiteral("'' * 2")).left(1), QStringLiteral("!"));
  z.ZeroEmptyString = true;
  EXPECT_EQ(Eval(z, QStringLiteral("'' * 2")), QStringLiteral("0"));

  TArtFormula n;
  n.NoLeadingZero = true;
  // Without this option a number starting with a point is a syntax error, as the table of compile
  // errors shows.
  EXPECT_EQ(Eval(n, QStringLiteral(".5 * 4")), QStringLiteral("2"));
}

TEST(FormulaLanguageTest, ConstantsAndUserFunctions) {
  TArtFormula f;
  // Built-in names are reserved whatever their case, for constants and functions alike.
  EXPECT_THROW(f.AddUserConstant(QStringLiteral("true"), QStringLiteral("2")), FormulaException);
  EXPECT_THROW(f.AddUserFunction(QStringLiteral("sin"), 1, nullptr), FormulaException);
  f.AddUserConstant(QStringLiteral("ANSWER"), QStringLiteral("42"));
  f.AddUserFunction(QStringLiteral("twice"), 1,
                    [](TFormulaCalc& c, TCalcItem& r) { r = TCalcItem::Number(2 * c.TopN()); });
  // The constant is stored as the text "42" but works as a number: 2 * 42 + 1 = 85.
  EXPECT_EQ(Eval(f, QStringLiteral("TWICE(answer) + 1")), QStringLiteral("85"));
  // A name registered once cannot be registered again, even in another case.
  EXPECT_THROW(f.AddUserFunction(QStringLiteral("TWICE"), 1, nullptr), FormulaException);
}

TEST(FormulaLanguageTest, EndlessLoopsStopWithAClearError) {
  TArtFormula f;
  // Each condition stays constant, so only the step budget can end these loops. The budget starts
  // afresh with each run, since the same object later completes 20000 turns.
  for (const char* endless : {"WHILE 1 DO 1 WEND", "REPEAT 1 UNTIL 0 END", "FOR 0; 1; 0 DO 0 NEXT"}) {
    const QString result = Eval(f, QString::fromLatin1(endless));
    EXPECT_TRUE(result.startsWith(QStringLiteral("!The formula was stopped after"))) << endless << qPrintable(result);
  }
  // A real loop of some thousands of steps is far below the budget.
  EXPECT_EQ(Eval(f, QStringLiteral("BEGIN DEFINE('i', 0); WHILE $i < 20000 DO $i++ WEND END")),
            QStringLiteral("20000"));
}

TEST(FormulaLanguageTest, ProgramFormatIsPostfixWithInlineOperands) {
  TArtFormula f;
  const QString program = f.Compile(QStringLiteral("1 + 2"));
  // Each number takes five units, a 254 and four units for its 64-bit value; the operator and the
  // final unit take one each.
  ASSERT_EQ(program.size(), 5 + 5 + 1 + 1);
  EXPECT_EQ(program[0].unicode(), 254);
  EXPECT_EQ(program[5].unicode(), 254);
  EXPECT_EQ(program[10].unicode(), 43);
  EXPECT_EQ(program[11].unicode(), 224);
  // MAX takes a varying number of arguments, so the compiler adds their count as one more number.
  // The call therefore starts at unit 10, after two five-unit numbers.
  const QString call = f.Compile(QStringLiteral("MAX(1)"));
  // number 1, number (count) 1, call MAX with the count on the stack
  EXPECT_EQ(call.mid(10, 3), Units({245, 29, 0xFFFF}));
}

// SetCompiled bypasses the compiler, so the run itself has to check the program. The first one
// adds with nothing on the stack, and the second breaks off inside a number.
TEST(FormulaLanguageTest, HandWrittenProgramsCannotCrashTheRun) {
  TArtFormula f;
  for (const QString& program :
       {Units({43}), Units({254, 1}), Units({245, 200, 1}), Units({253, 7}), Units({99}), Units({246, 50, 0}),
        Units({254, 0, 0, 0, 0x4000, 245, 3, 255}), Units({242, 0, 0, 242, 0, 0})}) {
    f.SetCompiled(program);
    EXPECT_THROW(f.Compute(), FormulaException);
  }
}

}  // namespace
