#pragma once
// Opening and saving label files. The extension chooses the kind (compared in upper case):
// ".VLX" and ".VLXT" hold the label XML as one zlib stream (RFC 1950), ".XML" the same XML
// uncompressed, anything else the older binary record.
//
// A file that cannot be read, whose compressed data is damaged, whose XML does not parse
// or that holds no label raises EMyException and leaves the document unopened: an
// unreadable label must never open as an empty one that a later save writes over the
// real file. Saving replaces the label file atomically, so a failed save leaves the old
// file whole and the label still modified.

#include <QByteArray>
#include <QString>
#include <pugixml.hpp>

class TThermalLabel;

struct TLoadOptions {
  bool IsOld = false;       // skip reading a binary file
  bool IsTemplate = false;  // a template opens as a new label
  bool DontStartWeighing = false;
  bool DontOpenDatabase = false;
};

// Opens a label file into a new, empty document. True when the label is loaded; false only
// when binding its database fails and the user chooses to stop. Raises EMyException when
// the file cannot be opened as a label (the document keeps no trace of the file then).
bool LoadLabel(TThermalLabel& label, const QString& fileName, const TLoadOptions& options);

// The safe save to label.FName through a temporary file beside it (label.~vlx, label.~1vlx
// ...): written whole, flushed to disk, then renamed over the label file. True when the
// label file was replaced; otherwise false with the reason in errorText, the system error
// code handed to the label's settings (RememberSaveError), the old file untouched and the
// label still modified.
bool PerformSaving(TThermalLabel& label, QString* errorText = nullptr);

// The temporary name a save of fileName writes first: base + ".~" + extension, with a
// number after "~" while such a file exists.
QString TemporarySaveName(const QString& fileName);

// The XML of the label as each file kind stores it.
QByteArray CompressedLabelBytes(TThermalLabel& label);
QByteArray PlainLabelBytes(TThermalLabel& label);

// zlib (RFC 1950) at the default level, and back. Inflating raises EMyException for data
// that is damaged, cut short, or would inflate beyond MaxLabelTextBytes.
inline constexpr qsizetype MaxLabelTextBytes = qsizetype(1) << 30;
QByteArray ZlibCompress(const QByteArray& data);
QByteArray ZlibInflate(const QByteArray& data);

// Inflated label text without the UTF-8 byte-order mark had every E0 80 80 removed (also
// those that a removal joins together) and the mark put in front; text with the mark is
// returned as it is.
QByteArray RepairInflatedLabelText(const QByteArray& text);

// Parses label XML bytes (white space of text-only elements kept; UTF-16 and declared
// single-byte encodings converted). Raises EMyException naming fileName with the line,
// column and reason of a parse failure, and naming the root element found when the
// document has no root "Verolant".
void ParseLabelXml(const QByteArray& bytes, pugi::xml_document& doc, const QString& fileName = QString());

// True when the file was written by a newer version of the program than this one.
bool LabelSavedInNewerVersion(const pugi::xml_document& doc);

// The graphic-output settings kept in the program INI per label name.
void LoadSaveToGraphicSettings(TThermalLabel& label);
void SaveSaveToGraphicSettings(TThermalLabel& label);
