#include "document/label_vlt_writer.h"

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
bool InSet(unsigned set, TAddOns addOn) { return (set & (1u << addOn)) != 0; }

// The offsets and AddOn. Unlike label XML, the binary record has no column and no
// applicator offset: a changed applicator only counts as a change.
void WriteOffsets(TThermalLabel& l, TRecordWriter& w) {
  const bool printerShift = l.FPrinterShift;
  bool changed = false;
  if (printerShift) {
    l.PrintOutOffsetFromLabel().Save(w);
    const unsigned set = l.FChangedOffsetInPrintDlg;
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
  if (dynamic_cast<IObModelLine*>(&m)) return otLine;
  if (dynamic_cast<IObModelRectangle*>(&m)) return otRectangle;
  if (dynamic_cast<IObModelTextTT*>(&m)) return link ? otAdvancedTextTT : otTextTT;
  if (dynamic_cast<IObModelDateTimeTxt*>(&m)) return otDateTime;
  if (dynamic_cast<IObModelNumerator*>(&m)) return link ? otAdvancedNumerator : otNumerator;
  if (dynamic_cast<IObModelBitmapPicture*>(&m)) return otBitmapPicture;
  if (dynamic_cast<IObModelBarCode*>(&m)) return link ? otAdvancedBarCode : otBarCode;
  // A kind outside the list keeps the type it stores in label XML.
  const TObjectType type = m.GetObjType();
  if (link && type == otNumerator) return otAdvancedNumerator;
  return type;
}

QByteArray VltLabelBytes(TThermalLabel& l) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  WriteVltDouble(buffer, VltCurrentVersion);
  TRecordWriter w(buffer, VltCurrentVersion);

  TDPI dpi = l.FDPI;
  if (auto* driver = dynamic_cast<TThermalPrinter*>(l.ThPrinter())) dpi = driver->DPIType();
  w.WriteByte(static_cast<std::uint8_t>(dpi));
  w.WriteInt32(l.FWidthMM);
  w.WriteInt32(l.FHeightMM);
  WriteVltDouble(buffer, l.FZoom);
  w.WriteInt32(l.FHeadHeat);
  w.WriteByte(static_cast<std::uint8_t>(l.FPrintSpeed));
  w.WriteInt32(l.FPrintCopies);
  w.WriteByte(static_cast<std::uint8_t>(static_cast<std::int8_t>(l.FPaperKind)));
  WriteOffsets(l, w);
  w.WriteByte(static_cast<std::uint8_t>(l.FPaintMode));
  w.WriteInt32(l.FColumns);
  w.WriteInt32(l.FColumnGap);
  w.WriteInt32(l.FColumnYShift);
  w.WriteInt32(l.FPrintDirection);

  // A FoxPro table is stored under ".DFP" so that binding can tell it from dBase.
  if (l.FIsFoxPro && !l.FFullDatabaseName.isEmpty())
    l.FFullDatabaseName = Folders::ChangeFileExt(l.FFullDatabaseName, QStringLiteral(".DFP"));
  w.WriteAnsiString(l.FFullDatabaseName);
  w.WriteAnsiString(l.FADOConnectionString);
  w.WriteAnsiString(l.FDatabaseTableName);
  w.WriteBool(l.FQuantityFromDatabase);
  w.WriteAnsiString(l.FQuantityField);
  w.WriteBool(l.FColumnNamesInFirstRow);
  w.WriteByte(static_cast<std::uint8_t>(l.FPrinter));
  w.WriteInt32(l.FPort);
  w.WriteAnsiString(l.FPortName);
  w.WriteBool(l.FReadOnly);

  const TWeighingConfig& wc = l.FWeighingConfig;
  w.WriteBool(wc.FWeighing);
  w.WriteInt32(l.FScalesPort);
  w.WriteBool(wc.FWeightToFile);
  w.WriteBool(wc.FFilenameAuto);
  w.WriteAnsiString(wc.FWeightFilename);
  w.WriteBool(wc.FCheckThresholds);
  WriteVltDouble(buffer, wc.FUpperThreshold);
  WriteVltDouble(buffer, wc.FLowerThreshold);
  w.WriteBool(wc.FPrintAfterCheck);
  l.FWeightFirstTime = false;
  w.WriteInt32(l.FHDotSize);
  w.WriteInt32(l.FVDotSize);
  w.WriteBool(l.FNative);

  const TSaveToLogSettings& log = l.FSaveToLogSettings;
  w.WriteBool(log.FSaveToLogEnabled);
  w.WriteBool(log.FLogUseGlobalFilename);
  w.WriteAnsiString(log.FLogFilename);
  w.WriteBool(log.FAutoLogFilename);
  w.WriteAnsiString(log.FLogFilenameFormat);
  w.WriteAnsiString(log.FLogDividingChar);
  w.WriteAnsiString(log.FLogDelimitingChar);
  w.WriteInt32(static_cast<std::int32_t>(log.FSaveToLogList.size()));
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
