#include "document/label_vlt_reader.h"

#include "app/enum_ranges.h"
#include "app/global_tables.h"
#include "app/vlo_string_list.h"
#include "app/language.h"
#include "base/my_exception.h"
#include "app/my_ini_file.h"
#include "document/label_settings_table.h"
#include "document/pictures_left_out.h"
#include "document/label_vlt_fields.h"
#include "document/thermal_label.h"
#include "model/load_context.h"
#include "model/obiekt_model_fabryka.h"
#include "model/record_limits.h"
#include "model/record_stream.h"
#include "printers/printer_models.h"
#include "printers/th_printer_info.h"
#include "printers/thermal_printer.h"

#include <QBuffer>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {
// What a file older than 1.34 needs to turn its printer-relative offsets into the label's
// own: the driver's default offsets and the name of its INI section.
struct TOldOffsetBase {
  int PrintOut = 0;
  int Cutter = 0;
  int Peeler = 0;
  int TearOff = 0;
  QString PrinterName;
};

QString CatalogueName(TPrinters model) {
  const TVloStringList& list = PrinterModelList();
  for (int i = 0; i < list.Count(); ++i) {
    const auto* info = list.ObjectAs<TThPrinterInfo>(i);
    if (info && info->Model == model) return info->Name;
  }
  return PrinterModelName(model);
}

TOldOffsetBase OldOffsetBase(TThermalLabel& l, TPrinters model) {
  TOldOffsetBase base;
  if (auto* driver = dynamic_cast<TThermalPrinter*>(l.ThPrinter())) {
    base.PrintOut = driver->DefaultPrintOutOffset();
    base.Cutter = driver->DefaultCutterOffset();
    base.Peeler = driver->DefaultPeelerOffset();
    base.TearOff = driver->DefaultTearOffOffset();
    base.PrinterName = driver->PrinterName();
  } else {
    // No driver bound yet: the printer base's defaults, which are 0.
    base.PrinterName = CatalogueName(model);
  }
  return base;
}

// An offset more than 12 mm away from the printer's default was no correction but a
// different reference; it starts again from 0.
int RelativeOffset(int stored, int driverDefault) {
  const int value = stored - driverDefault;
  return std::abs(value) > 120 ? 0 : value;
}

template <typename T>
T CheckedInRange(int value, int min, int max, T fallback, const char* name, QStringList& warnings) {
  bool changed = false;
  const int result = CheckRange(value, static_cast<int>(fallback), min, max, changed);
  if (changed) warnings << GetLangText("strChangedToDefaultValue") + u' ' + QLatin1String(name);
  return static_cast<T>(result);
}

// The label-level record of any version, read into copies so that the document changes
// only once the whole file has been read.
struct TVltLabelRecord {
  explicit TVltLabelRecord(const TThermalLabelSettings& current) : S(current) {}

  TThermalLabelSettings S;
  TPrintOutOffset PrintOut;
  TCutterOffset Cutter;
  TPeelerOffset Peeler;
  TTearOffOffset TearOff;
  int V = 0;
  bool HasOffsets = false;  // the four offsets and AddOn come from the file
  TAddOns AddOn = addNone;
  std::vector<std::unique_ptr<IThObjectModel>> Models;
  TLoadContext Load;  // the file's version and the warnings, handed to every object reader
};

// One setting from its slot of the record.
void ReadVltSetting(TVltReader& in, TRecordReader& r, TThermalLabelSettings& s, const TLabelSetting& row,
                    QStringList& w) {
  const char* name = row.VltName();
  int stored = 0;
  switch (row.Vlt.Form) {
    case vfNone:
      return;
    case vfByte:
      stored = r.ReadByte(name);
      break;
    case vfSignedByte:
      stored = static_cast<std::int8_t>(r.ReadByte(name));
      break;
    case vfInt32:
      stored = r.ReadInt32(name);
      break;
    case vfLowByteInt32:
      stored = LowByteOrdinal(r.ReadInt32(name), false);
      break;
    case vfBool:
      row.Field.Set(s, r.ReadBool(name));
      return;
    case vfAnsiString:
      row.Field.Set(s, r.ReadAnsiString(name));
      return;
    case vfDouble:
      row.Field.Set(s, BoundedSetting(row, in.ReadDouble(name), name, w));
      return;
  }
  if (row.Type == svEnum)
    row.Field.Set(s, CheckedInRange(stored, row.Min, row.Max, row.Default, name, w));
  else
    row.Field.Set(s, BoundedSetting(row, stored, name, w));
}

// The offsets and AddOn from 1.35 on; before, the cutter offset (of the add-on the INI
// names) and OffsetY, both counted from the driver's defaults until 1.34.
void ReadVltOffsets(TRecordReader& r, const TLabelSetting& row, TVltLabelRecord& rec) {
  if (r.V() > row.Vlt.Gate) {
    rec.PrintOut.Load(r);
    rec.Cutter.Load(r);
    rec.Peeler.Load(r);
    rec.TearOff.Load(r);
    rec.HasOffsets = true;
    rec.AddOn = CheckedInRange(r.ReadByte("AddOn"), 0, 5, addNone, "AddOn", rec.Load.Warnings);
  } else {
    rec.S.FOldCutterOffset = r.ReadInt32("CutterOffset");
    rec.S.FOffsetY = r.ReadInt32("OffsetY");
  }
}

void ReadLabelFields(TThermalLabel& l, TVltReader& in, TRecordReader& r, TVltLabelRecord& rec) {
  TThermalLabelSettings& s = rec.S;
  QStringList& w = rec.Load.Warnings;
  const int v = r.V();
  rec.V = v;

  std::optional<int> speedCode;
  for (const TLabelSetting& row : LabelSettings()) {
    if (row.Special == spcOffsets)
      ReadVltOffsets(r, row, rec);
    else if (row.Vlt.Form != vfNone && v > row.Vlt.Gate)
      ReadVltSetting(in, r, s, row, w);
    else if (row.Special == spcOldSpeedCode)
      speedCode = r.ReadInt32(row.VltName());
  }

  // What older layouts leave out or store otherwise.
  if (v < 110) {  // whole millimetres before
    // Bounded again in tenths: a claim just under the bound in millimetres is ten times it.
    s.FWidthMM = LimitedClaim(static_cast<int>(std::clamp<qint64>(qint64(s.FWidthMM) * 10, INT32_MIN, INT32_MAX)),
                              MaxClaimedSizeMM, "WidthMM", w);
    s.FHeightMM = LimitedClaim(static_cast<int>(std::clamp<qint64>(qint64(s.FHeightMM) * 10, INT32_MIN, INT32_MAX)),
                               MaxClaimedSizeMM, "HeightMM", w);
  }
  if (v <= 105) {
    if (s.FDPI == dpi200) s.FPrinter = pmCitizen200;
    if (s.FDPI == dpi290) s.FPrinter = pmCitizen290;
  }
  if (speedCode) {
    if (const std::optional<TPrintSpeed> speed = OldSpeedCode(*speedCode, s.FPrinter)) s.FPrintSpeed = *speed;
  }
  if (v <= 111) s.FPort = 5;
  if (s.FPortName.isEmpty()) {
    if (s.FPort >= 1 && s.FPort <= 4) s.FPortName = QStringLiteral("COM%1:").arg(s.FPort);
    if (s.FPort >= 5 && s.FPort <= 7) s.FPortName = QStringLiteral("LPT%1:").arg(s.FPort - 4);
  }
  s.FWeightFirstTime = false;
  const TMyIniFile* ini = l.GetIniFile();
  if (ini) s.FWeighingConfig.FLabelsNumber = ini->ReadInteger("Scales", "LabelsNumber", 1);
  // The scale thread is started by the scale binding once it is built.
  if (v <= 114) {
    s.FHDotSize = ini ? ini->ReadInteger("Settings", "HPixelSize", 1) : 1;
    s.FVDotSize = ini ? ini->ReadInteger("Settings", "VPixelSize", 1) : 1;
  }
  if (AveryEltronModels.Contains(s.FPrinter)) s.FHDotSize = s.FVDotSize = 1;

  // The logged items follow the log settings, the last fields before the objects.
  if (v > 126) {
    TSaveToLogSettings& log = s.FSaveToLogSettings;
    // Each item takes at least 8 bytes (its ID and its format's length).
    const std::int32_t count = r.ReadCount("LogItemCount", 8);
    for (std::int32_t i = 0; i < count; ++i) {
      TSaveToLogElement item;
      item.ID = r.ReadInt32("LogItemID");
      item.Format = r.ReadAnsiString("LogItemFormat");
      log.FSaveToLogList.push_back(item);
    }
  }
}

void ReadObjects(TThermalLabel& l, TVltReader& in, TRecordReader& r, TVltLabelRecord& rec) {
  while (!r.AtEnd()) {
    const int type = r.ReadByte("ObjectType");
    std::unique_ptr<IThObjectModel> model;
    try {
      model = TObiektModelFabryka::ObModelFactory(type, TModelCreateArgs{&l, QString(), false});
    } catch (const EMyException&) {
      // A kind that exists but is not available in this build: handled like an unknown one.
    }
    if (!model) {
      rec.Load.Warnings << GetLangText("strLabelObjectKindUnknown") + u' ' + QString::number(type);
      ++rec.Load.ObjectsLeftOut;
      return;
    }
    // A type byte with no record after it is a file cut short, not an empty object.
    if (!model->Load(r, rec.Load)) in.Fail("ObjectRecord");
    rec.Models.push_back(std::move(model));
  }
}

// Up to 1.33 the offsets were counted from the driver's defaults; the old cutter value
// belongs to the add-on the INI says is fitted to the printer.
void ConvertOldOffsets(TThermalLabel& l) {
  const TOldOffsetBase base = OldOffsetBase(l, l.FPrinter);
  l.PrintOutOffset().Value = RelativeOffset(l.FOffsetY, base.PrintOut);
  TAddOns installed = addNone;
  if (const TMyIniFile* ini = l.GetIniFile()) installed = ini->ReadInteger(base.PrinterName, "Installed", addNone);
  if (installed == addCutter) l.CutterOffset().Value = RelativeOffset(l.FOldCutterOffset, base.Cutter);
  if (installed == addPeeler) l.PeelerOffset().Value = RelativeOffset(l.FOldCutterOffset, base.Peeler);
  if (installed == addTear) l.TearOffOffset().Value = RelativeOffset(l.FOldCutterOffset, base.TearOff);
  // The label's own offsets follow the converted ones, so that a save keeps them.
  l.PrintOutOffsetFromLabel().Assign(l.PrintOutOffset());
  l.CutterOffsetFromLabel().Assign(l.CutterOffset());
  l.PeelerOffsetFromLabel().Assign(l.PeelerOffset());
  l.TearOffOffsetFromLabel().Assign(l.TearOffOffset());
}

// The document takes what was read, in the order the record gives: offsets, printer and
// port, then the conversion of older offsets, then the objects.
void Apply(TThermalLabel& l, TVltLabelRecord& rec) {
  static_cast<TThermalLabelSettings&>(l) = rec.S;
  l.FLoadedVersion = rec.Load.Version;
  l.FLoaded = false;
  l.FModified = false;
  if (rec.HasOffsets) {
    l.PrintOutOffset().Assign(rec.PrintOut);
    l.CutterOffset().Assign(rec.Cutter);
    l.PeelerOffset().Assign(rec.Peeler);
    l.TearOffOffset().Assign(rec.TearOff);
    l.PrintOutOffsetFromLabel().Assign(l.PrintOutOffset());
    l.CutterOffsetFromLabel().Assign(l.CutterOffset());
    l.PeelerOffsetFromLabel().Assign(l.PeelerOffset());
    l.TearOffOffsetFromLabel().Assign(l.TearOffOffset());
    l.ColumnOffsetFromLabel().Assign(l.ColumnOffset());
    l.ApplicatorOffsetFromLabel().Assign(l.ApplicatorOffset());
    l.FAddOnFromLabel = rec.AddOn;
    l.SetActivePrinterOffset(rec.AddOn);
  }
  l.SaveToErrorLog(QStringLiteral("Label: PerformLoad SetPrinterAndPort"));
  l.SetPrinterAndPort(QString(), l.FOldPrinterModel, &rec.Load.Warnings);
  if (rec.V < 134) ConvertOldOffsets(l);
  for (auto& model : rec.Models) l.AddModel(std::move(model));
  l.FObjectsLeftOut = rec.Load.ObjectsLeftOut + PicturesNotLoaded(l);
}
}  // namespace

std::optional<TPrintSpeed> OldSpeedCode(int code, TPrinters model) {
  if (model == pmTSCTTP243 || model == pmTSCTTP342) {
    static constexpr TPrintSpeed tsc243[] = {spd1_5in, spd2in, spd3in};
    static constexpr TPrintSpeed tsc342[] = {spd1in, spd1_5in, spd2in};
    if (code < '1' || code > '3') return std::nullopt;
    return (model == pmTSCTTP243 ? tsc243 : tsc342)[code - '1'];
  }
  if (code >= '1' && code <= ':') return static_cast<TPrintSpeed>(spd1in + (code - '1'));
  if (code >= 'A' && code <= 'W' && (code - 'A') % 2 == 0) return static_cast<TPrintSpeed>(spd1in + (code - 'A') / 2);
  return std::nullopt;
}

void PerformLoadVlt(TThermalLabel& l, const QByteArray& bytes, bool /*dontStartWeighing*/) {
  QByteArray data = bytes;
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  TVltLabelRecord rec(l);
  try {
    TVltReader in(buffer);
    const double version = in.ReadDouble("Version");
    // A version no program wrote is no label record (and would overflow the version gate).
    if (!std::isfinite(version) || version < 0 || version > 100) in.Fail("Version");
    rec.Load.Version = version;
    TRecordReader r(buffer, version);
    l.SaveToErrorLog(QStringLiteral("Label: PerformLoad begin"));
    ReadLabelFields(l, in, r, rec);
    ReadObjects(l, in, r, rec);
  } catch (const EMyException& e) {
    throw EMyException(GetLangText("strLabelFileTruncated") + u' ' + e.Message());
  } catch (const std::exception& e) {
    throw EMyException(GetLangText("strLabelFileTruncated") + u' ' + QString::fromUtf8(e.what()));
  }
  Apply(l, rec);
  if (!rec.Load.Warnings.isEmpty()) l.FProcShowErrors(rec.Load.Warnings);
}
