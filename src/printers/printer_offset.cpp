/*
 * Holds the adjustments sent to a printer, such as print-out, column and cutter offsets, and
 * stores them in binary records and XML. The base class does the common work and calls hooks of
 * the derived classes for the command, the default, the operator's correction and extra XML
 * fields. The cutter offset adds when and how often to cut, and can be switched off for a while
 * with Freeze and Unfreeze.
 */
#include "printers/printer_offset.h"

#include "app/enum_ranges.h"
#include "app/printer_info.h"
#include "model/record_stream.h"
#include "model/xml_fields.h"

#include <cstdlib>
#include <cstring>

namespace {
// The first child element of `node` with this name; an empty node when there is none.
pugi::xml_node FirstElement(pugi::xml_node node, const QString& name) {
  const QByteArray wanted = name.toUtf8();
  // Names are compared as UTF-8 bytes, with regard to case; text and comment nodes are passed
  // over.
  for (pugi::xml_node child : node.children())
    if (child.type() == pugi::node_element && std::strcmp(child.name(), wanted.constData()) == 0) return child;
  return {};
}

int DecimalOrZero(const TXmlFields& fields, const char* name) {
  int value = 0;
  return TXmlFields::ToInt(fields.Text(name), value) ? value : 0;
}

// A stored mode outside the enumeration reads as cutOff rather than an invalid value.
TCutting CheckedCutting(int stored) {
  bool changed = false;
  return CheckRangeCutting(stored, cutOff, changed);
}
}  // namespace

QString TPrinterOffset::AsString(QChar decimalSeparator) const {
  // Value counts tenths: -5 gives "-0.5" with a point as separator. The sign is written apart
  // because -5 / 10 is 0 and would lose it. Widening first keeps the lowest 32-bit value from
  // overflowing.
  const long long magnitude = std::llabs(static_cast<long long>(Value));
  return QStringLiteral("%1%2%3%4")
      .arg(Value < 0 ? QStringLiteral("-") : QString())
      .arg(magnitude / 10)
      .arg(decimalSeparator)
      .arg(magnitude % 10);
}

void TPrinterOffset::SetValues(const TPrinterOffset& source) {
  Value = source.Value;
  DontSend = source.DontSend;
}

void TPrinterOffset::Assign(const TPrinterOffset& source) { SetValues(source); }

std::optional<TOffsetToSend> TPrinterOffset::SendToPrinter(int model, const TOffsetDefaults& defaults,
                                                           const TPrinterInfo* printerInfo) const {
  int value = Value;
  if (DontSend) {
    // TPCL printers take the feed adjustment as one command, so the part not to be sent
    // still goes, as 0.
    if (!SentOnTecAnyway() || !TecModels.Contains(model)) return std::nullopt;
    value = 0;
  }
  // The default and the operator's correction are added even when the own value was set to 0. With
  // Value 15, default 20 and correction -5 the result is 30; for a TPCL part not to be sent it is
  // 15.
  return TOffsetToSend{Command(), value + DefaultValue(defaults) + OperatorOffset(printerInfo)};
}

void TPrinterOffset::Save(TRecordWriter& writer) const {
  writer.WriteInt32(Value);
  writer.WriteBool(DontSend);
}

void TPrinterOffset::Load(TRecordReader& reader) {
  Value = reader.ReadInt32("Value");
  DontSend = reader.ReadBool("DontSend");
}

void TPrinterOffset::SaveXML(pugi::xml_node node) const {
  pugi::xml_node element = node.append_child(GetName().toUtf8().constData());
  AddXmlInt(element, "Value", Value);
  AddXmlText(element, "DontSend", DontSend ? QStringLiteral("-1") : QStringLiteral("0"));
  SaveXMLFields(element);
}

void TPrinterOffset::LoadXML(pugi::xml_node node) {
  const pugi::xml_node element = FirstElement(node, GetName());
  // Without the element the object keeps its present values, including those of the derived class.
  if (!element) return;
  const TXmlFields fields(element);
  Value = DecimalOrZero(fields, "Value");
  DontSend = TXmlFields::ToBool(fields.Text("DontSend"));
  LoadXMLFields(element);
}

int TPrintOutOffset::OperatorOffset(const TPrinterInfo* printerInfo) const {
  return printerInfo ? printerInfo->OpePrintOutOffset : 0;
}

int TColumnOffset::OperatorOffset(const TPrinterInfo* printerInfo) const {
  return printerInfo ? printerInfo->OpeColumnOffset : 0;
}

void TCutterOffset::Assign(const TPrinterOffset& source) {
  TPrinterOffset::Assign(source);
  // A source of another kind leaves the cutter fields as they are. The remembered mode is copied
  // too, so a copy of a frozen cutter can be unfrozen.
  if (const auto* cutter = dynamic_cast<const TCutterOffset*>(&source)) {
    WhenToCut = cutter->WhenToCut;
    CutNumber = cutter->CutNumber;
    FPrevWhenToCut = cutter->FPrevWhenToCut;
  }
}

// Base fields come first, then the mode as one byte and the number; Load must read in the same
// order.
void TCutterOffset::Save(TRecordWriter& writer) const {
  TPrinterOffset::Save(writer);
  writer.WriteByte(static_cast<std::uint8_t>(WhenToCut));
  writer.WriteInt32(CutNumber);
}

void TCutterOffset::Load(TRecordReader& reader) {
  TPrinterOffset::Load(reader);
  WhenToCut = CheckedCutting(reader.ReadByte("WhenToCut"));
  CutNumber = reader.ReadInt32("CutNumber");
}

void TCutterOffset::SaveXMLFields(pugi::xml_node element) const {
  AddXmlInt(element, "WhenToCut", WhenToCut);
  AddXmlInt(element, "CutNumber", CutNumber);
}

void TCutterOffset::LoadXMLFields(pugi::xml_node element) {
  const TXmlFields fields(element);
  WhenToCut = CheckedCutting(DecimalOrZero(fields, "WhenToCut"));
  CutNumber = DecimalOrZero(fields, "CutNumber");
}

// Calls must come in pairs: a second Freeze would remember cutOff and lose the real mode.
void TCutterOffset::Freeze() {
  FPrevWhenToCut = WhenToCut;
  WhenToCut = cutOff;
}

void TCutterOffset::Unfreeze() {
  WhenToCut = FPrevWhenToCut;
  FPrevWhenToCut = cutOff;
}

int TCutterOffset::CutNumberToSend(int rowsQuantity) const {
  // With cutAfterJob a job of 12 rows gives 12, whatever CutNumber holds.
  return WhenToCut == cutAfterJob ? rowsQuantity : CutNumber;
}
