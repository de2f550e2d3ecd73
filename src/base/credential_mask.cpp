#include "base/credential_mask.h"

#include <QRegularExpression>

QString MaskCredentials(const QString& text) {
  // Quick way out for the many texts that hold neither an "=" nor a URL.
  if (!text.contains(u'=') && !text.contains(QLatin1String("://"))) return text;
  // A quoted value ends at its closing quote: a doubled quote (connection strings) and a
  // backslash before a quote (PostgreSQL's keyword lists) stand for one inside it.
  static const QRegularExpression item(
      QStringLiteral(
          R"(((?:^|[;\s"'{(?&])\s*(?:\w*(?:Password|Secret|Token|ApiKey|Api_Key|Passphrase)|PWD|Passwd)\s*=\s*))"
          R"(("(?:[^"\\]|\\.|"")*"|'(?:[^'\\]|\\.|'')*'|\{(?:[^}]|\}\})*\}|[^;"]*))"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression urlUser(QStringLiteral(R"(([A-Za-z][A-Za-z0-9+.-]*://[^/\s:@]*:)[^@\s/]*@)"));
  QString masked = text;
  masked.replace(item, QStringLiteral("\\1***"));
  masked.replace(urlUser, QStringLiteral("\\1***@"));
  return masked;
}

std::optional<QStringList> BlankSeparatedKeywordItems(const QString& text) {
  // keyword = value, the value either quoted with "'" (a backslash escapes the next
  // character) or running to the next blank.
  QStringList items;
  const qsizetype n = text.size();
  qsizetype i = 0;
  const auto skipBlanks = [&] {
    while (i < n && text.at(i).isSpace()) ++i;
  };
  skipBlanks();
  while (i < n) {
    const qsizetype start = i;
    while (i < n && (text.at(i).isLetterOrNumber() || text.at(i) == u'_')) ++i;
    if (i == start) return std::nullopt;
    skipBlanks();
    if (i >= n || text.at(i) != u'=') return std::nullopt;
    ++i;
    skipBlanks();
    if (i < n && text.at(i) == u'\'') {
      for (++i; i < n && text.at(i) != u'\''; ++i)
        if (text.at(i) == u'\\') ++i;
      if (i >= n) return std::nullopt;  // a quote left open: not such a list
      ++i;
    } else {
      while (i < n && !text.at(i).isSpace()) ++i;
    }
    items << text.mid(start, i - start);
    // Items are apart by blanks: anything glued to a value is no such list.
    if (i < n && !text.at(i).isSpace()) return std::nullopt;
    skipBlanks();
  }
  if (items.size() < 2) return std::nullopt;
  return items;
}
