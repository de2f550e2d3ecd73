// ZPL II graphics uploads: one object's rendering as a ~DG graphic (a PNG ~DY picture on
// the Epson models), and the upload of the graphics of every column before a job.

#include "base/ansi_codec.h"
#include "model/ob_model_bitmap_picture_intf.h"
#include "model/ob_model_text_tt_intf.h"
#include "printers/drivers/zpl/zebra_printer.h"
#include "printers/drivers/zpl/zpl_graphic_hex.h"
#include "printers/printer_label.h"
#include "printers/printer_mediator.h"

#include <QBuffer>
#include <QPainter>

namespace {

// Any memory type other than flash or card, the default type included, ends up in RAM.
QString DevicePrefix(TPrinterMemoryType memoryType) {
  switch (memoryType) {
    case pmtBuiltInFlash:
      return QStringLiteral("E:");
    case pmtMemoryCard:
      return QStringLiteral("B:");
    default:
      return QStringLiteral("R:");
  }
}

}  // namespace

// Renders the object for this direction and column and uploads it under the bitmap name the model
// holds at that moment, so the name must be set beforehand. A null rendering uploads nothing.
void TZebraPrinter::SendObjectBitmap(TPrintDirection direction, int column, bool toFlash, IThObjectModel& model) {
  SaveToErrorLog(QStringLiteral("Zebra SendObjectBitmap: ") + model.GetObjectName(), QString());
  const QImage graphic =
      ObjectGraphic(model, direction, column, TDirectionTurnRule::SidewaysOnly, TGraphicDepth::Bits32);
  if (graphic.isNull()) return;
  SendBitmap(graphic, model.GetBitmapName(), toFlash ? pmtBuiltInFlash : pmtDefault);
}

void TZebraPrinter::SendBitmap(const QImage& bitmap, const QString& bitmapName, TPrinterMemoryType memoryType) {
  SaveToErrorLog(QStringLiteral("Zebra SendBitmap: ") + bitmapName, QString());
  if (IsEpson()) {
    SendBitmapPNG(bitmap, bitmapName);
    return;
  }
  const QString fileName = DevicePrefix(memoryType) + bitmapName + QStringLiteral(".GRF");
  const QByteArray file = ToAnsi(fileName);
  // Built whole before anything is sent: a graphic too large for the header is refused
  // while the printer has seen none of it.
  const QByteArray data = CompressGraphicHex(bitmap);
  QByteArray upload;
  // On flash and card the old file is deleted first. RAM graphics get no delete here;
  // SendLabelHeader1 can clear them at the start of a job.
  if (memoryType == pmtBuiltInFlash || memoryType == pmtMemoryCard) upload += "^ID" + file + "^FS" + EOL;
  upload += "~DG" + file + ',' + data + EOL;
  SendCommand(upload);
  // Recorded after the send has returned, so a send that throws leaves no entry. The name LOGO
  // sent to flash is then recalled as E:LOGO.GRF.
  FUploadedGraphics.insert(bitmapName, fileName);
}

// A name this driver has not uploaded is returned unchanged.
QString TZebraPrinter::GraphicRecallName(const QString& name) const { return FUploadedGraphics.value(name, name); }

void TZebraPrinter::SendBitmapPNG(const QImage& bitmap, const QString& bitmapName) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  // RGB32 has no alpha channel, so the PNG is opaque.
  bitmap.convertToFormat(QImage::Format_RGB32).save(&buffer, "PNG");
  const QString name = QStringLiteral("R:") + (bitmapName.isEmpty() ? QStringLiteral("PNG00000") : bitmapName);
  // The header announces the exact byte count of the PNG, since binary data cannot be ended by a
  // marker. The picture is joined as raw bytes and must not pass through the text conversion.
  SendCommand(ToAnsi(QStringLiteral("~DY%1,B,P,%2,0,").arg(name).arg(png.size())) + png + EOL);
}

void TZebraPrinter::SendAllBitmaps() {
  IPrinterLabel* label = FThermalLabel;
  if (!label) return;
  const bool table = label->TableActive();
  if (table) label->RememberTablePosition();
  // Puts the table back on its record on every way out, exceptions included, as the loop below
  // moves through the records.
  struct TRestore {
    IPrinterLabel* Label;
    bool Table;
    ~TRestore() {
      if (Table) Label->RestoreTablePosition();
    }
  } restore{label, table};

  // Each column shows the next record, so the table advances once per column and the loop ends
  // when records run out: with three columns and two records left, only columns 1 and 2 are
  // uploaded.
  for (int col = 1; col <= label->Columns(); ++col) {
    for (int i = 0; i < label->ObjectCount(); ++i) {
      IThObjectModel* model = label->GetModelAt(i);
      if (!model) continue;
      TPrinterMediator mediator(label);
      if (ModelAs<IObModelTextTT>(model)) {
        // The value must be refreshed before the upload, or the graphic would show the previous
        // column's record.
        if ((table && !label->TableAtEnd()) || label->IsExcel()) model->UpdateDatabaseValue();
        if (!model->GetInvisible()) mediator.SendBitmap(*model, label->PrintDirection(), col, false);
      } else if (ModelAs<IObModelBitmapPicture>(model)) {
        // Pictures are uploaded with the first column only, while texts are rendered anew for
        // each.
        if (col == 1 && !model->GetInvisible()) mediator.SendBitmap(*model, label->PrintDirection(), col, false);
      }
    }
    if (table && !label->TableAtEnd()) {
      label->NextRecord();
      if (label->TableAtEnd()) break;
    }
  }
}
