// The DPL job frame of the Citizen printers: construction, the small operations, the
// headers, the graphics section and the end of the label.

#include "printers/drivers/dpl/citizen_printer.h"

#include "app/language.h"
#include "app/my_ini_file.h"
#include "base/ansi_codec.h"
#include "base/control_mnemonics.h"
#include "base/delphi_rtl.h"
#include "model/ob_model_barcode_intf.h"
#include "model/ob_model_text_intf.h"
#include "printers/print_speed_code.h"
#include "printers/printer_lists.h"
#include "printers/printer_label.h"
#include "printers/printer_offset.h"

#include <QThread>
#include <cstdarg>
#include <algorithm>

namespace {

constexpr char kCitizenEsc = 27;

// The models that take the media-mode ("G1", "MD"/"MT") commands.
constexpr TPrinterSet ModeModels{pmCLP9001,  pmCLP9301, pmCLP8301, pmCLP521, pmCLP621, pmCLP631, pmCLS700,
                                 pmCLS700R,  pmCLS703,  pmCLS703R, pmCLS621, pmCLS631, pmCLS521, pmCLS400DT,
                                 pmCLS700DT, pmCLS6621, pmCLE720,  pmCLE730, pmCLE300, pmCLE303};
// These models get "MD" in SendLabelHeader1 whatever PrintMode says.
constexpr TPrinterSet DirectThermalModels{pmCLP521, pmCLS521, pmCLS400DT, pmCLS700DT};
// The models with the add-on commands ("V0", "V1", "V4").
constexpr TPrinterSet AddOnModels{pmCLP7201e, pmCLP7202e, pmCLP521, pmCLP621, pmCLP631, pmCLS700,   pmCLS700R,
                                  pmCLS703,   pmCLS703R,  pmCLS621, pmCLS631, pmCLS521, pmCLS400DT, pmCLS700DT,
                                  pmCLS6621,  pmCLE720,   pmCLE730, pmCLE300, pmCLE303};
// Gates both the rewinder entry in GetOptions and the "t0"/"t1" commands in SendOffsets.
constexpr TPrinterSet RewinderModels{pmCLS700R, pmCLS703R};

QByteArray Line(const QByteArray& text) { return text + EOL; }

}  // namespace

TCitizenPrinter::TCitizenPrinter(int comPort, TDPI adpi, int baudRate, int byteSize, int parity,
                                 IPrinterLabel* thermalLabel, TPrinters defaultModel)
    : TLanguageDriver(defaultModel, comPort, adpi, baudRate, byteSize, parity, thermalLabel) {
  Init();
}

TCitizenPrinter::TCitizenPrinter(int comPort, IPrinterLabel* thermalLabel, TPrinters defaultModel)
    : TLanguageDriver(defaultModel, comPort, thermalLabel) {
  Init();
}

TCitizenPrinter::TCitizenPrinter(const QString& portName, IPrinterLabel* thermalLabel, TPrinters defaultModel)
    : TLanguageDriver(defaultModel, portName, thermalLabel) {
  Init();
}

TCitizenPrinter::TCitizenPrinter(const TThermalPrinter& printer, IPrinterLabel* thermalLabel)
    : TLanguageDriver(printer, thermalLabel) {
  Init();
}

// Called at the end of each constructor, after the base class has set up its own state, so these
// values override its defaults.
void TCitizenPrinter::Init() {
  ElementValueWithoutChecksum = true;
  CountersInColumnZero = true;
  UpdateLinkedValues = true;
}

// The result is reduced to Latin-1, which is enough for commands built from numbers; text taken
// from labels goes through ToAnsi instead.
QByteArray TCitizenPrinter::Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const QByteArray text = QString::vasprintf(format, args).toLatin1();
  va_end(args);
  return text;
}

// The argument is in tenths of a millimetre: 254 is one inch and gives 100.
int TCitizenPrinter::Hundredths(int tenthMM) { return TenthMMToHundredthInch(tenthMM); }

QByteArray TCitizenPrinter::Stx(const char* text) const { return QByteArray(1, STX) + text; }
QByteArray TCitizenPrinter::StxEsc(const char* text) const { return QByteArray(1, STX) + kCitizenEsc + text; }

// Returned without STX because it belongs inside a label format. Without a label it falls back to
// "A1".
QByteArray TCitizenPrinter::PaintModeLine() const {
  const bool orMode = FThermalLabel && FThermalLabel->PaintMode() == pmOR;
  return orMode ? "A2" : "A1";
}

// Read from the settings at each call and not kept, so the field methods see a change at once.
// Without a settings file it is off.
bool TCitizenPrinter::FastDatabasePrinting() const {
  const TMyIniFile* ini = IniFile();
  return ini && ini->ReadBool(QStringLiteral("Settings"), QStringLiteral("FastDatabasePrinting"), false);
}

// ---- small operations ----

int TCitizenPrinter::GetDefaultPrintOutOffset() { return FModel == pmCitizen200 || FModel == pmCitizen290 ? 263 : 559; }
int TCitizenPrinter::GetDefaultCutterOffset() { return FModel == pmCitizen200 || FModel == pmCitizen290 ? 560 : 864; }
int TCitizenPrinter::GetDefaultPeelerOffset() { return FModel == pmCitizen200 || FModel == pmCitizen290 ? 350 : 686; }
int TCitizenPrinter::GetDefaultTearOffOffset() { return FModel == pmCitizen200 || FModel == pmCitizen290 ? 400 : 737; }
int TCitizenPrinter::GetDefaultNoAddOnOffset() { return FModel == pmCitizen200 || FModel == pmCitizen290 ? 279 : 559; }

void TCitizenPrinter::GetOptions(QStringList& list) {
  TThermalPrinter::GetOptions(list);
  if (RewinderModels.Contains(FModel)) list << GetLangText(QStringLiteral("strRewinder"));
}

QByteArray TCitizenPrinter::GetPrinterLabelName(const QString& s) { return ToAnsi(s.left(16)); }

// The limit counts characters before encoding, and models with short names keep just 4 of them.
QByteArray TCitizenPrinter::GetBaseBitmapName(const QString& s) {
  return ToAnsi(s.left(CitizenShortNameModels.Contains(FModel) ? 4 : 12));
}

// Goes out without STX, unlike the offsets below, since SendLabelHeader2 sends the column offset
// after the format has been opened.
void TCitizenPrinter::SendColumnOffset(int value) { SendCommand(Line(Printf("C%.4d", Hundredths(value)))); }

// An offset of 254 goes out as STX "O0100".
void TCitizenPrinter::SendPrintOutOffset(int value) {
  SendCommand(Line(Stx(Printf("O%.4d", Hundredths(value)).constData())));
}

// This command takes three digits, not four: 254 becomes "f100".
void TCitizenPrinter::SendAfterPrintOffset(int value) {
  SendCommand(Line(Stx(Printf("f%.3d", Hundredths(value)).constData())));
}

void TCitizenPrinter::SendCutNumber(int value) { SendCommand(Line(Printf(":%.4d", value))); }

// Tells the printer which add-on is active and then sends the offset values. These are STX
// commands, so FinishLabel closes the open format before calling it.
void TCitizenPrinter::SendOffsets() {
  // May be null. The casts below then fail too, which selects "t0" and "V0", the settings for no
  // add-on.
  const TPrinterOffset* active = FThermalLabel ? FThermalLabel->LabelActiveOffset() : nullptr;
  if (RewinderModels.Contains(FModel))
    SendCommand(Line(StxEsc(dynamic_cast<const TTearOffOffset*>(active) ? "t1" : "t0")));
  if (AddOnModels.Contains(FModel)) {
    if (dynamic_cast<const TCutterOffset*>(active))
      SendCommand(Line(Stx("V1")));
    else if (dynamic_cast<const TPeelerOffset*>(active))
      SendCommand(Line(Stx("V4")));
    else {
      // The rewinder has no "V" number of its own: it is sent as "V0" followed by the ESC "r"
      // command.
      SendCommand(Line(Stx("V0")));
      if (dynamic_cast<const TRewinderOffset*>(active)) SendCommand(Line(StxEsc("r")));
    }
  }
  if (FThermalLabel) {
    SendOffsetToPrinter(FThermalLabel->LabelPrintOutOffset());
    SendOffsetToPrinter(active);
  }
}

void TCitizenPrinter::CalibrateSensor() {
  if (!CitizenLaterModels.Contains(FModel)) return;
  SendCommand(Line("~!!") + Line(StxEsc("~A")) + Line("AUTO CALIBRATION:") + Line("END"));
}

// The 200 has its modules B and C cleared by name, both in one line; the other models take a
// single command.
void TCitizenPrinter::ClearMemory() {
  if (FModel == pmCitizen200)
    SendCommand(Line(Stx("qB") + Stx("qC")));
  else
    SendCommand(Line(Stx("Q")));
}

// Opens and closes the port itself, so it works outside a job. The quantity is set to 1 before the
// last format is printed again.
void TCitizenPrinter::RepeatLastLabelActionExecute() {
  OpenPort();
  SendCommand(Stx("E0001") + Stx("G"));
  ClosePort();
}

// Chooses the modules for graphics, the temporary format and the stored label. A native job to
// flash gets B, A and B; a native job without flash gets A for all three. The 200 uses B
// throughout.
void TCitizenPrinter::SetDefaultMemoryModules(bool native, bool toFlash) {
  if (FModel == pmCitizen200) {
    DefGraphicsModule = DefTmpLabelModule = DefFlashLabelModule = QStringLiteral("B");
    return;
  }
  QString first = native ? QStringLiteral("A") : QStringLiteral("B");
  QString second = native ? QStringLiteral("B") : QStringLiteral("A");
  // This model ignores the native flag and pairs A with D.
  if (FModel == pmCLP7201e) {
    first = QStringLiteral("A");
    second = QStringLiteral("D");
  }
  if (toFlash) {
    DefGraphicsModule = second;
    // The temporary format stays in the first module, apart from the graphics and the label that
    // are to be kept.
    DefTmpLabelModule = first;
    DefFlashLabelModule = second;
  } else {
    DefGraphicsModule = DefTmpLabelModule = DefFlashLabelModule = first;
  }
}

void TCitizenPrinter::ChangeCommandSet(bool forAS400) { RebuildDPLCommands(forAS400); }

// ---- the job frame ----

int TCitizenPrinter::MaxLabelLength(int paperKind, int feed) const {
  // A setting other than 0 wins and is used unconverted, so it has to be in hundredths of an inch
  // already.
  const TMyIniFile* ini = IniFile();
  const int setting = ini ? ini->ReadInteger(QStringLiteral("Settings"), QStringLiteral("MaxLabelLength"), 0) : 0;
  if (setting != 0) return setting;
  // Continuous paper has no gap to find: half a label more is enough.
  if (paperKind == 1 || paperKind == 255) return Hundredths(int(Delphi::Round(feed * 1.5)));
  // Three label lengths, but at least 548: a feed of 254 gives 300 and is raised to 548, while
  // continuous paper of that feed gets 150 above.
  return std::max(3 * Hundredths(feed), 548);
}

// Collects the setup commands and sends them in one go. It has to run before SendLabelHeader2,
// which opens the format; the graphics can be uploaded in between.
bool TCitizenPrinter::SendLabelHeader1(bool toFlash, int copies, int columns, int rows) {
  if (!TThermalPrinter::SendLabelHeader1(toFlash, copies, columns, rows)) return false;
  IPrinterLabel* label = FThermalLabel;
  QByteArray header;
  if (ModeModels.Contains(FModel)) {
    header += Line(StxEsc("G1"));
    // Any other print mode sends neither command and leaves the printer's own setting in force.
    if (DirectThermalModels.Contains(FModel) || PrintMode == pmDirectThermal)
      header += Line(StxEsc("MD"));
    else if (PrintMode == pmThermalTransfer)
      header += Line(StxEsc("MT"));
  }
  // Selects the module for the temporary format, with "A" standing in when none has been set.
  header += Line(Stx("X") + ToAnsi(DefTmpLabelModule.isEmpty() ? QStringLiteral("A") : DefTmpLabelModule));
  // A job can keep the printer's memory, for instance to reuse what is stored there. Otherwise the
  // module cleared depends on the model.
  if (!JobOptions().DontClearPrinterMemory) {
    if (FModel == pmCitizen200) {
      header += Line(Stx("qB"));
    } else {
      header += Line(Stx("qC"));
      if (FModel == pmCLP6401 || FModel == pmCLP7401) header += Line(Stx("zC"));
    }
  }
  header += Line(Stx("n"));
  if (label) {
    const TPrintDirection direction = label->PrintDirection();
    const bool upright = direction == pdTopDown || direction == pdDownTop;
    // Feed is the label's extent along the paper, so it is the width when the label is printed
    // sideways.
    const int feed = upright ? label->HeightMM() : label->WidthMM();
    const int across = upright ? label->WidthMM() : label->HeightMM();
    const int paper = label->PaperKind();
    if (paper == 1) {
      // Paper kind 1 is given its length directly; the other kinds send length 0 and then select
      // how the label start is sensed.
      header += Line(Stx("c") + Printf("%.4d", Hundredths(feed)));
    } else if (paper == 2) {
      header += Line(Stx("c0000")) + Line(Stx("r"));
    } else {
      header += Line(Stx("c0000")) + Line(Stx("e"));
    }
    if (CitizenSensorTypeModels.Contains(FModel)) {
      if (label->SensorType() == stFront)
        header += Line(StxEsc("p0"));
      else if (label->SensorType() == stRear)
        header += Line(StxEsc("p1"));
    }
    header += Line(Stx("M") + Printf("%.4d", MaxLabelLength(paper, feed)));
    if (FModel == pmCLP8301) {
      const int cols = std::max(label->Columns(), 1);
      // Gaps lie between columns, so there is one fewer than columns: 3 columns of 300 with a gap
      // of 20 make 940 tenths of a millimetre.
      const int total = cols * across + (cols - 1) * label->ColumnGap();
      header += Line(StxEsc("w") + Printf("%.4d", Hundredths(total)));
    }
    if (!label->DontSendPrintSpeed()) header += Line(Stx("S") + ToAnsi(PrintSpeedCode(label->PrintSpeed(), FModel)));
  }
  SendCommand(header);
  // A new label starts with an empty count, which UploadPCX compares with the RAM limit of the
  // 290.
  FGraphicsBytesSent = 0;
  return true;
}

// Sends the offsets, opens the label format and writes its leading settings. The offsets come
// first because they are STX commands, while the lines after the start are read as part of the
// format.
void TCitizenPrinter::SendLabelHeader2(bool, const QString&) {
  if (FThermalLabel) {
    SendOffsetToPrinter(FThermalLabel->LabelPrintOutOffset());
    SendOffsetToPrinter(FThermalLabel->LabelActiveOffset());
  }
  SendCommand(DPLCommands()[DPL::LabelFormatStart]);
  const QByteArray before = ToAnsi(DecodeControlMnemonics(SendBeforeLabel));
  if (!before.isEmpty()) SendCommand(Line(before));
  if (const TMyIniFile* ini = IniFile()) {
    // The settings override the dot sizes, with the current value as default. The result is kept
    // in the members, so FinishLabel repeats the same sizes.
    HDotSize = ini->ReadInteger(QStringLiteral("Settings"), QStringLiteral("HPixelSize"), HDotSize);
    VDotSize = ini->ReadInteger(QStringLiteral("Settings"), QStringLiteral("VPixelSize"), VDotSize);
  }
  SendCommand(Line("D" + QByteArray::number(HDotSize) + QByteArray::number(VDotSize)));
  SendCommand(Line(PaintModeLine()));
  if (FThermalLabel) SendOffsetToPrinter(FThermalLabel->LabelColumnOffset());
  const int codePage = FThermalLabel ? FThermalLabel->CitizenCodePageToSend() : -1;
  // A negative code page means none is to be sent, which also covers a missing label.
  if (codePage >= 0 && CitizenCodePageModels.Contains(FModel))
    SendCommand(Line(QByteArray("yS") + CitizenCodePageEntry(codePage).Code));
}

// For a full upload the graphics module is selected first and the temporary module again
// afterwards, so that later storing does not land among the graphics. Constant graphics are sent
// without this switch.
void TCitizenPrinter::SendLabelBitmaps(int column, bool constantOnly, bool toFlash,
                                       std::uint16_t printColorIndexNumber) {
  if (constantOnly) {
    SendLabelConstantBitmaps(column, toFlash, printColorIndexNumber);
    return;
  }
  const auto module = [](const QString& m) { return ToAnsi(m.isEmpty() ? QStringLiteral("A") : m); };
  SendCommand(Line(Stx("X") + module(DefGraphicsModule)));
  SendLabelAllBitmaps(column, toFlash, printColorIndexNumber, true);
  SendCommand(Line(Stx("X") + module(DefTmpLabelModule)));
}

// Closes the format opened by SendLabelHeader2 and prints it, stores it in flash or ends it
// without printing, after adding heat, speed and quantities.
void TCitizenPrinter::FinishLabel(int quantity, int copies, bool toFlash, const QString& labelName, bool withoutPrint) {
  IPrinterLabel* label = FThermalLabel;
  // The format is stored (in the temporary module, or in flash for a stored label) and recalled
  // under the job's name.
  const QByteArray name = ToAnsi(JobStoreName(toFlash, labelName));
  const auto module = [](const QString& m) { return ToAnsi(m.isEmpty() ? QStringLiteral("A") : m); };
  // Offsets cannot be sent inside an open format. So the format is stored, ended with "X", and
  // recalled with "r" in a new one once the offsets are out. Dot size and paint mode are repeated
  // because the new format starts without them.
  if (label && !label->DontSendAfterPrintSettings()) {
    SendCommand(Line("s" + module(DefTmpLabelModule) + name));
    SendCommand(Line("X"));
    SendOffsets();
    SendCommand(DPLCommands()[DPL::LabelFormatStart]);
    SendCommand(Line("r" + name));
    SendCommand(Line("D" + QByteArray::number(HDotSize) + QByteArray::number(VDotSize)));
    SendCommand(Line(PaintModeLine()));
  }
  if (label)
    if (const auto* cutter = dynamic_cast<const TCutterOffset*>(label->LabelActiveOffset()))
      SendCutNumber(cutter->CutNumberToSend(quantity * copies));
  if (label && !label->DontSendHeadHeat()) SendCommand(Line(Printf("H%.2d", label->HeadHeat())));
  if (label && !label->DontSendPrintSpeed()) {
    // One speed code serves all three speed commands.
    const QByteArray speed = ToAnsi(PrintSpeedCode(label->PrintSpeed(), FModel));
    SendCommand(Line("P" + speed) + Line("S" + speed) + Line("p" + speed));
  }
  // The total is sent, not the number of different labels: quantity 3 with 2 copies gives "Q0006"
  // and then "^02".
  SendCommand(Line(Printf("Q%.4d", quantity * copies)));
  if (copies > 1) SendCommand(Line(Printf("^%.2d", copies)));
  // The zero style applies to the whole label, so the search stops at the first text that wants a
  // plain zero.
  bool plainZero = false;
  if (label)
    for (int i = 0; i < label->ObjectCount() && !plainZero; ++i)
      if (auto* text = ModelAs<IObModelText>(label->GetModelAt(i))) plainZero = !text->GetSlashZero();
  if (plainZero) SendCommand(Line("z"));
  SendCommand(Line(ToAnsi(DecodeControlMnemonics(SendAfterLabel))));
  // A label for flash is stored under the job's name instead of printed, and withoutPrint then has
  // no effect. Otherwise "E" ends the format and prints it, while "X" just ends it.
  if (toFlash)
    SendCommand(Line("s" + module(DefFlashLabelModule) + name));
  else
    SendCommand(Line(withoutPrint ? "X" : "E"));
  SendCommand(Line(ToAnsi(DecodeControlMnemonics(SendAfterPrint))));
  // Logged once the print command went out: a write that fails logs nothing as printed.
  TThermalPrinter::FinishLabel(quantity, copies, toFlash, labelName, withoutPrint);
}
