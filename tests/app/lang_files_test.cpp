// The built-in language files: every one parses, all hold the same keys, every key the
// sources ask for with a literal exists, and every text with a placeholder is filled where
// the sources look it up.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include "app/language.h"

namespace {
QSet<QString> KeysOf(const QString& code, QString& error) {
  QFile file(QStringLiteral(":/lang/lngRes%1.xml").arg(code));
  if (!file.open(QIODevice::ReadOnly)) {
    error = "resource missing";
    return {};
  }
  const QByteArray bytes = file.readAll();
  pugi::xml_document document;
  const auto parsed = document.load_buffer(bytes.constData(), bytes.size());
  if (!parsed) {
    error = parsed.description();
    return {};
  }
  const pugi::xml_node root = document.child("langRes");
  if (QString(root.attribute("version").value()) != "2.99") error = "root or version wrong";
  QSet<QString> keys;
  for (pugi::xml_node entry : root.children()) {
    const QString key = QString::fromUtf8(entry.name());
    if (keys.contains(key)) error += " duplicate " + key;
    if (!entry.child("Value")) error += " no Value in " + key;
    keys.insert(key);
  }
  return keys;
}

TEST(LangFiles, AllThirteenParseAndHoldTheSameKeys) {
  QString error;
  const QSet<QString> english = KeysOf("EN", error);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  ASSERT_FALSE(english.isEmpty());
  for (const QString& code : LanguageCodes()) {
    const QSet<QString> keys = KeysOf(code, error);
    ASSERT_TRUE(error.isEmpty()) << code.toStdString() << ": " << error.toStdString();
    EXPECT_EQ(QStringList((keys - english).values()), QStringList()) << code.toStdString() << " has extra keys";
    EXPECT_EQ(QStringList((english - keys).values()), QStringList()) << code.toStdString() << " lacks keys";
  }
}

TEST(LangFiles, EveryLiteralKeyOfTheSourcesExists) {
  QString error;
  QSet<QString> known;
  for (const QString& key : KeysOf("EN", error)) known.insert(key.toLower());
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  // GetLangText("key") and GetLangText(QStringLiteral("key")); a built-up key is not a literal.
  static const QRegularExpression call(R"re(GetLangText\(\s*(?:QStringLiteral\(|u)?"([^"\\]+)"\)?\s*\))re");
  int calls = 0;
  QStringList missing;
  QDirIterator files(QStringLiteral(VEROLANT_SOURCE_DIR "/src"), {"*.cpp", "*.h"}, QDir::Files,
                     QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    for (auto it = call.globalMatch(text); it.hasNext();) {
      const QString key = it.next().captured(1);
      ++calls;
      if (!known.contains(key.toLower())) missing << key + " (" + files.fileName() + ")";
    }
  }
  EXPECT_GT(calls, 0) << "the pattern no longer finds GetLangText calls";
  EXPECT_EQ(missing, QStringList());
}
// The keys whose English text holds a placeholder ("%s", "%d", "%1"), in lower case.
QSet<QString> PlaceholderKeys() {
  QSet<QString> keys;
  QFile file(QStringLiteral(":/lang/lngResEN.xml"));
  if (!file.open(QIODevice::ReadOnly)) return keys;
  const QByteArray bytes = file.readAll();
  pugi::xml_document document;
  if (!document.load_buffer(bytes.constData(), bytes.size())) return keys;
  static const QRegularExpression placeholder(QStringLiteral("%(?:\\d+:)?-?\\d*(?:\\.\\d+)?[sdf]|%\\d"));
  for (pugi::xml_node entry : document.child("langRes").children())
    if (QString::fromUtf8(entry.child("Value").text().get()).contains(placeholder))
      keys.insert(QString::fromUtf8(entry.name()).toLower());
  return keys;
}

// A text with a placeholder looked up by its literal key (GetLangText, or a form's own
// one-argument lookup such as Txt) must go straight into a call that fills it: .replace,
// .arg, FillPlaceholders or FormatWithPath. Appending to it leaves the raw "%s" on screen.
TEST(LangFiles, EveryTextWithAPlaceholderIsFilledWhereItIsLookedUp) {
  const QSet<QString> keys = PlaceholderKeys();
  ASSERT_TRUE(keys.contains(QStringLiteral("strprintermodelhasnodriver")));
  static const QRegularExpression lookup(
      R"re(\b\w*(?:Text|Txt)\(\s*(?:QStringLiteral\(\s*"(\w+)"\s*\)|u?"(\w+)")\s*\))re");
  static const QRegularExpression filledAfter(R"re(^\)*\s*\.(?:replace|arg)\()re");
  static const QRegularExpression filledAround(R"re((?:FillPlaceholders|FormatWithPath)\(\s*$)re");
  int lookups = 0;
  QStringList unfilled;
  QDirIterator files(QStringLiteral(VEROLANT_SOURCE_DIR "/src"), {"*.cpp", "*.h"}, QDir::Files,
                     QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    for (auto it = lookup.globalMatch(text); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      const QString key = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
      if (!keys.contains(key.toLower())) continue;
      ++lookups;
      const QString after = text.mid(m.capturedEnd(), 200).trimmed();
      const QString before =
          text.mid(std::max<qsizetype>(0, m.capturedStart() - 80), std::min<qsizetype>(80, m.capturedStart()));
      if (!filledAfter.match(after).hasMatch() && !filledAround.match(before).hasMatch())
        unfilled << key + " (" + files.fileName() + ")";
    }
  }
  EXPECT_GT(lookups, 10) << "the pattern no longer finds the lookups";
  EXPECT_EQ(unfilled, QStringList());
}
}  // namespace
