#pragma once
// A section of an INI file as the program's reader sees it, for the invariants of the fuzz
// targets that move sections: each key once (the first entry of a key wins, keys match without
// regard to case) with its value.
#include <QList>
#include <QPair>
#include <QString>

#include "app/my_ini_file.h"

namespace fuzz {

using TSectionView = QList<QPair<QString, QString>>;  // key case-folded, value

inline TSectionView SectionView(const TMyIniFile& ini, const QString& section) {
  TSectionView view;
  for (const QString& key : ini.ReadSection(section)) {
    const QString folded = key.toCaseFolded();
    bool seen = false;
    for (const auto& entry : view) seen = seen || entry.first == folded;
    if (!seen) view.append({folded, ini.ReadString(section, key, QString())});
  }
  return view;
}

// The view of the section whose keys were written over those of base (WriteString on each).
inline TSectionView WrittenOver(TSectionView base, const TSectionView& written) {
  for (const auto& [key, value] : written) {
    bool replaced = false;
    for (auto& entry : base)
      if (entry.first == key) entry.second = value, replaced = true;
    if (!replaced) base.append({key, value});
  }
  return base;
}

// Whether the whole content is Unicode: a lone surrogate of a UTF-16 file is written as another
// character when the file is saved, so what such a file reads back differs wherever it stood.
inline bool WholeUnicode(const TMyIniFile& ini) { return QStringView(ini.GetStrings().join(u'\n')).isValidUtf16(); }

// Whether every entry of the section could be written back as itself.
inline bool AllStorable(const TMyIniFile& ini, const QString& section) {
  for (const QString& key : ini.ReadSection(section))
    if (!IsStorableIniEntry(key, ini.ReadString(section, key, QString()))) return false;
  return true;
}

}  // namespace fuzz
