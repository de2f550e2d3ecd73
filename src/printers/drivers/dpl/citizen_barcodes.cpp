// DPL barcode records of the Citizen driver: one record per barcode (its identifier, bar
// widths, bar height, location and data), the two-dimensional records, the GS1-128 text
// line and the increment line of a counting barcode.

#include "printers/qr_mode_letter.h"
#include "barcodes/codec/gs1_data.h"
#include "barcodes/codec/qr_printer_data.h"
#include "barcodes/linear/barcode_kinds.h"
#include "barcodes/linear/code39_painter.h"
#include "barcodes/symbol_drivers/gs1_text_forms.h"
#include "base/ansi_codec.h"
#include "base/control_mnemonics.h"
#include "base/delphi_rtl.h"
#include "model/ob_model_barcode_intf.h"
#include "printers/drivers/code128_runs.h"
#include "printers/drivers/dpl/citizen_printer.h"
#include "printers/drivers/dpl/dpl_text_allowance.h"

#include <algorithm>

namespace {

constexpr char ETX = 3;

// The record identifier of a kind with and without human-readable text; empty for kinds
// DPL has no record for.
QByteArray CitizenIdentifier(TBarcodes kind, bool humanReadable) {
  const auto pick = [&](const char* with, const char* without) { return QByteArray(humanReadable ? with : without); };
  switch (kind) {
    case bc3of9:
      return pick("A", "a");
    case bc2of5:
    case bcQuenvale:
    case bc2of5Morsk:
      return pick("D", "d");
    case bc128:
    case bcEAN128Dalkor:
      return pick("E", "e");
    case bcEAN13:
    case bcEAN13Var:
      return pick("F", "f");
    case bcEAN8:
      return pick("G", "g");
    case bcUPCA:
      return pick("B", "b");
    case bcEAN2:
      return pick("M", "m");
    case bcEAN128:
      return "e";
    case bc93:
      return pick("O", "o");
    case bc2of5Sum:
      return pick("J", "j");
    case bcCodabar:
      return pick("I", "i");
    case bcITF14:
      return "L";
    case bcHIBC:
      return pick("H", "h");
    case bcEAN5:
      return pick("N", "n");
    case bcUPCE:
      return pick("C", "c");
    case bcPDF417:
      return "z";
    case bcDatamatrix:
      return "W1C";
    case bcQRCode:
      return "W1D";
    case bcDatabar:
      return "W1k";
    default:
      return QByteArray();
  }
}

// A bar width as one character: 0-9, A-Z for 10-35, from "a" on for 36 and more.
char CitizenWidthChar(int n) {
  if (n < 10) return char('0' + std::max(n, 0));
  if (n < 36) return char('A' + n - 10);
  return char('a' + n - 36);
}

constexpr TPrinterSet HighTextModels{pmCLP521,   pmCLP621,   pmCLS700,  pmCLS700R, pmCLS621, pmCLS521,
                                     pmCLS400DT, pmCLS700DT, pmCLS6621, pmCLE720,  pmCLE300};
constexpr TPrinterSet Text300Models{pmCLP8301, pmCLP631, pmCLS703, pmCLS703R, pmCLS631, pmCLE730, pmCLE303};
constexpr TPrinterSet DatamatrixLengthModels{pmCLP521,  pmCLP621, pmCLP631, pmCLS700, pmCLS700R,  pmCLS703,
                                             pmCLS703R, pmCLS621, pmCLS631, pmCLS521, pmCLS400DT, pmCLS700DT,
                                             pmCLS6621, pmCLE720, pmCLE730, pmCLE300, pmCLE303};

bool IsEanUpc(TBarcodes kind) {
  switch (kind) {
    case bcEAN13:
    case bcEAN8:
    case bcUPCA:
    case bcEAN2:
    case bcEAN13Var:
    case bcEAN5:
    case bcUPCE:
      return true;
    default:
      return false;
  }
}

// Human-readable height (tenths of a millimetre) taken off the bars.
int TextAllowance(TPrinters model, TBarcodes kind, int thin) {
  const bool group39 = kind == bc3of9 || kind == bc93 || kind == bcHIBC;
  const bool group25 =
      kind == bc2of5 || kind == bc2of5Sum || kind == bcQuenvale || kind == bcCodabar || kind == bc2of5Morsk;
  const bool group128 = kind == bc128 || kind == bcEAN128Dalkor;
  const bool plainModel = !HighTextModels.Contains(model) && !Text300Models.Contains(model) && model != pmCLP6401 &&
                          model != pmCLP7401 && model != pmCLP9301;
  if (group39 || group25) return plainModel ? 10 : 20;
  if (group128) return plainModel ? 18 : 20;
  if (HighTextModels.Contains(model)) {
    if (kind == bcUPCA || kind == bcUPCE) return 21;
    if (IsEanUpc(kind)) return thin <= 1 ? 12 : thin == 2 ? 23 : thin <= 5 ? 42 : thin <= 11 ? 81 : 120;
    if (kind == bcITF14) return thin <= 1 ? 10 : thin == 2 ? 50 : thin == 3 ? 56 : thin == 4 ? 60 : 68;
    return 0;
  }
  if (Text300Models.Contains(model)) {
    if (IsEanUpc(kind))
      return thin <= 1    ? 10
             : thin == 2  ? 20
             : thin == 3  ? 22
             : thin == 4  ? 40
             : thin <= 6  ? 42
             : thin <= 11 ? 83
             : thin <= 17 ? 125
                          : 165;
    if (kind == bcITF14) return thin <= 1 ? 10 : thin == 2 ? 57 : thin == 3 ? 37 : thin == 4 ? 65 : thin <= 8 ? 73 : 89;
    return 0;
  }
  if (model == pmCLP6401 || model == pmCLP7401) {
    if (IsEanUpc(kind)) return thin <= 1 ? 5 : thin == 2 ? 9 : thin == 3 ? 12 : thin == 4 ? 20 : thin <= 6 ? 29 : 40;
    if (kind == bcITF14) return thin <= 1 ? 10 : thin == 2 ? 20 : thin == 3 ? 37 : thin == 4 ? 60 : 68;
    return 0;
  }
  if (model == pmCLP9301) {
    if (IsEanUpc(kind)) return thin <= 1 ? 10 : thin == 2 ? 21 : 40;
    if (kind == bcITF14) return thin <= 1 ? 10 : thin == 2 ? 20 : thin == 3 ? 37 : thin == 4 ? 60 : 68;
    return 0;
  }
  if (IsEanUpc(kind)) return DplEanUpcTextAllowance(thin);
  if (kind == bcITF14) return DplItf14TextAllowance(thin, 68);
  return 0;
}

QString DataBarLetter(TDataBarType type) {
  switch (type) {
    case dbtGS1Omnidir:
      return QStringLiteral("R");
    case dbtGS1Stacked:
      return QStringLiteral("S");
    case dbtGS1Truncated:
      return QStringLiteral("T");
    case dbtGS1OmnidirStacked:
      return QStringLiteral("D");
    case dbtGS1Limited:
      return QStringLiteral("L");
    default:
      return QStringLiteral("E");
  }
}

// Puts the model's geometry back when a record that changed it for itself is formed.
class TGeometryRestore {
 public:
  explicit TGeometryRestore(IThObjectModel& model)
      : FModel(model),
        FLeft(model.GetLeftMM()),
        FTop(model.GetTopMM()),
        FWidth(model.GetWidthMM()),
        FHeight(model.GetHeightMM()) {}
  ~TGeometryRestore() { FModel.SetBoundsMM(FLeft, FTop, FWidth, FHeight); }

 private:
  IThObjectModel& FModel;
  int FLeft, FTop, FWidth, FHeight;
};

}  // namespace

int TCitizenPrinter::GetMaxBarModuleWidth(IThObjectModel& model) {
  if (auto* barcode = ModelAs<IObModelBarCode>(&model)) {
    switch (barcode->GetKind()) {
      case bc3of9:
      case bcHIBC:
        return FModel == pmCitizen200 ? 6 : 8;
      case bcDatamatrix:
      case bcQRCode:
        return 61;
      case bcDatabar:
        return 24;
      default:
        break;
    }
  }
  return TThermalPrinter::GetMaxBarModuleWidth(model);
}

bool TCitizenPrinter::HasBarcodeCommand(IObModelBarCode& barcode) {
  // A record with an empty identifier is one the printer cannot read.
  if (BarcodeIdentifier(barcode.GetKind(), true).isEmpty()) return false;
  return !(barcode.GetKind() == bcDatamatrix && (barcode.IsEAN128Code() || barcode.GetText().startsWith(u"~1")));
}

bool TCitizenPrinter::PrintBarCode(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                                   const QString& newValue, std::int64_t newStep, int column, IThObjectModel& model) {
  auto* barcode = ModelAs<IObModelBarCode>(&model);
  if (!barcode || model.GetText().isEmpty()) return false;
  const auto location = [&] {
    return FormatFieldLocation(labelWidthMM, labelHeightMM, direction, moveX, moveY, 0, model);
  };
  const bool fast = FastDatabasePrinting();
  if (model.ShouldBeSentAsBitmap()) {
    if (!fast) SendCommand(ToAnsi(QStringLiteral("1Y11000") + location() + GetPrinterBitmapName(column, model)) + EOL);
    return true;
  }
  const TBarcodes kind = barcode->GetKind();
  const bool human = barcode->GetHumanReadable();
  const TFontOrientation orientation = model.GetOrientation();
  const bool across = orientation == fo90 || orientation == fo270;
  barcode->OverrideBarWidth();
  const int thin = barcode->GetThinBar();
  const bool wideText = thin > 2;
  int q = human ? BarcodeTextAllowance(kind, thin) : 0;
  if (kind == bcEAN128 && human) q = wideText ? 36 : 30;
  const int rotation = (((int(orientation) + int(direction) - 1) % 4) + 4) % 4 + 1;
  const int barHeight = Hundredths((across ? model.GetWidthMM() : model.GetHeightMM()) - q);
  const QByteArray identifier = BarcodeIdentifier(kind, human);
  const char wide = BarWidthChar(WideBarWidth(*barcode));
  const char narrow = BarWidthChar(thin);
  const QString data =
      LinearBarcodeData(*barcode, kind, model.GetIsCounter() ? newValue : model.GetTextWithoutChecksum());
  const bool bound = !model.GetField().isEmpty();
  const int width = model.GetWidthMM(), height = model.GetHeightMM();
  const int left = model.GetLeftMM(), top = model.GetTopMM();

  QByteArray record;
  if (kind == bcPDF417) {
    const QString text = QString::asprintf("%s%d00%.2d%.2d", barcode->GetPDF417Truncated() ? "T" : "F",
                                           barcode->GetPDF417SecurityLevel(), barcode->GetPDF417RowsNumber(),
                                           barcode->GetPDF417ColumnsNumber()) +
                         DplValue(PDF417DecodesTildes() ? DecodeTildeEscapes(data) : data, model);
    record = QByteArray::number(rotation) + "z" + narrow + wide + "000" + ToAnsi(location() + text) + EOL;
  } else if (kind == bcDatamatrix) {
    record = DataMatrixRecord(*barcode, model, rotation, narrow, location(), data);
  } else if (kind == bcQRCode) {
    const int mask = std::clamp(barcode->GetQRCodeMaskNo() - 1, 0, 7);
    const QByteArray text =
        QByteArray::number(barcode->GetQRCodeModel()) + ToAnsi(QRLevelLetter(barcode->GetQRCodeErrCorrectionLevel())) +
        QByteArray::number(mask) +
        BuildCitizenQRData(DplValue(data, model, TDplDataEnd::Etx), QRModeLetter(barcode->GetQRCodeEncoding()));
    record = "T03" + EOL + QByteArray::number(rotation) + "W1D" + narrow + wide + "000" + ToAnsi(location()) + text +
             ETX + EOL;
  } else if (kind == bcDatabar) {
    const TDataBarType type = barcode->GetDatabarCodeType();
    QString source = data;
    if (barcode->IsEAN128Code()) source = FNC1ToHash(BuildEAN128Data(barcode->GetEAN128(), 1, 5));
    QString text = DataBarLetter(type) + QStringLiteral("100");
    if (type == dbtGS1Expanded)
      text += QStringLiteral("22");
    else if (type == dbtGS1ExpandedStacked)
      text += QString::asprintf("%.2d", barcode->GetDatabarRowSize());
    record = QByteArray::number(rotation) + "W1k" + narrow + wide + "000" +
             ToAnsi(location() + text + DplValue(source, model)) + EOL;
  } else {
    const QString checked = DplValue(data, model);
    const QString padded = fast && bound ? checked.rightJustified(model.GetMaxTextLength(), u' ') : checked;
    if (fast) {
      if (bound) record = QByteArray(1, STX) + Printf("U%.2d", model.GetObjectIndex() + 1) + ToAnsi(padded) + EOL;
    } else {
      QString place;
      {
        // GS1-128 bars give way to their own text line below them.
        TGeometryRestore restore(model);
        if (kind == bcEAN128 && human) {
          switch (orientation) {
            case fo0:
              model.SetBoundsMM(left, top, width, height - q);
              break;
            case fo90:
              model.SetBoundsMM(left + q, top, width - q, height);
              break;
            case fo180:
              model.SetBoundsMM(left, top + q, width, height - q);
              break;
            case fo270:
              model.SetBoundsMM(left, top, width - q, height);
              break;
            default:
              break;
          }
        }
        place = location();
      }
      record = QByteArray::number(rotation) + identifier + wide + narrow + Printf("%.3d", barHeight) +
               ToAnsi(place + padded) + EOL;
    }
  }
  if (!record.isEmpty()) SendCommand(record);

  if (kind == bcEAN128 && human && !fast) {
    const QString text = DplValue(model.GetText(), model);
    const double pitch = wideText ? 16.9 : 14.15;
    const int textLength = int(Delphi::Round(text.size() * pitch));
    QString place;
    {
      TGeometryRestore restore(model);
      switch (orientation) {
        case fo0:
          model.SetBoundsMM(left + int(Delphi::Round((width - text.size() * pitch) / 2)), top + height - q + 3,
                            textLength, q - 3);
          break;
        case fo90:
          model.SetBoundsMM(left, top + int(Delphi::Round((height - text.size() * pitch) / 2)), q - 3, textLength);
          break;
        case fo180:
          model.SetBoundsMM(left + int(Delphi::Round((width - text.size() * pitch) / 2)), top, textLength, q - 3);
          break;
        case fo270:
          model.SetBoundsMM(left + width - q + 3, top + int(Delphi::Round((height - text.size() * pitch) / 2)), q - 3,
                            textLength);
          break;
        default:
          break;
      }
      place = location();
    }
    SendCommand(ToAnsi(QString::number(rotation) + QStringLiteral("911") + (wideText ? "003" : "002") + place + text) +
                EOL);
  }
  const QByteArray increment = CounterIncrement(model, newStep);
  if (!increment.isEmpty()) SendCommand(increment);
  return true;
}

// ---- the variants of the Citizen models ----

QByteArray TCitizenPrinter::BarcodeIdentifier(TBarcodes kind, bool humanReadable) const {
  return CitizenIdentifier(kind, humanReadable);
}

char TCitizenPrinter::BarWidthChar(int width) const { return CitizenWidthChar(width); }

int TCitizenPrinter::WideBarWidth(IObModelBarCode& barcode) const { return barcode.GetThickBar(); }

int TCitizenPrinter::BarcodeTextAllowance(TBarcodes kind, int thinBar) const {
  return TextAllowance(FModel, kind, thinBar);
}

QString TCitizenPrinter::LinearBarcodeData(IObModelBarCode& barcode, TBarcodes kind, const QString& value) const {
  QString data = value;
  switch (kind) {
    case bcEAN128:
      data = DplGS1Code128Data(barcode.GetEAN128());
      break;
    case bcEAN13:
    case bcEAN13Var:
      data = data.left(12);
      break;
    case bcITF14:
      data = data.left(13);
      break;
    case bcUPCE:
      data = data.mid(1, 6);
      break;
    case bc3of9:
      if (barcode.GetFullASCII3of9()) data = Code39FullASCII(data);
      break;
    case bcCodabar: {
      const QChar first = data.isEmpty() ? QChar() : data.at(0).toUpper();
      if (first < u'A' || first > u'D') data = u'A' + data + u'A';
      break;
    }
    case bc128:
    case bcEAN128Dalkor:
      data = DplCode128Data(data, barcode.GetSubset128());
      break;
    default:
      break;
  }
  return data;
}

QByteArray TCitizenPrinter::DataMatrixRecord(IObModelBarCode& barcode, const IThObjectModel& model, int rotation,
                                             char narrow, const QString& location, const QString& value) const {
  QString source = value;
  if (barcode.IsEAN128Code()) source = FNC1ToTilde1(BuildEAN128Data(barcode.GetEAN128(), 1, 5));
  const QString decoded = DecodeTildeEscapes(source);
  const int r = DatamatrixFormatRows(barcode.GetDMPreferredFormat());
  const int c = DatamatrixFormatColumns(barcode.GetDMPreferredFormat());
  const int mode = int(barcode.GetDMEncodingMode());
  if (DatamatrixLengthModels.Contains(FModel)) {
    // The record counts its data: any byte of it is data.
    const QString text = QString::asprintf("%.4d200%d%.3d%.3d", int(ToAnsi(decoded).size()) + 10, mode, r, c) + decoded;
    return QByteArray::number(rotation) + "W1C" + narrow + narrow + "000" + ToAnsi(location + text) + EOL;
  }
  const QString text = QString::asprintf("200%d%.3d%.3d", mode, r, c) + DplValue(decoded, model, TDplDataEnd::Etx);
  return "T03" + EOL + QByteArray::number(rotation) + "W1c" + narrow + narrow + "000" + ToAnsi(location + text) + ETX +
         EOL;
}
