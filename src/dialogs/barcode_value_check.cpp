#include "dialogs/barcode_value_check.h"

#include <algorithm>

#include "app/language.h"
#include "base/check_digits.h"

namespace {

bool AllDigits(const QString& value) {
  return std::all_of(value.begin(), value.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The length, digit and check-digit tests of the retail codes; full is the length that
// carries the check digit.
TBarcodeValueCheck RetailCheck(const QString& value, bool lengthOk, int full, const char* lengthKey,
                               const char* digitsKey) {
  if (!lengthOk) return {QString::fromLatin1(lengthKey), {}};
  if (!AllDigits(value)) return {QString::fromLatin1(digitsKey), {}};
  if (value.size() == full) {
    const QString right = CalcEANCheckDigit(value.left(full - 1));
    if (right != value.right(1)) return {QStringLiteral("strWrongCheckDigit"), right};
  }
  return {};
}

}  // namespace

TBarcodeValueCheck CheckBarCodeValue(TBarcodes kind, const QString& value, TPrinterFamily family) {
  const auto size = value.size();
  switch (kind) {
    case bc2of5:
      if (!AllDigits(value)) return {QStringLiteral("strCode2of9OnlyNumbers"), {}};
      if (size % 2 != 0) return {QStringLiteral("str2of9EvenNumbers"), {}};
      return {};
    case bc128:
      if (std::any_of(value.begin(), value.end(), [](QChar c) { return c.unicode() >= 128; }))
        return {QStringLiteral("str128CodesBelow128"), {}};
      return {};
    case bcEAN13:
      return RetailCheck(value, size == 12 || size == 13 || (size == 11 && family == pfTec), 13, "strEAN13MaxLength",
                         "strEAN13OnlyNumbers");
    case bcEAN8:
      return RetailCheck(value, size == 7 || size == 8, 8, "strEAN8MaxLength", "strEAN13OnlyNumbers");
    case bcUPCA:
      return RetailCheck(value, size == 11 || size == 12, 12, "strUPCAMaxLength", "strUPCAOnlyNumbers");
    case bcEAN13Var:
      return AllDigits(value) ? TBarcodeValueCheck{} : TBarcodeValueCheck{QStringLiteral("strEAN13OnlyNumbers"), {}};
    case bcITF14:
      return AllDigits(value) ? TBarcodeValueCheck{} : TBarcodeValueCheck{QStringLiteral("strITF14OnlyNumbers"), {}};
    default:
      return {};
  }
}

QString BarcodeValueMessage(const TBarcodeValueCheck& check) {
  QString text = GetLangText(check.Key);
  if (!check.CheckDigit.isEmpty()) text.replace(QStringLiteral("%s"), check.CheckDigit);
  return text;
}
