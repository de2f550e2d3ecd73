#pragma once
// Opening and saving label files. The extension chooses the kind (compared in upper case):
// ".VLX" and ".VLXT" hold the label XML as one zlib stream (RFC 1950), ".XML" the same XML
// uncompressed, anything else the older binary record.
//
// A file that cannot be read, whose compressed data is damaged, whose XML does not parse
// or that holds no label raises EMyException and leaves the document unopened: an
// unreadable label must never open as an empty one that a later save writes over the
// real file. Saving rewrites the label file whole (platform/whole_file_write.h): a failed
// save leaves the old file whole and the label still modified, and the file stays what it
// is to others (a link to it, its mode, group and hard links).

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <pugixml.hpp>
#include <utility>

class TThermalLabel;
struct TFileStamp;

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
// The same with the file's bytes read already (ReadLabelFile).
bool LoadLabelFromBytes(TThermalLabel& label, const QString& fileName, const QByteArray& fileBytes,
                        const TLoadOptions& options);

// The whole content of a label file, and with stamp what the file was when it was read (a file
// written in place meanwhile is read again). Raises EMyException naming the file when it cannot
// be read or is larger than a label may be.
QByteArray ReadLabelFile(const QString& fileName, TFileStamp* stamp = nullptr);

// The save of the document to label.FName: the bytes of its kind written whole
// (WriteFileWhole: beside the file, flushed, then put in its place, or written in place for a
// file with hard links), through a symbolic link into the file it names. True when the label
// file holds the label; otherwise false with the reason in errorText, the system error code
// handed to the label's settings (RememberSaveError), the old file untouched and the label
// still modified.
bool PerformSaving(TThermalLabel& label, QString* errorText = nullptr);

// The bytes a save of the label writes, of the kind its file name says.
QByteArray LabelFileBytes(TThermalLabel& label);

// False for the binary kind, whose record holds no text to change in place.
bool IsXmlLabelFile(const QString& fileName);

// The bytes of a label file of the XML kinds with the Text of the objects named changed and
// every other byte of its text kept (label_xml_text_edit.h; the compressed kind inflated,
// changed and deflated again as the program writes it). Nullopt for the binary kind and for a
// text where the change cannot be made in place. Raises EMyException for damaged compressed
// data.
std::optional<QByteArray> LabelFileWithComponentTexts(const QString& fileName, const QByteArray& fileBytes,
                                                      const QList<std::pair<QString, QString>>& textsByObjectName);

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
