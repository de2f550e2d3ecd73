// Inputs the fuzz target found: each once hung or crashed. Every one must now end with a
// result or a FormulaException.
#include <gtest/gtest.h>

#include "document/formula/art_formula.h"
#include "formula_test_support.h"

namespace {

TEST(FormulaRobustnessTest, FoundByFuzzing) {
  const QString cases[] = {
      // Runs of joinable characters made each token peek the next one recursively.
      QStringLiteral("IF 1 THEN") + QString(55, u'|') + QStringLiteral(" 2 ELSE 3 END"),
      QString(60, u',') + QStringLiteral("1"),
      QString(60, u'+') + QStringLiteral("1"),
      // Digit placeholders after the exponent of a number picture.
      QStringLiteral("FORMAT('") + QString(QChar(0)) +
          QStringLiteral("\u00ffQ\u0000eee-0\u00ff\u00ceee-0.e''ee-e', 3)"),
      QStringLiteral("FORMAT('0E+00#0', 12345)"),
  };
  for (const QString& text : cases) {
    TArtFormula f;
    try {
      f.ComputeStr(text);
    } catch (const FormulaException&) {
    }
  }
}

TEST(FormulaRobustnessTest, DeepNestingAndHugeTextsFailCleanly) {
  TArtFormula f;
  EXPECT_EQ(Eval(f, QString(5000, u'(') + QStringLiteral("1") + QString(5000, u')')), QStringLiteral("!Syntax error"));
  EXPECT_EQ(Eval(f, QStringLiteral("BEGIN DEFINE('s', 'ab'); WHILE 1 DO $s := $s @ $s WEND END")),
            QStringLiteral("!Text too long"));
  EXPECT_EQ(Eval(f, QStringLiteral("FORMATF('%999999999.2f', 1)")).size(), 4096);
  EXPECT_EQ(Eval(f, QStringLiteral("(1 + 2) * 3")), QStringLiteral("9"));
}

}  // namespace
