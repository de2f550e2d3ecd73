/*
 * Builds a label's XML tree and turns it into bytes in the asked encoding. LabelXmlBytes finds the
 * code page for the encoding name, has SaveLabelXML fill a pugixml document, then saves that as
 * UTF-16, as UTF-8, or as UTF-8 recoded to the code page. Plain settings come from the
 * LabelSettings() table, filtered by group and by the label's version; the offsets and the printer
 * name go through a callback instead. The label is changed on the way: its database name, its
 * first-time weight flag and its offset state can all differ after a save.
 */
#include "document/label_xml_writer.h"

#include "app/base64_lines.h"
#include "base/delphi_rtl.h"
#include "app/file_routines.h"
#include "document/label_settings_table.h"
#include "document/label_xml_encoding.h"
#include "document/thermal_label.h"
#include "model/xml_fields.h"
#include "base/ansi_codec.h"
#include "platform/folders.h"

#include <sstream>

namespace {
// Reals go out with "." whatever the locale, so a file opens anywhere; readers take both.
void AddXmlReal(pugi::xml_node node, const char* name, double value) {
  AddXmlText(node, name, Delphi::FloatToStr(value, u'.'));
}

// Versions are compared as whole hundredths, 1.35 as 135, so that a product landing a hair beside
// the whole number still meets its gate.
int Round100(double version) { return static_cast<int>(Delphi::Round(version * 100.0)); }

// The enum value is the bit's position in the mask: a value of 2 tests the bit 4.
bool AddOnInSet(unsigned set, TAddOns addOn) { return (set & (1u << addOn)) != 0; }

// One setting as its element.
void WriteXmlSetting(pugi::xml_node node, const TThermalLabelSettings& s, const TLabelSetting& row) {
  const char* name = row.Element;
  // The value must hold the type that row.Type announces, as std::get throws on a mismatch. Enums
  // are held as int and share the integer case.
  const TSettingValue value = row.Field.Get(s);
  switch (row.Type) {
    case svBool:
      AddXmlBool(node, name, std::get<bool>(value));
      break;
    case svInt:
    case svEnum:
      AddXmlInt(node, name, std::get<int>(value));
      break;
    case svReal:
      AddXmlReal(node, name, std::get<double>(value));
      break;
    case svText:
      AddXmlText(node, name, std::get<QString>(value));
      break;
    case svLines: {
      // Works on a copy, since replace changes the string in place. "a\r\nb" goes out as "a\nb"; a
      // carriage return standing alone is kept.
      QString text = std::get<QString>(value);
      AddXmlText(node, name, text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
      break;
    }
    case svAnsiBase64:
      AddXmlText(node, name, ToAnsiBase64(std::get<QString>(value)));
      break;
  }
}

// The settings of a group that XML writes at the label's version; a marked row calls
// special(row) instead.
template <typename Special>
void WriteGroup(pugi::xml_node node, TThermalLabel& l, TSettingGroup group, Special special) {
  // Table order is element order, so moving a row moves its element in the file. The gate is
  // exclusive: a row with XmlGate 134 is first written at version 1.35. Marked rows skip both the
  // Xml and the version test, so their callback has to apply the gate itself.
  for (const TLabelSetting& row : LabelSettings()) {
    if (row.Group != group) continue;
    if (row.Special == spcOffsets || row.Special == spcPrinterName)
      special(row);
    else if (row.Xml == xuReadWrite && Round100(l.FVersion) > row.XmlGate)
      WriteXmlSetting(node, l, row);
  }
}

// For groups that need no special handling; a marked row in such a group would write nothing.
void WriteGroup(pugi::xml_node node, TThermalLabel& l, TSettingGroup group) {
  WriteGroup(node, l, group, [](const TLabelSetting&) {});
}

// CutterOffset and OffsetY (the active and the print-out offset, for older readers), then
// from 1.35 on the offset elements and the AddOn value: which offsets are written depends on
// whether the working offsets came from the defined printer, and the step leaves the
// label's own offsets in step with what was written.
void WriteXmlOffsets(TThermalLabel& l, pugi::xml_node root, const TLabelSetting& row) {
  AddXmlInt(root, "CutterOffset", l.ActivePrinterOffset().Value);
  AddXmlInt(root, "OffsetY", l.PrintOutOffset().Value);
  // At or below the gate the two plain elements are all that is written, and the label's offset
  // state stays as it was.
  if (Round100(l.FVersion) <= row.XmlGate) return;
  const bool printerShift = l.FPrinterShift;
  bool changed = false;
  if (printerShift) {
    // The working offsets are the printer's here, so the file gets the label's own. The column
    // offset is written from the same object in both branches.
    l.PrintOutOffsetFromLabel().SaveXML(root);
    l.ColumnOffset().SaveXML(root);
    const unsigned set = l.FChangedOffsetInPrintDlg;
    // With only the peeler's bit set, the peeler's working offset is written and becomes the
    // label's own, while cutter, tear-off and applicator write the label's own offsets unchanged.
    auto step = [&](TAddOns addOn, TPrinterOffset& working, TPrinterOffset& fromLabel) {
      if (AddOnInSet(set, addOn)) {
        working.SaveXML(root);
        fromLabel.Assign(working);
      } else {
        fromLabel.SaveXML(root);
      }
    };
    step(addCutter, l.CutterOffset(), l.CutterOffsetFromLabel());
    step(addPeeler, l.PeelerOffset(), l.PeelerOffsetFromLabel());
    step(addTear, l.TearOffOffset(), l.TearOffOffsetFromLabel());
    step(addApplicator, l.ApplicatorOffset(), l.ApplicatorOffsetFromLabel());
    changed = set != 0;
    // Cleared once used, so the next save does not take over the same changes again; set still
    // holds the old mask.
    l.FChangedOffsetInPrintDlg = 0;
  } else {
    l.PrintOutOffset().SaveXML(root);
    l.ColumnOffset().SaveXML(root);
    l.CutterOffset().SaveXML(root);
    l.PeelerOffset().SaveXML(root);
    l.TearOffOffset().SaveXML(root);
    l.ApplicatorOffset().SaveXML(root);
    // The working offsets are the label's own in this branch, and copying them keeps both sets
    // equal to the file.
    l.PrintOutOffsetFromLabel().Assign(l.PrintOutOffset());
    l.CutterOffsetFromLabel().Assign(l.CutterOffset());
    l.PeelerOffsetFromLabel().Assign(l.PeelerOffset());
    l.ApplicatorOffsetFromLabel().Assign(l.ApplicatorOffset());
    l.TearOffOffsetFromLabel().Assign(l.TearOffOffset());
  }
  // With nothing changed the printer's offsets stay in force, and the file gets the add-on the
  // label came with.
  if (printerShift && !changed) {
    AddXmlInt(root, "AddOn", l.FAddOnFromLabel);
    return;
  }
  AddXmlInt(root, "AddOn", l.ActiveAddOn());
  if (printerShift) {
    // From now on the label keeps offsets of its own.
    l.PrintOutOffset().Assign(l.PrintOutOffsetFromLabel());
    // By now each offset from the label holds what was written, changed or not, so the working
    // offsets become equal to the file.
    l.CutterOffset().Assign(l.CutterOffsetFromLabel());
    l.PeelerOffset().Assign(l.PeelerOffsetFromLabel());
    l.ApplicatorOffset().Assign(l.ApplicatorOffsetFromLabel());
    l.TearOffOffset().Assign(l.TearOffOffsetFromLabel());
    // The next save then takes the branch that writes the working offsets.
    l.FPrinterShift = false;
  }
}

// The settings are written in any case; the picture only when it is to be saved in the label and
// has both data and a kind.
void WriteBackground(TThermalLabel& l, pugi::xml_node root) {
  pugi::xml_node node = root.append_child("ShowBackground");
  WriteGroup(node, l, sgBackground);
  const TBackgroundPicture& picture = l.FBackgroundImage;
  if (l.FBackgroundSaveInLabel && !picture.IsEmpty() && !picture.Kind.isEmpty()) {
    AddXmlText(node, "BackGndImgType", picture.Kind);
    AddXmlText(node, "BackGndImage", EncodeBytesToLines(picture.Data).join(u'\n'));
  }
}

void WriteSaveToLog(TThermalLabel& l, pugi::xml_node root) {
  const TSaveToLogSettings& s = l.FSaveToLogSettings;
  pugi::xml_node node = root.append_child("SaveToLog");
  WriteGroup(node, l, sgSaveToLog);
  pugi::xml_node elements = node.append_child("Elements");
  // Taken from the list the loop below walks, so the count matches the elements that follow.
  AddXmlInt(elements, "Count", static_cast<long long>(s.FSaveToLogList.size()));
  for (const TSaveToLogElement& e : s.FSaveToLogList) {
    pugi::xml_node element = elements.append_child("Element");
    element.append_attribute("ID").set_value(e.ID);
    AddXmlInt(element, "ID", e.ID);
    AddXmlText(element, "Format", e.Format);
    AddXmlText(element, "FieldName", e.FieldName);
  }
}

void WriteComponents(TThermalLabel& l, pugi::xml_node root) {
  pugi::xml_node node = root.append_child("Components");
  const TKeptComponents& kept = l.KeptComponents();
  const int count = l.ObjectCount();
  // Counts the kept objects too, because they are written among the Component elements.
  AddXmlInt(node, "Count", count + kept.Count());
  // Objects kept unread go back where the file had them.
  for (int i = 0; i < count; ++i) {
    kept.AppendAt(node, i, count);
    l.GetModelAt(i)->SaveXML(node.append_child("Component"));
  }
  // The loop offers the places before each object; this call offers the one after the last. With
  // two objects the places are 0, 1 and 2, and with none it is the only call.
  kept.AppendAt(node, count, count);
}

// Collects the output in memory. pugixml may deliver a document in several pieces, so each one is
// appended.
struct TStringWriter : pugi::xml_writer {
  QByteArray Bytes;
  void write(const void* data, size_t size) override { Bytes.append(static_cast<const char*>(data), qsizetype(size)); }
};
}  // namespace

void SaveLabelXML(TThermalLabel& l, pugi::xml_document& doc, const QString& encoding) {
  pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
  declaration.append_attribute("version").set_value("1.0");
  // Only names the encoding. The tree itself has none, so whoever saves it must produce bytes that
  // match this name.
  declaration.append_attribute("encoding").set_value(encoding.toUtf8().constData());
  pugi::xml_node root = doc.append_child("Verolant");
  root.append_attribute("version").set_value(ProgramVersionString().toUtf8().constData());
  root.append_attribute("type").set_value(LabelXmlTypeText);

  AddXmlReal(root, "Version", l.FVersion);
  // A FoxPro table is stored under ".DFP" so that binding can tell it from dBase.
  if (l.FIsFoxPro && !l.FFullDatabaseName.isEmpty())
    l.FFullDatabaseName = Folders::ChangeFileExt(l.FFullDatabaseName, QStringLiteral(".DFP"));
  // Cleared before the root settings are read, so a row that reads it would write false.
  l.FWeightFirstTime = false;
  WriteGroup(root, l, sgRoot, [&](const TLabelSetting& row) {
    if (row.Special == spcOffsets) {
      WriteXmlOffsets(l, root, row);
    } else {
      // The file names the printer without the mark of a temporary one.
      const QString& name = l.FPrinterName;
      // "~Office" is written as "Office"; only one leading mark is dropped, and the label's own
      // field keeps it.
      AddXmlText(root, row.Element, name.startsWith(u'~') ? name.mid(1) : name);
    }
  });

  WriteBackground(l, root);
  WriteSaveToLog(l, root);
  WriteComponents(l, root);
  pugi::xml_node verifying = root.append_child("BarcodeVerifyingSettings");
  WriteGroup(verifying, l, sgVerifying);
}

QByteArray LabelXmlBytes(TThermalLabel& label, const QString& encoding) {
  const int codePage = CodePageOfEncodingName(encoding);
  pugi::xml_document doc;
  // Code page 0 means the name was not recognised; the declaration must then say UTF-8, because
  // those are the bytes returned below.
  SaveLabelXML(label, doc, codePage == 0 ? QStringLiteral("UTF-8") : encoding);
  TStringWriter writer;
  if (codePage == CodePageUTF16) {
    // The byte-order mark tells a reader the byte order, which the name "UTF-16" leaves open.
    doc.save(writer, "  ", pugi::format_indent | pugi::format_write_bom, pugi::encoding_utf16_le);
    return writer.Bytes;
  }
  doc.save(writer, "  ", pugi::format_indent, pugi::encoding_utf8);
  if (codePage == 0 || codePage == CodePageUTF8) return writer.Bytes;
  // The declaration inside already names the code page, so the UTF-8 bytes have to be recoded to
  // agree with it.
  return ToCodePage(QString::fromUtf8(writer.Bytes), codePage);
}
