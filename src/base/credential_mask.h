#pragma once
// Credentials never reach a message box, the error log or the error stream: every text shown
// or logged that may hold a connection string, a URL or a setting passes through here.

#include <QString>
#include <QStringList>
#include <optional>

// The text with each credential's value replaced by "***":
// - "Name=Value" items whose name is Password, PWD, Passwd or ends in Password, Secret, Token,
//   ApiKey or Passphrase (so "Jet OLEDB:Database Password", "ApiToken", "ClientSecret"),
//   compared without case, in a connection string, in a keyword list separated by blanks
//   ("host=db user=u password=p", as PostgreSQL writes them), in a URL's query or quoted
//   inside a message or another connection string (the name stands after a start, a blank,
//   ";", "&", "?", a quote, a brace or a bracket). The value ends at ";" or a double quote, or
//   is the whole quoted or braced value; the rest of a message after an unquoted value may go
//   with it.
// - the password of a URL's user ("scheme://user:password@host").
QString MaskCredentials(const QString& text);

// The items of a keyword list whose items are apart by blanks ("host=db port=5432
// password='a b'"), each as written; nothing when the text is not wholly such a list of at
// least two items (so "Data Source=C:\My Files\a.mdb" is none).
std::optional<QStringList> BlankSeparatedKeywordItems(const QString& text);
