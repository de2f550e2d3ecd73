#include "document/label_xml_reader.h"

#include "app/base64_lines.h"
#include "app/language.h"
#include "base/my_exception.h"
#include "app/my_ini_file.h"
#include "base/text_numbers.h"
#include "document/thermal_label.h"
#include "model/load_context.h"
#include "model/obiekt_model_fabryka.h"
#include "base/ansi_codec.h"
#include "printers/printer_models.h"

#include <QFileInfo>

namespace {
QString NodeText(pugi::xml_node node) { return QString::fromUtf8(node.child_value()); }

bool IsOffsetElement(const QString& name) {
  static const QStringList names{"PrintOutOffset", "ColumnOffset",   "CutterOffsetExt", "PeelerOffset",
                                 "TearOffOffset",  "NoAddOnOffset",  "RewinderOffset",  "ApplicatorOffset"};
  return names.contains(name);
}

void ReadOffsets(TThermalLabel& l, pugi::xml_node root) {
  l.PrintOutOffset().LoadXML(root);
  l.ColumnOffset().LoadXML(root);
  l.CutterOffset().LoadXML(root);
  l.PeelerOffset().LoadXML(root);
  l.TearOffOffset().LoadXML(root);
  l.ApplicatorOffset().LoadXML(root);
  l.PrintOutOffsetFromLabel().Assign(l.PrintOutOffset());
  l.ColumnOffsetFromLabel().Assign(l.ColumnOffset());
  l.CutterOffsetFromLabel().Assign(l.CutterOffset());
  l.PeelerOffsetFromLabel().Assign(l.PeelerOffset());
  l.TearOffOffsetFromLabel().Assign(l.TearOffOffset());
  l.ApplicatorOffsetFromLabel().Assign(l.ApplicatorOffset());
}

void ReadBackground(TThermalLabel& l, const TLabelXmlTable& t) {
  t.Bool("Active", l.FBackgroundActive);
  t.Bool("Stretch", l.FBackgroundStretch);
  t.Bool("SaveInLabel", l.FBackgroundSaveInLabel);
  t.Str("Filename", l.FBackgroundFileName);
  if (l.FBackgroundSaveInLabel) {
    l.SaveToErrorLog(QStringLiteral("Label: PerformLoad background"));
    const QString kind = t.Text("BackGndImgType");
    if (!kind.isEmpty()) {
      const QStringList lines = t.Text("BackGndImage").split(u'\n');
      TBackgroundPicture picture;
      if (picture.LoadFromBytes(DecodeLinesToBytes(lines), kind)) l.FBackgroundImage = picture;
    }
  } else if (!l.FBackgroundFileName.isEmpty() && QFileInfo(l.FBackgroundFileName).isFile()) {
    TBackgroundPicture picture;
    if (picture.LoadFromFile(l.FBackgroundFileName)) l.FBackgroundImage = picture;
  }
}

void ReadSaveToLog(TSaveToLogSettings& s, const TLabelXmlTable& t, pugi::xml_node elements) {
  t.Bool("Active", s.FSaveToLogEnabled);
  if (t.Has("LogToTextFile"))
    t.Bool("LogToTextFile", s.FLogToTextEnabled);
  else if (s.FSaveToLogEnabled)
    s.FLogToTextEnabled = true;  // files older than the database log logged to text only
  t.Bool("UseGlobalFilename", s.FLogUseGlobalFilename);
  t.Str("Filename", s.FLogFilename);
  t.Bool("AutoFilename", s.FAutoLogFilename);
  t.Str("FilenameFormat", s.FLogFilenameFormat);
  t.Str("DividingChar", s.FLogDividingChar);
  t.Str("DelimitingChar", s.FLogDelimitingChar);
  t.Bool("WriteColumnHeader", s.FLogWriteColumnHeader);
  t.Bool("LogToDatabase", s.FLogToDatabase);
  t.Str("DatabaseType", s.FLogDatabaseType);
  t.Str("DatabaseConnectionString", s.FLogDatabaseConnectionString);
  t.Str("DatabaseProtocol", s.FLogDatabaseProtocol);
  t.Str("DatabaseName", s.FLogDatabaseName);
  t.Str("TableName", s.FLogTableName);
  t.Bool("UseGlobalSettings", s.FUseGlobalSettings, true);
  t.Bool("UseGlobalArchive", s.FUseGlobalArchive);
  for (pugi::xml_node element : elements.children("Element")) {
    const TLabelXmlTable e(element);
    TSaveToLogElement item;
    e.Int("ID", item.ID, 0);
    e.Str("Format", item.Format);
    e.Str("FieldName", item.FieldName);
    s.FSaveToLogList.push_back(item);
  }
}

void ReadVerifying(TBarcodeVerifyingSettings& v, const TLabelXmlTable& t) {
  t.Bool("Enabled", v.Enabled);
  t.Str("VerifyTrigger", v.VerifyTrigger);
  t.Str("VerifyEnd", v.VerifyEnd);
  t.Int("NumberOfCodesToVerify", v.NumberOfCodesToVerify, 0);
  t.Bool("FullPageMode", v.FullPageMode);
  t.Bool("PrintPatternInCaseOfError", v.PrintPatternInCaseOfError);
}

// Makes one object by its stored type and lets it read itself. A kind this program cannot
// make yet is left out with a warning naming it, so the rest of the label still opens.
void LoadObject(TThermalLabel& l, int type, pugi::xml_node node, TLoadContext& load) {
  if (type == otBitmapPicture) l.SaveToErrorLog(QStringLiteral("Label: LoadObject begin"));
  std::unique_ptr<IThObjectModel> made;
  try {
    made = TObiektModelFabryka::ObModelFactory(type, TModelCreateArgs{&l, QString(), false});
  } catch (const EMyException& e) {
    load.Warnings << e.Message();
    return;
  }
  if (!made) return;
  IThObjectModel* model = l.AddModel(std::move(made));
  bool ok = false;
  try {
    ok = model->LoadXML(node, load);
  } catch (const std::exception& e) {
    load.Warnings << QString::fromUtf8(e.what());
  }
  if (!ok) l.TakeModel(model);
  if (type == otBitmapPicture) l.SaveToErrorLog(QStringLiteral("Label: LoadObject end"));
}

void ReadComponents(TThermalLabel& l, pugi::xml_node components, TLoadContext& load) {
  for (pugi::xml_node component : components.children("Component")) {
    pugi::xml_node typeNode = component.child("Type");
    if (!typeNode) continue;
    bool ok = false;
    const QString text = NodeText(typeNode).trimmed();
    const int type = text.toInt(&ok, 10);
    if (!ok)
      throw EMyException(GetLangText("strLabelObjectTypeInvalid") + QStringLiteral(" \"") + text.left(40) +
                         QStringLiteral("\""));
    LoadObject(l, type, component, load);
  }
}
}  // namespace

TLabelXmlTable::TLabelXmlTable(pugi::xml_node node) {
  for (pugi::xml_node child : node.children())
    if (child.type() == pugi::node_element) FValues.insert(QString::fromUtf8(child.name()), NodeText(child));
}

void TLabelXmlTable::Str(const char* name, QString& field) const {
  const auto it = FValues.constFind(QLatin1String(name));
  if (it != FValues.constEnd()) field = *it;
}

void TLabelXmlTable::Int(const char* name, int& field, int unreadable) const {
  const auto it = FValues.constFind(QLatin1String(name));
  if (it == FValues.constEnd()) return;
  bool ok = false;
  const int value = it->trimmed().toInt(&ok, 10);
  field = ok ? value : unreadable;
}

bool TLabelXmlTable::ToBool(const QString& text, bool& value) {
  const QString t = text.trimmed();
  if (t.compare(u"true", Qt::CaseInsensitive) == 0) return value = true, true;
  if (t.compare(u"false", Qt::CaseInsensitive) == 0) return value = false, true;
  bool ok = false;
  const long long number = t.toLongLong(&ok, 10);
  if (ok) value = number != 0;
  return ok;
}

void TLabelXmlTable::Bool(const char* name, bool& field, bool unreadable) const {
  const auto it = FValues.constFind(QLatin1String(name));
  if (it == FValues.constEnd()) return;
  if (!ToBool(*it, field)) field = unreadable;
}

void TLabelXmlTable::Real(const char* name, double& field) const {
  const auto it = FValues.constFind(QLatin1String(name));
  if (it != FValues.constEnd()) field = StrToFloatAnySep(*it);
}

void TLabelXmlTable::AddWarning(QStringList& warnings, const char* name) {
  warnings << GetLangText("strChangedToDefaultValue") + u' ' + QLatin1String(name);
}

pugi::xml_node FindLabelRoot(const pugi::xml_document& doc) {
  for (pugi::xml_node node : doc.children())
    if (node.type() == pugi::node_element && std::string_view(node.name()) == "Verolant") return node;
  return pugi::xml_node();
}

void PerformLoadXML(TThermalLabel& l, pugi::xml_node root) {
  l.FLoaded = false;
  l.FModified = false;
  TLoadContext load;  // this file's version and warnings, handed to every object reader
  QStringList& warnings = load.Warnings;
  l.SaveToErrorLog(QStringLiteral("Label: PerformLoad begin"));
  l.SaveToErrorLog(QStringLiteral("Saved app version: ") + QString::fromUtf8(root.attribute("version").value()));

  TLabelXmlTable t, background, verifying, log;
  pugi::xml_node logElements;
  for (pugi::xml_node child : root.children()) {
    if (child.type() != pugi::node_element) continue;
    const QString name = QString::fromUtf8(child.name());
    if (IsOffsetElement(name) || name == u"Components") continue;
    if (name == u"ShowBackground") {
      background = TLabelXmlTable(child);
    } else if (name == u"BarcodeVerifyingSettings") {
      verifying = TLabelXmlTable(child);
    } else if (name == u"SaveToLog") {
      log = TLabelXmlTable(child);
      logElements = child.child("Elements");
    } else {
      t.Insert(name, NodeText(child));
    }
  }

  t.Real("Version", load.Version);
  l.FLoadedVersion = load.Version;
  t.Int("SaveNumber", l.FLabelSaveNumber, 1);
  t.Bool("FastFrames", l.FFastFrames);
  t.Enum("DPI", l.FDPI, 0, 4, 0, warnings);
  t.Enum("PrintMode", l.FPrintMode, 0, 2, 0, warnings);
  t.Int("WidthMM", l.FWidthMM, 0);
  t.Int("HeightMM", l.FHeightMM, 0);
  t.Real("Zoom", l.FZoom);
  t.Int("HeadHeat", l.FHeadHeat, 10);
  t.Bool("DontSendHeadHeat", l.FDontSendHeadHeat);
  t.Enum("PrintSpeed", l.FPrintSpeed, 0, 36, spd3in, warnings);
  t.Bool("DontSendPrintSpeed", l.FDontSendPrintSpeed);
  t.Int("NoOfCopies", l.FPrintCopies, 1);
  t.Enum("PaperKind", l.FPaperKind, -9, 2, 0, warnings);
  t.Enum("SensorType", l.FSensorType, 0, 2, 0, warnings);
  t.Enum("CitizenCodePage", l.FCodePage, 0, 40, 0, warnings);
  t.Int("OffsetY", l.FOffsetY, 0);
  ReadOffsets(l, root);
  TAddOns addOn = addNone;  // a missing AddOn means no add-on
  t.Enum("AddOn", addOn, 0, 5, 0, warnings);
  l.FAddOnFromLabel = addOn;
  l.SetActivePrinterOffset(addOn);
  t.Bool("DontSendAfterPrintSettings", l.FDontSendAfterPrintSettings);
  t.Enum("PaintMode", l.FPaintMode, 0, 2, 0, warnings);
  t.Int("Columns", l.FColumns, 1);
  if (l.FColumns < 1) l.FColumns = 1;
  t.Int("ColumnGap", l.FColumnGap, 0);
  t.Int("ColumnYShift", l.FColumnYShift, 0);
  t.Int("Rows", l.FRows, 1);
  t.Int("RowGap", l.FRowGap, 0);
  t.Enum("PrintDirection", l.FPrintDirection, 0, 4, 0, warnings);
  t.Bool("PrinterShift", l.FPrinterShift);
  t.Str("FullDatabaseName", l.FFullDatabaseName);
  t.Str("ADOConnectionString", l.FADOConnectionString);
  t.Str("AccessTableName", l.FDatabaseTableName);
  t.Bool("QuantityFromDatabase", l.FQuantityFromDatabase);
  t.Str("QuantityField", l.FQuantityField);
  t.Bool("LabelCopiesFromDatabase", l.FLabelCopiesFromDatabase);
  t.Str("LabelCopiesField", l.FLabelCopiesField);
  t.Bool("ColumnNamesInFirstRow", l.FColumnNamesInFirstRow);
  if (t.Has("Query")) l.FQuery = FromAnsi(QByteArray::fromBase64(t.Text("Query").trimmed().toLatin1()));
  t.Bool("IsQuery", l.FIsQuery);
  t.Bool("WriteToExcelEnabled", l.FWriteToExcelEnabled);
  t.Enum("Printer", l.FPrinter, 0, PrinterModelCount - 1, 0, warnings);
  t.Str("PortName", l.FPortName);
  l.FPrinterName = t.Text("PrinterName");
  l.SaveToErrorLog(QStringLiteral("Label: PerformLoad SetPrinterAndPort"));
  l.SetPrinterAndPort(l.FPrinterName, l.FOldPrinterModel, &warnings);
  t.Bool("ReadOnly", l.FReadOnly);
  t.Bool("WaitForPeelOff", l.FWaitForPeelOff);
  t.Bool("ActiveKit", l.FActiveKit);
  t.Str("SwapFileName", l.FKitSwapFileName);
  t.Str("SummaryLabel", l.FKitSummaryLabelName);
  t.Int("NoOfItems", l.FNoOfItemsInKit, 1);
  t.Int("SummaryCopies", l.FKitSummaryLabelCopies, 1);
  t.Bool("KitPrint", l.FKitPrint);
  t.Bool("IncompleteKit", l.FPrintIncompleteKit);
  t.Bool("AskBeforePrintKit", l.FConfirmKitPrint);
  TWeighingConfig& w = l.FWeighingConfig;
  t.Bool("Weighing", w.FWeighing);
  t.Int("ScalesPort", l.FScalesPort, 1);
  t.Bool("WeightToFile", w.FWeightToFile);
  t.Bool("FilenameAuto", w.FFilenameAuto);
  t.Str("WeightFilename", w.FWeightFilename);
  t.Bool("CheckThresholds", w.FCheckThresholds);
  t.Real("UpperThreshold", w.FUpperThreshold);
  t.Real("LowerThreshold", w.FLowerThreshold);
  t.Bool("PrintAfterCheck", w.FPrintAfterCheck);
  l.FWeightFirstTime = false;
  if (const TMyIniFile* ini = l.GetIniFile()) w.FLabelsNumber = ini->ReadInteger("Scales", "LabelsNumber", 1);
  t.Int("HPixelSize", l.FHDotSize, 1);
  t.Int("VPixelSize", l.FVDotSize, 1);
  if (AveryEltronModels.Contains(l.FPrinter)) l.FHDotSize = l.FVDotSize = 1;
  if (TThermalPrinter* driver = l.ThPrinter()) {
    driver->HDotSize = l.FHDotSize;
    driver->VDotSize = l.FVDotSize;
  }
  t.Bool("Native", l.FNative);
  t.Bool("Parser", l.FParser);
  if (t.Has("ValueDefinition"))
    l.FValueDefinition = t.Text("ValueDefinition").replace(u'\n', QStringLiteral("\r\n"));
  t.Bool("SendAndDontPrint", l.FSendAndDontPrint);
  t.Bool("SaveToGraphics", l.FSaveToGraphics);

  ReadBackground(l, background);
  ReadSaveToLog(l.FSaveToLogSettings, log, logElements);
  ReadVerifying(l.FBarcodeVerifyingSettings, verifying);

  l.SaveToErrorLog(QStringLiteral("Label: PerformLoad components"));
  if (pugi::xml_node components = root.child("Components"))
    ReadComponents(l, components, load);
  else
    warnings << GetLangText("strLabelComponentsMissing");

  if (!warnings.isEmpty()) l.FProcShowErrors(warnings);
}
