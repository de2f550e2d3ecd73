// The TSPL job frame: construction, the header, the stored program around the label, the end
// of the job, the verifier and the printer reset.

#include "printers/drivers/tspl/tsc_printer.h"

#include "app/language.h"
#include "app/my_ini_file.h"
#include "base/ansi_codec.h"
#include "base/control_mnemonics.h"
#include "base/delphi_rtl.h"
#include "model/ob_model_barcode_intf.h"
#include "model/ob_model_text_intf.h"
#include "model/printer_fonts.h"
#include "model/th_object_model_intf.h"
#include "printers/drivers/tspl/tspl_text.h"
#include "printers/print_speed_code.h"
#include "printers/printer_label.h"
#include "printers/printer_offset.h"

namespace {

// The models with an applicator among their add-ons.
constexpr TPrinterSet kApplicatorModels{pmMH240,     pmMH340,    pmMH640,    pmMX240P,    pmMX340P,   pmMX640P,
                                        pmTTP2410MT, pmTTP346MT, pmTTP644MT, pmTTP2610MT, pmTTP368MT, pmTTP286MT,
                                        pmTTP384MT,  pmTSCMB240, pmTSCMB340, pmTSCPEX1000};

// A text with its control mnemonics decoded, in the ANSI code page.
QByteArray Decoded(const QString& text) { return ToAnsi(DecodeControlMnemonics(text)); }

// Each character of the text (mnemonics decoded) as CHR$(code), joined by "+".
QString CharacterCodes(const QString& text) {
  QStringList codes;
  for (const char c : Decoded(text)) codes << QStringLiteral("CHR$(%1)").arg(int(uchar(c)));
  return codes.join(u'+');
}

// The display dialogue of a stored program that shows its label: the preview with a red
// "<<<" button (or key 2: end without printing) and a green ">>>" button (or key 1: print).
const char* const kConfirmation[] = {
    "SET KEY1 OFF",
    "SET KEY2 OFF",
    "DISPLAY CLS",
    nullptr,  // DISPLAY 0,0,"name.BMP"
    "LEFT=TEXTPIXEL(\"<<<\",\"3\",1)",
    "DISPLAY RGB(255,0,0),RGB(0,0,0)",
    "DISPLAY 7,452,LEFT+7+3,472",
    "RIGHT=TEXTPIXEL(\">>>\",\"3\",1)",
    "DISPLAY RGB(0,200,0),RGB(0,0,0)",
    "DISPLAY 272-6-RIGHT,452,272,472",
    "DISPLAY RGB(255,255,255),RGB(0,0,0)",
    "DISPLAY 10,452,\"3\",\"<<<\"",
    "DISPLAY 272-3-RIGHT,452,\"3\",\">>>\"",
    "MSG=0",
    "DO",
    "IF TOUCHPRESS(10,452,10+LEFT+10,472)<>0 THEN MSG=1",
    "IF KEY2<>0 THEN MSG=1",
    "IF TOUCHPRESS(227,272-RIGHT-20,272,472)<>0 THEN MSG=2",
    "IF KEY1<>0 THEN MSG=2",
    "LOOP UNTIL MSG>0",
    "DELAY 500",
    "SET KEY1 DEFAULT",
    "SET KEY2 DEFAULT",
    "DISPLAY CLS",
    "DISPLAY OFF",
    "IF MSG=1 THEN END",
    "EOJ",
};

}  // namespace

TTSCPrinter::TTSCPrinter(int comPort, TDPI adpi, int baudRate, int byteSize, int parity, IPrinterLabel* thermalLabel)
    : TLanguageDriver(pmTSCTTP243, comPort, adpi, baudRate, byteSize, parity, thermalLabel) {
  CountersInColumnZero = true;
}

TTSCPrinter::TTSCPrinter(int comPort, IPrinterLabel* thermalLabel)
    : TLanguageDriver(pmTSCTTP243, comPort, thermalLabel) {
  CountersInColumnZero = true;
}

TTSCPrinter::TTSCPrinter(const QString& portName, IPrinterLabel* thermalLabel)
    : TLanguageDriver(pmTSCTTP243, portName, thermalLabel) {
  CountersInColumnZero = true;
}

TTSCPrinter::TTSCPrinter(const TThermalPrinter& printer, IPrinterLabel* thermalLabel)
    : TLanguageDriver(printer, thermalLabel) {
  CountersInColumnZero = true;
}

void TTSCPrinter::SendLine(const QString& line) { SendCommand(ToAnsi(line) + EOL); }

QString TTSCPrinter::MemoryLetter() const { return HasFlashMemory ? QStringLiteral("E") : QStringLiteral("F"); }

void TTSCPrinter::GetOptions(QStringList& list) {
  TLanguageDriver::GetOptions(list);
  list << GetLangText(QStringLiteral("strRewinder"));
  if (kApplicatorModels.Contains(FModel)) list << GetLangText(QStringLiteral("strApplicator"));
}

void TTSCPrinter::SendAfterPrintOffset(int value) {
  SendLine(QStringLiteral("OFFSET %1 mm").arg(value / 10.0, 0, 'f', 1));
}

void TTSCPrinter::PrintEmptyLabel(std::uint8_t) { SendLine(QStringLiteral("FORMFEED")); }

int TTSCPrinter::GetNumberOfCodesToVerify() const {
  if (!FThermalLabel) return 0;
  const int asked = FThermalLabel->BarcodeVerifying().NumberOfCodesToVerify;
  if (asked != 0) return asked;
  int barcodes = 0;
  for (int i = 0; i < FThermalLabel->ObjectCount(); ++i)
    if (ModelAs<IObModelBarCode>(FThermalLabel->GetModelAt(i))) ++barcodes;
  return barcodes;
}

bool TTSCPrinter::VerifierOn() const {
  return BarcodeVerifier && FThermalLabel && FThermalLabel->BarcodeVerifying().Enabled &&
         GetNumberOfCodesToVerify() > 0;
}

void TTSCPrinter::SendVerifierBlock() {
  const TBarcodeVerifyingSettings settings = FThermalLabel->BarcodeVerifying();
  SendLine(QString());
  SendLine(QStringLiteral("SET VERIFIER %1").arg(GetNumberOfCodesToVerify()));
  if (!settings.VerifyTrigger.isEmpty())
    SendLine(QStringLiteral("VERIFYTRIGGER ") + CharacterCodes(settings.VerifyTrigger));
  if (!settings.VerifyEnd.isEmpty()) SendLine(QStringLiteral("VERIFYEND ") + CharacterCodes(settings.VerifyEnd));
  SendLine(settings.FullPageMode ? QStringLiteral("VERIFY FULLPAGE ON") : QStringLiteral("VERIFY FULLPAGE OFF"));
  SendLine(settings.PrintPatternInCaseOfError ? QStringLiteral("VERIFY PRINTVOID ON")
                                              : QStringLiteral("VERIFY PRINTVOID OFF"));
  SendLine(QStringLiteral("EOJ"));
}

void TTSCPrinter::RefuseBrokenStoreNames(const QString& programName) {
  TsplFileName(programName + QStringLiteral(".BAS"));
  if (JobOptions().StoreShowsImage) TsplFileName(PreviewName() + QStringLiteral(".BMP"));
  if (!FThermalLabel) return;
  for (int i = 0; i < FThermalLabel->ObjectCount(); ++i) {
    IThObjectModel* model = FThermalLabel->GetModelAt(i);
    QString variable, prompt;
    if (model && model->GetAsk() && StoreVariable(*model, variable, prompt)) TsplPrompt(prompt, model->GetObjectName());
  }
}

void TTSCPrinter::RefuseBrokenStoredValues() {
  if (!FThermalLabel) return;
  for (int i = 0; i < FThermalLabel->ObjectCount(); ++i) {
    IThObjectModel* model = FThermalLabel->GetModelAt(i);
    if (!model || model->GetInvisible()) continue;
    const QString name = model->GetObjectName();
    if (auto* barcode = ModelAs<IObModelBarCode>(model)) {
      if (barcode->GetKind() != bcRFID && !IsSentOnlyAsBitmap(*model))
        TsplQuoted(BarcodeValue(*barcode, *model, model->GetText()), name);
    } else if (auto* text = ModelAs<IObModelText>(model)) {
      // The date pattern of a printer-clock date, else the text; a resident TrueType font's name.
      TsplQuoted(model->GetIsDate() && model->GetSendDateTimeAsPrinterFormat() && RTC ? model->GetDateFormat()
                                                                                      : model->GetText(),
                 name);
      if (text->GetPrinterFont() == pfTrueType) TsplQuoted(text->GetFontID(), name);
    }
  }
}

bool TTSCPrinter::SendLabelHeader1(bool toFlash, int copies, int columns, int rows) {
  RefuseRfidTags();
  if (toFlash) {
    RefuseBrokenStoreNames(FlashLabelName);
    RefuseBrokenStoredValues();
  }
  if (!TLanguageDriver::SendLabelHeader1(toFlash, copies, columns, rows)) return false;
  if (toFlash && JobOptions().StoreShowsImage) SendPreview();
  return true;
}

void TTSCPrinter::SendConfirmation() {
  for (const char* line : kConfirmation)
    SendLine(line ? QString::fromLatin1(line)
                  : QStringLiteral("DISPLAY 0,0,") + TsplFileName(PreviewName() + QStringLiteral(".BMP")));
}

void TTSCPrinter::SendLabelHeader2(bool saveLabel, const QString& labelName) {
  const QString program = labelName.isEmpty() ? FlashLabelName : labelName;
  if (saveLabel) {
    const QString file = TsplFileName(program + QStringLiteral(".BAS"));  // refused before DOWNLOAD goes
    SendLine(QStringLiteral("DOWNLOAD ") + MemoryLetter() + u',' + file);
  }
  if (VerifierOn()) SendVerifierBlock();
  if (saveLabel && JobOptions().StoreShowsImage) SendConfirmation();
  if (const QByteArray before = Decoded(SendBeforeLabel); !before.isEmpty()) SendCommand(before + EOL);
  if (FThermalLabel) SendMediaLines();
  SendLine(QStringLiteral("CLS"));
}

void TTSCPrinter::SendMediaLines() {
  const IPrinterLabel& label = *FThermalLabel;
  const TPrintDirection direction = label.PrintDirection();
  const int columns = std::max(1, label.Columns());
  int width = 0;
  int height = 0;
  if (direction != pdDoNotUpdate) {
    const bool sideways = direction == pdLeftRight || direction == pdRightLeft;
    const int across = sideways ? label.HeightMM() : label.WidthMM();
    width = int(Delphi::Round(((columns - 1) * label.ColumnGap() + columns * across) / 10.0));
    height = int(Delphi::Round((sideways ? label.WidthMM() : label.HeightMM()) / 10.0));
  }
  if (label.PaperKind() == 1)
    SendLine(QStringLiteral("SIZE %1 mm,%2 mm").arg(width).arg(height));
  else
    SendLine(QStringLiteral("SIZE %1 mm").arg(width));
  switch (label.PaperKind()) {
    case 1:
      SendLine(QStringLiteral("GAP 0,0"));
      break;
    case 2:
      SendLine(QStringLiteral("BLINE 2.5 mm,0 mm"));
      break;
    default:
      SendLine(QStringLiteral("GAP 2 mm,0"));
      break;
  }
  if (!label.DontSendPrintSpeed()) SendLine(QStringLiteral("SPEED ") + PrintSpeedCode(label.PrintSpeed(), FModel));
  if (!label.DontSendHeadHeat()) SendLine(QStringLiteral("DENSITY %1").arg(label.HeadHeat()));
  SendLine(direction == pdTopDown || direction == pdLeftRight ? QStringLiteral("DIRECTION 1")
                                                              : QStringLiteral("DIRECTION 0"));
  const TPrinterOffset* printOut = label.LabelPrintOutOffset();
  const TPrinterOffset* column = label.LabelColumnOffset();
  if (printOut && !printOut->DontSend) {
    QString shift = QStringLiteral("SHIFT ");
    if (column && !column->DontSend) shift += QString::number(Delphi::Round(DotsPerMM() * column->Value / 10.0)) + u',';
    SendLine(shift + QString::number(Delphi::Round(DotsPerMM() * printOut->Value / 10.0)));
  }
  SendLine(QStringLiteral("REFERENCE 0,0"));
  if (label.DontSendAfterPrintSettings()) return;
  const TPrinterOffset* active = label.LabelActiveOffset();
  SendOffsetToPrinter(active);
  const auto onOff = [](bool on) { return on ? QStringLiteral(" ON") : QStringLiteral(" OFF"); };
  SendLine(QStringLiteral("SET TEAR") + onOff(dynamic_cast<const TTearOffOffset*>(active)));
  SendLine(QStringLiteral("SET REWIND") + onOff(dynamic_cast<const TRewinderOffset*>(active)));
  if (auto* cutter = dynamic_cast<const TCutterOffset*>(active)) {
    if (cutter->WhenToCut == cutAfterLabels)
      SendLine(QStringLiteral("SET CUTTER %1").arg(cutter->CutNumber));
    else if (cutter->WhenToCut == cutAfterJob)
      SendLine(QStringLiteral("SET CUTTER BATCH"));
  } else {
    SendLine(QStringLiteral("SET CUTTER OFF"));
  }
  SendLine(QStringLiteral("SET PEEL") + onOff(dynamic_cast<const TPeelerOffset*>(active)));
}

void TTSCPrinter::SendLabelBitmaps(int column, bool, bool toFlash, std::uint16_t printColorIndexNumber) {
  SendLabelAllBitmaps(column, toFlash, printColorIndexNumber, false);
}

void TTSCPrinter::SendLabelElements(int column, int copy, int copies, std::uint16_t printColorIndexNumber) {
  FElementColumn = column;
  TLanguageDriver::SendLabelElements(column, copy, copies, printColorIndexNumber);
}

void TTSCPrinter::FinishLabel(int quantity, int copies, bool toFlash, const QString& labelName, bool withoutPrint) {
  TLanguageDriver::FinishLabel(quantity, copies, toFlash, labelName, withoutPrint);
  if (const QByteArray after = Decoded(SendAfterLabel); !after.isEmpty()) SendCommand(after + EOL);
  if (toFlash) {
    if (JobOptions().StoreAsksQuantity) {
      SendLine(QStringLiteral("QTY=%1").arg(quantity));
      SendLine(QStringLiteral("INPUT \"QTY:\",QTY"));
      SendLine(QStringLiteral("PRINT QTY,%1").arg(copies));
    } else {
      SendLine(QStringLiteral("PRINT %1,%2").arg(quantity).arg(copies));
    }
    SendLine(QStringLiteral("EOP"));
  } else {
    if (!withoutPrint) SendLine(QStringLiteral("PRINT %1,%2").arg(quantity).arg(copies));
    SendLine(QStringLiteral("KILL \"*\""));
  }
  if (VerifierOn()) {
    SendLine(QString());
    SendLine(QStringLiteral("EOJ"));
    SendLine(QStringLiteral("SET VERIFIER OFF"));
  }
  if (const QByteArray after = Decoded(SendAfterPrint); !after.isEmpty()) SendCommand(after + EOL);
}

void TTSCPrinter::DoPrinterReset() { ResetPrinter({QByteArray("\x1b!R"), 5, 1, {QByteArray("\x1b!.")}}); }
