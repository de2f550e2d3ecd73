/*
 * Builds the dialog for an RFID tag's data and moves the values between its widgets, its exchange
 * fields and the barcode behind EBarCode. ShowFields loads the widgets from both sources,
 * CheckFields refuses an entry by throwing, and WriteFields stores the result. WriteFields repeats
 * neither check, so CheckFields has to pass first. Tag size, EPC/AFI value and lock states travel
 * as list indices, which makes the order of the list items part of the data format. EBarCode is a
 * plain pointer used without a null test, so the barcode must exist for as long as the form reads
 * or writes it.
 */
#include "dialogs/rfid_data_form.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "app/language.h"
#include "app/user_messages.h"
#include "base/check_digits.h"
#include "base/my_exception.h"
#include "model/ob_model_barcode_intf.h"

// With states numbered as in the lock lists, {0, 2, 3, 0, 0} sets bit 1 (2) for the locked access
// password and bit 2 (4) for the permanently locked EPC code; the permanent lock adds 32, giving
// 38.
int RFIDLockSettingOf(const int (&states)[5]) {
  int setting = 0;
  bool permanent = false;
  for (int i = 0; i < 5; ++i) {
    if (states[i] > lsUnlocked) setting |= 1 << i;
    if (states[i] == lsPermLocked) permanent = true;
  }
  return permanent ? setting | 32 : setting;
}

TRFIDDataForm::TRFIDDataForm(QWidget* owner, IObModelBarCode* barCode) : TSetupDialog(owner), EBarCode(barCode) {
  setObjectName(QStringLiteral("RFIDDataForm"));
  setWindowTitle(QStringLiteral("RFID"));
  auto* layout = new QVBoxLayout(this);
  auto* rows = new QGridLayout;
  FSizeLbl = new QLabel(this);
  SizeCombo = new QComboBox(this);
  SizeCombo->setObjectName(QStringLiteral("SizeCombo"));
  // The first two items stand for the sizes -1 and 0, so the list index is always RFIDTagSize + 1.
  // The empty text is filled in by LocalizeFromRes.
  SizeCombo->addItems({QString(), QStringLiteral("auto")});
  // Item k lands at index k + 2. For example, k = 6 reads "96 bits", has index 8 and is stored as
  // RFIDTagSize 7.
  for (int k = 0; k < 32; ++k) SizeCombo->addItem(QStringLiteral("%1 bits").arg(k * 16));
  EPC_AFICombo = new QComboBox(this);
  EPC_AFICombo->setObjectName(QStringLiteral("EPC_AFICombo"));
  // The index is the value itself: entry 10 reads "0A", entry 255 "FF".
  for (int v = 0; v < 256; ++v) EPC_AFICombo->addItem(QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper());
  rows->addWidget(FSizeLbl, 0, 0);
  rows->addWidget(SizeCombo, 0, 1);
  rows->addWidget(new QLabel(QStringLiteral("EPC/AFI:"), this), 1, 0);
  rows->addWidget(EPC_AFICombo, 1, 1);
  UMIBitChBox = new QCheckBox(QStringLiteral("UMI"), this);
  UMIBitChBox->setObjectName(QStringLiteral("UMIBitChBox"));
  AFIBitChBox = new QCheckBox(QStringLiteral("AFI"), this);
  AFIBitChBox->setObjectName(QStringLiteral("AFIBitChBox"));
  SeparateSizeCommandChBox = new QCheckBox(this);
  SeparateSizeCommandChBox->setObjectName(QStringLiteral("SeparateSizeCommandChBox"));
  RFIDWriteAsHexCheckBox = new QCheckBox(this);
  RFIDWriteAsHexCheckBox->setObjectName(QStringLiteral("RFIDWriteAsHexCheckBox"));
  rows->addWidget(UMIBitChBox, 2, 0);
  rows->addWidget(AFIBitChBox, 2, 1);
  rows->addWidget(SeparateSizeCommandChBox, 3, 0, 1, 2);
  rows->addWidget(RFIDWriteAsHexCheckBox, 4, 0, 1, 2);
  layout->addLayout(rows);
  FValueLbl = new QLabel(this);
  ValueMemo = new QPlainTextEdit(this);
  ValueMemo->setObjectName(QStringLiteral("ValueMemo"));
  layout->addWidget(FValueLbl);
  layout->addWidget(ValueMemo);

  FPasswordsGroupBox = new QGroupBox(this);
  auto* passwords = new QHBoxLayout(FPasswordsGroupBox);
  // Builds one password group. The edit is a reference to the member pointer, so the call itself
  // fills AccessPasswordEdit or KillPasswordEdit, and the caller can name the edit right
  // afterwards.
  const auto passwordGroup = [this](const char* name, const char* title, QLineEdit*& edit) {
    auto* group = new QGroupBox(QString::fromLatin1(title), FPasswordsGroupBox);
    group->setObjectName(QString::fromLatin1(name));
    group->setCheckable(true);
    auto* inner = new QVBoxLayout(group);
    edit = new QLineEdit(group);
    edit->setMaxLength(8);
    inner->addWidget(edit);
    // LockRule uses RFIDDataGroupBox, which is created further down, so neither group may be
    // toggled before that box exists.
    connect(group, &QGroupBox::toggled, this, &TRFIDDataForm::LockRule);
    return group;
  };
  AccessPasswordGroupBox = passwordGroup("AccessPasswordGroupBox", "Access password", AccessPasswordEdit);
  AccessPasswordEdit->setObjectName(QStringLiteral("AccessPasswordEdit"));
  KillPasswordGroupBox = passwordGroup("KillPasswordGroupBox", "Kill password", KillPasswordEdit);
  KillPasswordEdit->setObjectName(QStringLiteral("KillPasswordEdit"));
  passwords->addWidget(AccessPasswordGroupBox);
  passwords->addWidget(KillPasswordGroupBox);
  FPasswordsNoteLbl = new QLabel(FPasswordsGroupBox);
  passwords->addWidget(FPasswordsNoteLbl);
  layout->addWidget(FPasswordsGroupBox);

  RFIDDataGroupBox = new QGroupBox(QStringLiteral(" Lock "), this);
  RFIDDataGroupBox->setObjectName(QStringLiteral("RFIDDataGroupBox"));
  auto* locks = new QGridLayout(RFIDDataGroupBox);
  const char* lockNames[] = {"KillPasswordCombo", "AccessPasswordCombo", "EPCCodeCombo", "TIDCombo", "UserDataCombo"};
  const char* lockLabels[] = {"Kill password", "Access password", "EPC code", "TID", "User data"};
  // Addresses of the members, so that the loop can fill them. The order (kill password, access
  // password, EPC code, TID, user data) must match the names and labels above, LockCombos, and the
  // state arrays in ShowFields and WriteFields; it also decides the bit each area gets in
  // RFIDLockSettingOf.
  QComboBox** combos[] = {&KillPasswordCombo, &AccessPasswordCombo, &EPCCodeCombo, &TIDCombo, &UserDataCombo};
  for (int i = 0; i < 5; ++i) {
    QComboBox* combo = new QComboBox(RFIDDataGroupBox);
    combo->setObjectName(QString::fromLatin1(lockNames[i]));
    // The position of each text is the number of its TRFIDLockState, since indices and states are
    // converted directly into each other.
    combo->addItems({"Don't change", "Unlocked", "Locked", "Perm.lock", "Perm.unlock"});
    *combos[i] = combo;
    locks->addWidget(new QLabel(QString::fromLatin1(lockLabels[i]), RFIDDataGroupBox), i, 0);
    locks->addWidget(combo, i, 1);
  }
  layout->addWidget(RFIDDataGroupBox);
  layout->addWidget(NewButtons());
  FinishCreate();
}

// Gives the lock list of area i in the shared order. i must be 0 to 4; it is not checked.
QComboBox* TRFIDDataForm::LockCombos(int i) const {
  QComboBox* const combos[] = {KillPasswordCombo, AccessPasswordCombo, EPCCodeCombo, TIDCombo, UserDataCombo};
  return combos[i];
}

void TRFIDDataForm::LocalizeFromRes() {
  FSizeLbl->setText(EditCaption("strSize"));
  SizeCombo->setItemText(0, GetLangText("strDontSend"));
  SeparateSizeCommandChBox->setText(GetLangText("strSeparateSizeCommand"));
  RFIDWriteAsHexCheckBox->setText(GetLangText("strInputValueInHexFormat"));
  FValueLbl->setText(EditCaption("strValue"));
  FPasswordsGroupBox->setTitle(GroupCaption("strPasswords"));
  FPasswordsNoteLbl->setText(GetLangText("strPasswordsMustBeInASCIIFormat"));
  CancelBtn->setText(GetLangText("strCancel"));
}

void TRFIDDataForm::LockRule() {
  RFIDDataGroupBox->setEnabled(AccessPasswordGroupBox->isChecked() || KillPasswordGroupBox->isChecked());
}

void TRFIDDataForm::ShowFields() {
  // Remembers how the box was first shown, so WriteFields can tell whether the user changed it.
  FShownAsHex = EBarCode->GetRFIDDataConversion() == rdcToHex;
  RFIDWriteAsHexCheckBox->setChecked(FShownAsHex);
  AccessPasswordGroupBox->setChecked(EBarCode->GetRFIDAccessPasswordEnabled());
  AccessPasswordEdit->setText(EBarCode->GetRFIDAccessPassword());
  KillPasswordGroupBox->setChecked(EBarCode->GetRFIDKillPasswordEnabled());
  KillPasswordEdit->setText(EBarCode->GetRFIDKillPassword());
  const TRFIDLockState states[] = {EBarCode->GetRFIDKillPasswordState(), EBarCode->GetRFIDAccessPasswordState(),
                                   EBarCode->GetRFIDEPCCodeState(), EBarCode->GetRFIDTIDState(),
                                   EBarCode->GetRFIDUserDataState()};
  for (int i = 0; i < 5; ++i) LockCombos(i)->setCurrentIndex(states[i]);
  SizeCombo->setCurrentIndex(RFIDTagSize + 1);
  UMIBitChBox->setChecked(RFIDUMIBit);
  AFIBitChBox->setChecked(RFIDAFIBit);
  EPC_AFICombo->setCurrentIndex(RFIDEPC_AFI);
  SeparateSizeCommandChBox->setChecked(RFIDSeparateSizeCommand);
  // Called directly because toggled is only emitted on a change: groups already in the loaded
  // state would leave the lock lists as they were.
  LockRule();
  ValueMemo->setPlainText(Value);
  ValueMemo->setFocus(Qt::OtherFocusReason);
}

void TRFIDDataForm::CheckFields() {
  if (RFIDWriteAsHexCheckBox->isChecked()) {
    // Whole pairs only: "0A1B" passes, "0A1" does not, and a separator between pairs is refused.
    // An empty value passes as zero pairs.
    static const QRegularExpression hexPairs(QStringLiteral("^([0-9A-Fa-f]{2})*$"));
    if (!hexPairs.match(ValueMemo->toPlainText()).hasMatch()) {
      ValueMemo->setFocus(Qt::OtherFocusReason);
      throw EMyException(GetLangText("strRFIDHexValueInvalid"));
    }
  }
  // Disabled lists are skipped, because WriteFields ignores their selections and no permanent lock
  // could result from them.
  if (RFIDDataGroupBox->isEnabled()) {
    bool permanent = false;
    for (int i = 0; i < 5; ++i) permanent = permanent || LockCombos(i)->currentIndex() == lsPermLocked;
    if (permanent && ShowMessageBox(GetLangText("strWarning"), GetLangText("strRFIDPermLockQuestion"),
                                    TMsgIcon::Question, mbYesNo, mrNo) != mrYes)
      throw EMyException(QString());  // the user kept the dialog
  }
}

void TRFIDDataForm::WriteFields() {
  // Undoes the shift made in ShowFields. A size outside the list selects nothing (index -1), and
  // the field then keeps its value.
  if (SizeCombo->currentIndex() >= 0) RFIDTagSize = SizeCombo->currentIndex() - 1;
  RFIDUMIBit = UMIBitChBox->isChecked();
  RFIDAFIBit = AFIBitChBox->isChecked();
  if (EPC_AFICombo->currentIndex() >= 0) RFIDEPC_AFI = EPC_AFICombo->currentIndex();
  RFIDSeparateSizeCommand = SeparateSizeCommandChBox->isChecked();

  // Compared with the state at showing, so ticking the box and clearing it again leaves the
  // conversion alone.
  if (RFIDWriteAsHexCheckBox->isChecked() != FShownAsHex)
    EBarCode->SetRFIDDataConversion(RFIDWriteAsHexCheckBox->isChecked() ? rdcToHex : rdcNoConversion);
  EBarCode->SetRFIDAccessPasswordEnabled(AccessPasswordGroupBox->isChecked());
  EBarCode->SetRFIDKillPasswordEnabled(KillPasswordGroupBox->isChecked());
  // The password texts are handed over even when their groups are not ticked; whether they are in
  // use is told by the enabled flags alone.
  EBarCode->SetRFIDAccessPassword(AccessPasswordEdit->text());
  EBarCode->SetRFIDKillPassword(KillPasswordEdit->text());

  // All zero means "don't change" for every area, and it stays so when the lists are disabled,
  // whatever they still show. An enabled list without a selection gives -1, which is raised to 0.
  int states[5] = {};
  if (RFIDDataGroupBox->isEnabled())
    for (int i = 0; i < 5; ++i) states[i] = std::max(0, LockCombos(i)->currentIndex());
  // The combined setting and the five single states come from the same array, so they cannot
  // disagree. The largest setting is 31 + 32 = 63, which fits the byte.
  EBarCode->SetRFIDLockSetting(static_cast<std::uint8_t>(RFIDLockSettingOf(states)));
  EBarCode->SetRFIDKillPasswordState(static_cast<TRFIDLockState>(states[0]));
  EBarCode->SetRFIDAccessPasswordState(static_cast<TRFIDLockState>(states[1]));
  EBarCode->SetRFIDEPCCodeState(static_cast<TRFIDLockState>(states[2]));
  EBarCode->SetRFIDTIDState(static_cast<TRFIDLockState>(states[3]));
  EBarCode->SetRFIDUserDataState(static_cast<TRFIDLockState>(states[4]));
  Value = ValueMemo->toPlainText();
}
