// libFuzzer target: the write-back of kept counters into a label file's own bytes
// (LabelFileWithComponentTexts), which scans the XML by hand in the file's encoding (UTF-8,
// UTF-16 either way, a code page) and in the compressed form. The input: a flags byte (bit 0 the
// compressed form, bit 1 a second object changed, bits 2-7 the first object's place among the
// label's objects), the second object's place, the value's length, the value (each byte a
// character of a small set that holds what the writer escapes), then the file.
// Whenever the file reads as a label whose text maps back to its bytes, the write must succeed;
// the result must read as a label in the same encoding, with the objects' Text elements holding
// the new values (the last value of an object named twice) and everything else (elements,
// attributes, comments, processing instructions, blanks) as it was, and no byte before the first
// change moved. Anything else, or a crash, is a fault.
#include <QList>
#include <pugixml.hpp>

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "base/my_exception.h"
#include "document/label_file_io.h"
#include "document/label_xml_reader.h"
#include "document/label_xml_text_edit.h"
#include "support/fuzz_support.h"

namespace {

const QString kValueCharacters = QStringLiteral("0123456789AZaz <>&\"'-");

// The label's text as the program parses it: the file's bytes, inflated for the compressed form.
std::optional<QByteArray> LabelText(const QByteArray& file, bool compressed) {
  if (!compressed) return file;
  try {
    return RepairInflatedLabelText(ZlibInflate(file));
  } catch (const EMyException&) {
    return std::nullopt;
  }
}

bool Parse(pugi::xml_document& doc, const QByteArray& utf8, unsigned options) {
  return bool(doc.load_buffer(utf8.constData(), size_t(utf8.size()), options, pugi::encoding_utf8));
}

pugi::xml_node Component(const pugi::xml_document& doc, const QString& name) {
  const QByteArray wanted = name.toUtf8();
  for (pugi::xml_node component : FindLabelRoot(doc).child("Components").children("Component"))
    if (std::string_view(component.child("ObjectName").text().get()) == std::string_view(wanted.constData()))
      return component;
  return {};
}

// Everything the parser keeps, blanks and comments too, as one text.
QByteArray Everything(const pugi::xml_document& doc) {
  struct TWriter : pugi::xml_writer {
    QByteArray Bytes;
    void write(const void* data, size_t size) override {
      Bytes.append(static_cast<const char*>(data), qsizetype(size));
    }
  } writer;
  doc.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return writer.Bytes;
}

constexpr unsigned kEverything = pugi::parse_full | pugi::parse_ws_pcdata;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartApplication("label_text_edit_fuzz");
  if (size < 3) return 0;
  const bool compressed = data[0] & 1, twice = data[0] & 2;
  const std::size_t valueLength = std::min<std::size_t>(data[2], size - 3);
  QString value;
  for (std::size_t i = 0; i < valueLength; ++i) value += kValueCharacters[data[3 + i] % kValueCharacters.size()];
  const QByteArray file = fuzz::Bytes(data + 3 + valueLength, size - 3 - valueLength);
  const QString fileName = fuzz::Folder() + (compressed ? QStringLiteral("/label.vlx") : QStringLiteral("/label.xml"));

  // The objects named: found among the label's, as the program reads it.
  const std::optional<QByteArray> text = LabelText(file, compressed);
  QStringList names;
  pugi::xml_document read;
  const TLabelXmlText labelText(text.value_or(QByteArray()));
  const bool readsAsLabel =
      text && Parse(read, labelText.Utf8(), pugi::parse_default | pugi::parse_ws_pcdata_single) && FindLabelRoot(read);
  if (readsAsLabel)
    for (pugi::xml_node component : FindLabelRoot(read).child("Components").children("Component"))
      names << QString::fromUtf8(component.child("ObjectName").text().get());
  const auto nameAt = [&names](std::uint8_t place) {
    return names.isEmpty() ? QStringLiteral("Counter") : names[place % names.size()];
  };
  QList<std::pair<QString, QString>> edits{{nameAt(data[0] >> 2), value}};
  if (twice) edits.append({nameAt(data[1]), QString(value).replace(u'1', u'2')});

  std::optional<QByteArray> edited;
  try {
    edited = LabelFileWithComponentTexts(fileName, file, edits);
  } catch (const EMyException& e) {
    if (e.Message().isEmpty()) __builtin_trap();
    return 0;
  }
  // A label found by the program's reader, its text mapping back exactly, is always written.
  bool writable = readsAsLabel && labelText.MapsBackExactly();
  for (const auto& edit : edits) writable = writable && bool(Component(read, edit.first));
  if (!edited) {
    if (writable) __builtin_trap();
    return 0;
  }
  if (!writable) __builtin_trap();

  // What was expected: the file's document with the values put into the Text elements.
  pugi::xml_document expected, result;
  if (!Parse(expected, labelText.Utf8(), kEverything)) return 0;  // kept nodes the label's reader skips
  for (const auto& [name, newValue] : edits) {
    pugi::xml_node component = Component(expected, name);
    pugi::xml_node element = component.child("Text");
    if (!element) element = component.append_child("Text");
    while (element.first_child()) element.remove_child(element.first_child());
    if (!newValue.isEmpty()) element.append_child(pugi::node_pcdata).set_value(newValue.toUtf8().constData());
  }
  const std::optional<QByteArray> resultText = LabelText(*edited, compressed);
  if (!resultText) __builtin_trap();
  const TLabelXmlText resultLabelText(*resultText);
  if (!resultLabelText.MapsBackExactly() || !Parse(result, resultLabelText.Utf8(), kEverything)) __builtin_trap();
  if (Everything(result) != Everything(expected)) __builtin_trap();
  // In the file's own encoding: the bytes in front of the first object changed are the file's.
  if (resultText->left(2) != text->left(2)) __builtin_trap();
  qsizetype firstChange = labelText.Utf8().size();
  for (const auto& edit : edits) {
    const pugi::xml_node component = Component(read, edit.first);
    const pugi::xml_node element = component.child("Text");
    firstChange = std::min(firstChange, qsizetype(element ? element.offset_debug() - 1 : component.offset_debug()));
  }
  if (resultLabelText.Utf8().left(firstChange) != labelText.Utf8().left(firstChange)) __builtin_trap();
  return 0;
}
