// Formulas of a million characters built to exhaust the call stack: runs of every operator,
// deep brackets, calls and control structures, unary chains. Each must compute or fail with a
// FormulaException; before the scanner read operator runs in a loop and every recursion of
// the compiler counted its depth, several of these ended the process.
#include <gtest/gtest.h>

#include <ostream>

#include "document/formula/art_formula.h"

namespace {

constexpr int kLength = 1'000'000;

// piece repeated until the text is kLength characters long (the last copy may be cut).
QString Repeated(const QString& piece) {
  QString text;
  text.reserve(kLength);
  while (text.size() < kLength) text += piece;
  text.truncate(kLength);
  return text;
}

// open repeated, then middle, then close repeated as often: about kLength characters.
QString Nested(const QString& open, const QString& middle, const QString& close) {
  const int count = int((kLength - middle.size()) / (open.size() + close.size()));
  QString text;
  text.reserve(kLength);
  for (int i = 0; i < count; ++i) text += open;
  text += middle;
  for (int i = 0; i < count; ++i) text += close;
  return text;
}

// prefix, then piece repeated, then suffix: kLength characters.
QString Between(const QString& prefix, const QString& piece, const QString& suffix) {
  QString middle = Repeated(piece);
  middle.truncate(kLength - prefix.size() - suffix.size());
  return prefix + middle + suffix;
}

struct TLongInput {
  const char* name;
  QString (*make)();
};
void PrintTo(const TLongInput& input, std::ostream* os) { *os << input.name; }

const TLongInput kLongInputs[] = {
    // A run of each operator and punctuation character, alone and between two operands.
    {"RunsOfEachOperatorCharacter", nullptr},
    {"RunsOfEachDoubledOperator", nullptr},
    {"BangsThenAmpersands", [] { return QStringLiteral("!!") + Repeated(QStringLiteral("&")).mid(2); }},
    {"PlusesBetweenOnes", [] { return Between(QStringLiteral("1"), QStringLiteral("+"), QStringLiteral("1")); }},
    {"SpacedPluses", [] { return Between(QStringLiteral("1"), QStringLiteral("+ "), QStringLiteral("1")); }},
    {"CommentedAmpersands", [] { return Between(QStringLiteral("1"), QStringLiteral("&{}"), QStringLiteral("1")); }},
    {"CommasBeforeBracket", [] { return Between(QStringLiteral("MAX(1"), QStringLiteral(","), QStringLiteral(")")); }},
    // Unary chains.
    {"NotChain", [] { return Between(QString(), QStringLiteral("!"), QStringLiteral("1")); }},
    {"MinusChain", [] { return Between(QString(), QStringLiteral("-"), QStringLiteral("1")); }},
    {"SpacedMinusChain", [] { return Between(QString(), QStringLiteral("- "), QStringLiteral("1")); }},
    {"PlusMinusChain", [] { return Between(QString(), QStringLiteral("+-"), QStringLiteral("1")); }},
    {"NegatedBrackets", [] { return Nested(QStringLiteral("-("), QStringLiteral("1"), QStringLiteral(")")); }},
    {"KeywordNotChain", [] { return Between(QString(), QStringLiteral("NOT "), QStringLiteral("1")); }},
    {"KeywordBnotChain", [] { return Between(QString(), QStringLiteral("BNOT "), QStringLiteral("1")); }},
    // Nesting.
    {"DeepBrackets", [] { return Nested(QStringLiteral("("), QStringLiteral("1"), QStringLiteral(")")); }},
    {"UnclosedBrackets", [] { return Repeated(QStringLiteral("(")); }},
    {"DeepIf", [] { return Nested(QStringLiteral("IF 1 THEN "), QStringLiteral("1"), QStringLiteral(" ENDIF")); }},
    {"DeepIfElse",
     [] { return Nested(QStringLiteral("IF 0 THEN 1 ELSE "), QStringLiteral("2"), QStringLiteral(" END")); }},
    {"DeepWhile", [] { return Nested(QStringLiteral("WHILE 0 DO "), QStringLiteral("1"), QStringLiteral(" WEND")); }},
    {"DeepBlocks", [] { return Nested(QStringLiteral("BEGIN "), QStringLiteral("1"), QStringLiteral(" END")); }},
    {"NestedCalls", [] { return Nested(QStringLiteral("ABS("), QStringLiteral("1"), QStringLiteral(")")); }},
    {"NestedVariadicCalls", [] { return Nested(QStringLiteral("MAX(1,"), QStringLiteral("1"), QStringLiteral(")")); }},
    {"NestedNames", [] { return Nested(QStringLiteral("$("), QStringLiteral("'x'"), QStringLiteral(")")); }},
    {"NestedIndexes", [] { return Nested(QStringLiteral("$a["), QStringLiteral("1"), QStringLiteral("]")); }},
    {"NestedAssignments", [] { return Between(QString(), QStringLiteral("$a:="), QStringLiteral("1")); }},
    {"DollarRun", [] { return Repeated(QStringLiteral("$")); }},
    // Long flat chains: a million characters that need no depth.
    {"SumChain", [] { return Between(QStringLiteral("1"), QStringLiteral("+1"), QString()); }},
    {"CallChain", [] { return Between(QStringLiteral("0"), QStringLiteral("+ABS(1)"), QString()); }},
    {"LongArgumentList", [] { return Between(QStringLiteral("MAX(1"), QStringLiteral(",1"), QStringLiteral(")")); }},
    {"LongBlock", [] { return Between(QStringLiteral("BEGIN 1"), QStringLiteral(";1"), QStringLiteral(" END")); }},
    {"KeywordChain", [] { return Between(QStringLiteral("1"), QStringLiteral(" AND TRUE"), QString()); }},
    {"LongText", [] { return Between(QStringLiteral("'"), QStringLiteral("a"), QStringLiteral("'")); }},
    {"LongIdentifier", [] { return Repeated(QStringLiteral("A")); }},
    {"LongComment", [] { return Between(QStringLiteral("{"), QStringLiteral("x"), QStringLiteral("}1")); }},
    {"LongNumber", [] { return Repeated(QStringLiteral("9")); }},
    {"CharacterCodes", [] { return Repeated(QStringLiteral("#65")); }},
};

// The operator and punctuation characters of the language, and its two-character operators.
const QString kOperatorCharacters = QStringLiteral("+-*/\\%^@&|!=<>,;:$()[].{}#'\"");
const QStringList kDoubledOperators = {"++", "--", "&&", "||", "!!", ">=", "<=", "<>", ">>", "<<", ":=", ",)", "//"};

// Compiles and runs text: true when it computed, false when it failed with a formula error.
// Anything else (another exception, a crash) fails the test.
bool ComputesOrFailsCleanly(const QString& text) {
  TArtFormula f;
  try {
    f.ComputeStr(text);
    return true;
  } catch (const FormulaException&) {
    return false;
  }
}

class FormulaLongInput : public ::testing::TestWithParam<TLongInput> {};

TEST_P(FormulaLongInput, ComputesOrFailsWithAFormulaError) {
  const TLongInput& input = GetParam();
  if (input.make) {
    const QString text = input.make();
    ASSERT_GE(text.size(), kLength - 100);
    ComputesOrFailsCleanly(text);
    return;
  }
  const bool doubled = std::string_view(input.name) == "RunsOfEachDoubledOperator";
  const QStringList pieces = doubled ? kDoubledOperators : QStringList();
  QStringList all = pieces;
  if (!doubled)
    for (QChar c : kOperatorCharacters) all << QString(c);
  for (const QString& piece : all) {
    SCOPED_TRACE(piece.toStdString());
    ComputesOrFailsCleanly(Repeated(piece));
    ComputesOrFailsCleanly(Between(QStringLiteral("1"), piece, QStringLiteral("1")));
  }
}

INSTANTIATE_TEST_SUITE_P(Table, FormulaLongInput, ::testing::ValuesIn(kLongInputs),
                         [](const ::testing::TestParamInfo<TLongInput>& info) { return std::string(info.param.name); });

// What the deep cases give: nesting beyond the limit is a syntax error, flat chains compute.
TEST(FormulaLongInputTest, DeepNestingFailsAndFlatChainsCompute) {
  TArtFormula f;
  auto eval = [&](const QString& text) {
    try {
      return f.ComputeStr(text);
    } catch (const FormulaException& e) {
      return QStringLiteral("!") + e.Message();
    }
  };
  EXPECT_EQ(eval(Nested(QStringLiteral("("), QStringLiteral("1"), QStringLiteral(")"))),
            QStringLiteral("!Syntax error"));
  EXPECT_EQ(eval(Nested(QStringLiteral("IF 1 THEN "), QStringLiteral("1"), QStringLiteral(" ENDIF"))),
            QStringLiteral("!Syntax error"));
  EXPECT_EQ(eval(Nested(QStringLiteral("ABS("), QStringLiteral("1"), QStringLiteral(")"))),
            QStringLiteral("!Syntax error"));
  // A few hundred levels are allowed.
  EXPECT_EQ(eval(QString(300, u'(') + QStringLiteral("1") + QString(300, u')')), QStringLiteral("1"));
  EXPECT_EQ(eval(Between(QString(), QStringLiteral("--"), QStringLiteral("1"))), QStringLiteral("!Syntax error"));
  // Runs of unary operators need no depth: an even number of negations, then an odd one.
  const QString negations = QStringLiteral("+-").repeated(kLength / 2 - 2);
  EXPECT_EQ(eval(negations + QStringLiteral("1")), QStringLiteral("1"));
  EXPECT_EQ(eval(negations + QStringLiteral("+-1")), QStringLiteral("-1"));
  EXPECT_EQ(eval(QStringLiteral("MAX(1") + Repeated(QStringLiteral(",2")).left(kLength - 6) + QStringLiteral(")")),
            QStringLiteral("2"));
  const QString sum = QStringLiteral("1") + QStringLiteral("+1").repeated(kLength / 2 - 1);
  EXPECT_EQ(eval(sum), QString::number(kLength / 2));
}

}  // namespace
