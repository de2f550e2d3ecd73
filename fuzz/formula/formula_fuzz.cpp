// clang-format off: tables and enumerations laid out by hand
// Fuzz target for the formula compiler and evaluator: any text must compile or fail with
// a FormulaException, and any program must end (the instruction budget) without a crash.
//
// libFuzzer:   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -DFORMULA_FUZZ_LIBFUZZER ...
// plain main:  the same sources without -fsanitize=fuzzer; runs the files and folders given on
//              the command line (support/corpus_run.h), or random formulas from the token
//              alphabet for N seconds (--random N).
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "document/formula/art_formula.h"
#include "support/corpus_run.h"

namespace {

void RunOne(const QString& text) {
  TArtFormula f;
  f.InstructionBudget = 200000;
  try {
    f.ComputeStr(text);
  } catch (const EMyException&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RunOne(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
  return 0;
}

#ifndef FORMULA_FUZZ_LIBFUZZER
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (!args.isEmpty() && args[0] != QStringLiteral("--random")) return fuzz::RunCorpus(args, LLVMFuzzerTestOneInput);
  const int seconds = args.size() > 1 ? args[1].toInt() : 10;
  static const char* const kTokens[] = {"1",
                                        "0",
                                        "2.5",
                                        "1E",
                                        "$0FF",
                                        "'a'",
                                        "'",
                                        "#65",
                                        "#",
                                        "\"x\"",
                                        "(",
                                        ")",
                                        ",",
                                        ";",
                                        "+",
                                        "-",
                                        "*",
                                        "/",
                                        "\\",
                                        "%",
                                        "^",
                                        "@",
                                        "&",
                                        "|",
                                        "!",
                                        "=",
                                        "<",
                                        ">",
                                        ":=",
                                        "$",
                                        "[",
                                        "]",
                                        "{",
                                        "}",
                                        "//",
                                        "\n",
                                        " ",
                                        "x",
                                        "i",
                                        "IF",
                                        "THEN",
                                        "ELSE",
                                        "END",
                                        "ENDIF",
                                        "WHILE",
                                        "DO",
                                        "WEND",
                                        "FOR",
                                        "NEXT",
                                        "REPEAT",
                                        "UNTIL",
                                        "BEGIN",
                                        "VAR",
                                        "DEFINE('x', 1)",
                                        "DEFINE('i', 0)",
                                        "$x",
                                        "$i++",
                                        "$x := ",
                                        "RETURN",
                                        "CONDITION",
                                        "LOOP",
                                        "SERIES",
                                        "TILL",
                                        "BLOCK",
                                        "MAX",
                                        "CONCAT",
                                        "STRINGOFCHAR('ab', 99)",
                                        "MIDSTR",
                                        "TOKEN",
                                        "FORMAT",
                                        "FORMATF",
                                        "FORMATDATE",
                                        "'%e'",
                                        "'0.00E+00'",
                                        "'#,##0.00;(0)'",
                                        "DATE",
                                        "ENCODEDATE",
                                        "INTTOHEX",
                                        "HEXTOINT",
                                        "SQRT",
                                        "LOG",
                                        "CSVOPENFILE",
                                        "FREADLN",
                                        "DECODEBASE64",
                                        "1E308",
                                        "-",
                                        "XOR",
                                        "SHL",
                                        "SHR",
                                        "BNOT",
                                        "?"};
  const int n = int(sizeof kTokens / sizeof kTokens[0]);
  auto* rng = QRandomGenerator::global();
  const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  long runs = 0;
  QDir().mkpath(QStringLiteral("fuzz-last"));
  while (std::chrono::steady_clock::now() < stop) {
    QString text;
    const int len = int(rng->bounded(1, 24));
    for (int i = 0; i < len; ++i) text += QString::fromLatin1(kTokens[rng->bounded(n)]) + (rng->bounded(3) ? " " : "");
    // The input goes to disk first, so a crash leaves it behind to become a test.
    QFile last(QStringLiteral("fuzz-last/input.txt"));
    if (last.open(QIODevice::WriteOnly | QIODevice::Truncate)) last.write(text.toUtf8());
    last.close();
    RunOne(text);
    ++runs;
  }
  std::printf("%ld formulas run without a crash\n", runs);
  return 0;
}
#endif
// clang-format on
