#pragma once
// The value conventions of panel files that go beyond plain INI values: quoted column
// defaults, file names, caption line breaks and key references, and the keys under which
// printers are remembered per label.

#include <QString>

class TMyIniFile;

// A column default is stored inside double quotes. Reading removes one enclosing pair when
// the value both begins and ends with a quote (a lone quote reads as empty); an absent key
// reads as empty.
QString UnquoteColumnDefault(const QString& stored);
QString QuoteColumnDefault(const QString& value);

// A file name as panel files keep it: trimmed, one pair of enclosing double quotes removed.
QString CleanPanelFileName(const QString& value);

// Captions keep a line break as the three characters "#13".
QString CaptionFromStored(const QString& stored);
QString CaptionToStored(const QString& caption);

// The key of [Labels] for a label file name: trimmed, with every double quote, apostrophe,
// slash, backslash, point, colon, semicolon and asterisk replaced by "_", after "Label".
QString SanitizeLabelKey(const QString& labelFileName);

// Expansions stop growing a caption past this many characters.
constexpr int MaxExpandedCaptionLength = 1024;

// Replaces "%" + key + "%" by the key's value for each key of the section, the keys taken in
// ascending order without regard to letter case; the reference itself matches case-sensitively
// as the file spells the key. Text inserted for one key is searched by the keys after it, so
// keys that refer to each other could grow without bound: a replacement that would pass
// MaxExpandedCaptionLength is not made.
QString ExpandCaptionKeys(const QString& caption, const TMyIniFile& ini, const QString& section);
