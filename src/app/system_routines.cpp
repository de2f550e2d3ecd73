#include "app/system_routines.h"

#include "base/delphi_rtl.h"
#include "app/language.h"
#include "app/my_application.h"
#include "base/my_exception.h"
#include "app/my_ini_file.h"
#include "app/user_messages.h"
#include "base/ansi_codec.h"

#include <cmath>

namespace {

QString ControlPhrase(const QString& controlName) {
  return controlName.isEmpty() ? QString()
                               : FillPlaceholders(GetLangText(QStringLiteral("strControlName")), {controlName});
}

[[noreturn]] void RaiseIncorrect(const QString& controlName, const std::function<void()>& focusEdit) {
  if (focusEdit) focusEdit();
  QString message = GetLangText(QStringLiteral("strIncorrectNumericValue"));
  if (!controlName.isEmpty()) message += u' ' + ControlPhrase(controlName);
  throw EMyException(message + u'.');
}

[[noreturn]] void RaiseOutOfRange(const QString& controlName, const QString& low, const QString& high,
                                  const std::function<void()>& focusEdit) {
  if (focusEdit) focusEdit();
  throw EMyException(ValueOutsideOfRangeText(low, high, controlName));
}

}  // namespace

QString ValueOutsideOfRangeText(const QString& low, const QString& high, const QString& controlName) {
  const QString phrase = controlName.isEmpty() ? QString() : u' ' + ControlPhrase(controlName);
  return FillPlaceholders(GetLangText(QStringLiteral("strValueOutsideOfRange")) + QStringLiteral(": %s - %s."),
                          {phrase, low, high});
}

namespace {

bool ReadFloat(const QString& text, double& value) {
  return Delphi::TryStrToFloat(text, value, u'.') || Delphi::TryStrToFloat(text, value, u',');
}

bool ReadInt(const QString& text, int& value) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok, 10);
  if (ok) value = v;
  return ok;
}

QString OneDecimal(double value) {
  if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  return QString::number(value, 'f', 1);
}

}  // namespace

void ShowExceptionMessage(const std::exception& e) {
  const auto* own = dynamic_cast<const EMyException*>(&e);
  const QString message = own ? own->Message() : QString::fromUtf8(e.what());
  ShowMessageBox(GetLangText(QStringLiteral("strWarning")), message, TMsgIcon::Warning);
}

void DebugMessage(const QString& text) {
  if (MyApplication() && MyApplication()->Debug) ShowMessageBox(QStringLiteral("Info"), text, TMsgIcon::Information);
}

bool CheckFloatText(const QString& text, const QString& controlName, const std::function<void()>& focusEdit) {
  double value = 0;
  if (!ReadFloat(text, value)) RaiseIncorrect(controlName, focusEdit);
  return true;
}

bool CheckFloatEdit(const QString& text, const QString& controlName, double low, double high,
                    const std::function<void()>& focusEdit) {
  double value = 0;
  if (!ReadFloat(text, value)) RaiseIncorrect(controlName, focusEdit);
  const bool belowLow = !std::isinf(low) && value < low;
  const bool aboveHigh = !std::isinf(high) && value > high;
  if (belowLow || aboveHigh) RaiseOutOfRange(controlName, OneDecimal(low), OneDecimal(high), focusEdit);
  return true;
}

bool CheckIntText(const QString& text, const QString& controlName, const std::function<void()>& focusEdit) {
  int value = 0;
  if (!ReadInt(text, value)) RaiseIncorrect(controlName, focusEdit);
  return true;
}

bool CheckIntEdit(const QString& text, const QString& controlName, int low, int high,
                  const std::function<void()>& focusEdit) {
  int value = 0;
  if (!ReadInt(text, value)) RaiseIncorrect(controlName, focusEdit);
  if (value < low || value > high) RaiseOutOfRange(controlName, QString::number(low), QString::number(high), focusEdit);
  return true;
}

int CountDelimitedFields(const QString& text, QChar delimiter, QChar quote) {
  if (text.isEmpty()) return 0;
  int count = 1;
  bool quoted = false;
  for (const QChar c : text) {
    if (!quote.isNull() && c == quote)
      quoted = !quoted;
    else if (c == delimiter && !quoted)
      ++count;
  }
  return count;
}

QString GetDelimitedField(const QString& text, int n, QChar delimiter, QChar quote, QChar breakChar) {
  QString field;
  int index = 1;
  bool quoted = false;
  for (const QChar c : text) {
    if (!quote.isNull() && c == quote) {
      quoted = !quoted;
    } else if (c == delimiter && !quoted) {
      if (index == n) return field;
      ++index;
    } else if (index == n) {
      field += (quoted && !breakChar.isNull() && c == breakChar) ? QChar(u'\r') : c;
    }
  }
  return index == n ? field : QString();
}

uint8_t ReadPasswordCodeKey(const TMyIniFile& ini) {
  const int key =
      ini.ReadInteger(QStringLiteral("Settings"), QStringLiteral("PasswordCodeKey"), int(DefaultPasswordCodeKey));
  return key >= 0 && key <= 255 ? uint8_t(key) : DefaultPasswordCodeKey;
}

QByteArray PasswordEncode(const QByteArray& ansiText, uint8_t key) {
  QByteArray out(ansiText.size(), '\0');
  for (qsizetype k = 0; k < ansiText.size(); ++k) out[k] = char(uint8_t(key - uint8_t(ansiText.at(k))));
  return out;
}

QString PasswordEncode(const QString& text, uint8_t key) { return FromAnsi(PasswordEncode(ToAnsi(text), key)); }

void CopyIniSectionLines(const QStringList& lines, const QString& section, QStringList& target) {
  const QString header = u'[' + section + u']';
  bool inSection = false;
  for (const QString& line : lines) {
    if (inSection) {
      if (line.startsWith(u'[')) return;
      if (!line.trimmed().isEmpty()) target << line;
    } else if (line.trimmed().compare(header, Qt::CaseInsensitive) == 0) {
      inSection = true;
    }
  }
}

void DetectWin9xPlatform() {}
bool Win9xPlatform() { return false; }
