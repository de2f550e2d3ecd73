#include "dialogs/font_charsets.h"

#include <QFont>
#include <QFontDatabase>
#include <QRawFont>

namespace {

// The writing system of a set and, for the sets that share the Latin script, a letter only
// that set has (none: the writing system decides alone).
struct TCharsetScript {
  int Charset;
  QFontDatabase::WritingSystem System;
  char32_t Letter;
};

constexpr TCharsetScript CharsetScripts[] = {
    {0, QFontDatabase::Latin, 0},
    {SymbolCharset, QFontDatabase::Symbol, 0},
    {128, QFontDatabase::Japanese, 0},
    {129, QFontDatabase::Korean, 0},
    {134, QFontDatabase::SimplifiedChinese, 0},
    {136, QFontDatabase::TraditionalChinese, 0},
    {161, QFontDatabase::Greek, 0},
    {162, QFontDatabase::Latin, U'\u011F'},  // g with breve
    {163, QFontDatabase::Vietnamese, 0},
    {HebrewCharset, QFontDatabase::Hebrew, 0},
    {178, QFontDatabase::Arabic, 0},
    {186, QFontDatabase::Latin, U'\u0117'},  // e with dot above
    {204, QFontDatabase::Cyrillic, 0},
    {222, QFontDatabase::Thai, 0},
    {CentralEuropeanCharset, QFontDatabase::Latin, U'\u0142'},  // l with stroke
};

}  // namespace

bool FontOffersCharset(const QString& family, int charset) {
  for (const TCharsetScript& script : CharsetScripts) {
    if (script.Charset != charset) continue;
    if (!QFontDatabase::writingSystems(family).contains(script.System)) return false;
    if (script.Letter == 0) return true;
    return QRawFont::fromFont(QFont(family)).supportsCharacter(script.Letter);
  }
  return false;
}

int CharsetForFont(const QString& family, int previousCharset) {
  for (const int charset : {previousCharset, CentralEuropeanCharset, SymbolCharset})
    if (FontOffersCharset(family, charset)) return charset;
  return DefaultCharset;
}
