#include "base/credential_mask.h"

#include <QRegularExpression>

QString MaskCredentials(const QString& text) {
  // Quick way out for the many texts that hold neither an "=" nor a URL.
  if (!text.contains(u'=') && !text.contains(QLatin1String("://"))) return text;
  static const QRegularExpression item(
      QStringLiteral(R"(((?:^|[;\s"'{(?&])\s*(?:\w*(?:Password|Secret|Token|ApiKey|Api_Key|Passphrase)|PWD|Passwd)\s*=\s*))"
                     R"(("[^"]*"|'[^']*'|\{(?:[^}]|\}\})*\}|[^;"]*))"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression urlUser(QStringLiteral(R"(([A-Za-z][A-Za-z0-9+.-]*://[^/\s:@]*:)[^@\s/]*@)"));
  QString masked = text;
  masked.replace(item, QStringLiteral("\\1***"));
  masked.replace(urlUser, QStringLiteral("\\1***@"));
  return masked;
}
