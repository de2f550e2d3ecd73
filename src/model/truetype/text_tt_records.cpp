// The TrueType text's part of its records in label files: XML elements and the binary
// (.vlt) fields with their version gates.

#include "app/date_scanner.h"
#include "app/enum_ranges.h"
#include "base/ansi_codec.h"
#include "base/my_exception.h"
#include "model/load_context.h"
#include "model/record_stream.h"
#include "model/truetype/rtf_reader.h"
#include "model/truetype/text_tt_model.h"
#include "model/xml_fields.h"

namespace {

// A stored character set below 3 (ANSI, default, symbol) or 255 (OEM) reads as Central
// European, the set of the labels written before the set was chosen.
int CorrectedCharset(int stored) { return stored < 3 || stored == 255 ? 238 : stored; }

// Bold counts 1, italic 2, underline 4 and strike-out 8, so a bold underlined font gives 5.
// SetStyleBits reads the same values, and they are stored in binary records, so the two must stay
// in step.
std::uint8_t StyleBits(const QFont& font) {
  return static_cast<std::uint8_t>((font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0) |
                                   (font.strikeOut() ? 8 : 0));
}

// A clear bit turns its style off, so nothing of the font's earlier style survives; bits above 8
// are ignored.
void SetStyleBits(QFont& font, int bits) {
  font.setBold(bits & 1);
  font.setItalic(bits & 2);
  font.setUnderline(bits & 4);
  font.setStrikeOut(bits & 8);
}

}  // namespace

// The vertical justification goes out twice, as VerticalJustification and as VJust. LoadXML reads
// both, VJust last, so the two must carry the same value.
void TTextTTModel::SaveXML(pugi::xml_node node) {
  TThObjectModel::SaveXML(node);
  AddXmlText(node, "Text", GetText());
  AddXmlInt(node, "Justification", FJust);
  AddXmlInt(node, "VerticalJustification", FVJust);
  pugi::xml_node font = node.append_child("Font");
  AddXmlText(font, "Name", FFont.family());
  AddXmlInt(font, "Size", FontPoints());
  pugi::xml_node style = font.append_child("Style");
  AddXmlBool(style, "Bold", FFont.bold());
  AddXmlBool(style, "Italic", FFont.italic());
  AddXmlBool(style, "Underline", FFont.underline());
  AddXmlBool(style, "StrikeOut", FFont.strikeOut());
  AddXmlInt(font, "Charset", FCharset);
  AddXmlInt(node, "Gap", FGap);
  AddXmlInt(node, "CharWidth", FCharWidth);
  AddXmlBool(node, "WordBreak", FWordBreak);
  AddXmlInt(node, "CharOrientation", FCharOrientation);
  AddXmlInt(node, "LineSpacing", FLineSpacing);
  AddXmlBool(node, "IsCounter", GetIsCounter());
  AddXmlInt(node, "Step", GetStep());
  AddXmlText(node, "FillingZero", GetFillingZero());
  AddXmlBool(node, "SaveValue", GetSaveValue());
  AddXmlInt(node, "VJust", FVJust);
  AddXmlInt(node, "Resizing", FTextResizing);
  AddXmlBool(node, "PreserveRatio", FPreserveRatio);
  AddXmlBool(node, "SaveToComaFile", GetSaveToComaFile());
  AddXmlBool(node, "IsRTF", FIsRTF);
  AddXmlText(node, "RTF", FRTF);
}

// The fields are read whatever the base class returns; its result is only passed on at the end.
bool TTextTTModel::LoadXML(pugi::xml_node node, TLoadContext& load) {
  const bool result = TThObjectModel::LoadXML(node, load);
  const TXmlFields f(node);
  const pugi::xml_node fontNode = node.child("Font");
  const TXmlFields font(fontNode);
  const TXmlFields style(fontNode.child("Style"));

  if (f.Has("Text")) {
    QString text = f.Text("Text");
    // An empty Text element becomes a single blank, so SetText is not given an empty value here.
    if (text.isEmpty()) text = QStringLiteral(" ");
    try {
      // SetText raises EMyException for a date whose pattern fails. The text is then stored as
      // plain lines and the object's name goes into the warnings, so one bad date does not stop
      // the label from loading.
      SetText(text);
    } catch (const EMyException& error) {
      SetFWLinesText(text);
      load.Warnings << GetObjectName() + QStringLiteral(": ") + QString::fromUtf8(error.what());
    }
    // A date that is not to be updated has its date recovered from the text just set, scanned with
    // the date's own format. This has to follow SetText, since GetText supplies the string.
    if (GetIsDate() && GetDateDontUpdate()) {
      try {
        SetDate(ScanDateTime(GetDateFormat(), GetText()));
      } catch (const std::exception&) {
        // A frozen date that does not fit its pattern keeps the date it had.
      }
    }
  }
  bool changed = false;
  int value = 0;
  f.ReadInt("Justification", value);
  FJust = CheckRangeJust(value, tjLeft, changed);
  if (changed) AddDefaultWarning(load.Warnings, "Just");
  // Starts again from zero so that the number read for Justification cannot carry over into this
  // field.
  value = 0;
  f.ReadInt("VerticalJustification", value);
  FVJust = CheckRangeVJust(value, vjNone, changed);
  if (changed) AddDefaultWarning(load.Warnings, "VJust");
  f.ReadInt("Gap", FGap);
  f.ReadInt("CharWidth", FCharWidth);
  f.ReadBool("WordBreak", FWordBreak);
  f.ReadInt("LineSpacing", FLineSpacing, 100);
  // PaintText moves down by the line height times this percentage: 20 pixels at 150 give a step of
  // 30, while 0 would draw all lines on top of each other.
  if (FLineSpacing == 0) FLineSpacing = 100;

  if (font.Has("Name")) FFont.setFamily(font.Text("Name"));
  int size = 10;
  font.ReadInt("Size", size, 10);
  // Qt accepts only point sizes above zero, so 0 or a negative size becomes 10.
  FFont.setPointSize(size > 0 ? size : 10);
  bool bold = false, italic = false, underline = false, strikeOut = false;
  style.ReadBool("Bold", bold);
  style.ReadBool("Italic", italic);
  style.ReadBool("Underline", underline);
  style.ReadBool("StrikeOut", strikeOut);
  // The four flags are packed into the bits the binary record uses, so both loaders set the style
  // through the same function.
  SetStyleBits(FFont, (bold ? 1 : 0) | (italic ? 2 : 0) | (underline ? 4 : 0) | (strikeOut ? 8 : 0));
  int charset = 0;
  font.ReadInt("Charset", charset);
  FCharset = charset;

  f.ReadInt("CharOrientation", FCharOrientation);
  bool isCounter = GetIsCounter();
  f.ReadBool("IsCounter", isCounter);
  SetIsCounter(isCounter);
  LoadCounterStepXML(f);
  if (f.Has("FillingZero")) SetFillingZero(f.Text("FillingZero"));
  bool saveValue = GetSaveValue();
  f.ReadBool("SaveValue", saveValue);
  SetSaveValue(saveValue);
  // When present, VJust replaces what VerticalJustification gave; without it the earlier value
  // stands.
  if (f.Has("VJust")) {
    value = 0;
    f.ReadInt("VJust", value);
    FVJust = CheckRangeVJust(value, vjNone, changed);
    if (changed) AddDefaultWarning(load.Warnings, "VJust");
  }
  // Starts from the current mode rather than zero, so the value checked is the object's own unless
  // the element supplies another.
  value = FTextResizing;
  f.ReadInt("Resizing", value);
  FTextResizing = CheckRangeTTResizing(value, ttrNone, changed);
  if (changed) AddDefaultWarning(load.Warnings, "Resizing");
  f.ReadBool("PreserveRatio", FPreserveRatio);
  bool comaFile = GetSaveToComaFile();
  f.ReadBool("SaveToComaFile", comaFile);
  SetSaveToComaFile(comaFile);
  // The rich text is read after Text, so its plain text can replace the lines set above. With
  // IsRTF set but an empty RTF, the lines from Text remain.
  f.ReadBool("IsRTF", FIsRTF);
  if (f.Has("RTF")) SetRTF(f.Text("RTF"));
  // The lines of a rich text are its plain text, whatever the stored Text says.
  if (FIsRTF && !FRTF.isEmpty()) SetFWLinesText(RtfPlainText(FRTF));
  return result;
}

// The order and width of these writes are the record's layout, and Load must read them in the same
// sequence. The rich text, line spacing and preserve-ratio setting are not written here; SaveXML
// does store them.
void TTextTTModel::Save(TRecordWriter& writer) {
  TThObjectModel::Save(writer);
  const int v = writer.V();
  if (v < 129)
    writer.WriteAnsiString(GetText());
  else
    writer.WriteWideString(GetText());
  writer.WriteByte(static_cast<std::uint8_t>(FJust));
  writer.WriteAnsiString(FFont.family());
  writer.WriteInt32(FontPoints());
  writer.WriteByte(StyleBits(FFont));
  writer.WriteInt32(FCharset);
  writer.WriteInt32(FGap);
  writer.WriteInt32(FCharWidth);
  // Each field is written under the same version gate it is read with, so a record
  // written in an older layout reads back whole.
  if (v >= 102) writer.WriteBool(FWordBreak);
  if (v >= 124) {
    writer.WriteInt32(FCharOrientation);
    writer.WriteBool(GetIsCounter());
    writer.WriteInt32(GetStep());
    writer.WriteAnsiString(GetFillingZero());
    writer.WriteBool(GetSaveValue());
  }
  if (v >= 133) writer.WriteByte(static_cast<std::uint8_t>(FVJust));
  if (v >= 136) writer.WriteByte(static_cast<std::uint8_t>(FTextResizing));
}

bool TTextTTModel::Load(TRecordReader& reader, TLoadContext& load) {
  // Fields are read one after another, so after a failed base part the reader's position could not
  // be relied on for the rest.
  if (!TThObjectModel::Load(reader, load)) return false;
  const int v = reader.V();
  // Held in a local until the end, because the character set that decides how an old text is
  // decoded comes later in the record.
  const QString text = v < 129 ? reader.ReadAnsiString("Text") : reader.ReadWideString("Text");
  bool changed = false;
  FJust = CheckRangeJust(reader.ReadByte("Just"), tjLeft, changed);
  if (changed) AddDefaultWarning(load.Warnings, "Just");
  FFont.setFamily(reader.ReadAnsiString("FontName"));
  const int size = reader.ReadInt32("FontSize");
  FFont.setPointSize(size > 0 ? size : 10);
  SetStyleBits(FFont, reader.ReadByte("FontStyle"));
  // Only the low byte of the stored number counts: 204 stays 204, 0 becomes 238, and -1 turns into
  // 255 and so also 238.
  FCharset = CorrectedCharset(static_cast<std::uint8_t>(reader.ReadInt32("Charset")));
  FGap = reader.ReadInt32("Gap");
  FCharWidth = reader.ReadInt32("CharWidth");
  if (v >= 102) FWordBreak = reader.ReadBool("WordBreak");
  // A field whose gate is not reached keeps the value the object already had: a version 130 record
  // sets the counter fields here but leaves FVJust and FTextResizing alone.
  if (v >= 124) {
    FCharOrientation = reader.ReadInt32("CharOrientation");
    SetIsCounter(reader.ReadBool("IsCounter"));
    SetStep(reader.ReadInt32("Step"));
    SetFillingZero(reader.ReadAnsiString("FillingZero"));
    SetSaveValue(reader.ReadBool("SaveValue"));
  }
  if (v >= 133) {
    FVJust = CheckRangeVJust(reader.ReadByte("VJust"), vjNone, changed);
    if (changed) AddDefaultWarning(load.Warnings, "VJust");
  }
  if (v >= 136) {
    FTextResizing = CheckRangeTTResizing(reader.ReadByte("TextResizing"), ttrNone, changed);
    if (changed) AddDefaultWarning(load.Warnings, "Resizing");
  }
  // Old files keep the text in the code page of the font's character set; the reader took
  // it as the system's, so its bytes are read again with the right one.
  QString value = text;
  if (v < 129) {
    const int codePage = CodePageOfCharset(FCharset);
    // ToAnsi gives back the bytes and FromCodePage decodes them anew. With no code page for the
    // character set, or an unsupported one, the text stays as the reader decoded it.
    if (codePage != 0 && IsCodePageSupported(codePage)) value = FromCodePage(ToAnsi(text), codePage);
  }
  try {
    SetText(value);
  } catch (const EMyException& error) {
    // As in LoadXML, a value SetText refuses is kept as plain lines with a warning, and the load
    // still succeeds.
    SetFWLinesText(value);
    load.Warnings << GetObjectName() + QStringLiteral(": ") + QString::fromUtf8(error.what());
  }
  return true;
}
