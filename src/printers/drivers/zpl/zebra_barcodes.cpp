// ZPL II barcode fields: the printer's own symbologies, GS1 data, 2D data strings and RFID.

#include "printers/qr_mode_letter.h"
#include "app/language.h"
#include "barcodes/codec/gs1_data.h"
#include "barcodes/codec/iz_record.h"
#include "base/my_exception.h"
#include "barcodes/codec/printer_text_codec.h"
#include "barcodes/codec/qr_printer_data.h"
#include "barcodes/linear/code39_painter.h"
#include "barcodes/symbol_drivers/gs1_text_forms.h"
#include "base/delphi_rtl.h"
#include "model/barcode_model_types.h"
#include "model/ob_model_barcode_intf.h"
#include "printers/drivers/command_text.h"
#include "printers/drivers/zpl/zebra_printer.h"
#include "printers/drivers/zpl/zpl_code128.h"
#include "printers/drivers/zpl/zpl_field_data.h"
#include "printers/drivers/zpl/zpl_rfid.h"

#include <algorithm>

namespace {

// The kinds ZPL II has no barcode command for: they go as uploaded graphics.
bool HasNoZPLCommand(TBarcodes kind) {
  switch (kind) {
    case bcQuenvale:
    case bcEAN128Dalkor:
    case bc2of5Morsk:
    case bc2of5IndustrialSum:
    case bcUPCE:
      return true;
    default:
      return false;
  }
}

int DataBarType(TDataBarType type) {
  switch (type) {
    case dbtGS1Omnidir:
      return 1;
    case dbtGS1Stacked:
      return 3;
    case dbtGS1Truncated:
      return 2;
    case dbtGS1OmnidirStacked:
      return 4;
    case dbtGS1Limited:
      return 5;
    default:
      return 6;
  }
}

}  // namespace

int TZebraPrinter::GetPrinterBarcodeTextHeight(TBarcodes kind, int thinBar) {
  switch (kind) {
    case bcEAN128:
      return 12 * thinBar + 6;
    case bcPDF417:
    case bcQuenvale:
    case bcEAN128Dalkor:
    case bc2of5Morsk:
    case bcDatamatrix:
    case bcRFID:
    case bc2of5IndustrialSum:
    case bcQRCode:
    case bcDatabar:
    case bcUPCE:
      return 0;
    default:
      return 8 * thinBar + 4;
  }
}

int TZebraPrinter::GetMaxBarModuleWidth(IThObjectModel& model) {
  if (auto* barcode = ModelAs<IObModelBarCode>(&model))
    if (barcode->GetKind() == bcDatamatrix || barcode->GetKind() == bcQRCode) return 61;
  return TThermalPrinter::GetMaxBarModuleWidth(model);
}

bool TZebraPrinter::HasBarcodeCommand(IObModelBarCode& barcode) { return !HasNoZPLCommand(barcode.GetKind()); }

void TZebraPrinter::RefuseGS1WithoutIdentifiers() {
  if (!FThermalLabel) return;
  for (int i = 0; i < FThermalLabel->ObjectCount(); ++i) {
    IThObjectModel* model = FThermalLabel->GetModelAt(i);
    auto* barcode = model ? ModelAs<IObModelBarCode>(model) : nullptr;
    if (!barcode || barcode->GetKind() != bcEAN128 || model->GetInvisible() || IsSentOnlyAsBitmap(*model)) continue;
    const TIZRecord* table = barcode->GetEAN128();
    if (!table) continue;
    // An identifier goes into the symbol when it is on and has a place (1 to 15).
    const bool placed = std::any_of(table, table + AICount, [](const TIZRecord& entry) {
      return entry.Enabled && entry.Index >= 1 && entry.Index <= 15;
    });
    if (!placed)
      throw EMyException(
          GetLangText(QStringLiteral("strGS1WithoutIdentifiers")).replace(QLatin1String("%s"), model->GetObjectName()));
  }
}

bool TZebraPrinter::PrintBarCode(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                                 const QString& newValue, std::int64_t newStep, int column, IThObjectModel& model) {
  auto* barcode = ModelAs<IObModelBarCode>(&model);
  if (!barcode) return true;
  if (IsSentOnlyAsBitmap(model)) {
    const QString location = FormatFieldLocation(labelWidthMM, labelHeightMM, direction, moveX, moveY, 0, model);
    SendCommand(QStringLiteral("^FO") + location + QStringLiteral("\r\n^XG") +
                GraphicRecallName(GetPrinterBitmapName(column, model)) + QStringLiteral("^FS\r\n"));
    return true;
  }
  const TBarcodes kind = barcode->GetKind();
  if (kind == bcRFID) {
    SendCommand(BuildZPLRFIDCommands(*barcode, model.GetObjectName()));
    return true;
  }

  const int k = FieldTurns(model.GetOrientation(), direction);
  const QString letter = QString(QChar(OrientationLetter(model.GetOrientation(), direction)));
  const TFontOrientation orientation = model.GetOrientation();
  const int h = orientation == fo90 || orientation == fo270 ? model.GetWidthDots() : model.GetHeightDots();
  const int thin = barcode->GetThinBar();
  const int thick = barcode->GetThickBar();
  const int o = GetPrinterBarcodeTextHeight(kind, thin);
  const QString r = barcode->GetHumanReadable() ? QStringLiteral("Y") : QStringLiteral("N");
  int t = barcode->GetHumanReadable() ? h - o : h;

  // The field is built in one buffer: every barcode of every label comes through here.
  QString c;
  c.reserve(160);
  c += QLatin1String("^BY");
  // ^BY takes a module of 1 to 10 dots: a wider one fitted on the screen prints at 10.
  AppendDecimal(c, std::clamp(thin, 1, 10));
  c += u',';
  // A module width of 0 would make the ratio a division by zero: the ratio is then 1.
  c += QString::number(thin > 0 ? double(thick) / thin : 1.0, 'f', 1);
  c += QLatin1String("\r\n");
  QString b;
  // Bars of at least one dot: a box lower than the text line leaves no room for more.
  auto barHeight = [](int height) { return std::max(height, 1); };
  // "^Bx" with the orientation letter, the bar height and the human-readable flag, then rest.
  auto withHeightAndText = [&](const char* command, QLatin1StringView rest) {
    b.reserve(24);
    b += QLatin1String(command);
    b += letter;
    b += u',';
    AppendDecimal(b, barHeight(t));
    b += u',';
    b += r;
    b += rest;
  };
  switch (kind) {
    case bc3of9:
      b = QStringLiteral("^B3%1,N,%2,%3,N").arg(letter).arg(barHeight(t)).arg(r);
      break;
    case bcHIBC:
      b = QStringLiteral("^B3%1,Y,%2,%3,N").arg(letter).arg(barHeight(t)).arg(r);
      break;
    case bc2of5:
      withHeightAndText("^B2", QLatin1String(",N,N"));
      break;
    case bc2of5Sum:
    case bcITF14:
      withHeightAndText("^B2", QLatin1String(",N,Y"));
      break;
    case bc128:
      withHeightAndText("^BC", barcode->GetSubset128() == ssAuto ? QLatin1String(",N,N,A") : QLatin1String(",N,N,N"));
      break;
    case bcEAN128:
      withHeightAndText("^BC", QLatin1String(",N,N,D"));
      break;
    case bcEAN13:
    case bcEAN13Var:
      t = h - o;
      withHeightAndText("^BE", QLatin1String(",N"));
      break;
    case bcEAN8:
      t = h - o;
      withHeightAndText("^B8", QLatin1String(",N"));
      break;
    case bcUPCA:
      withHeightAndText("^BU", QLatin1String(",N,Y"));
      break;
    case bcEAN2:
    case bcEAN5:
      withHeightAndText("^BS", QLatin1String(",N"));
      break;
    case bc93:
      withHeightAndText("^BA", QLatin1String(",N,N"));
      break;
    case bcCodabar:
      b = QStringLiteral("^BK%1,N,%2,%3,N,A,A").arg(letter).arg(barHeight(t - o)).arg(r);
      break;
    case bc2of5Industrial:
      withHeightAndText("^BI", QLatin1String(",N"));
      break;
    case bcPDF417: {
      auto count = [](int v) { return v > 0 ? QString::number(v) : QString(); };
      b = QStringLiteral("^B7%1,%2,%3,%4,%5,%6")
              .arg(letter)
              .arg(thick)
              .arg(barcode->GetPDF417SecurityLevel())
              .arg(count(barcode->GetPDF417ColumnsNumber()), count(barcode->GetPDF417RowsNumber()),
                   barcode->GetPDF417Truncated() ? QStringLiteral("Y") : QStringLiteral("N"));
      break;
    }
    case bcDatamatrix: {
      const int columns = DatamatrixFormatColumns(barcode->GetDMPreferredFormat());
      const int rows = DatamatrixFormatRows(barcode->GetDMPreferredFormat());
      b = QStringLiteral("^BX%1,%2,200,%3,%4,,_,%5")
              .arg(letter)
              .arg(thin)
              .arg(columns)
              .arg(rows)
              .arg(columns == rows ? 1 : 2);
      break;
    }
    case bcQRCode:
      b += QLatin1String("^BQ");
      b += letter;
      b += u',';
      AppendDecimalPair(b, barcode->GetQRCodeModel(), thin);
      break;
    case bcDatabar: {
      const TDataBarType type = barcode->GetDatabarCodeType();
      if (type == dbtGS1Expanded || type == dbtGS1ExpandedStacked)
        b = QStringLiteral("^BR%1,%2,%3,,,%4")
                .arg(letter)
                .arg(DataBarType(type))
                .arg(thin)
                .arg(type == dbtGS1Expanded ? 22 : barcode->GetDatabarRowSize());
      else
        b = QStringLiteral("^BR%1,%2,%3").arg(letter).arg(DataBarType(type)).arg(thin);
      break;
    }
    default:
      break;  // the kinds without a command went as graphics above
  }

  // A field turned to the right is drawn from its other edge: make room for the text line.
  int shiftedX = moveX;
  if (k == 1) shiftedX += static_cast<int>(Delphi::Round((h - t) * 254.0 / DPI()));
  c += QLatin1String("^FO");
  AppendFieldLocation(c, labelHeightMM, direction, shiftedX, moveY, model);
  c += QLatin1String("\r\n");
  c += b;
  c += QLatin1String("\r\n");

  QString fieldNumber;
  if (GetFieldNumberFromName(model, fieldNumber)) {
    SendCommand(c + fieldNumber);
    return true;
  }

  QString d = QStringLiteral("^FD");
  QString e = QStringLiteral("^FS");
  QString v = model.GetText();
  const QString qrMode = QRModeLetter(barcode->GetQRCodeEncoding());
  const QString qrLevel = QRLevelLetter(barcode->GetQRCodeErrCorrectionLevel());
  switch (kind) {
    case bc128:
      if (barcode->GetSubset128() != ssAuto) {
        static const char* const starts[] = {">9", ">:", ">;"};
        v = FormatCode128SubsetData(QLatin1String(starts[barcode->GetSubset128()]) + v);
      }
      break;
    case bcEAN128:
      v = QStringLiteral("     ") +
          BuildEAN128Data(barcode->GetEAN128(), 3, 5).replace(QLatin1String("&G"), QLatin1String(">8")) +
          QStringLiteral("     ");
      break;
    case bcDatabar:
      if (barcode->IsEAN128Code())
        v = BuildEAN128Data(barcode->GetEAN128(), 1, 5).replace(QLatin1String("&G"), QLatin1String("#"));
      if (barcode->GetDatabarCodeType() != dbtGS1Expanded && barcode->GetDatabarCodeType() != dbtGS1ExpandedStacked)
        v = v.left(13);
      break;
    case bcQRCode:
      v = BuildZebraQRData(v, qrMode, qrLevel, d);
      break;
    case bcDatamatrix:
      if (barcode->IsEAN128Code())
        v = QStringLiteral("_1") +
            BuildEAN128Data(barcode->GetEAN128(), 1, 5).replace(QLatin1String("&G"), QLatin1String("_1"));
      v = EncodeZPLFieldHexData(v, d);
      break;
    case bcPDF417:
      v = EncodeZPLFieldHexData(v, d);
      break;
    case bc3of9:
      if (barcode->GetFullASCII3of9()) v = Code39FullASCII(v);
      break;
    case bcITF14:
      v = v.left(13);
      break;
    case bcEAN13:
      v = v.left(12);
      break;
    case bcEAN8:
      v = model.GetTextWithoutChecksum().left(7);
      break;
    case bc2of5Sum:
      v = model.GetTextWithoutChecksum();
      break;
    default:
      break;
  }

  if (model.GetIsCounter() && newStep != 0) {  // the printer counts
    d = QStringLiteral("^SN");
    if (kind == bcQRCode) {
      QString q = BuildZebraQRData(newValue, qrMode, qrLevel, d);
      if (q.size() > 2 && q.at(2) == u',') q[2] = u' ';
      v = q + u',' + QString::number(newStep);
    } else if (kind == bcDatamatrix) {
      v = EncodeZPLFieldHexData(newValue, d) + u',' + QString::number(newStep);
    } else {
      v = newValue + u',' + QString::number(newStep);
    }
    e = FillsWithZeros(model) ? QStringLiteral(",Y^FS") : QStringLiteral(",N^FS");
  }
  if (model.GetIsDate()) {
    model.SetText(model.GetText());
    if (model.GetZebraDateFormat()) {
      c += QStringLiteral("^FC%,{,#");
      if (!model.GetDateFormat().isEmpty()) v = model.GetDateFormat();
    }
  }
  v = EscapeZPLFieldData(v, d);
  c += d;
  c += v;
  c += e;
  c += QLatin1String("\r\n");
  SendCommand(c);
  return true;
}
