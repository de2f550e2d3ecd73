// The barcode dialog's value test, a table of kinds and values; the EAN check digits are
// compared with python-stdnum's.

#include <QProcess>
#include <gtest/gtest.h>

#include "dialogs/barcode_value_check.h"
#include "support/dialog_test_env.h"
#include "support/python.h"

namespace {

// Checks CheckBarCodeValue in two ways: against a fixed table that names the message key expected
// for each kind and value, and against python-stdnum for full-length retail codes. The table needs
// nothing from outside the program. The comparison first looks for a Python that can import the
// library, is skipped if there is none, and otherwise sends all values through one process and
// reads one verdict line for each.
struct TValueCase {
  TBarcodes Kind;
  const char* Value;
  TPrinterFamily Family;
  const char* Key;  // "" passes
};

// A python3 that has python-stdnum (the system one; a private one on PATH may lack it).
QString StdnumPython() {
  for (const QString& python : {QStringLiteral("/usr/bin/python3"), TestEnv::Python()}) {
    QProcess probe;
    probe.start(python, {"-c", "import stdnum.ean"});
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    // waitForFinished also returns false when the program could not be started.
    if (probe.waitForFinished(TestEnv::HangGuardMs) && probe.exitStatus() == QProcess::NormalExit &&
        probe.exitCode() == 0)
      return python;
  }
  return {};
}

}  // namespace

TEST(BarcodeValueCheck, RefusesWhatEachKindCannotCarryWithItsKey) {
  EnsureDesignerModules();
  // EAN-13 takes 12 digits without a check digit or 13 with one. For 590123412345 the digits in
  // odd places add up to 17 and those in even places to 22; 17 + 3 * 22 = 83, and 7 completes it
  // to 90, so ...457 passes and ...458 does not. Eleven digits pass for pfTec only. A letter in a
  // value of acceptable length is reported as a letter, not as a length error.
  const TValueCase cases[] = {
      {bc2of5, "12345", pfZebra, "str2of9EvenNumbers"},
      {bc2of5, "12a4", pfZebra, "strCode2of9OnlyNumbers"},  // never reaches the even test
      {bc2of5, "1234", pfZebra, ""},
      {bc2of5, "", pfZebra, ""},
      {bc128, "CVL-0001 abc~", pfZebra, ""},
      {bc128, "caf\u00e9", pfZebra, "str128CodesBelow128"},
      {bc128, "\u0141\u00f3d\u017a", pfZebra, "str128CodesBelow128"},
      {bc128, "", pfZebra, ""},
      {bcEAN13, "59012341234", pfTec, ""},
      {bcEAN13, "59012341234", pfZebra, "strEAN13MaxLength"},
      {bcEAN13, "59012341234a", pfZebra, "strEAN13OnlyNumbers"},
      {bcEAN13, "1234", pfZebra, "strEAN13MaxLength"},
      {bcEAN13, "", pfZebra, "strEAN13MaxLength"},
      {bcEAN13, "590123412345", pfZebra, ""},
      {bcEAN13, "5901234123457", pfZebra, ""},
      {bcEAN13, "5901234123458", pfZebra, "strWrongCheckDigit"},
      {bcEAN8, "9638507", pfZebra, ""},
      {bcEAN8, "96385074", pfZebra, ""},
      {bcEAN8, "96385075", pfZebra, "strWrongCheckDigit"},
      {bcEAN8, "963850", pfZebra, "strEAN8MaxLength"},
      {bcEAN8, "", pfZebra, "strEAN8MaxLength"},
      {bcUPCA, "03600029145", pfZebra, ""},
      {bcUPCA, "036000291452", pfZebra, ""},
      {bcUPCA, "036000291453", pfZebra, "strWrongCheckDigit"},
      {bcUPCA, "0360002914x", pfZebra, "strUPCAOnlyNumbers"},
      {bcUPCA, "", pfZebra, "strUPCAMaxLength"},
      {bcEAN13Var, "2112345x", pfZebra, "strEAN13OnlyNumbers"},
      {bcEAN13Var, "", pfZebra, ""},
      {bcITF14, "1540014128876", pfZebra, ""},
      {bcITF14, "15400 14128876", pfZebra, "strITF14OnlyNumbers"},
      {bcITF14, "", pfZebra, ""},
      {bc3of9, "anything at all", pfZebra, ""},
  };
  for (const TValueCase& c : cases) {
    const TBarcodeValueCheck check = CheckBarCodeValue(c.Kind, QString::fromUtf8(c.Value), c.Family);
    EXPECT_EQ(check.Key, QLatin1String(c.Key)) << c.Kind << " " << c.Value;
  }
  // The refusal of a wrong check digit names the right one.
  const TBarcodeValueCheck wrong = CheckBarCodeValue(bcEAN13, "5901234123458", pfZebra);
  EXPECT_EQ(wrong.CheckDigit, "7");
  EXPECT_TRUE(BarcodeValueMessage(wrong).contains(u'7')) << BarcodeValueMessage(wrong).toStdString();
}

TEST(BarcodeValueCheck, FullLengthRetailCodesPassExactlyWhenStdnumAgrees) {
  const QString python = StdnumPython();
  if (python.isEmpty()) GTEST_SKIP() << "python3 with python-stdnum (Debian python3-stdnum) is not installed";
  // Each code comes twice, once with its correct last digit and once with another, so both
  // verdicts occur for all three kinds.
  const QStringList values = {"5901234123457", "5901234123458", "4006381333931", "4006381333932",
                              "96385074",      "96385070",      "036000291452",  "036000291450"};
  QProcess run;
  run.start(python, QStringList{"-c",
                                "import sys\nfrom stdnum import ean\n"
                                "for v in sys.argv[1:]:\n  print(1 if ean.is_valid(v) else 0)\n"} +
                        values);
  ASSERT_TRUE(run.waitForFinished(TestEnv::HangGuardMs));
  const QStringList verdicts = QString::fromUtf8(run.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  // Verdicts are matched to values by position alone, so a lost line must stop the test here;
  // Python's error output then tells why.
  ASSERT_EQ(verdicts.size(), values.size()) << run.readAllStandardError().toStdString();
  for (int i = 0; i < values.size(); ++i) {
    const QString& v = values[i];
    // The length decides the kind: 13 digits for EAN-13, 8 for EAN-8, and the remaining 12-digit
    // values are UPC-A.
    const TBarcodes kind = v.size() == 13 ? bcEAN13 : v.size() == 8 ? bcEAN8 : bcUPCA;
    EXPECT_EQ(CheckBarCodeValue(kind, v, pfZebra).Passed(), verdicts[i] == "1") << v.toStdString();
  }
}
