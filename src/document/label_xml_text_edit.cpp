#include "document/label_xml_text_edit.h"

#include "base/ansi_codec.h"
#include "document/label_xml_encoding.h"
#include "document/label_xml_reader.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <pugixml.hpp>
#include <string_view>

TLabelXmlText::TLabelXmlText(const QByteArray& fileBytes) : FFile(fileBytes) {
  if (fileBytes.startsWith("\xFF\xFE") || fileBytes.startsWith("\xFE\xFF")) FMark = 2;
  if (fileBytes.startsWith("\xFF\xFE") || fileBytes.startsWith(QByteArray("<\0", 2))) {
    FForm = TForm::Utf16;
    FUtf16 = QStringConverter::Utf16LE;
  } else if (fileBytes.startsWith("\xFE\xFF") || fileBytes.startsWith(QByteArray("\0<", 2))) {
    FForm = TForm::Utf16;
    FUtf16 = QStringConverter::Utf16BE;
  }
  if (FForm == TForm::Utf16) {
    QStringDecoder decoder(FUtf16);
    FUtf8 = QString(decoder.decode(fileBytes.mid(FMark))).toUtf8();
    return;
  }
  const int codePage = CodePageOfEncodingName(DeclaredXmlEncoding(fileBytes));
  if (codePage != 0 && codePage != CodePageUTF8 && codePage != CodePageUTF16) {
    FForm = TForm::CodePage;
    FCodePage = codePage;
    FUtf8 = FromCodePage(fileBytes, codePage).toUtf8();
    return;
  }
  FUtf8 = fileBytes;
}

QByteArray TLabelXmlText::Encoded(const QString& text) const {
  switch (FForm) {
    case TForm::Utf16: {
      QStringEncoder encoder(FUtf16);
      return encoder.encode(text);
    }
    case TForm::CodePage:
      return ToCodePage(text, FCodePage);
    case TForm::Utf8:
      break;
  }
  return text.toUtf8();
}

qsizetype TLabelXmlText::FileOffset(qsizetype utf8Offset) const {
  if (FForm == TForm::Utf8) return utf8Offset;
  return FMark + Encoded(QString::fromUtf8(FUtf8.left(utf8Offset))).size();
}

bool TLabelXmlText::MapsBackExactly() const {
  return FForm == TForm::Utf8 || FFile == FFile.left(FMark) + Encoded(QString::fromUtf8(FUtf8));
}

namespace {

// Where an element lies in the text, from its "<" to after its end tag.
struct TElementSpan {
  qsizetype Start = 0;         // its "<"
  qsizetype ContentStart = 0;  // after the start tag
  qsizetype ContentEnd = 0;    // the end tag's "<"
  qsizetype End = 0;           // after the end tag (or the empty element's "/>")
  bool Empty = false;          // "<Name/>"
};

// After the ">" that ends the tag whose inside begins at from (quoted values may hold ">");
// -1 when the text ends first.
qsizetype AfterTag(const QByteArray& text, qsizetype from) {
  for (qsizetype i = from; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"' || c == '\'') {
      i = text.indexOf(c, i + 1);
      if (i < 0) return -1;
    } else if (c == '>') {
      return i + 1;
    }
  }
  return -1;
}

// After the marker that ends a construct begun at from; -1 when there is none.
qsizetype After(const QByteArray& text, const char* marker, qsizetype from) {
  const qsizetype at = text.indexOf(marker, from);
  return at < 0 ? -1 : at + qsizetype(std::char_traits<char>::length(marker));
}

// The span of the element whose name starts at nameOffset (what the parser's offset of an
// element gives): its start tag, then its content to the end tag at its own depth, comments,
// character data and processing instructions passed over whole.
std::optional<TElementSpan> ElementSpan(const QByteArray& text, qsizetype nameOffset) {
  TElementSpan span;
  span.Start = nameOffset - 1;
  if (span.Start < 0 || text[span.Start] != '<') return std::nullopt;
  const qsizetype startEnd = AfterTag(text, nameOffset);
  if (startEnd < 0) return std::nullopt;
  if (text[startEnd - 2] == '/') {
    span.Empty = true;
    span.ContentStart = span.ContentEnd = span.End = startEnd;
    return span;
  }
  span.ContentStart = startEnd;
  int depth = 0;
  for (qsizetype at = startEnd;;) {
    const qsizetype open = text.indexOf('<', at);
    if (open < 0) return std::nullopt;
    const std::string_view rest(text.constData() + open, size_t(text.size() - open));
    if (rest.starts_with("<!--")) {
      at = After(text, "-->", open + 4);
    } else if (rest.starts_with("<![CDATA[")) {
      at = After(text, "]]>", open + 9);
    } else if (rest.starts_with("<?")) {
      at = After(text, "?>", open + 2);
    } else if (rest.starts_with("<!")) {
      at = AfterTag(text, open + 2);
    } else if (rest.starts_with("</")) {
      const qsizetype close = AfterTag(text, open + 2);
      if (depth == 0) {
        if (close < 0) return std::nullopt;
        span.ContentEnd = open;
        span.End = close;
        return span;
      }
      --depth;
      at = close;
    } else {
      at = AfterTag(text, open + 1);
      if (at > 0 && text[at - 2] != '/') ++depth;
    }
    if (at < 0) return std::nullopt;
  }
}

struct TValueWriter : pugi::xml_writer {
  QByteArray Bytes;
  void write(const void* data, size_t size) override { Bytes.append(static_cast<const char*>(data), qsizetype(size)); }
};

// The value as the program's writer puts it into an element (escaped by the same parser).
QString EscapedText(const QString& value) {
  if (value.isEmpty()) return {};
  pugi::xml_document doc;
  doc.append_child("T").append_child(pugi::node_pcdata).set_value(value.toUtf8().constData());
  TValueWriter writer;
  doc.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  const QByteArray& b = writer.Bytes;  // "<T>...</T>"
  return QString::fromUtf8(b.mid(3, b.size() - 3 - 4));
}

pugi::xml_node ComponentNamed(pugi::xml_node components, const QByteArray& name) {
  for (pugi::xml_node component : components.children("Component"))
    if (std::string_view(component.child("ObjectName").text().get()) == std::string_view(name.constData()))
      return component;
  return {};
}

}  // namespace

std::optional<QByteArray> WithComponentTexts(const QByteArray& xmlBytes,
                                             const QList<std::pair<QString, QString>>& textsByObjectName) {
  const TLabelXmlText text(xmlBytes);
  if (!text.MapsBackExactly()) return std::nullopt;
  const QByteArray& utf8 = text.Utf8();
  pugi::xml_document doc;
  if (!doc.load_buffer(utf8.constData(), size_t(utf8.size()), pugi::parse_default | pugi::parse_ws_pcdata_single,
                       pugi::encoding_utf8))
    return std::nullopt;
  const pugi::xml_node components = FindLabelRoot(doc).child("Components");
  struct TEdit {
    qsizetype From, To;  // in the UTF-8 text
    QString Text;
  };
  QList<TEdit> edits;
  // An object named again takes its last value: two edits of one place would overlap.
  QList<std::pair<pugi::xml_node, QString>> lastValues;
  for (const auto& [name, value] : textsByObjectName) {
    const pugi::xml_node component = ComponentNamed(components, name.toUtf8());
    if (!component) return std::nullopt;
    const auto same = std::find_if(lastValues.begin(), lastValues.end(),
                                   [&component](const auto& entry) { return entry.first == component; });
    if (same != lastValues.end())
      same->second = value;
    else
      lastValues.append({component, value});
  }
  for (const auto& [component, value] : lastValues) {
    const QString escaped = EscapedText(value);
    const QString element = QStringLiteral("<Text>") + escaped + QStringLiteral("</Text>");
    if (const pugi::xml_node textElement = component.child("Text")) {
      const auto span = ElementSpan(utf8, qsizetype(textElement.offset_debug()));
      if (!span) return std::nullopt;
      edits.append(span->Empty ? TEdit{span->Start, span->End, element}
                               : TEdit{span->ContentStart, span->ContentEnd, escaped});
    } else {
      const auto span = ElementSpan(utf8, qsizetype(component.offset_debug()));
      if (!span || span->Empty) return std::nullopt;
      edits.append(TEdit{span->ContentEnd, span->ContentEnd, element});
    }
  }
  // From the end of the file back, so that each edit leaves the places of those before it.
  std::sort(edits.begin(), edits.end(), [](const TEdit& a, const TEdit& b) { return a.From > b.From; });
  QByteArray out = xmlBytes;
  for (const TEdit& edit : edits) {
    const qsizetype from = text.FileOffset(edit.From);
    out.replace(from, text.FileOffset(edit.To) - from, text.Encoded(edit.Text));
  }
  return out;
}
