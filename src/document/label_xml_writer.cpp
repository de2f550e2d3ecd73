#include "document/label_xml_writer.h"

#include "app/base64_lines.h"
#include "base/delphi_rtl.h"
#include "app/file_routines.h"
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

int Round100(double version) { return static_cast<int>(Delphi::Round(version * 100.0)); }

bool InSet(unsigned set, TAddOns addOn) { return (set & (1u << addOn)) != 0; }

// The offset elements and the AddOn value: which offsets are written depends on whether
// the working offsets came from the defined printer, and the step leaves the label's own
// offsets in step with what was written.
void WriteOffsets(TThermalLabel& l, pugi::xml_node root) {
  const bool printerShift = l.FPrinterShift;
  bool changed = false;
  if (printerShift) {
    l.PrintOutOffsetFromLabel().SaveXML(root);
    l.ColumnOffset().SaveXML(root);
    const unsigned set = l.FChangedOffsetInPrintDlg;
    auto step = [&](TAddOns addOn, TPrinterOffset& working, TPrinterOffset& fromLabel) {
      if (InSet(set, addOn)) {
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
    l.FChangedOffsetInPrintDlg = 0;
  } else {
    l.PrintOutOffset().SaveXML(root);
    l.ColumnOffset().SaveXML(root);
    l.CutterOffset().SaveXML(root);
    l.PeelerOffset().SaveXML(root);
    l.TearOffOffset().SaveXML(root);
    l.ApplicatorOffset().SaveXML(root);
    l.PrintOutOffsetFromLabel().Assign(l.PrintOutOffset());
    l.CutterOffsetFromLabel().Assign(l.CutterOffset());
    l.PeelerOffsetFromLabel().Assign(l.PeelerOffset());
    l.ApplicatorOffsetFromLabel().Assign(l.ApplicatorOffset());
    l.TearOffOffsetFromLabel().Assign(l.TearOffOffset());
  }
  if (printerShift && !changed) {
    AddXmlInt(root, "AddOn", l.FAddOnFromLabel);
    return;
  }
  AddXmlInt(root, "AddOn", l.ActiveAddOn());
  if (printerShift) {
    // From now on the label keeps offsets of its own.
    l.PrintOutOffset().Assign(l.PrintOutOffsetFromLabel());
    l.CutterOffset().Assign(l.CutterOffsetFromLabel());
    l.PeelerOffset().Assign(l.PeelerOffsetFromLabel());
    l.ApplicatorOffset().Assign(l.ApplicatorOffsetFromLabel());
    l.TearOffOffset().Assign(l.TearOffOffsetFromLabel());
    l.FPrinterShift = false;
  }
}

void WriteBackground(const TThermalLabel& l, pugi::xml_node root) {
  pugi::xml_node node = root.append_child("ShowBackground");
  AddXmlBool(node, "Active", l.FBackgroundActive);
  AddXmlBool(node, "Stretch", l.FBackgroundStretch);
  AddXmlBool(node, "SaveInLabel", l.FBackgroundSaveInLabel);
  AddXmlText(node, "Filename", l.FBackgroundFileName);
  const TBackgroundPicture& picture = l.FBackgroundImage;
  if (l.FBackgroundSaveInLabel && !picture.IsEmpty() && !picture.Kind.isEmpty()) {
    AddXmlText(node, "BackGndImgType", picture.Kind);
    AddXmlText(node, "BackGndImage", EncodeBytesToLines(picture.Data).join(u'\n'));
  }
}

void WriteSaveToLog(const TSaveToLogSettings& s, pugi::xml_node root) {
  pugi::xml_node node = root.append_child("SaveToLog");
  AddXmlBool(node, "Active", s.FSaveToLogEnabled);
  AddXmlBool(node, "LogToTextFile", s.FLogToTextEnabled);
  AddXmlBool(node, "UseGlobalFilename", s.FLogUseGlobalFilename);
  AddXmlText(node, "Filename", s.FLogFilename);
  AddXmlBool(node, "AutoFilename", s.FAutoLogFilename);
  AddXmlText(node, "FilenameFormat", s.FLogFilenameFormat);
  AddXmlText(node, "DividingChar", s.FLogDividingChar);
  AddXmlText(node, "DelimitingChar", s.FLogDelimitingChar);
  AddXmlBool(node, "WriteColumnHeader", s.FLogWriteColumnHeader);
  AddXmlBool(node, "LogToDatabase", s.FLogToDatabase);
  AddXmlText(node, "DatabaseType", s.FLogDatabaseType);
  AddXmlText(node, "DatabaseConnectionString", s.FLogDatabaseConnectionString);
  AddXmlText(node, "DatabaseProtocol", s.FLogDatabaseProtocol);
  AddXmlText(node, "DatabaseName", s.FLogDatabaseName);
  AddXmlText(node, "TableName", s.FLogTableName);
  AddXmlBool(node, "UseGlobalSettings", s.FUseGlobalSettings);
  AddXmlBool(node, "UseGlobalArchive", s.FUseGlobalArchive);
  pugi::xml_node elements = node.append_child("Elements");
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
  AddXmlInt(node, "Count", l.ObjectCount());
  for (const auto& model : l.ThModels()) model->SaveXML(node.append_child("Component"));
}

void WriteVerifying(const TBarcodeVerifyingSettings& v, pugi::xml_node root) {
  pugi::xml_node node = root.append_child("BarcodeVerifyingSettings");
  AddXmlBool(node, "Enabled", v.Enabled);
  AddXmlText(node, "VerifyTrigger", v.VerifyTrigger);
  AddXmlText(node, "VerifyEnd", v.VerifyEnd);
  AddXmlInt(node, "NumberOfCodesToVerify", v.NumberOfCodesToVerify);
  AddXmlBool(node, "FullPageMode", v.FullPageMode);
  AddXmlBool(node, "PrintPatternInCaseOfError", v.PrintPatternInCaseOfError);
}

struct TStringWriter : pugi::xml_writer {
  QByteArray Bytes;
  void write(const void* data, size_t size) override { Bytes.append(static_cast<const char*>(data), qsizetype(size)); }
};
}  // namespace

void SaveLabelXML(TThermalLabel& l, pugi::xml_document& doc, const QString& encoding) {
  pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
  declaration.append_attribute("version").set_value("1.0");
  declaration.append_attribute("encoding").set_value(encoding.toUtf8().constData());
  pugi::xml_node root = doc.append_child("Verolant");
  root.append_attribute("version").set_value(ProgramVersionString().toUtf8().constData());
  root.append_attribute("type").set_value(LabelXmlTypeText);

  AddXmlReal(root, "Version", l.FVersion);
  AddXmlInt(root, "DPI", l.FDPI);
  AddXmlInt(root, "PrintMode", l.FPrintMode);
  AddXmlInt(root, "WidthMM", l.FWidthMM);
  AddXmlInt(root, "HeightMM", l.FHeightMM);
  AddXmlReal(root, "Zoom", l.FZoom);
  AddXmlInt(root, "HeadHeat", l.FHeadHeat);
  AddXmlBool(root, "DontSendHeadHeat", l.FDontSendHeadHeat);
  AddXmlInt(root, "PrintSpeed", l.FPrintSpeed);
  AddXmlBool(root, "DontSendPrintSpeed", l.FDontSendPrintSpeed);
  AddXmlInt(root, "NoOfCopies", l.FPrintCopies);
  AddXmlInt(root, "PaperKind", l.FPaperKind);
  AddXmlInt(root, "SensorType", l.FSensorType);
  AddXmlInt(root, "CitizenCodePage", l.FCodePage);
  AddXmlInt(root, "CutterOffset", l.ActivePrinterOffset().Value);
  AddXmlInt(root, "OffsetY", l.PrintOutOffset().Value);
  if (Round100(l.FVersion) > 134) WriteOffsets(l, root);
  AddXmlBool(root, "DontSendAfterPrintSettings", l.FDontSendAfterPrintSettings);
  AddXmlBool(root, "FastFrames", l.FFastFrames);
  AddXmlInt(root, "PaintMode", l.FPaintMode);
  AddXmlInt(root, "Columns", l.FColumns);
  AddXmlInt(root, "ColumnGap", l.FColumnGap);
  AddXmlInt(root, "ColumnYShift", l.FColumnYShift);
  AddXmlInt(root, "Rows", l.FRows);
  AddXmlInt(root, "RowGap", l.FRowGap);
  AddXmlInt(root, "PrintDirection", l.FPrintDirection);
  AddXmlBool(root, "PrinterShift", l.FPrinterShift);
  // A FoxPro table is stored under ".DFP" so that binding can tell it from dBase.
  if (l.FIsFoxPro && !l.FFullDatabaseName.isEmpty())
    l.FFullDatabaseName = Folders::ChangeFileExt(l.FFullDatabaseName, QStringLiteral(".DFP"));
  AddXmlText(root, "FullDatabaseName", l.FFullDatabaseName);
  if (Round100(l.FVersion) > 129) AddXmlText(root, "ADOConnectionString", l.FADOConnectionString);
  AddXmlText(root, "AccessTableName", l.FDatabaseTableName);
  AddXmlBool(root, "QuantityFromDatabase", l.FQuantityFromDatabase);
  AddXmlText(root, "QuantityField", l.FQuantityField);
  AddXmlBool(root, "LabelCopiesFromDatabase", l.FLabelCopiesFromDatabase);
  AddXmlText(root, "LabelCopiesField", l.FLabelCopiesField);
  AddXmlBool(root, "ColumnNamesInFirstRow", l.FColumnNamesInFirstRow);
  AddXmlText(root, "Query", QString::fromLatin1(ToAnsi(l.FQuery).toBase64()));
  AddXmlBool(root, "IsQuery", l.FIsQuery);
  AddXmlBool(root, "WriteToExcelEnabled", l.FWriteToExcelEnabled);
  AddXmlInt(root, "Printer", l.FPrinter);
  AddXmlText(root, "PortName", l.FPortName);
  AddXmlText(root, "PrinterName", l.FPrinterName.startsWith(u'~') ? l.FPrinterName.mid(1) : l.FPrinterName);
  AddXmlBool(root, "ReadOnly", l.FReadOnly);
  AddXmlBool(root, "WaitForPeelOff", l.FWaitForPeelOff);
  AddXmlBool(root, "ActiveKit", l.FActiveKit);
  AddXmlText(root, "SwapFileName", l.FKitSwapFileName);
  AddXmlText(root, "SummaryLabel", l.FKitSummaryLabelName);
  AddXmlInt(root, "NoOfItems", l.FNoOfItemsInKit);
  AddXmlInt(root, "SummaryCopies", l.FKitSummaryLabelCopies);
  AddXmlBool(root, "KitPrint", l.FKitPrint);
  AddXmlBool(root, "IncompleteKit", l.FPrintIncompleteKit);
  AddXmlBool(root, "AskBeforePrintKit", l.FConfirmKitPrint);
  const TWeighingConfig& w = l.FWeighingConfig;
  AddXmlBool(root, "Weighing", w.FWeighing);
  AddXmlInt(root, "ScalesPort", l.FScalesPort);
  AddXmlBool(root, "WeightToFile", w.FWeightToFile);
  AddXmlBool(root, "FilenameAuto", w.FFilenameAuto);
  AddXmlText(root, "WeightFilename", w.FWeightFilename);
  AddXmlBool(root, "CheckThresholds", w.FCheckThresholds);
  AddXmlReal(root, "UpperThreshold", w.FUpperThreshold);
  AddXmlReal(root, "LowerThreshold", w.FLowerThreshold);
  AddXmlBool(root, "PrintAfterCheck", w.FPrintAfterCheck);
  l.FWeightFirstTime = false;
  AddXmlInt(root, "HPixelSize", l.FHDotSize);
  AddXmlInt(root, "VPixelSize", l.FVDotSize);
  AddXmlBool(root, "Native", l.FNative);
  QString definition = l.FValueDefinition;
  AddXmlText(root, "ValueDefinition", definition.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  AddXmlBool(root, "Parser", l.FParser);
  AddXmlBool(root, "SendAndDontPrint", l.FSendAndDontPrint);
  AddXmlBool(root, "SaveToGraphics", l.FSaveToGraphics);

  WriteBackground(l, root);
  WriteSaveToLog(l.FSaveToLogSettings, root);
  WriteComponents(l, root);
  WriteVerifying(l.FBarcodeVerifyingSettings, root);
}

QByteArray LabelXmlBytes(TThermalLabel& label, const QString& encoding) {
  const int codePage = CodePageOfEncodingName(encoding);
  pugi::xml_document doc;
  SaveLabelXML(label, doc, codePage == 0 ? QStringLiteral("UTF-8") : encoding);
  TStringWriter writer;
  if (codePage == CodePageUTF16) {
    doc.save(writer, "  ", pugi::format_indent | pugi::format_write_bom, pugi::encoding_utf16_le);
    return writer.Bytes;
  }
  doc.save(writer, "  ", pugi::format_indent, pugi::encoding_utf8);
  if (codePage == 0 || codePage == CodePageUTF8) return writer.Bytes;
  return ToCodePage(QString::fromUtf8(writer.Bytes), codePage);
}
