/*
 * Turns a label document into the bytes of its binary record. VltLabelBytes writes the version,
 * walks the settings table row by row, adds the logged items, and then lets each model save itself
 * after a type byte from VltObjectType. The fields carry no names, so their order alone tells a
 * reader what they are. The document changes on the way: its shift flag, its offsets and its
 * database name may differ afterwards.
 */
#include "document/label_vlt_writer.h"

#include "document/label_settings_table.h"
#include "document/label_vlt_fields.h"
#include "document/label_vlt_reader.h"
#include "document/thermal_label.h"
#include "model/ob_model_barcode_intf.h"
#include "model/ob_model_bitmap_picture_intf.h"
#include "model/ob_model_rectangle_intf.h"
#include "model/ob_model_text_intf.h"
#include "model/ob_model_text_tt_intf.h"
#include "model/record_stream.h"
#include "platform/folders.h"
#include "printers/thermal_printer.h"

#include <QBuffer>

namespace {
// The set holds one bit per add-on, at the position of its enum value: an add-on of value 2 is
// tested with 1u << 2 = 4.
bool InSet(unsigned set, TAddOns addOn) { return (set & (1u << addOn)) != 0; }

// One setting in its slot of the record.
void WriteVltSetting(QIODevice& device, TRecordWriter& w, const TLabelSetting& row, const TSettingValue& value) {
  // std::get throws when the value holds another type than the form asks for, so a row's Form and
  // its Field must agree in the settings table.
  switch (row.Vlt.Form) {
    case vfNone:
      break;
    case vfByte:
      w.WriteByte(static_cast<std::uint8_t>(std::get<int>(value)));
      break;
    // A negative value keeps its two's complement bits: -3 is stored as the byte 253 and has to be
    // read back as a signed byte.
    case vfSignedByte:
      w.WriteByte(static_cast<std::uint8_t>(static_cast<std::int8_t>(std::get<int>(value))));
      break;
    case vfInt32:
    case vfLowByteInt32:
      w.WriteInt32(std::get<int>(value));
      break;
    case vfBool:
      w.WriteBool(std::get<bool>(value));
      break;
    case vfAnsiString:
      w.WriteAnsiString(std::get<QString>(value));
      break;
    case vfDouble:
      // Goes to the device directly, which must be the very buffer that w writes to, or the field
      // would land outside its slot.
      WriteVltDouble(device, std::get<double>(value));
      break;
  }
}

// The offsets and AddOn. Unlike label XML, the binary record has no column and no
// applicator offset: a changed applicator only counts as a change.
void WriteVltOffsets(TThermalLabel& l, TRecordWriter& w) {
  const bool printerShift = l.FPrinterShift;
  bool changed = false;
  if (printerShift) {
    l.PrintOutOffsetFromLabel().Save(w);
    const unsigned set = l.FChangedOffsetInPrintDlg;
    // With only the cutter bit set, the working cutter offset is stored and becomes the label's
    // own, while peeler and tear-off are stored from the label's copies.
    auto step = [&](TAddOns addOn, TPrinterOffset& working, TPrinterOffset& fromLabel) {
      if (InSet(set, addOn)) {
        working.Save(w);
        fromLabel.Assign(working);
      } else {
        fromLabel.Save(w);
      }
    };
    step(addCutter, l.CutterOffset(), l.CutterOffsetFromLabel());
    step(addPeeler, l.PeelerOffset(), l.PeelerOffsetFromLabel());
    step(addTear, l.TearOffOffset(), l.TearOffOffsetFromLabel());
    // The whole set counts, not just the three add-ons above, so a change to another add-on also
    // ends the shift below.
    changed = set != 0;
    l.FChangedOffsetInPrintDlg = 0;
  } else {
    l.PrintOutOffset().Save(w);
    l.CutterOffset().Save(w);
    l.PeelerOffset().Save(w);
    l.TearOffOffset().Save(w);
    l.PrintOutOffsetFromLabel().Assign(l.PrintOutOffset());
    l.CutterOffsetFromLabel().Assign(l.CutterOffset());
    l.PeelerOffsetFromLabel().Assign(l.PeelerOffset());
    l.TearOffOffsetFromLabel().Assign(l.TearOffOffset());
    l.ColumnOffsetFromLabel().Assign(l.ColumnOffset());
  }
  // An unchanged shift stays in force: the label's own add-on is stored and the working offsets
  // are not touched.
  if (printerShift && !changed) {
    w.WriteByte(static_cast<std::uint8_t>(l.FAddOnFromLabel));
    return;
  }
  w.WriteByte(static_cast<std::uint8_t>(l.ActiveAddOn()));
  if (printerShift) {
    // From now on the label keeps offsets of its own.
    l.PrintOutOffset().Assign(l.PrintOutOffsetFromLabel());
    l.CutterOffset().Assign(l.CutterOffsetFromLabel());
    l.PeelerOffset().Assign(l.PeelerOffsetFromLabel());
    l.TearOffOffset().Assign(l.TearOffOffsetFromLabel());
    l.ColumnOffset().Assign(l.ColumnOffsetFromLabel());
    l.FPrinterShift = false;
  }
}
}  // namespace

int VltObjectType(IThObjectModel& m) {
  const bool link = m.GetLink();
  if (ModelAs<IObModelLine>(&m)) return otLine;
  if (ModelAs<IObModelRectangle>(&m)) return otRectangle;
  if (ModelAs<IObModelTextTT>(&m)) return link ? otAdvancedTextTT : otTextTT;
  if (ModelAs<IObModelDateTimeTxt>(&m)) return otDateTime;
  if (ModelAs<IObModelNumerator>(&m)) return link ? otAdvancedNumerator : otNumerator;
  if (ModelAs<IObModelBitmapPicture>(&m)) return otBitmapPicture;
  if (ModelAs<IObModelBarCode>(&m)) return link ? otAdvancedBarCode : otBarCode;
  // A kind outside the list keeps the type it stores in label XML.
  const TObjectType type = m.GetObjType();
  // Of the kinds that get this far, only a numerator has a linked variant to switch to.
  if (link && type == otNumerator) return otAdvancedNumerator;
  return type;
}

QByteArray VltLabelBytes(TThermalLabel& l) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  WriteVltDouble(buffer, VltCurrentVersion);
  TRecordWriter w(buffer, VltCurrentVersion);

  // A FoxPro table is stored under ".DFP" so that binding can tell it from dBase.
  if (l.FIsFoxPro && !l.FFullDatabaseName.isEmpty())
    l.FFullDatabaseName = Folders::ChangeFileExt(l.FFullDatabaseName, QStringLiteral(".DFP"));
  l.FWeightFirstTime = false;
  auto* driver = dynamic_cast<TThermalPrinter*>(l.ThPrinter());
  for (const TLabelSetting& row : LabelSettings()) {
    // The offsets are written at their row's place without a gate. For other rows the gate is
    // strict: at version 1.35 a row gated at 1.27 is written, one gated at 1.35 is not.
    if (row.Special == spcOffsets) {
      WriteVltOffsets(l, w);
    } else if (row.Vlt.Form != vfNone && w.V() > row.Vlt.Gate) {
      // The resolution stored is the bound driver's.
      const TSettingValue value =
          row.Special == spcDriverDPI && driver ? TSettingValue(int(driver->DPIType())) : row.Field.Get(l);
      WriteVltSetting(buffer, w, row, value);
    }
  }
  // The logged items follow the log settings.
  const TSaveToLogSettings& log = l.FSaveToLogSettings;
  w.WriteInt32(static_cast<std::int32_t>(log.FSaveToLogList.size()));
  // Only ID and Format are stored; an item's FieldName has no place in this record.
  for (const TSaveToLogElement& item : log.FSaveToLogList) {
    w.WriteInt32(item.ID);
    w.WriteAnsiString(item.Format);
  }

  for (const auto& model : l.ThModels()) {
    w.WriteByte(static_cast<std::uint8_t>(VltObjectType(*model)));
    model->Save(w);
  }
  return bytes;
}
