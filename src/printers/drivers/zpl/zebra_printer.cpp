// The ZPL II job frame: construction, the small operations, the headers, the element loop
// of a column and the end of the job.

#include "printers/drivers/zpl/zebra_printer.h"

#include "app/language.h"
#include "app/my_ini_file.h"
#include "base/ansi_codec.h"
#include "base/control_mnemonics.h"
#include "base/delphi_rtl.h"
#include "barcodes/linear/barcode_kinds.h"
#include "model/ob_model_barcode_intf.h"
#include "printers/drivers/command_text.h"
#include "printers/print_speed_code.h"
#include "printers/printer_label.h"
#include "printers/printer_offset.h"

#include <QFileInfo>

namespace {

// The name with its extension (if any) replaced by ".ZPL".
QString WithZplExtension(const QString& name) {
  // A dot counts as an extension only when it comes after the last slash of either kind: "a.b/c"
  // becomes "a.b/c.ZPL", while "a/c.lbl" becomes "a/c.ZPL". With neither dot nor slash both
  // positions are -1 and the whole name is kept.
  const qsizetype dot = name.lastIndexOf(u'.');
  const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
  return (dot > slash ? name.left(dot) : name) + QStringLiteral(".ZPL");
}

}  // namespace

TZebraPrinter::TZebraPrinter(int comPort, TDPI adpi, int baudRate, int byteSize, int parity,
                             IPrinterLabel* thermalLabel)
    : TLanguageDriver(pmZeb105SL200, comPort, adpi, baudRate, byteSize, parity, thermalLabel) {
  Init();
}

TZebraPrinter::TZebraPrinter(int comPort, IPrinterLabel* thermalLabel)
    : TLanguageDriver(pmZeb105SL200, comPort, thermalLabel) {
  Init();
}

TZebraPrinter::TZebraPrinter(const QString& portName, IPrinterLabel* thermalLabel)
    : TLanguageDriver(pmZeb105SL200, portName, thermalLabel) {
  Init();
}

// The base is built from an existing printer here, whereas the other constructors start from a
// fixed model.
TZebraPrinter::TZebraPrinter(const TThermalPrinter& printer, IPrinterLabel* thermalLabel)
    : TLanguageDriver(printer, thermalLabel) {
  Init();
}

QByteArray TZebraPrinter::ZplLine(const QString& text) const { return Ansi(text) + EOL; }
// For fixed command text: the bytes go out as they are, without the code page conversion of the
// QString form.
QByteArray TZebraPrinter::ZplLine(const char* text) { return QByteArray(text) + EOL; }

// Every constructor calls this once its base is complete, so these values replace whatever the
// base had set.
void TZebraPrinter::Init() {
  CountersInColumnZero = true;
  MediatorPerObject = true;
}

// Switches the whole job to another form: each column becomes one PNG picture recalled by
// SendLabelElements, and the header and speed use ^S( settings in place of the ^PW, ^MN and ^PR
// commands.
bool TZebraPrinter::IsEpson() const { return EpsonModels.Contains(FModel); }

// One RFID barcode anywhere on the label is enough; FinishLabel then chooses the ^MMF mode ahead
// of any add-on device.
bool TZebraPrinter::HasRFIDObject() const {
  if (!FThermalLabel) return false;
  for (int i = 0; i < FThermalLabel->ObjectCount(); ++i) {
    auto* barcode = ModelAs<IObModelBarCode>(FThermalLabel->GetModelAt(i));
    if (barcode && barcode->GetKind() == bcRFID) return true;
  }
  return false;
}

// Exactly "0" counts. An empty or different filler makes PrintNumerator send N for leading zeros.
bool TZebraPrinter::FillsWithZeros(const IThObjectModel& model) { return model.GetFillingZero() == QLatin1String("0"); }

// Converts tenths of a millimetre, of which an inch has 254. At 203 dpi a value of 100, or 10 mm,
// gives 79.9 and rounds to 80 dots.
int TZebraPrinter::DotsOf(int tenthMM) const { return static_cast<int>(Delphi::Round(DPI() * tenthMM / 254.0)); }

// ---- small operations ----

void TZebraPrinter::ClearMemory() {
  // Deletes every object in RAM, on flash and on the card, which includes label formats stored by
  // SendLabelHeader2. The clearing at the start of a job touches RAM only.
  SendCommand(ZplLine("^XA") + ZplLine("^IDR:*.*^FS") + ZplLine("^IDE:*.*^FS") + ZplLine("^IDB:*.*^FS") +
              ZplLine("^XZ"));
}

void TZebraPrinter::GetOptions(QStringList& list) {
  TThermalPrinter::GetOptions(list);
  static constexpr TPrinterSet RewinderAndApplicator{
      pmZeb110Xi4, pmZeb110XiIIIPlus, pmZeb140Xi4, pmZeb170Xi4,   pmZeb170XiIIIPlus, pmZeb220Xi4, pmZeb220XiIIIPlus,
      pmZebR110Xi, pmZebR110XiHF,     pmZebR170Xi, pmZebR110PAX4, pmZebZE511,        pmZebZE521};
  static constexpr TPrinterSet RewinderOnly{pmZebZT410, pmZebZT420, pmZebZT510, pmZebZT610, pmZebZT620};
  if (RewinderAndApplicator.Contains(FModel)) {
    list << GetLangText(QStringLiteral("strRewinder")) << GetLangText(QStringLiteral("strApplicator"));
  } else if (RewinderOnly.Contains(FModel)) {
    list << GetLangText(QStringLiteral("strRewinder"));
  }
  if (IsEpson()) list.removeAll(GetLangText(QStringLiteral("strPeeler")));
}

QByteArray TZebraPrinter::GetBaseBitmapName(const QString& s) { return ToAnsi(s.left(4)); }
QByteArray TZebraPrinter::GetPrinterLabelName(const QString& s) { return ToAnsi(s.left(16)); }
QByteArray TZebraPrinter::MMtoPrinterUnits(int mm) { return QByteArray::number(MMtoDots(mm, 0)); }

// The offsets go out with every label: their lines are written without a format to parse.
void TZebraPrinter::SendColumnOffset(int value) {
  QString line = QStringLiteral("^LS");
  // Negated because a positive ^LS shifts the print to the left. At 203 dpi an offset of 20, or 2
  // mm, becomes ^LS-16 and moves the print 16 dots to the right.
  AppendDecimal(line, -DotsOf(value));
  SendCommand(ZplLine(line));
}

void TZebraPrinter::SendPrintOutOffset(int value) {
  QString line = QStringLiteral("^LT");
  // No sign change here: a positive ^LT already moves the print down, away from the top edge.
  AppendDecimal(line, DotsOf(value));
  SendCommand(ZplLine(line));
}

void TZebraPrinter::SendAfterPrintOffset(int value) {
  QString line = QStringLiteral("~TA");
  // The printer ignores ~TA with fewer than three digits, so 8 dots must be sent as 008.
  AppendZeroPadded(line, DotsOf(value), 3);
  SendCommand(ZplLine(line));
}

void TZebraPrinter::PrintEmptyLabel(std::uint8_t) { SendCommand(ZplLine("^XA^PH^XZ")); }

void TZebraPrinter::DoPrinterReset() {
  const TMyIniFile* ini = IniFile();
  // The reset is opt-in: without a settings file, or with the setting absent, nothing is sent and
  // the port is not opened.
  if (!ini || !ini->ReadBool(QStringLiteral("Settings"), QStringLiteral("ResetPrintJobs"), false)) return;
  OpenPort();
  // ~JA cancels every format waiting in the printer, other jobs' included. It is sent over a
  // connection opened and closed just for this.
  SendCommand(QByteArrayLiteral("~JA"));
  ClosePort();
}

// ---- the job frame ----

bool TZebraPrinter::SendLabelHeader1(bool toFlash, int copies, int columns, int rows) {
  // Checked before the first byte of the job, so a refused label leaves nothing half sent.
  RefuseGS1WithoutIdentifiers();
  // When the base refuses the job, neither the heat setting nor the memory clearing is sent.
  if (!TThermalPrinter::SendLabelHeader1(toFlash, copies, columns, rows)) return false;
  if (FThermalLabel && !FThermalLabel->DontSendHeadHeat()) {
    QString heat = QStringLiteral("~SD");
    // ~SD expects two digits, so a heat of 8 goes out as ~SD08.
    AppendZeroPadded(heat, FThermalLabel->HeadHeat(), 2);
    QByteArray job = QByteArrayLiteral("^XA\r\n");
    job += ZplLine(heat);
    job += "^XZ\r\n";
    SendCommand(job);
  }
  // Graphics in RAM go before new ones are uploaded, unless the user keeps them.
  if (JobOptions().SendBitmaps && !JobOptions().DontClearPrinterMemory)
    SendCommand(QByteArrayLiteral("^XA\r\n^IDR:*.*^FS\r\n^XZ\r\n"));
  return true;
}

void TZebraPrinter::SendLabelBitmaps(int column, bool constantOnly, bool toFlash, std::uint16_t printColorIndexNumber) {
  if (IsEpson()) {
    // One picture holds the whole label, so the split into constant and changing graphics and the
    // flash choice do not apply. SendLabelElements recalls it as IMGCOL plus the column number,
    // and the two names must stay in step.
    SendBitmap(FThermalLabel ? FThermalLabel->WholeLabelBitmap(printColorIndexNumber) : QImage(),
               QStringLiteral("IMGCOL%1").arg(column), pmtRAM);
    return;
  }
  if (constantOnly)
    SendLabelConstantBitmaps(column, toFlash, printColorIndexNumber);
  else
    SendLabelAllBitmaps(column, toFlash, printColorIndexNumber, true);
}

// Opens the label format with ^XA and leaves it open: the elements follow inside it and
// FinishLabel closes it with ^XZ. Without a label only the opening lines are sent, with the
// defaults for paint mode and direction.
void TZebraPrinter::SendLabelHeader2(bool saveLabel, const QString& labelName) {
  IPrinterLabel* label = FThermalLabel;
  // The lines of fixed text are written as they stand (every label's format begins so).
  QByteArray job;
  job.reserve(64);
  job += "^XA\r\n";
  const QString before = DecodeControlMnemonics(SendBeforeLabel);
  if (!before.isEmpty()) job += ZplLine(before);
  // The stored format of the same name is deleted before ^DF starts saving the new one. ^DF has to
  // come ahead of the fields, as the printer stores what follows it instead of printing it.
  if (saveLabel) {
    const QString name = WithZplExtension(labelName);
    job += ZplLine(QStringLiteral("^IDE:") + name + QStringLiteral("^FS"));
    job += ZplLine(QStringLiteral("^DFE:") + name);
  }
  job += "^SL1^FS\r\n";
  const TPrintDirection direction = label ? label->PrintDirection() : pdTopDown;
  job += label && label->PaintMode() != pmOR ? "^LRY\r\n" : "^LRN\r\n";
  // ^POI turns the finished label by half a turn. That is why field positions need just one
  // formula for each pair of opposite directions.
  job += direction == pdTopDown || direction == pdLeftRight ? "^PON\r\n" : "^POI\r\n";
  SendCommand(job);
  if (!label) return;

  const TPrinterOffset* columnOffset = label->LabelColumnOffset();
  SendOffsetToPrinter(columnOffset);
  const bool sideways = direction == pdLeftRight || direction == pdRightLeft;
  const int widthDots = MMtoDots(label->WidthMM(), 0);
  const int heightDots = MMtoDots(label->HeightMM(), 0);
  // Across is the extent under the print head and along is the feed direction. A sideways label
  // lies with its height across the head, so the two trade places.
  const int across = sideways ? heightDots : widthDots;
  const int along = sideways ? widthDots : heightDots;
  // An offset that is not sent counts as 0, so the print width is not enlarged for a shift that is
  // never made.
  const int offset = columnOffset && !columnOffset->DontSend ? DotsOf(columnOffset->Value) : 0;
  const int columns = label->Columns();
  // There is one gap fewer than there are columns. Two columns of 400 dots with a gap of 16 and no
  // offset give 16 + 800 = 816.
  const int printWidth = offset + MMtoDots(label->ColumnGap(), 0) * (columns - 1) + across * columns;

  const bool epson = IsEpson();
  QString width = epson ? QStringLiteral("^S(CLS,P,") : QStringLiteral("^PW");
  AppendDecimal(width, printWidth);
  job = ZplLine(width);
  job += "^LH0,0\r\n";
  const QString length = QString::number(along);
  // Kinds 0 and -1 are labels with gaps, 1 is continuous paper and 2 is paper with black marks.
  // Continuous paper has nothing to sense, so ^LL must state its length. For any other kind
  // nothing is sent and the printer keeps its setting.
  switch (label->PaperKind()) {
    case 0:
    case -1:
      job += epson ? ZplLine("^S(CLM,D,W") + ZplLine("^S(CLM,F,DL") + ZplLine(QStringLiteral("^S(CLS,L,") + length)
                   : QByteArrayLiteral("^MNY\r\n");
      break;
    case 1:
      job += epson ? ZplLine("^S(CLM,D,N") + ZplLine("^S(CLM,F,CL") + ZplLine(QStringLiteral("^S(CLS,L,") + length)
                   : ZplLine("^MNN") + ZplLine(QStringLiteral("^LL") + length);
      break;
    case 2:
      job += epson ? ZplLine("^S(CLM,D,M") + ZplLine("^S(CLM,F,CL") + ZplLine(QStringLiteral("^S(CLS,L,") + length)
                   : QByteArrayLiteral("^MNM\r\n");
      break;
    default:
      break;
  }
  // A model listed as direct thermal gets ^MTD whatever print mode is chosen. If neither test
  // matches, the printer keeps its own setting.
  if (ZebraDirectThermalModels.Contains(FModel) || PrintMode == pmDirectThermal)
    job += "^MTD\r\n";
  else if (PrintMode == pmThermalTransfer)
    job += "^MTT\r\n";
  SendCommand(job);
}

void TZebraPrinter::SendLabelElements(int column, int copy, int copies, std::uint16_t printColorIndexNumber) {
  if (IsEpson() && FThermalLabel) {
    // The first column stands at 0. With a pitch of 50 and a gap of 2, the third starts at 2 * 52
    // = 104, converted to dots below.
    const int moveX = (column - 1) * (ColumnPitch() + FThermalLabel->ColumnGap());
    const int moveY = (column - 1) * FThermalLabel->ColumnYShift();
    SendCommand(ZplLine(
        QStringLiteral("^FO%1,%2^IMR:IMGCOL%3.PNG^FS").arg(MMtoDots(moveX, 0)).arg(MMtoDots(moveY, 0)).arg(column)));
    ++Job().LabelRecords;  // the column's whole image is its one record
    return;
  }
  TLanguageDriver::SendLabelElements(column, copy, copies, printColorIndexNumber);
}

void TZebraPrinter::FinishLabel(int quantity, int copies, bool toFlash, const QString& labelName, bool withoutPrint) {
  TThermalPrinter::FinishLabel(quantity, copies, toFlash, labelName, withoutPrint);
  IPrinterLabel* label = FThermalLabel;
  const TPrinterOffset* active = label ? label->LabelActiveOffset() : nullptr;
  if (label && !label->DontSendAfterPrintSettings()) {
    SendOffsetToPrinter(active);
    QByteArray mode;
    // The order decides: an RFID barcode wins over the add-on device, whose type is told from the
    // class of the active offset. A null offset fails every cast and ends in plain tear-off, ^MMT.
    // ^XB, sent for the offset without an add-on, suppresses the backfeed.
    if (HasRFIDObject())
      mode = QByteArrayLiteral("^MMF\r\n");
    else if (dynamic_cast<const TCutterOffset*>(active))
      mode = QByteArrayLiteral("^MMC\r\n");
    else if (dynamic_cast<const TPeelerOffset*>(active))
      mode = QByteArrayLiteral("^MMP\r\n");
    else if (dynamic_cast<const TRewinderOffset*>(active))
      mode = QByteArrayLiteral("^MMR\r\n");
    else if (dynamic_cast<const TApplicatorOffset*>(active))
      mode = QByteArrayLiteral("^MMA\r\n");
    else
      mode = dynamic_cast<const TNoAddOnOffset*>(active) ? QByteArrayLiteral("^MMT^XB\r\n")
                                                         : QByteArrayLiteral("^MMT\r\n");
    SendCommand(mode);
  }
  if (label) SendOffsetToPrinter(label->LabelPrintOutOffset());
  if (label && !label->DontSendPrintSpeed()) {
    // ^PR takes separate speeds for printing, slewing and backfeed; the same code is given for all
    // three.
    const QString speed = PrintSpeedCode(label->PrintSpeed(), FModel);
    SendCommand(ZplLine(IsEpson() ? QStringLiteral("^S(CMP,S,") + speed
                                  : QStringLiteral("^PR") + speed + u',' + speed + u',' + speed));
  }
  int cuts = 0;
  if (const auto* cutter = dynamic_cast<const TCutterOffset*>(active)) {
    switch (cutter->WhenToCut) {
      case cutAfterJob:
        // The cut count is an interval in labels, so making it equal to the total gives a single
        // cut at the end of the job.
        cuts = quantity * copies;
        break;
      case cutAfterLabels:
        cuts = cutter->CutNumber;
        break;
      case cutOff:
        break;
    }
  }
  // The format is directed into a RAM file and ~JX then cancels it while it is still open, so no
  // label comes out.
  if (withoutPrint) {
    SendCommand(QByteArrayLiteral("^DFR:1.zpl^FS~JX"));
  } else {
    QString line = QStringLiteral("^PQ");
    // Total, cut interval, copies of each serial number, and Y for cutting without a pause. A
    // quantity of 10 with 2 copies, cut after every 5 labels, gives ^PQ20,5,2,Y, and counters
    // advance after every second label.
    AppendDecimalPair(line, quantity * copies, cuts);
    line += u',';
    AppendDecimal(line, copies);
    line += QLatin1String(",Y");
    SendCommand(ZplLine(line));
  }
  const QString after = DecodeControlMnemonics(SendAfterLabel);
  if (!after.isEmpty()) SendCommand(ZplLine(after));
  // Closes the format that SendLabelHeader2 opened. The text of SendAfterLabel is therefore still
  // part of the format, while that of SendAfterPrint stands outside it.
  SendCommand(QByteArrayLiteral("^XZ\r\n"));
  // The cutter takes its count when the connection ends. A file target is not reopened:
  // a reopen would start the file afresh and lose the job written so far.
  if (cuts > 0 && !Port().WritesToFile()) {
    ClosePort();
    OpenPort();
  }
  // Sent after any reopening of the port, so it travels on the connection that stays open.
  const QString afterPrint = DecodeControlMnemonics(SendAfterPrint);
  if (!afterPrint.isEmpty()) SendCommand(ZplLine(afterPrint));
}
