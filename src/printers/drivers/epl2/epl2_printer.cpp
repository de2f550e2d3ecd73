// The EPL2 job frame: construction, the headers, the end of a label and the graphic uploads.

#include "printers/drivers/epl2/epl2_printer.h"

#include "base/ansi_codec.h"
#include "model/ob_model_barcode_intf.h"
#include "model/ob_model_bitmap_picture_intf.h"
#include "model/ob_model_text_intf.h"
#include "model/ob_model_text_tt_intf.h"
#include "model/th_object_model_intf.h"
#include "printers/drivers/epl2/epl2_screen_fonts.h"
#include "printers/print_speed_code.h"
#include "printers/printer_label.h"

namespace {

const QByteArray UploadLineEnd = "\r\n";

}  // namespace

// This constructor and the next two name pmAveryAP24 as the model; the one taking a
// TThermalPrinter passes its printer on instead. All four end in Init, so a new one must call it
// too.
TAveryEltronsPrinters::TAveryEltronsPrinters(int comPort, TDPI adpi, int baudRate, int byteSize, int parity,
                                             IPrinterLabel* thermalLabel)
    : TLanguageDriver(pmAveryAP24, comPort, adpi, baudRate, byteSize, parity, thermalLabel) {
  Init();
}

TAveryEltronsPrinters::TAveryEltronsPrinters(int comPort, IPrinterLabel* thermalLabel)
    : TLanguageDriver(pmAveryAP24, comPort, thermalLabel) {
  Init();
}

TAveryEltronsPrinters::TAveryEltronsPrinters(const QString& portName, IPrinterLabel* thermalLabel)
    : TLanguageDriver(pmAveryAP24, portName, thermalLabel) {
  Init();
}

TAveryEltronsPrinters::TAveryEltronsPrinters(const TThermalPrinter& printer, IPrinterLabel* thermalLabel)
    : TLanguageDriver(printer, thermalLabel) {
  Init();
}

// Runs in each constructor's body, after the base class is built, so these values win over
// whatever the base put into the same flags.
void TAveryEltronsPrinters::Init() {
  ElementValueWithoutChecksum = true;
  CountersInColumnZero = true;
  MediatorPerObject = true;
  UpdateLinkedValues = true;
}

// For text commands only: the line passes through ToAnsi before the LF is added. Picture bytes
// must reach the printer unconverted, so UploadPCX hands them straight to SendCommand.
void TAveryEltronsPrinters::SendLine(const QString& line) { SendCommand(ToAnsi(line) + '\n'); }

// None of the parameters matter here and the answer is true either way. Once SharedGraphicsSent is
// set, SendLabelBitmaps no longer uploads the shared pictures, so clearing memory at that point
// would leave the labels placing graphics the printer has lost.
bool TAveryEltronsPrinters::SendLabelHeader1(bool, int, int, int) {
  // Graphics and forms of earlier jobs go before this job's uploads take their names; graphics
  // the run sent ahead of its first label stay.
  if (JobOptions().SendBitmaps && !JobOptions().DontClearPrinterMemory && !Job().SharedGraphicsSent) {
    SendLine(QStringLiteral("GK\"*\""));
    SendLine(QStringLiteral("FK\"*\""));
  }
  return true;
}

// Length runs along the feed and across along the print head, so a sideways label swaps its sides:
// 100 mm wide by 50 mm high gives a length of 100 mm and 50 mm across. Without a label nothing is
// sent.
void TAveryEltronsPrinters::SendLabelHeader2(bool, const QString&) {
  IPrinterLabel* label = FThermalLabel;
  if (!label) return;
  const TPrintDirection direction = label->PrintDirection();
  const bool sideways = IsSideways(direction);
  const int length = MMtoDots(sideways ? label->WidthMM() : label->HeightMM(), 0);
  const int across = direction == pdDoNotUpdate ? 0 : MMtoDots(sideways ? label->HeightMM() : label->WidthMM(), 0);
  // A column count of 0 would turn the gap factor in the q command into -1, hence the lower bound
  // of one.
  const int columns = std::max(1, label->Columns());
  SendCommand(QByteArray("\n\n"));
  SendLine(QStringLiteral("N"));
  switch (label->PaperKind()) {
    case 1:  // continuous
      SendLine(QStringLiteral("Q%1,0").arg(length));
      break;
    case 2:  // black marks: the printer finds the label by its mark
      break;
    default:  // gaps
      SendLine(QStringLiteral("Q%1,019").arg(length));
      break;
  }
  SendLine(QStringLiteral("R0,0"));
  // The gaps lie only between columns, so there is one fewer than columns: three columns of 240
  // dots with gaps of 16 give 16 * 2 + 240 * 3 = 752.
  SendLine(QStringLiteral("q%1").arg(MMtoDots(label->ColumnGap(), 0) * (columns - 1) + across * columns));
  SendLine(QStringLiteral("WN"));
  SendLine(QStringLiteral("S") + PrintSpeedCode(label->PrintSpeed(), FModel));
  SendLine(QStringLiteral("D%1").arg(label->HeadHeat()));
  // Both sideways directions get the same length and width above, so this command is what tells
  // pdLeftRight from pdRightLeft. pdDoNotUpdate goes with ZT.
  SendLine(direction == pdTopDown || direction == pdLeftRight ? QStringLiteral("ZB") : QStringLiteral("ZT"));
  SendLine(QStringLiteral("O"));
}

// Before SendAllBitmaps has run, the base class uploads everything. Afterwards the loop takes the
// rest, and because both sides ask SharedByEveryLabel, a picture is not left out by one and
// forgotten by the other.
void TAveryEltronsPrinters::SendLabelBitmaps(int column, bool, bool toFlash, std::uint16_t printColorIndexNumber) {
  if (!Job().SharedGraphicsSent || !FThermalLabel) {
    SendLabelAllBitmaps(column, toFlash, printColorIndexNumber, false);
    return;
  }
  // The run's shared graphics are in the printer already: the label's own ones only.
  for (int i = 0; i < FThermalLabel->ObjectCount(); ++i) {
    IThObjectModel* model = FThermalLabel->GetModelAt(i);
    if (!model || model->GetInvisible() || !ColorMatches(printColorIndexNumber, *model)) continue;
    // TrueType texts and barcodes are never shared, as SharedByEveryLabel accepts pictures only,
    // so those sent as graphics are uploaded again with each label.
    if (IsSentOnlyAsBitmap(*model) && !SharedByEveryLabel(*model))
      SendObjectBitmap(FThermalLabel->PrintDirection(), column, toFlash, *model);
  }
}

// False is the cautious answer: the picture then merely travels with every label. A wrong true
// would leave later labels showing the first one's picture.
bool TAveryEltronsPrinters::SharedByEveryLabel(IThObjectModel& model) {
  return ModelAs<IObModelBitmapPicture>(&model) && !model.GetInvisible() && FThermalLabel &&
         FThermalLabel->SameOnEveryLabel(model) && IsSentOnlyAsBitmap(model);
}

void TAveryEltronsPrinters::SendAllBitmaps() {
  IPrinterLabel* label = FThermalLabel;
  if (!label) return;
  // Clearing has to come before the loops, since it would delete the graphics they upload.
  if (JobOptions().SendBitmaps && !JobOptions().DontClearPrinterMemory) {
    SendLine(QStringLiteral("GK\"*\""));
    SendLine(QStringLiteral("FK\"*\""));
  }
  // Each column places its graphics under names of its own.
  for (int column = 1; column <= std::max(1, label->Columns()); ++column)
    for (int i = 0; i < label->ObjectCount(); ++i)
      if (IThObjectModel* model = label->GetModelAt(i); model && SharedByEveryLabel(*model))
        SendObjectBitmap(label->PrintDirection(), column, false, *model);
  // Set only after the uploads. A return for want of a label leaves it unset, and SendLabelBitmaps
  // goes on sending everything itself.
  Job().SharedGraphicsSent = true;
  SendCommand(QByteArray("\n"));
}

void TAveryEltronsPrinters::FinishLabel(int quantity, int copies, bool toFlash, const QString& labelName,
                                        bool withoutPrint) {
  // The base class part runs even when nothing is to be printed; withoutPrint holds back only the
  // P command. A quantity of 5 gives P5 with one copy and P5,2 with two.
  TLanguageDriver::FinishLabel(quantity, copies, toFlash, labelName, withoutPrint);
  if (withoutPrint) return;
  SendLine(copies > 1 ? QStringLiteral("P%1,%2").arg(quantity).arg(copies) : QStringLiteral("P%1").arg(quantity));
}

// A model that is not a text gets a default QFont. The size comes from the text's own height and
// zoom, the printer's resolution class and the drawing scale; the PPI argument is not used.
QFont TAveryEltronsPrinters::CreateFontHandleText(double scale, IThObjectModel& model, int) {
  auto* text = ModelAs<IObModelText>(&model);
  if (!text) return QFont();
  return FScreenFonts.Font(
      Epl2ScreenFontSpec(text->GetPrinterFont(), FDPIType, text->GetFontHeight(), model.GetZoom(), scale));
}

// ---- graphics ----

QString TAveryEltronsPrinters::GetPrinterBitmapName(int column, IThObjectModel& model) {
  // Index 7 in column 2 gives "$K007-2".
  if (ModelAs<IObModelBarCode>(&model)) return QString::asprintf("$K%.3d-%d", model.GetObjectIndex(), column);
  QString base = JobOptions().PrintName;
  // Without a print name the label's name stands in, cut to four characters so that three digits
  // of ID and one of column bring it to eight: label "Shelf", ID 12, column 2 gives "Shel0122".
  if (base.isEmpty() && FThermalLabel) base = FThermalLabel->PrinterLabelName().left(4);
  return base + QString::asprintf("%.3d%d", model.GetID(), column);
}

// The model's interface picks the method, and a model with none of the three interfaces sends
// nothing.
void TAveryEltronsPrinters::SendObjectBitmap(TPrintDirection direction, int column, bool toFlash,
                                             IThObjectModel& model) {
  if (ModelAs<IObModelTextTT>(&model))
    SendBitmapTextTT(direction, column, toFlash, model);
  else if (ModelAs<IObModelBitmapPicture>(&model))
    SendBitmapPicture(direction, column, toFlash, model);
  else if (ModelAs<IObModelBarCode>(&model))
    SendBitmapBarCode(direction, column, toFlash, model);
}

// Graphics turn with their orientation and lie on their side for the sideways directions;
// ZB/ZT turns the whole print for the other two.
void TAveryEltronsPrinters::SendBitmapTextTT(TPrintDirection direction, int column, bool, IThObjectModel& model) {
  const QByteArray pcx = ObjectPCX(model, direction, column, TDirectionTurnRule::SidewaysOnly, TGraphicDepth::Mono);
  // An empty picture skips the GK as well as the GM, so a graphic already stored under the name
  // stays as it was.
  if (!pcx.isEmpty()) UploadPCX(model.GetBitmapName(), pcx);
}

// Pictures and barcodes take the same path as TrueType texts, so a change to SendBitmapTextTT
// reaches all three kinds.
void TAveryEltronsPrinters::SendBitmapPicture(TPrintDirection direction, int column, bool toFlash,
                                              IThObjectModel& model) {
  SendBitmapTextTT(direction, column, toFlash, model);
}

void TAveryEltronsPrinters::SendBitmapBarCode(TPrintDirection direction, int column, bool toFlash,
                                              IThObjectModel& model) {
  SendBitmapTextTT(direction, column, toFlash, model);
}

// Only the image, the name and the two factors count; the flags and the memory type are ignored.
void TAveryEltronsPrinters::Bitmap(TBitmapTarget bitmap, const QString& name, double widthChange, double heightChange,
                                   bool, bool, bool, TPrinterMemoryType, bool) {
  // Coded whole before anything is sent: a picture the format cannot hold leaves the printer untouched.
  UploadPCX(name, StretchedPCX(bitmap.Image, widthChange, heightChange));
}

void TAveryEltronsPrinters::UploadPCX(const QString& name, const QByteArray& pcx) {
  // The byte count covers the PCX data alone, not the line end after it: 1280 bytes under LOGO go
  // as GK"LOGO", then GM"LOGO"1280, then the data.
  const QByteArray quoted = '"' + ToAnsi(name) + '"';
  // GM, the quoted name and the byte count with nothing between, as the printer reads it.
  SendCommand("GK" + quoted + UploadLineEnd + "GM" + quoted + QByteArray::number(pcx.size()) + UploadLineEnd + pcx +
              UploadLineEnd);
}

void TAveryEltronsPrinters::Bitmap(TBitmap32Target bitmap, const QString& name, double widthChange, double heightChange,
                                   bool reversed, bool mirror, bool native, TPrinterMemoryType memoryType,
                                   bool toFlash) {
  // The wrapping in TBitmapTarget selects the other overload; passing the argument on as it came
  // would call this one again without end.
  Bitmap(TBitmapTarget{bitmap.Image}, name, widthChange, heightChange, reversed, mirror, native, memoryType, toFlash);
}
