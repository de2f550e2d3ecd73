// The DPL defaults of the printer base: image download, the GS1-128 record, a blank label,
// printing a label stored in printer memory, reset, graphic deletion, memory modules and
// the QR data string. The DPL drivers inherit them, and so does every driver that does not
// replace them.

#include <cstring>

#include "app/language.h"
#include "app/my_ini_file.h"
#include "barcodes/code128/code128_subsets.h"
#include "barcodes/codec/gs1_data.h"
#include "barcodes/codec/printer_text_codec.h"
#include "barcodes/codec/qr_printer_data.h"
#include "base/ansi_codec.h"
#include "base/delphi_rtl.h"
#include "base/my_exception.h"
#include "model/ob_model_barcode_intf.h"
#include "printers/print_speed_code.h"
#include "printers/printer_label.h"
#include "printers/printer_models.h"
#include "printers/printing_dots.h"
#include "printers/thermal_printer.h"

#include <QPainter>

namespace {

constexpr int MaxDPLImageWidth = 255 * 8;  // the row byte count is one byte

// A dot of the DPL image prints unless it is pure white.
bool DPLDotPrints(QRgb pixel) { return (pixel & 0xFFFFFF) != 0xFFFFFF; }

}  // namespace

void TThermalPrinter::RebuildDPLCommands(bool forAS400) {
  SOH = forAS400 ? '^' : 1;
  STX = forAS400 ? '~' : 2;
  FDPLCommands.Rebuild(SOH, STX);
}

void TThermalPrinter::Bitmap9001(const QImage& bitmap, const QString& name, double widthChange, double heightChange,
                                 bool, bool, bool) {
  // A one-bit graphic is read a byte at a time: only a stretched one needs 32 bits.
  QImage image = bitmap;
  if (widthChange != 1.0 || heightChange != 1.0) {
    image = bitmap.convertToFormat(QImage::Format_RGB32);
    const QSize size(int(Delphi::Round(image.width() * widthChange)),
                     int(Delphi::Round(image.height() * heightChange)));
    QImage scaled(size, QImage::Format_RGB32);
    scaled.fill(Qt::white);
    QPainter painter(&scaled);
    painter.drawImage(QRect(QPoint(0, 0), size), image);
    painter.end();
    image = scaled;
  }
  if (image.width() > MaxDPLImageWidth)
    throw EMyException(FillPlaceholders(GetLangText(QStringLiteral("strDplImageTooWide")),
                                        {name, QString::number(image.width()), QString::number(MaxDPLImageWidth)}));
  const int rowBytes = (image.width() + 7) / 8;
  QByteArray header = FDPLCommands[DPL::ImageDownload];
  if (CitizenLaterModels.Contains(FModel) || DatamaxModels.Contains(FModel)) header += 'C';
  header += 'F' + ToAnsi(name) + EOL;
  const QImage dots = PrintingDots(image, QImage::Format_RGB32, DPLDotPrints);
  const auto count = uchar(rowBytes);
  // Every row is "80", its byte count and its bytes in hex, so the whole download has a known
  // size and is written in place; a row the same as the one written before it (a module line
  // repeats over several dot rows) copies that row's text.
  const qsizetype rowText = 4 + 2 * qsizetype(rowBytes);
  static constexpr char kEnd[] = "FFFF\r";
  QByteArray rows(qsizetype(image.height()) * rowText + qsizetype(sizeof kEnd - 1), Qt::Uninitialized);
  char* to = rows.data();
  for (int y = image.height() - 1; y >= 0; --y) {  // the bottom row first
    const uchar* dotRow = dots.constScanLine(y);
    if (y + 1 < image.height() && std::memcmp(dotRow, dots.constScanLine(y + 1), size_t(rowBytes)) == 0) {
      std::memcpy(to, to - rowText, size_t(rowText));
      to += rowText;
      continue;
    }
    *to++ = '8';
    *to++ = '0';
    to = WriteHexBytes(to, &count, 1);
    to = WriteHexBytes(to, dotRow, rowBytes);
  }
  std::memcpy(to, kEnd, sizeof kEnd - 1);
  SendCommand(header);
  SendCommand(rows);
}

void TThermalPrinter::PrintEAN128(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                                  const QString&, int, int, IThObjectModel& model) {
  auto* barcode = ModelAs<IObModelBarCode>(&model);
  if (!barcode) return;
  const int orientation = int(model.GetOrientation());
  const int rotation = ((orientation + int(direction) - 1) % 4 + 4) % 4 + 1;
  const int thin = barcode->GetThinBar();
  int allowance = 0;
  if (barcode->GetHumanReadable()) allowance = FDPIType == dpi200 ? (thin == 1 ? 22 : 32) : (thin == 1 ? 24 : 34);
  const int along = orientation == 1 || orientation == 3 ? model.GetHeightMM() : model.GetWidthMM();
  const int barHeight = TenthMMToHundredthInch(along - allowance);
  auto widthChar = [](int w) { return w < 10 ? QChar(u'0' + w) : QChar(char16_t(w + 55)); };
  const QChar thickChar = widthChar(std::min(barcode->GetThickBar(), 24));
  const QChar thinChar = widthChar(thin);
  QString data;
  BuildCode128Subsets(BuildEAN128Data(barcode->GetEAN128(), 1, 5), true, data, false);
  const QString location = FormatFieldLocation(labelWidthMM, labelHeightMM, direction, moveX, moveY, 0, model);
  SendCommand(QString::asprintf("%de", rotation) + thickChar + thinChar + QString::asprintf("%.3d", barHeight) +
              location + data + QStringLiteral("\r\n"));
  if (barcode->GetHumanReadable())
    SendCommand(QString::asprintf("%d911%s", rotation, thin == 1 ? "A08" : "A10") + location + model.GetText() +
                QStringLiteral("\r\n"));
}

void TThermalPrinter::PrintEmptyLabel(std::uint8_t paperKind) {
  if (paperKind == 0) {
    SendCommand(FDPLCommands[DPL::FormFeed]);
    return;
  }
  SendCommand(FDPLCommands[DPL::LabelFormatStart] + "Q0001" + EOL + "E" + EOL);
}

void TThermalPrinter::PrintFromFlash() {
  OpenPort();
  const QString name = FThermalLabel ? FThermalLabel->PrinterLabelName() : QString();
  const int quantity = FThermalLabel ? FThermalLabel->PrintQuantity() : 1;
  QByteArray job = QByteArray(1, STX) + "L\r";
  job += "r" + ToAnsi(name) + "\r";
  job += FDPLCommands[DPL::Quantity] + QByteArray::number(quantity).rightJustified(4, '0') + "\r";
  job += "E\r";
  SendCommand(job);
  ClosePort();
}

void TThermalPrinter::DoPrinterReset() {
  ResetPrinter({FDPLCommands[DPL::Reset], 10, 1, {QByteArray(1, SOH) + "C", QByteArray(1, SOH) + "B"}});
}

QString TThermalPrinter::DeleteBitmap(int column, IThObjectModel& model) {
  const QString name = QStringLiteral("$BM$%1-%2").arg(model.GetObjectIndex()).arg(column);
  const QString module = DefGraphicsModule.isEmpty() ? QStringLiteral("A") : DefGraphicsModule.left(1);
  SendCommand(QByteArray(1, STX) + "x" + ToAnsi(module) + "G" + ToAnsi(name) + EOL);
  return name;
}

void TThermalPrinter::SetDefaultMemoryModules(bool native, bool toFlash) {
  const QString p = native ? QStringLiteral("A") : QStringLiteral("B");
  const QString q = native ? QStringLiteral("B") : QStringLiteral("A");
  if (toFlash) {
    DefGraphicsModule = q;
    DefTmpLabelModule = p;
    DefFlashLabelModule = q;
  } else {
    DefGraphicsModule = DefTmpLabelModule = DefFlashLabelModule = p;
  }
}

QByteArray TThermalPrinter::QRParseTilde(const QString& s) {
  return ToAnsi(NumericMnemonicsToTildeD2(EncodeUtf8TildeD(s)));
}

QByteArray TThermalPrinter::QRParse(const QString& s, const QString& encodingPrefix) {
  const QByteArray t = QRParseTilde(s);
  if (encodingPrefix.isEmpty())
    return GetQRManualModeString() +
           ToAnsi(SplitQRSegments(FromAnsi(t)).join(QChar(char16_t(GetQREncodingSeparatingChar()))));
  if (encodingPrefix == QLatin1String("B"))
    return GetQRManualModeString() + "B" + QByteArray::number(t.size()).rightJustified(4, '0') + t;
  if (encodingPrefix == QLatin1String("X")) return GetQRAutoModeString() + t;
  return GetQRManualModeString() + ToAnsi(encodingPrefix) + t;
}
