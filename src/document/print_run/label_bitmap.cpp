/*
 * Draws a label's models into one image and, separately, works out the path of a bitmap file for
 * it. The whole-label method is the same drawing at the driver's resolution with the colour filter
 * on.
 */
#include "document/print_run/label_bitmap.h"

#include "app/file_routines.h"
#include "barcodes/linear/barcode_kinds.h"
#include "document/thermal_label.h"
#include "model/ob_model_barcode_intf.h"
#include "platform/folders.h"

#include <QDateTime>
#include <QFileInfo>

QImage LabelBitmap32(TThermalLabel& label, double adpi, bool prepareToPrint, std::uint16_t printColorIndexNumber) {
  const double dpi = adpi != 0 ? adpi : (label.ThPrinter() ? label.ThPrinter()->DPI() : 0);
  int width = label.MMtoDots(label.FWidthMM, dpi);
  int height = label.MMtoDots(label.FHeightMM, dpi);
  // Sideways directions swap the sides: 800 by 400 dots becomes an image of 400 by 800.
  if (label.FPrintDirection == pdLeftRight || label.FPrintDirection == pdRightLeft) std::swap(width, height);
  // A side of 0 would give a null image, so each is at least one pixel.
  QImage image(std::max(1, width), std::max(1, height), QImage::Format_ARGB32);
  image.fill(Qt::white);
  for (const auto& model : label.ThModels()) {
    if (model->GetInvisible()) continue;
    // 32766 still selects a single colour index; from 32767 up the filter is off.
    if (prepareToPrint && printColorIndexNumber <= 32766 && model->GetColorIndex() != printColorIndexNumber) continue;
    if (auto* barcode = ModelAs<IObModelBarCode>(model.get()); barcode && barcode->GetKind() == bcRFID) continue;
    model->Print(image, 0, 0);
  }
  return image;
}

QImage TThermalLabel::WholeLabelBitmap(std::uint16_t printColorIndexNumber) {
  return LabelBitmap32(*this, 0, true, printColorIndexNumber);
}

QString LabelBitmapFileName(const TThermalLabel& label, const QString* fromField, bool debug) {
  const QString folder = Folders::IncludeTrailingPathDelimiter(QFileInfo(label.FName).absolutePath());
  if (fromField) {
    // A name from the data never leaves the label's folder.
    QString bare = QString(*fromField).replace(u'\\', u'/');
    // With the slashes unified, "..\x\a.png" is cut to "a.png" and ends as "a.bmp"; a name ending
    // in a slash leaves nothing, and the caller gets an empty string.
    bare = QFileInfo(bare).fileName();
    if (bare.isEmpty() || bare == QLatin1String(".") || bare == QLatin1String("..")) return QString();
    return Folders::ChangeFileExt(folder + bare, QStringLiteral(".bmp"));
  }
  if (debug)
    return folder + ExtractFileNameNoExt(label.FName) + u'_' +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss_zzz")) + QStringLiteral(".bmp");
  return Folders::ChangeFileExt(label.FName, QStringLiteral(".bmp"));
}
