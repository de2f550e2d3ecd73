// Graphics of the Citizen driver: objects rendered at the printer's resolution and uploaded
// as 1-bit PCX images ("I" records) into a memory module, and their deletion.

#include "app/printer_info.h"
#include "base/ansi_codec.h"
#include "base/delphi_rtl.h"
#include "model/th_object_model_intf.h"
#include "printers/drivers/dpl/citizen_printer.h"
#include "printers/drivers/dpl/dpl_memory_module.h"
#include "printers/pcx/pcx_image.h"
#include "printers/printer_label.h"

#include <QPainter>
#include <QThread>

namespace {

// The Citizen 290 keeps images in RAM up to this many bytes per label.
constexpr std::int64_t Citizen290RamBytes = 55000;

}  // namespace

// Picks the memory module by model, then sends the download command, the raw PCX bytes and a line
// end. Nothing else may be sent between these three. Models outside the branches get no module
// letter.
void TCitizenPrinter::UploadPCX(const QImage& image, const QString& name, bool mirror, TPrinterMemoryType memoryType) {
  // Coded whole before anything is sent: a picture the format cannot hold is refused while
  // the printer has seen none of it.
  const QByteArray pcx = Bitmap32ToPCXData(image);
  // Counted per label: SendLabelHeader1 sets the total back to 0.
  FGraphicsBytesSent += pcx.size();
  const QByteArray ansiName = ToAnsi(name);
  QByteArray module;
  if (CitizenLaterModels.Contains(FModel)) {
    module = DplModuleLetter(memoryType);
    // In these two modules a graphic of the same name is deleted first, with the same record that
    // DeleteBitmap sends.
    if (module == "B" || module == "E") SendCommand(QByteArray(1, STX) + "x" + module + "G" + ansiName + EOL);
  } else if (FModel == pmCitizen290) {
    if (pcx.size() < Citizen290RamBytes - FGraphicsBytesSent) {
      module = "A";
    } else {
      QThread::msleep(250);
      module = "B";
    }
  } else if (FModel == pmCitizen200) {
    module = "B";
  }
  SendCommand(DPLCommands()[DPL::ImageDownload] + module + (mirror ? "p" : "P") + ansiName + "\r");
  // Sent with an explicit length, because PCX data may contain zero bytes.
  SendBuffer(pcx.constData(), pcx.size());
  SendCommand(EOL);
}

void TCitizenPrinter::Bitmap(TBitmap32Target bitmap, const QString& name, double widthChange, double heightChange, bool,
                             bool mirror, bool, TPrinterMemoryType memoryType, bool) {
  UploadPCX(StretchBitmap(bitmap.Image, widthChange, heightChange), name, mirror, memoryType);
}

void TCitizenPrinter::Bitmap(TBitmapTarget bitmap, const QString& name, double widthChange, double heightChange, bool,
                             bool mirror, bool, TPrinterMemoryType memoryType, bool) {
  // Brought to 32 bits before stretching, so both overloads hand UploadPCX the same kind of image.
  UploadPCX(StretchBitmap(bitmap.Image.convertToFormat(QImage::Format_RGB32), widthChange, heightChange), name, mirror,
            memoryType);
}

// Draws the object turned for the print direction and uploads it under the name stored in the
// model. That name must be set beforehand, as DeleteBitmap does; an object without a graphic sends
// nothing.
void TCitizenPrinter::SendObjectBitmap(TPrintDirection direction, int column, bool toFlash, IThObjectModel& model) {
  QImage rotated =
      ObjectGraphic(model, direction, column, TDirectionTurnRule::QuarterPerOrdinal, TGraphicDepth::Bits32);
  if (rotated.isNull()) return;
  const QString name = model.GetBitmapName();
  const TPrinterInfo* info = FThermalLabel ? FThermalLabel->DefinedPrinter() : nullptr;
  const bool as400 = info && info->UseAS400;
  // This path hands the reversed and mirror flags on to Bitmap9001, while the ordinary upload
  // below passes false for them.
  if (FModel == pmCLP9001 || as400) {
    Bitmap9001(rotated, name, 1, 1, model.GetReversed(), model.GetMirror(), false);
    return;
  }
  Bitmap(TBitmap32Target{rotated}, name, 1, 1, false, false, false, toFlash ? pmtBuiltInFlash : pmtDefault, false);
}

// Builds the name from object index and column, so object 3 in column 0 is "$BM$3-0". It is stored
// in the model, deleted from the printer and returned, ready for a following upload.
QString TCitizenPrinter::DeleteBitmap(int column, IThObjectModel& model) {
  const QString name = QStringLiteral("$BM$%1-%2").arg(model.GetObjectIndex()).arg(column);
  model.SetBitmapName(name);
  QByteArray module;
  if (CitizenLaterModels.Contains(FModel))
    module = DefGraphicsModule == QLatin1String("A") ? "A" : "C";
  else if (FModel == pmCitizen200)
    module = "B";
  SendCommand(QByteArray(1, STX) + "x" + module + "G" + ToAnsi(name) + EOL);
  return name;
}
