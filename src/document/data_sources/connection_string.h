#pragma once
// Connection strings that label files and the INI file carry, of the classic
// "Name=Value;Name=Value" form or PostgreSQL's "name=value name=value", and the templates by
// which a label's data file becomes one.

#include <QList>
#include <QString>
#include <QStringList>

class TMyIniFile;

struct TConnectionItem {
  QString Name;   // trimmed, case kept
  QString Value;  // unquoted
};

// Splits a connection string into its items. Two forms are read:
// - the classic one, items apart by ";": a value may be enclosed in double or single quotes,
//   in which ";" is plain text and a doubled quote stands for one, or in ODBC braces, where a
//   doubled "}" stands for one; a value may hold blanks. Empty items are skipped. Throws
//   EMyException when a quote is not closed or an item has no "=".
// - PostgreSQL's keyword list, items apart by blanks ("host=db port=5432 dbname=log"): a
//   value may be enclosed in single quotes ('a b'), and a backslash stands for the character
//   after it. A text is read so when it is wholly such a list of at least two items with no
//   ";" outside a quoted value; any other text is the classic form.
QList<TConnectionItem> ParseConnectionString(const QString& text);

// True when ParseConnectionString reads the text as a keyword list apart by blanks.
bool IsKeywordListConnectionString(const QString& text);

// The text with a "Provider" item before it, in the text's own form: apart by a blank from a
// keyword list, by ";" from anything else.
QString WithConnectionProvider(const QString& text, const QString& provider);

// The value of the last item with that name (names compare without case); empty when none.
QString ConnectionValue(const QList<TConnectionItem>& items, const QString& name);
bool HasConnectionItem(const QList<TConnectionItem>& items, const QString& name);

// Replaces the values of the items "User ID" and "Password" (when present) by the given
// ones. The text is split at every ";" and joined again, so everything else stays as it was.
// In a keyword list apart by blanks the items are "user" and "password", their new values
// quoted; the other items stay as written.
QString ReplaceConnectionCredentials(const QString& text, const QString& user, const QString& password);

// The text without its credential items, for captions that show which database a label
// reads: Password, PWD, UID, User, User ID, Username and every name ending in "Password"
// ("Jet OLEDB:Database Password"), compared without case. The other items keep their text;
// a quoted value may hold ";". An item that is a keyword list apart by blanks, as PostgreSQL
// writes one ("host=db user=u password=p"), loses its credential keywords the same way; a URL
// loses its user with the password and the credential items of its query. Never throws: text
// that does not parse is split as best it can.
QString ConnectionStringWithoutCredentials(const QString& text);

// What a caption shows of a label's database: the file name of a data file, or a connection
// string without its credentials.
QString DatabaseCaptionName(const QString& fullDatabaseName);

// Fills the "%s" places of a template in order with args; "%%" is one "%". Arguments beyond
// the places are ignored. Throws EMyException when the template has more places than
// arguments or another "%" directive: such a template comes from an INI file we do not check.
QString FormatConnectionTemplate(const QString& templ, const QStringList& args);

// The provider name put after "Provider=" in the built connection strings. No OLE DB exists
// here: our own file readers stand in for the newest provider of the wanted version.
QString GetOleDbProviderName(const QString& version);

// What a label's data file binds as.
struct TFileConnectionRequest {
  QString Extension;  // upper-cased, with its dot (".CSV"); ".DFP" already turned into ".DBF"
  QString Folder;     // where the file was found, with its trailing delimiter
  QString FileName;   // the name part
  bool IsFoxPro = false;
  bool ColumnNamesInFirstRow = false;
  bool WriteToExcelEnabled = false;
};

// True for the extensions that have a connection-string template.
bool HasFileConnectionTemplate(const QString& upperExtension);

// The connection string of a data file by its extension, each template replaceable by the
// [DatabaseSettings] key of its kind in ini (may be null). Empty for an extension without a
// template. Throws EMyException when an INI template does not fit its arguments.
QString BuildFileConnectionString(const TFileConnectionRequest& request, const TMyIniFile* ini);

// The connection string of the data file named: SQLite files (.db, .sqlite, .sqlite3) directly,
// an Access .accdb as an .mdb, every other kind through its template as above. Empty for a
// kind without a template.
QString FileConnectionStringOf(const QString& fileName, bool columnNamesInFirstRow, const TMyIniFile* ini);
