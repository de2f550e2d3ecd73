#pragma once
// Changing values in the text of a label XML file without writing the label anew: every byte
// that is not the changed value stays as the file has it (settings and objects a newer program
// wrote, comments, line ends, indentation, the encoding and its byte-order mark).

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringConverter>
#include <optional>
#include <utility>

// Label XML bytes as the parser reads them: UTF-8, whatever the file's own encoding (UTF-16
// told by its byte-order mark or the zero byte beside its first "<", a single- or multi-byte
// code page by its declaration), and the way back from an offset in that text to the file's.
class TLabelXmlText {
 public:
  explicit TLabelXmlText(const QByteArray& fileBytes);
  // The text the XML parser is given.
  const QByteArray& Utf8() const { return FUtf8; }
  // The file's bytes of a text in its own encoding.
  QByteArray Encoded(const QString& text) const;
  // The offset in the file of an offset in Utf8().
  qsizetype FileOffset(qsizetype utf8Offset) const;
  // Whether the file's bytes are exactly its text written back in its encoding, so that an
  // offset in the text names the same place in the file.
  bool MapsBackExactly() const;

 private:
  enum class TForm { Utf8, Utf16, CodePage };
  QByteArray FFile;
  QByteArray FUtf8;
  TForm FForm = TForm::Utf8;
  QStringConverter::Encoding FUtf16 = QStringConverter::Utf16LE;
  int FCodePage = 0;
  qsizetype FMark = 0;  // bytes of a UTF-16 byte-order mark
};

// The label XML bytes with the content of each named object's Text element replaced (object
// by its ObjectName among the label's Components, new content unescaped, written as the
// program's writer escapes it) and every other byte kept. An object without a Text element
// gets one at the end of its element; an object named twice takes the last value. Nullopt
// when the bytes do not parse as a label, an object named is not in it, or the file's
// encoding does not map its text back exactly.
std::optional<QByteArray> WithComponentTexts(const QByteArray& xmlBytes,
                                             const QList<std::pair<QString, QString>>& textsByObjectName);
