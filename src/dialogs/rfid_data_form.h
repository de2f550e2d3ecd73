#pragma once
// The data of an RFID tag with its settings: tag size, UMI and AFI bits, EPC/AFI value, the
// data as hexadecimal digits, the access and kill passwords and the lock states of the five
// memory areas. The conversion, password and lock settings go straight into the barcode
// dialog's working copy on OK; the others through the exchange fields.
//
// The lock states take effect only with a password: with neither password group ticked the
// lists are off and every area is written "don't change". A permanent lock cannot be undone
// on the tag, so OK asks first. With the hexadecimal box ticked the value must be an even
// number of hexadecimal digits. A conversion the box does not show (to binary, with
// separators) stays unless the box is toggled.

#include <QString>

#include "dialogs/setup_dialog.h"

class IObModelBarCode;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

class TRFIDDataForm : public TSetupDialog {
  Q_OBJECT

 public:
  TRFIDDataForm(QWidget* owner, IObModelBarCode* barCode);

  IObModelBarCode* EBarCode;
  int RFIDTagSize = 0;  // -1 not sent, 0 automatic, k: (k - 1) * 16 bits
  bool RFIDUMIBit = false;
  bool RFIDAFIBit = false;
  int RFIDEPC_AFI = 0;
  bool RFIDSeparateSizeCommand = false;
  QString Value;

  QComboBox* SizeCombo = nullptr;
  QComboBox* EPC_AFICombo = nullptr;
  QCheckBox* UMIBitChBox = nullptr;
  QCheckBox* AFIBitChBox = nullptr;
  QCheckBox* SeparateSizeCommandChBox = nullptr;
  QCheckBox* RFIDWriteAsHexCheckBox = nullptr;
  QPlainTextEdit* ValueMemo = nullptr;
  QGroupBox* AccessPasswordGroupBox = nullptr;  // checkable
  QLineEdit* AccessPasswordEdit = nullptr;
  QGroupBox* KillPasswordGroupBox = nullptr;  // checkable
  QLineEdit* KillPasswordEdit = nullptr;
  QGroupBox* RFIDDataGroupBox = nullptr;
  QComboBox* KillPasswordCombo = nullptr;
  QComboBox* AccessPasswordCombo = nullptr;
  QComboBox* EPCCodeCombo = nullptr;
  QComboBox* TIDCombo = nullptr;
  QComboBox* UserDataCombo = nullptr;

  void LocalizeFromRes() override;
  // The lock lists are on while a password group is ticked.
  void LockRule();

 protected:
  void ShowFields() override;
  void CheckFields() override;
  void WriteFields() override;

 private:
  QComboBox* LockCombos(int i) const;
  QLabel* FSizeLbl = nullptr;
  QLabel* FValueLbl = nullptr;
  QGroupBox* FPasswordsGroupBox = nullptr;
  QLabel* FPasswordsNoteLbl = nullptr;
  bool FShownAsHex = false;
};

// The lock setting of five lock states (kill password, access password, EPC, TID, user
// data): bit i for a state above "unlocked", 32 when any is a permanent lock.
int RFIDLockSettingOf(const int (&states)[5]);
