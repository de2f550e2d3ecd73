// TSPL pictures: objects uploaded as 1-bit PCX files for PUTPCX, and the preview a stored
// program shows on the printer's display, uploaded as a 24-bit BMP.

#include "base/ansi_codec.h"
#include "base/delphi_rtl.h"
#include "printers/drivers/tspl/tsc_printer.h"
#include "printers/drivers/tspl/tspl_text.h"
#include "printers/printer_label.h"
#include "model/th_object_model_intf.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <algorithm>

namespace {

// The display of the printers that show a stored program's preview.
constexpr int kDisplayWidth = 272;
constexpr int kDisplayHeight = 450;

}  // namespace

QSize TTSCPrinter::PreviewSize(QSize label) {
  const int w = std::max(1, label.width());
  const int h = std::max(1, label.height());
  // As tall as the display when the label is narrower than it in proportion, else as wide.
  if (std::int64_t(w) * kDisplayHeight <= std::int64_t(kDisplayWidth) * h)
    return {std::max(1, int(Delphi::Round(double(w) * kDisplayHeight / h))), kDisplayHeight};
  return {kDisplayWidth, std::max(1, int(Delphi::Round(double(h) * kDisplayWidth / w)))};
}

QString TTSCPrinter::PreviewName() const {
  if (!FThermalLabel) return QString();
  QString name = QFileInfo(FThermalLabel->FileName()).completeBaseName();
  if (name.isEmpty()) name = FThermalLabel->Name();
  return name.left(8);
}

void TTSCPrinter::SendPreview() {
  const QImage label = FThermalLabel ? FThermalLabel->WholeLabelBitmap(32767) : QImage();
  if (label.isNull()) return;
  QImage preview(PreviewSize(label.size()), QImage::Format_RGB888);
  preview.fill(Qt::white);
  {
    QPainter painter(&preview);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(preview.rect(), label);
  }
  QByteArray bmp;
  QBuffer buffer(&bmp);
  buffer.open(QIODevice::WriteOnly);
  preview.save(&buffer, "BMP");
  SendCommand(ToAnsi(QStringLiteral("DOWNLOAD ") + MemoryLetter() + u',' +
                     TsplFileName(PreviewName() + QStringLiteral(".BMP")) + QStringLiteral(",%1,").arg(bmp.size())) +
              bmp + EOL);
}

namespace {

// DOWNLOAD [memory,]"name",size, the file's bytes and the end of the line: one write.
QByteArray Download(const QString& memory, const QString& name, const QByteArray& file) {
  QString head = QStringLiteral("DOWNLOAD ");
  if (!memory.isEmpty()) head += memory + u',';
  head += TsplFileName(name) + QStringLiteral(",%1,").arg(file.size());
  return ToAnsi(head) + file + EOL;
}

}  // namespace

void TTSCPrinter::SendObjectBitmap(TPrintDirection direction, int column, bool toFlash, IThObjectModel& model) {
  const QByteArray pcx = ObjectPCX(model, direction, column, TDirectionTurnRule::SidewaysOnly, TGraphicDepth::Bits32);
  const QString name = GetPrinterBitmapName(column, model) + QStringLiteral(".PCX");
  model.SetBitmapName(name);
  if (!pcx.isEmpty()) SendCommand(Download(toFlash ? MemoryLetter() : QString(), name, pcx));
}

void TTSCPrinter::Bitmap(TBitmap32Target bitmap, const QString& name, double widthChange, double heightChange, bool,
                         bool, bool, TPrinterMemoryType, bool toFlash) {
  Bitmap(TBitmapTarget{bitmap.Image}, name, widthChange, heightChange, false, false, false, pmtDefault, toFlash);
}

void TTSCPrinter::Bitmap(TBitmapTarget bitmap, const QString& name, double widthChange, double heightChange, bool, bool,
                         bool, TPrinterMemoryType, bool toFlash) {
  SendCommand(
      Download(toFlash ? MemoryLetter() : QString(), name, StretchedPCX(bitmap.Image, widthChange, heightChange)));
}
