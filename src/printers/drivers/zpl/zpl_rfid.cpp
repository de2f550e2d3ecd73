#include "printers/drivers/zpl/zpl_rfid.h"

#include "app/language.h"
#include "base/check_digits.h"
#include "base/my_exception.h"
#include "model/barcode_model_types.h"
#include "model/ob_model_barcode_intf.h"
#include "printers/drivers/field_value.h"

namespace {

// Hexadecimal digits only; the value as it is.
QString HexOnly(const QString& value, const QString& objectName) {
  static const TFieldValueTable table{{},
                                      {},
                                      QStringLiteral("strRfidDataNotHex"),
                                      QStringLiteral("strRfidDataNotHex"),
                                      QStringLiteral("0123456789ABCDEFabcdef")};
  return EscapeFieldValue(value, objectName, table);
}

}  // namespace

QString RFIDProtocolControlWord(int words, bool umi, bool afi, int epcAfi) {
  if (words < 0 || words > 31) throw EMyException(GetLangText(QStringLiteral("strRfidEpcTooLong")).arg(words));
  const int high = 8 * words + (umi ? 4 : 0) + (afi ? 1 : 0);
  return QStringLiteral("%1").arg(high * 256 + (epcAfi & 0xFF), 4, 16, QLatin1Char('0')).toUpper();
}

QString BuildZPLRFIDCommands(IObModelBarCode& model, const QString& objectName) {
  const QString eol = QStringLiteral("\r\n");
  const QString x = model.GetRFIDDataConversion() == rdcToHex ? HexOnly(model.GetText(), objectName)
                                                              : MnemonicsToHex(model.GetText());
  const int bytes = int(x.size() / 2);
  QString b;
  const int tagSize = model.GetRFIDTagSize();
  if (tagSize < 0) {
    b = QStringLiteral("^RFW,H,2,%1,1^FD").arg(bytes);
  } else {
    const int words = tagSize > 0 ? tagSize - 1 : int(x.size() / 4 + x.size() % 2);
    const QString pc =
        RFIDProtocolControlWord(words, model.GetRFIDUMIBit(), model.GetRFIDAFIBit(), model.GetRFIDEPCAFI());
    if (model.GetRFIDSeparateSizeCommand())
      b = QStringLiteral("^RFW,H,1,2,1^FD") + pc + QStringLiteral("^FS") + eol +
          QStringLiteral("^RFW,H,2,%1,1^FD").arg(bytes);
    else
      b = QStringLiteral("^RFW,H,1,%1,1^FD").arg(bytes + 2) + pc;
  }
  QString c = b + x + QStringLiteral("^FS") + eol;
  const bool access = model.GetRFIDAccessPasswordEnabled();
  const bool kill = model.GetRFIDKillPasswordEnabled();
  if (access || kill) {
    auto password = [&](const QString& p) {
      return model.GetRFIDDataFormat() == rdfHex ? HexOnly(p, objectName) : MnemonicsToHex(p);
    };
    QString p = QStringLiteral("^RFW,H,P^FD");
    if (access) p += password(model.GetRFIDAccessPassword());
    if (kill) p += u',' + password(model.GetRFIDKillPassword());
    p += QStringLiteral("^FS") + eol + QStringLiteral("^RLM,") + RFIDLockStateCode(model.GetRFIDKillPasswordState()) +
         u',' + RFIDLockStateCode(model.GetRFIDAccessPasswordState()) + u',' +
         RFIDLockStateCode(model.GetRFIDEPCCodeState()) + u',' + RFIDLockStateCode(model.GetRFIDUserDataState()) +
         QStringLiteral("^FS");
    c += p + eol;
  }
  return c;
}
