#include "app/language.h"

#include "base/keyed_exception.h"

#include <pugixml.hpp>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <sstream>
#include <vector>

#include "app/string_list.h"
#include "app/thread_string_list.h"
#include "app/user_messages.h"
#include "app/xls_reader.h"
#include "platform/folders.h"

namespace {
const QStringList& NoneWords() {
  static const QStringList words{"Żaden",   "None",      "Žádný",   "Keine", "Žiaden",  "Aucun", "Nessuno",
                                 "Ninguno", "Nici unul", "Nijedan", "Няма",  "Никакой", "Ingen"};
  return words;
}

const QString DefaultCode = QStringLiteral("PL");
const QString FallbackCode = QStringLiteral("EN");
constexpr unsigned ParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

// The document last loaded; used on the user-interface thread only.
std::unique_ptr<pugi::xml_document>& CurrentDocument() {
  static std::unique_ptr<pugi::xml_document> document = std::make_unique<pugi::xml_document>();
  return document;
}

// The "none" word of the current language. Models on any thread read it while the user
// interface may load another language, so it is kept under its own lock.
struct TNoneText {
  std::mutex Lock;
  QString Text;
};
// The texts by their key in lower case, filled with LangTexts: a key is found by its hash
// instead of a walk over every "key=text" line, which every caption, menu item and message
// of the start-up paid once per text.
// The "key=text" table (LangTexts) is made from Loaded on its first use after a load: the
// program itself looks texts up by key only, so a start no longer builds and sorts it.
struct TTextIndex {
  std::mutex Lock;
  QHash<QString, QString> Texts;
  std::vector<std::pair<QString, QString>> Loaded;  // key and text, in the document's order
  bool TableStale = false;                          // LangTexts does not hold Loaded yet
};

TTextIndex& TextIndex() {
  static TTextIndex index;
  return index;
}

TNoneText& NoneTextValue() {
  static TNoneText none;
  return none;
}

std::unique_ptr<pugi::xml_document> ParseText(const QByteArray& utf8, QString& error) {
  auto document = std::make_unique<pugi::xml_document>();
  const auto parsed = document->load_buffer(utf8.constData(), static_cast<size_t>(utf8.size()), ParseOptions);
  if (!parsed) {
    error = QString::fromUtf8(parsed.description());
    return nullptr;
  }
  if (!document->child("langRes")) {
    error = QStringLiteral("no element langRes");
    return nullptr;
  }
  return document;
}

std::unique_ptr<pugi::xml_document> LoadResource(const QString& code, QString& error) {
  QFile resource(QStringLiteral(":/lang/lngRes%1.xml").arg(code));
  if (!resource.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("resource lngRes%1 not found").arg(code);
    return nullptr;
  }
  return ParseText(resource.readAll(), error);
}

// The language's workbook in the program folder: ".XLS" before ".XLSX"; the names are
// matched without regard to case, as on the file systems the workbooks come from.
QString FindWorkbook(const QString& code) {
  const QDir folder(Folders::ProgramFolder());
  for (const QString& suffix : {QStringLiteral(".XLS"), QStringLiteral(".XLSX")}) {
    const QString name = QStringLiteral("lngRes") + code + suffix;
    const QStringList found = folder.entryList({name}, QDir::Files);
    for (const QString& candidate : found)
      if (candidate.compare(name, Qt::CaseInsensitive) == 0) return folder.filePath(candidate);
  }
  return {};
}

// Replaces the first "%s" like the formatting of the stored texts expects.
QString FormatText(QString text, const QString& argument) {
  const int at = text.indexOf(QLatin1String("%s"));
  return at >= 0 ? text.replace(at, 2, argument) : text + QLatin1Char(' ') + argument;
}

QString TextOr(const QString& key, const QString& fallback) {
  const QString text = GetLangText(key);
  return text.isEmpty() ? fallback : text;
}

struct TLoadWarning {
  QString Key;       // the text of the warning, with "%s" for Argument
  QString Argument;  // the language code or the workbook
  QString Detail;    // what went wrong, untranslated
  QString Fallback() const {
    return Key == QLatin1String("strLanguageWorkbookError")
               ? QStringLiteral("The language workbook \"%s\" cannot be read; the built-in texts are shown.")
               : QStringLiteral("The texts of the language \"%s\" are not available; English texts are shown.");
  }
};

bool IsXmlName(const QString& name) {
  if (name.isEmpty()) return false;
  const QChar first = name[0];
  if (!(first.isLetter() || first == u'_')) return false;
  for (QChar c : name)
    if (!(c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.')) return false;
  return !name.startsWith(QLatin1String("xml"), Qt::CaseInsensitive);
}
}  // namespace

const QStringList& LanguageCodes() {
  static const QStringList codes{"BG", "CR", "CZ", "EN", "FR", "DE", "IT", "PL", "RO", "RU", "SK", "ES", "DK"};
  return codes;
}

const QStringList& LanguageColumns() {
  static const QStringList columns{"bułgarski", "chorwacki",  "czeski", "angielski", "francuski",
                                   "niemiecki", "włoski",     "polski", "rumuński",  "rosyjski",
                                   "słowacki",  "hiszpański", "duński"};
  return columns;
}

namespace {
TThreadStringList& LangTextTable() {
  // Built on first use, so a lookup from any thread before the first load finds an empty table.
  static TThreadStringList texts;
  return texts;
}
}  // namespace

TThreadStringList& LangTexts() {
  TThreadStringList& table = LangTextTable();
  TTextIndex& index = TextIndex();
  std::lock_guard lock(index.Lock);
  if (index.TableStale) {
    TThreadStringList::TLocked texts(table);
    texts->Clear();
    // Appended as they come and sorted once: inserting each line at its sorted place moved the
    // lines after it every time. No two lines share a key, so the order is the same.
    texts->SetSorted(false);
    for (const auto& [key, text] : index.Loaded) texts->Add(key + u'=' + text);
    texts->SetSorted(true);
    index.TableStale = false;
  }
  return table;
}

TStringList& LanguageList() {
  static TStringList list;
  return list;
}

QString NoneText() {
  TNoneText& none = NoneTextValue();
  std::lock_guard lock(none.Lock);
  return none.Text;
}

void InitLanguageLists() {
  {
    TTextIndex& index = TextIndex();
    std::lock_guard lock(index.Lock);
    index.Texts.clear();
    index.Loaded.clear();
    index.TableStale = false;
  }
  TThreadStringList::TLocked texts(LangTextTable());
  texts->Clear();
  texts->SetNameValueSeparator(u'=');
  texts->SetCaseSensitive(false);
  texts->SetDuplicates(dupIgnore);
  texts->SetSorted(true);
  LanguageList().Clear();
  LanguageList().SetNameValueSeparator(u'=');
}

void LoadLanguage(const QString& requested) {
  const QString code = requested.isEmpty() ? DefaultCode : requested;
  const int index = LanguageCodes().indexOf(code);
  std::vector<TLoadWarning> warnings;  // shown once the texts to show them in are loaded
  std::unique_ptr<pugi::xml_document> document;

  if (index >= 0) {
    const QString workbook = FindWorkbook(code);
    if (!workbook.isEmpty()) {
      try {
        QString xml, error;
        if (ConvertLangSheetToXml(workbook, LanguageColumns()[index], xml)) {
          document = ParseText(xml.toUtf8(), error);
          if (!document) throw std::runtime_error(error.toStdString());
        }
      } catch (const std::exception& e) {
        // A damaged workbook must not stop the program: the built-in texts take over.
        warnings.push_back(
            {"strLanguageWorkbookError", QDir::toNativeSeparators(workbook), QString::fromUtf8(e.what())});
      }
    }
  }
  if (!document) {
    QString error;
    if (index >= 0) document = LoadResource(code, error);
    if (!document) {
      warnings.push_back(
          {"strLanguageNotAvailable", code, index >= 0 ? error : QStringLiteral("unknown language code")});
      document = LoadResource(FallbackCode, error);
    }
    if (!document) {
      std::fprintf(stderr, "Language: the English texts are damaged too (%s)\n", qPrintable(error));
      document = std::make_unique<pugi::xml_document>();
    }
  }

  CurrentDocument() = std::move(document);
  FillLangTextList();
  BuildLanguageList();

  for (const TLoadWarning& warning : warnings) {
    const QString text = FormatText(TextOr(warning.Key, warning.Fallback()), warning.Argument);
    std::fprintf(stderr, "Language: %s (%s)\n", qPrintable(text), qPrintable(warning.Detail));
    ShowMessageBox(TextOr("strWarning", QStringLiteral("Warning")), text + QStringLiteral("\n\n") + warning.Detail,
                   TMsgIcon::Warning);
  }
}

void FillLangTextList() {
  const pugi::xml_node root = CurrentDocument()->document_element();
  TTextIndex& index = TextIndex();
  std::lock_guard lock(index.Lock);
  index.Texts.clear();
  index.Loaded.clear();
  for (pugi::xml_node entry : root.children()) {
    if (entry.type() != pugi::node_element) continue;
    const QString key = QString::fromUtf8(entry.name());
    const QString folded = key.toLower();
    if (index.Texts.contains(folded)) continue;  // the first text of a key stays
    const QString text = QString::fromUtf8(entry.child("Value").text().get());
    index.Texts.insert(folded, text);
    index.Loaded.emplace_back(key, text);
  }
  index.TableStale = true;
}

void BuildLanguageList() {
  const QString none = GetLangText("strNone");
  {
    TNoneText& value = NoneTextValue();
    std::lock_guard lock(value.Lock);
    value.Text = none;
  }
  TStringList& list = LanguageList();
  list.Clear();
  for (const QString& code : LanguageCodes()) list.Add(code + u'=' + GetLangText("str" + code));
}

// Puts the arguments into the Format-style placeholders (%s, %d, %.1f ...) in order, in
// one pass, so that a "%" inside an argument is never read as a placeholder.
QString FillPlaceholders(const QString& pattern, const QStringList& args) {
  static const QRegularExpression placeholder(QStringLiteral("%(?:\\d+:)?-?\\d*(?:\\.\\d+)?[sdfgexnmpu]"));
  QString out;
  qsizetype from = 0;
  int next = 0;
  QRegularExpressionMatchIterator it = placeholder.globalMatch(pattern);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    out += QStringView(pattern).mid(from, m.capturedStart() - from);
    out += next < args.size() ? args.at(next++) : m.captured();
    from = m.capturedEnd();
  }
  out += QStringView(pattern).mid(from);
  return out;
}

QString GetLangText(const QString& key) {
  if (key.isEmpty()) return {};
  TTextIndex& index = TextIndex();
  std::lock_guard lock(index.Lock);
  return index.Texts.value(key.toLower());
}

bool IsNoneText(const QString& text) {
  if (text.isEmpty()) return true;
  // Labels store the word as it is written (an object's unused sources, asked on every label):
  // an exact comparison finds it at the cost of a memory comparison.
  for (const QString& word : NoneWords())
    if (text == word) return true;
  // Letter case is folded character for character, so only a word of the text's length and
  // first letter can match it: most other texts are told apart by those two without a
  // case-blind comparison.
  struct TNoneShapes {
    qsizetype Shortest = 0, Longest = 0;
    QString FirstLetters;  // case-folded
  };
  static const TNoneShapes shapes = [] {
    TNoneShapes s;
    s.Shortest = NoneWords().front().size();
    for (const QString& word : NoneWords()) {
      s.Shortest = std::min(s.Shortest, word.size());
      s.Longest = std::max(s.Longest, word.size());
      s.FirstLetters += word.front().toCaseFolded();
    }
    return s;
  }();
  if (text.size() < shapes.Shortest || text.size() > shapes.Longest ||
      !shapes.FirstLetters.contains(text.front().toCaseFolded()))
    return false;
  for (const QString& word : NoneWords())
    if (word.size() == text.size() && text.compare(word, Qt::CaseInsensitive) == 0) return true;
  return false;
}

bool ConvertLangSheetToXml(const QString& fileName, const QString& column, QString& xml) {
  pugi::xml_document document;
  pugi::xml_node declaration = document.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  pugi::xml_node root = document.append_child("langRes");
  root.append_attribute("version") = "2.99";

  TXLSReader reader(fileName);
  if (!reader.LoadFromFile() || !reader.FieldExist(column)) return false;
  for (; !reader.Eof(); reader.Next()) {
    // The reader hands out its first data row unchecked; a blank or comment key there, or
    // a key no element can be named by, would spoil the whole document, so it is passed over.
    const QString key = reader.FieldByName(TXLSReader::KeyColumn).trimmed();
    if (key.startsWith(QLatin1String("//"))) continue;
    if (!IsXmlName(key)) {
      if (!key.isEmpty())
        std::fprintf(stderr, "Language workbook %s: key \"%s\" skipped\n", qPrintable(fileName), qPrintable(key));
      continue;
    }
    pugi::xml_node entry = root.append_child(key.toUtf8().constData());
    entry.append_child("Value").text().set(reader.FieldByName(column).toUtf8().constData());
  }
  std::ostringstream out;
  document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  xml = QString::fromStdString(out.str()).trimmed();
  return true;
}

QString KeyedMessage(const EKeyedException& error) {
  const QString text = GetLangText(error.Key());
  return text.isEmpty() ? error.Message() : FillPlaceholders(text, error.Args());
}
