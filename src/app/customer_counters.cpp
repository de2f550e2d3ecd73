#include "app/customer_counters.h"

#include "base/delphi_rtl.h"
#include "base/my_exception.h"
#include "base/text_numbers.h"
#include "app/user_messages.h"

namespace {

// The code's own tables. Printed labels carry letters made with them, so they never change.
const QString kFirstCheckLetters = QStringLiteral("KXQMBTRZAWHDLCYFNPGUEJSVOI");
const QString kSecondCheckLetters = QStringLiteral("PHUCZKAMWRYEGXNOTDBVLFQJSI");
const QString kCharValues = QStringLiteral("GQAVMZDKTRBXHNWCPJYEFULSIO");  // value = place + 1
constexpr qint64 kMultiplier = 7919;

bool AllDigits(const QString& text) {
  if (text.isEmpty()) return false;
  for (const QChar c : text)
    if (!IsDigit(c)) return false;
  return true;
}

qint64 NumberOf(const QString& digits, const QString& whole) {
  bool ok = false;
  const qint64 value = digits.toLongLong(&ok);
  if (!AllDigits(digits) || !ok) throw EMyException(QStringLiteral("'%1' is not a valid integer value").arg(whole));
  return value;
}

int CharValue(QChar c) {
  const qsizetype i = kCharValues.indexOf(c.toUpper());
  return i < 0 ? 0 : static_cast<int>(i) + 1;
}

bool IsCapital(QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); }

bool FailCounters(const QString& text) {
  ShowMessageBox(QStringLiteral("Numerator QV"), text, TMsgIcon::Warning);
  return false;
}

}  // namespace

QString IncrementBoxNumber(const QString& text) {
  if (text.isEmpty()) throw EMyException(QStringLiteral("The box number is empty."));
  const QChar first = text.at(0);
  if (IsDigit(first)) {
    const qint64 value = NumberOf(text, text);
    if (value > 999998) return QStringLiteral("A00000");
    return QStringLiteral("%1").arg(value + 1, 6, 10, QLatin1Char('0'));
  }
  const char16_t u = first.unicode();
  if (!((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')))
    throw EMyException(QStringLiteral("'%1' is not a box number.").arg(text));
  const qint64 n = NumberOf(Delphi::Copy(text, 2, 5), text);
  if (n > 99998) {
    if (u > 'Y') return QStringLiteral("000000");
    return QString(QChar(static_cast<char16_t>(u + 1))) + QStringLiteral("00000");
  }
  return QString(first) + QStringLiteral("%1").arg(n + 1, 5, 10, QLatin1Char('0'));
}

bool CheckQVCounterText(const QString& text, bool allowEmpty) {
  if (text.isEmpty()) return allowEmpty ? true : FailCounters(QStringLiteral("Wartość numeratora jest pusta!"));
  if (text.size() < 10)
    return FailCounters(QStringLiteral("Wpisano niepełną wartość numeratora - powinien zawierać 10 znaków!"));
  if (text.contains(QLatin1Char(' '))) return FailCounters(QStringLiteral("Wartość numeratora zawiera spacje!"));
  if (!IsDigit(text.at(0))) return FailCounters(QStringLiteral("Na początku musi być cyfra, a jest: ") + text.at(0));
  const QString month = text.mid(1, 2);
  if (!AllDigits(month) || month.toInt() < 1 || month.toInt() > 12)
    return FailCounters(QStringLiteral("Niewłaściwy numer miesiąca: ") + month);
  const QString letters = text.mid(3, 2);
  if (!IsCapital(letters.at(0)) || !IsCapital(letters.at(1)))
    return FailCounters(
        QStringLiteral("Pole literowe musi zawierać duże litery (A-Z)\rbez znaków narodowych, a zawiera: ") + letters);
  const QString number = text.mid(5, 5);
  if (!AllDigits(number) || number.toInt() == 0)
    return FailCounters(QStringLiteral("Ostatnie pięć znaków musi być cyframi, a jest: ") + number);
  return true;
}

QString GetShortCodeNumber(const QString& text) {
  if (text.size() < 8) throw EMyException(QStringLiteral("'%1' is too short for a short code.").arg(text));
  const QString head = text.left(3);
  const QString tail = text.right(5);
  const qint64 k = NumberOf(head + tail, text);
  const qint64 p = CharValue(text.at(3));
  const qint64 q = CharValue(text.at(4));
  const qint64 second = ((k - p * q * kMultiplier) % 26 + 26) % 26;
  return head + kFirstCheckLetters.at(k % 26) + kSecondCheckLetters.at(second) + tail;
}

QString QVTypedValue(const QString& stored) {
  constexpr int kTypedLength = 10;
  if (stored.size() <= kTypedLength) return stored;
  return stored.left(5) + stored.right(5);
}
