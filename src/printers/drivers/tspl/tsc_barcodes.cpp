// TSPL barcodes: BARCODE for the linear kinds, PDF417, DMATRIX, QRCODE and RSS, the GS1 data
// with the printer's own FNC1 forms, counters counted by the printer, and the kinds TSPL has
// no command for, which go as pictures.

#include "app/language.h"
#include "barcodes/codec/gs1_data.h"
#include "barcodes/codec/printer_text_codec.h"
#include "barcodes/linear/barcode_kinds.h"
#include "barcodes/symbol_drivers/gs1_text_forms.h"
#include "base/ansi_codec.h"
#include "base/delphi_rtl.h"
#include "base/my_exception.h"
#include "model/ob_model_barcode_intf.h"
#include "printers/drivers/tspl/tsc_printer.h"
#include "printers/drivers/tspl/tspl_text.h"
#include "printers/printer_label.h"
#include "printers/qr_mode_letter.h"

namespace {

bool HasTsplCommand(TBarcodes kind) {
  switch (kind) {
    case bcEAN2:
    case bcEAN5:
    case bcQuenvale:
    case bcEAN128Dalkor:
    case bc2of5Morsk:
    case bc2of5Industrial:
    case bc2of5IndustrialSum:
    case bcRFID:
      return false;
    default:
      return true;
  }
}

// The type of a linear kind's BARCODE command; empty for the other kinds.
QString LinearType(TBarcodes kind, TSubset128 subset) {
  switch (kind) {
    case bc3of9:
      return QStringLiteral("39");
    case bc2of5:
      return QStringLiteral("25");
    case bc128:
      return subset == ssAuto ? QStringLiteral("128") : QStringLiteral("128M");
    case bcEAN13:
    case bcEAN13Var:
      return QStringLiteral("EAN13");
    case bcEAN8:
      return QStringLiteral("EAN8");
    case bcUPCA:
      return QStringLiteral("UPCA");
    case bcEAN128:
      return QStringLiteral("EAN128");
    case bc93:
      return QStringLiteral("93");
    case bc2of5Sum:
      return QStringLiteral("25C");
    case bcCodabar:
      return QStringLiteral("CODA");
    case bcITF14:
      return QStringLiteral("ITF14");
    case bcHIBC:
      return QStringLiteral("39C");
    case bcUPCE:
      return QStringLiteral("UPCE");
    default:
      return QString();
  }
}

bool IsEanOrUpc(TBarcodes kind) {
  return kind == bcEAN13 || kind == bcEAN13Var || kind == bcEAN8 || kind == bcUPCA || kind == bcUPCE;
}

QString TscDataBarType(TDataBarType type) {
  switch (type) {
    case dbtGS1Omnidir:
      return QStringLiteral("RSS14");
    case dbtGS1Stacked:
      return QStringLiteral("RSS14S");
    case dbtGS1Truncated:
      return QStringLiteral("RSS14T");
    case dbtGS1OmnidirStacked:
      return QStringLiteral("RSS14SO");
    case dbtGS1Limited:
      return QStringLiteral("RSSLIM");
    case dbtGS1Expanded:
      return QStringLiteral("RSSEXP");
    default:
      return QStringLiteral("UCC128CCA");
  }
}

[[noreturn]] void RefuseRfid(const IThObjectModel& model) {
  throw EMyException(
      GetLangText(QStringLiteral("strTsplRfidRefused")).replace(QLatin1String("%s"), model.GetObjectName()));
}

}  // namespace

bool TTSCPrinter::HasBarcodeCommand(IObModelBarCode& barcode) {
  // An RFID tag is no picture: the print refuses it.
  return barcode.GetKind() == bcRFID || HasTsplCommand(barcode.GetKind());
}

void TTSCPrinter::RefuseRfidTags() {
  if (!FThermalLabel) return;
  for (int i = 0; i < FThermalLabel->ObjectCount(); ++i) {
    auto* barcode = ModelAs<IObModelBarCode>(FThermalLabel->GetModelAt(i));
    if (barcode && !barcode->GetInvisible() && barcode->GetKind() == bcRFID) RefuseRfid(*barcode);
  }
}

QString TTSCPrinter::BarcodeValue(IObModelBarCode& barcode, IThObjectModel& model, const QString& newValue) {
  const TBarcodes kind = barcode.GetKind();
  QString value = newValue.isEmpty() ? model.GetText() : newValue;
  switch (kind) {
    case bcEAN8:
    case bc2of5Sum:
      return model.GetTextWithoutChecksum();
    case bcEAN128:
      return BuildEAN128Data(barcode.GetEAN128(), edmRaw, 5).replace(QLatin1String("&G"), QLatin1String("!102"));
    case bcCodabar:
      if (!value.isEmpty() && !QStringLiteral("ABCD").contains(value.at(0).toUpper())) value = u'A' + value + u'A';
      return value;
    case bc128:
      switch (barcode.GetSubset128()) {
        case ssA:
          return QStringLiteral("!103") + value;
        case ssB:
          return QStringLiteral("!104") + value;
        case ssC:
          return QStringLiteral("!105") + value;
        default:
          return value;
      }
    case bcPDF417:
      return EncodeTSCTildeData(value);
    case bcDatamatrix:
      if (barcode.IsEAN128Code()) value = FNC1ToTilde1(BuildEAN128Data(barcode.GetEAN128(), edmRaw, 5));
      return EncodeTSCTildeData(value);
    case bcQRCode:
      return FromAnsi(QRParse(value, QRModeLetter(barcode.GetQRCodeEncoding())));
    case bcDatabar: {
      const TDataBarType type = barcode.GetDatabarCodeType();
      return type == dbtGS1Expanded || type == dbtGS1ExpandedStacked ? value : value.left(13);
    }
    default:
      return value;
  }
}

bool TTSCPrinter::PrintBarCode(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                               const QString& newValue, std::int64_t newStep, int column, IThObjectModel& model) {
  auto* barcode = ModelAs<IObModelBarCode>(&model);
  if (!barcode) return true;
  const TBarcodes kind = barcode->GetKind();
  if (kind == bcRFID) RefuseRfid(model);
  if (IsSentOnlyAsBitmap(model))
    return PrintTextTT(labelWidthMM, labelHeightMM, direction, moveX, moveY, column, model);

  const QString objectName = model.GetObjectName();
  const TFontOrientation orientation = model.GetOrientation();
  const bool across = orientation == fo90 || orientation == fo270;
  const int along = across ? model.GetHeightDots() : model.GetWidthDots();   // E
  const int height = across ? model.GetWidthDots() : model.GetHeightDots();  // F
  const int rotation = RotationCode(orientation, direction);
  const int thin = barcode->GetThinBar();
  const int thick = barcode->GetThickBar();
  const QString position = FormatFieldLocation(labelWidthMM, labelHeightMM, direction, moveX, moveY, 0, model);

  const QString value = BarcodeValue(*barcode, model, newValue);

  QString command;
  if (kind == bcPDF417) {
    command = QStringLiteral("PDF417 %1,%2,%3,%4,E%5,W%6,H%7,R%8,C%9,")
                  .arg(position)
                  .arg(along)
                  .arg(height)
                  .arg(rotation)
                  .arg(barcode->GetPDF417SecurityLevel())
                  .arg(thin)
                  .arg(thick)
                  .arg(barcode->GetPDF417RowsNumber())
                  .arg(barcode->GetPDF417ColumnsNumber()) +
              QStringLiteral("T%1,").arg(barcode->GetPDF417Truncated() ? 1 : 0);
  } else if (kind == bcDatamatrix) {
    const int format = int(barcode->GetDMPreferredFormat());
    const int columns = DatamatrixFormatColumns(format);
    const int rows = DatamatrixFormatRows(format);
    command = QStringLiteral("DMATRIX %1,%2,%3,C126,X%4,R%5,%6,%7,%8,")
                  .arg(position)
                  .arg(along)
                  .arg(height)
                  .arg(thin)
                  .arg(rotation)
                  .arg(columns == rows ? 0 : 1)
                  .arg(columns)
                  .arg(rows);
  } else if (kind == bcQRCode) {
    const TQRCodeEncoding encoding = barcode->GetQRCodeEncoding();
    command = QStringLiteral("QRCODE %1,%2,%3,%4%5,M2,")
                  .arg(position, QRLevelLetter(barcode->GetQRCodeErrCorrectionLevel()))
                  .arg(thin)
                  .arg(encoding == qreAUTO ? QStringLiteral("A,") : QStringLiteral("M,"))
                  .arg(rotation);
  } else if (kind == bcDatabar) {
    const TDataBarType type = barcode->GetDatabarCodeType();
    command = QStringLiteral("RSS %1,\"%2\",%3,%4,2,").arg(position, TscDataBarType(type)).arg(rotation).arg(thin);
    if (type == dbtGS1Expanded)
      command += QStringLiteral("22,");
    else if (type == dbtGS1ExpandedStacked)
      command += QStringLiteral("%1,").arg(barcode->GetDatabarRowSize());
  } else {
    const int hr = !barcode->GetHumanReadable() ? 0 : kind == bcEAN13 || kind == bcEAN8 || kind == bcUPCA ? 1 : 2;
    // The human-readable line takes 2.1 mm of the object's height, 0.7 mm for EAN and UPC
    // (which an EAN-8 takes with the line or without it).
    const double dot = DotSizeInTenthMM();
    int reduction = 0;
    if (IsEanOrUpc(kind)) {
      if (hr != 0 || kind == bcEAN8) reduction = int(Delphi::Round(7 / dot));
    } else if (hr != 0) {
      reduction = int(Delphi::Round(21 / dot));
    }
    command = QStringLiteral("BARCODE %1,\"%2\",%3,%4,%5,%6,%7,")
                  .arg(position, LinearType(kind, barcode->GetSubset128()))
                  .arg(height - reduction)
                  .arg(hr)
                  .arg(rotation)
                  .arg(thin)
                  .arg(thick);
  }

  if (model.GetIsCounter() && newStep != 0) {
    SendCommand(CounterLines(model, newStep, value, command));
    return true;
  }
  SendCommand(FormatInputCommand(model, TsplQuoted(value, objectName), TsplBasicString(value, objectName), command));
  return true;
}
