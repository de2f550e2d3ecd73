#pragma once
// A label at a printer resolution holding barcode objects, and decoding what they draw.

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "../support/fake_label.h"
#include "barcodes/support/zxing_decode_picture.h"
#include "model/barcode_model.h"

struct TBarcodeLabel {
  explicit TBarcodeLabel(double dpi) : Printer(dpi) { Label.ThPrinter = &Printer; }
  TBarcodeModel& Add(TBarcodes kind, int thinBar, int heightMM = 150) {
    TBarcodeModel& model = Label.Add<TBarcodeModel>();
    model.SetHeightMM(heightMM);
    model.SetKind(kind);
    model.SetThinBar(thinBar);
    return model;
  }
  TFakePrinter Printer;
  TFakeLabel Label;
};

// Decodes an image after putting a white quiet zone around it.
inline std::vector<TZxDecoded> DecodeBitmap(const QImage& image, int margin = 40) {
  QImage canvas(image.width() + 2 * margin, image.height() + 2 * margin, QImage::Format_ARGB32);
  canvas.fill(Qt::white);
  {
    QPainter painter(&canvas);
    painter.drawImage(margin, margin, image.convertToFormat(QImage::Format_ARGB32));
  }
  return ZxDecodePicture(canvas);
}

inline std::string FirstDecodedText(const QImage& image) {
  for (const TZxDecoded& r : DecodeBitmap(image))
    if (r.Error.empty() && !r.Format.empty()) return r.Text;
  return "<nothing>";
}

// zbar reads the Code 39 full-ASCII symbols that Debian's zxing 1.4 does not; it gives the
// characters the symbol carries (the pairs, not their meaning).
inline std::string ZbarDecodedText(const QImage& image) {
  QTemporaryDir dir;
  QImage canvas(image.width() + 80, image.height() + 80, QImage::Format_ARGB32);
  canvas.fill(Qt::white);
  {
    QPainter painter(&canvas);
    painter.drawImage(40, 40, image.convertToFormat(QImage::Format_ARGB32));
  }
  const QString file = dir.filePath(QStringLiteral("symbol.png"));
  if (!canvas.save(file)) return "<not saved>";
  QProcess zbar;
  zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), file});
  if (!zbar.waitForFinished(60000)) return "<zbarimg failed>";
  return zbar.readAllStandardOutput().trimmed().toStdString();
}
