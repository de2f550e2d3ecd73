// The built-in language files: every one parses, all hold the same keys, and every key the
// sources ask for with a literal exists.
#include <gtest/gtest.h>
#include <pugixml.hpp>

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
}  // namespace
