#include "dialogs/barcode_sub_dialogs.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "dialogs/advanced_barcode_setup_dialog.h"
#include "dialogs/barcode_setup_dialog.h"
#include "dialogs/ean13_var_form.h"
#include "dialogs/datamatrix_data_form.h"
#include "dialogs/ean128_form.h"
#include "dialogs/pdf417_properties_form.h"
#include "dialogs/rfid_data_form.h"
#include "app/language.h"
#include "model/ob_model_barcode_intf.h"

namespace {

// A new value from a sub-dialog: into the value edit and the copy.
void TakeValue(TBarCodeSetupDlg& dialog, const QString& value) {
  dialog.ValueEdit->setText(value);
  dialog.ValueEditChange();
}

void RunPDF417(TBarCodeSetupDlg& dialog) {
  IObModelBarCode& code = *dialog.EBarCode;
  TPDF417InfoParams params;
  params.Truncated = code.GetPDF417Truncated();
  params.SecLevel = code.GetPDF417SecurityLevel();
  params.HDim = code.GetThinBar();
  params.VDim = code.GetThickBar();
  params.RowsNum = code.GetPDF417RowsNumber();
  params.ColsNum = code.GetPDF417ColumnsNumber();
  params.Value = code.GetText();
  params.MaxHDim = code.GetBarModuleWidthMax();
  params.MaxVDim = code.GetBarModuleHeightMax();
  TPDF417PropertiesForm form(params, &dialog);
  const bool ok = form.exec() == QDialog::Accepted;
  // Read back whatever the answer: after Cancel it is what was handed in.
  const TPDF417InfoParams& back = form.AllInParams;
  code.SetPDF417Truncated(back.Truncated);
  code.SetPDF417SecurityLevel(back.SecLevel);
  code.SetThickBar(back.VDim);
  code.SetThinBar(back.HDim);
  code.SetPDF417RowsNumber(back.RowsNum);
  code.SetPDF417ColumnsNumber(back.ColsNum);
  if (!ok) return;
  const int item = dialog.LineSizeCBox->findText(QString::number(back.HDim) + u' ', Qt::MatchStartsWith);
  if (item >= 0) dialog.LineSizeCBox->setCurrentIndex(item);
  TakeValue(dialog, back.Value);
}

void RunDatamatrix(TBarCodeSetupDlg& dialog) {
  IObModelBarCode& code = *dialog.EBarCode;
  TDatamatrixDataForm form(&dialog);
  form.QRPreferredVersion = -1;
  form.DMPreferredFormat = code.GetDMPreferredFormat();
  form.DMEncodingMode = code.GetDMEncodingMode();
  form.Value = code.GetText();
  if (form.exec() != QDialog::Accepted) return;
  code.SetDMPreferredFormat(form.DMPreferredFormat);
  code.SetDMEncodingMode(form.DMEncodingMode);
  TakeValue(dialog, form.Value);
}

void RunQRCode(TBarCodeSetupDlg& dialog) {
  IObModelBarCode& code = *dialog.EBarCode;
  TDatamatrixDataForm form(&dialog);
  form.setWindowTitle(QStringLiteral("QR Code"));
  form.EncodingLbl->hide();
  form.EncodingCombo->hide();
  form.QRPreferredVersion = code.GetQRCodeMaskNo();
  form.Value = code.GetText();
  if (form.exec() != QDialog::Accepted) return;
  code.SetQRCodeMaskNo(form.QRPreferredVersion);
  TakeValue(dialog, form.Value);
}

void RunRFID(TBarCodeSetupDlg& dialog) {
  IObModelBarCode& code = *dialog.EBarCode;
  TRFIDDataForm form(&dialog, &code);
  form.RFIDTagSize = code.GetRFIDTagSize();
  form.RFIDUMIBit = code.GetRFIDUMIBit();
  form.RFIDAFIBit = code.GetRFIDAFIBit();
  form.RFIDEPC_AFI = code.GetRFIDEPCAFI();
  form.RFIDSeparateSizeCommand = code.GetRFIDSeparateSizeCommand();
  form.Value = code.GetText();
  if (form.exec() != QDialog::Accepted) return;
  code.SetRFIDTagSize(form.RFIDTagSize);
  code.SetRFIDUMIBit(form.RFIDUMIBit);
  code.SetRFIDAFIBit(form.RFIDAFIBit);
  code.SetRFIDEPCAFI(form.RFIDEPC_AFI);
  code.SetRFIDSeparateSizeCommand(form.RFIDSeparateSizeCommand);
  TakeValue(dialog, form.Value);
}

// The identifier editor on the copy's table; its value links change client lists only with
// the barcode dialog's OK.
void RunIdentifiers(TBarCodeSetupDlg& dialog) {
  IObModelBarCode& code = *dialog.EBarCode;
  TEAN128Form form(&dialog);
  std::copy(code.GetEAN128(), code.GetEAN128() + AICount, form.AEAN128.begin());
  form.ObjName = dialog.OrgObjName;
  form.Window = dialog.Window;
  form.SelectField = dialog.SelectField;
  if (form.exec() != QDialog::Accepted) return;
  std::copy(form.AEAN128.begin(), form.AEAN128.end(), code.GetEAN128());
  dialog.ClientChanges.append(form.ClientChanges);
  TakeValue(dialog, code.GetText());
}

}  // namespace

void RunValueSubDialog(TBarCodeSetupDlg& dialog) {
  IObModelBarCode& code = *dialog.EBarCode;
  switch (code.GetKind()) {
    case bcPDF417:
      return RunPDF417(dialog);
    case bcRFID:
      return RunRFID(dialog);
    default:
      break;
  }
  if (code.IsEAN128Code()) return RunIdentifiers(dialog);
  if (code.GetKind() == bcDatamatrix) return RunDatamatrix(dialog);
  if (code.GetKind() == bcQRCode) return RunQRCode(dialog);
}

void RunEAN13VarDialog(TBarCodeSetupDlg& dialog) {
  IObModelBarCode& code = *dialog.EBarCode;
  QString value = code.GetText();
  TEAN13VarForm form(value, &dialog);
  if (form.exec() == QDialog::Accepted) code.SetText(value);
  const QSignalBlocker quiet(dialog.ValueEdit);
  dialog.ValueEdit->setText(code.GetText());
}

void RunAdvancedValueDialog(TBarCodeSetupDlg& dialog) {
  TAdvancedBarCodeSetupDlg form(&dialog);
  form.ASelf = dialog.OrgBarCode ? dialog.OrgBarCode : dialog.EBarCode;
  for (int i = 0; i < TAdvancedBarCodeSetupDlg::NoOfSources; ++i) form.ASources[i] = dialog.ASources.value(i);
  for (int j = 0; j <= TAdvancedBarCodeSetupDlg::NoOfSources; ++j) form.ASeparators[j] = dialog.ASeparators.value(j);
  if (form.exec() != QDialog::Accepted) return;
  dialog.ASources = QStringList(form.ASources.begin(), form.ASources.end());
  const int first = dialog.Source1CBox->findText(form.ASources[0]);
  if (first >= 0) dialog.Source1CBox->setCurrentIndex(first);
  dialog.LinkChBox->setChecked(!IsNoneText(form.ASources[0]) && !form.ASources[0].isEmpty());
  dialog.ASeparators = QStringList(form.ASeparators.begin(), form.ASeparators.end());
  TakeValue(dialog, form.AResult);
}
