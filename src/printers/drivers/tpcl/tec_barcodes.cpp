// TPCL barcode fields (XB with its data in RB), RFID, the human-readable line of GS1-128 (PV)
// and the barcodes that go as inline graphics.

#include "barcodes/codec/gs1_data.h"
#include "barcodes/linear/barcode_kinds.h"
#include "barcodes/codec/text_repairs.h"
#include "barcodes/symbol_drivers/gs1_text_forms.h"
#include "model/ob_model_barcode_intf.h"
#include "printers/drivers/tpcl/tec_printer.h"
#include "printers/drivers/tpcl/tpcl_command.h"
#include "printers/qr_mode_letter.h"

namespace {

bool HasTpclCommand(TBarcodes kind) {
  switch (kind) {
    case bc3of9:
    case bc2of5:
    case bc2of5Sum:
    case bc128:
    case bcEAN13:
    case bcEAN8:
    case bcUPCA:
    case bcEAN13Var:
    case bc93:
    case bcEAN128:
    case bcDatamatrix:
    case bcQRCode:
    case bcRFID:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool TTecPrinter::HasBarcodeCommand(IObModelBarCode& barcode) {
  if (!HasTpclCommand(barcode.GetKind())) return false;
  // The printer's Data Matrix field carries no FNC1, which GS1 Data Matrix needs.
  return !(barcode.GetKind() == bcDatamatrix && barcode.IsEAN128Code());
}

QString TTecPrinter::GS1Data(IObModelBarCode& barcode) {
  QString data = BuildEAN128Data(barcode.GetEAN128(), 3, 5);
  data.replace(QLatin1String("&G"), QLatin1String(">8"));
  data.remove(u'(');
  data.remove(u')');
  return QStringLiteral(">8") + data;
}

QString TTecPrinter::BarcodeParameters(IObModelBarCode& barcode, TBarcodes kind, int rotation, int height,
                                       std::int64_t step, bool humanReadable, QString& data) const {
  const QString text = barcode.GetText();
  data = text;
  const int thin = barcode.GetThinBar();
  const int thick = barcode.GetThickBar();
  const int hr = humanReadable ? 1 : 0;
  const QByteArray increment = TpclSigned(step, 10).toLatin1();
  const bool withCheckText =
      humanReadable && (kind == bcEAN13 || kind == bcEAN8 || kind == bcUPCA || kind == bcEAN13Var);
  const QByteArray check = withCheckText ? "020" : "000";
  const auto bars = [&](const char* head) {
    return QString::asprintf("%s,%.2d,%.2d,%.2d,%.2d,%.2d,%d,%.4d,%s,%d,00", head, thin, thin, thick, thick, 1,
                             rotation, height, increment.constData(), hr);
  };
  const auto linear = [&](const char* head, int readable) {
    return QString::asprintf("%s,%.2d,%d,%.4d,%s,%s,%d,00", head, thin, rotation, height, increment.constData(),
                             check.constData(), readable);
  };
  switch (kind) {
    case bc3of9:
      return bars("3,3");
    case bc2of5:
      return bars("2,1");
    case bc2of5Sum:
      return bars("2,3");
    case bc128:
      if (barcode.GetSubset128() == ssAuto) return linear("9,3", hr);
      data = QLatin1String(barcode.GetSubset128() == ssA ? ">7" : barcode.GetSubset128() == ssB ? ">6" : ">5") + text;
      return linear("A,3", hr);
    case bcEAN13:
      data = text.left(12);
      return linear("5,3", hr);
    case bcEAN8:
      data = text.left(7);
      return linear("0,3", hr);
    case bcUPCA:
      data = text.left(11);
      return linear("K,3", hr);
    case bcEAN13Var:
      data = text.left(6) + text.mid(7, 5);
      return linear("5,5", hr);
    case bc93:
      return linear("C,3", hr);
    case bcEAN128:
      data = GS1Data(barcode);
      return linear("9,3", 0);
    case bcDatamatrix:
      return QString::asprintf("Q,20,%.2d,01,%d,C%.3d%.3d", thin, rotation,
                               DatamatrixFormatColumns(barcode.GetDMPreferredFormat()),
                               DatamatrixFormatRows(barcode.GetDMPreferredFormat()));
    case bcQRCode:
      return QStringLiteral("T,%1,").arg(QRLevelLetter(barcode.GetQRCodeErrCorrectionLevel())) +
             QString::asprintf("%.2d,A,%d", thin, rotation);
    case bcRFID:
      if (barcode.GetLengthControl()) data = PadText(text, u'0', paRight, barcode.GetMaxTextLength());
      return QString();
    default:
      return QString();
  }
}

bool TTecPrinter::PrintBarCode(int, int labelHeightMM, TPrintDirection direction, int moveX, int moveY, const QString&,
                               std::int64_t newStep, int column, IThObjectModel& model) {
  auto* barcode = ModelAs<IObModelBarCode>(&model);
  if (!barcode) return true;
  if (IsSentOnlyAsBitmap(model)) {
    SendInlineGraphic(CornerPlacement(labelHeightMM, direction, moveX, moveY, model), direction, column, model);
    return true;
  }
  const TBarcodes kind = barcode->GetKind();
  const bool humanReadable = barcode->GetHumanReadable();
  const TFontOrientation orientation = model.GetOrientation();
  const int rotation = FieldQuarterTurns(orientation, direction);
  const bool across = orientation == fo90 || orientation == fo270;
  const int height = (across ? model.GetWidthMM() : model.GetHeightMM()) - (humanReadable ? 30 : 0);
  const std::int64_t step = model.GetIsCounter() ? newStep : 0;
  QString data;
  const QString parameters = BarcodeParameters(*barcode, kind, rotation, height, step, humanReadable, data);

  ++TecBarcodeCounter;
  QString command;
  if (kind == bcRFID) {
    command = QString::asprintf("XB%.2d;0000,0000,r,G%d", TecBarcodeCounter, int(barcode->GetRFIDDataConversion()));
    if (barcode->GetRFIDAccessPasswordEnabled())
      command += QStringLiteral(",R") + SafeFieldValue(barcode->GetRFIDAccessPassword(), model, TpclParameterTable());
    if (barcode->GetRFIDKillPasswordEnabled())
      command += QStringLiteral(",K") + SafeFieldValue(barcode->GetRFIDKillPassword(), model, TpclParameterTable());
    command += QString::asprintf(",L%.2d,", int(barcode->GetRFIDLockSetting())) + TpclSigned(step, 10);
    command = Safe(command, model);
  } else {
    command = QString::asprintf("XB%.2d;", TecBarcodeCounter) +
              Placement({model.GetLeftMM(), model.GetTopMM(), model.GetWidthMM(), model.GetHeightMM()}, orientation,
                        labelHeightMM, direction, moveX, moveY, 0, false) +
              parameters;
  }
  const int field = VariableFieldNumber(model);
  QByteArray out;
  if (field >= 0) {
    out = TpclCommand(command + u';' + QString::number(field));
  } else {
    out = TpclCommand(command) + TpclCommand(QString::asprintf("RB%.2d;", TecBarcodeCounter) + Safe(data, model));
  }
  if (kind == bcEAN128 && humanReadable) {
    // The line under (or beside) the bars, 3.6 mm high, centred along them.
    TFieldBox line{model.GetLeftMM(), model.GetTopMM(), model.GetWidthMM(), model.GetHeightMM()};
    switch (orientation) {
      case fo90:
        line.Left -= 33;
        line.Width = 36;
        break;
      case fo180:
        line.Top -= 33;
        line.Height = 36;
        break;
      case fo270:
        line.Left += line.Width - 3;
        line.Width = 36;
        break;
      default:
        line.Top += line.Height - 3;
        line.Height = 36;
        break;
    }
    out += TpclCommand(QString::asprintf("PV%.2d;", model.GetID()) +
                       Placement(line, orientation, labelHeightMM, direction, moveX, moveY, 0, true) +
                       QString::asprintf("%.4d,%.4d,H,%d%d,B,P2=", 36, 36, rotation, rotation) +
                       Safe(model.GetText(), model));
  }
  SendCommand(out);
  return true;
}
