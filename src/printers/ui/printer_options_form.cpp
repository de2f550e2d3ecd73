/*
 * Edits the defined printers on copies, so that nothing reaches the real list before the user
 * applies or confirms it. Prepare copies FDefined into FWorking, each copy keeping its original's
 * index in MainIndexNum. ShowPrinterInControls fills the controls from one copy, and
 * ValidateAndStoreControls must write them back before another copy is shown or the window closes.
 * FOldSelected is the copy the controls belong to, and FUpdatingControls keeps their filling from
 * counting as a change. UpdateGlobalListPrnInfo carries a copy back into FDefined, and CloseQuery
 * saves that list to the INI.
 */
#include "printers/ui/printer_options_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/global_tables.h"
#include "app/language.h"
#include "app/my_ini_file.h"
#include "app/string_list.h"
#include "app/system_routines.h"
#include "app/user_messages.h"
#include "app/vlo_string_list.h"
#include "base/delphi_rtl.h"
#include "designer/print_dialog.h"
#include "printers/drivers/system/cups_queue_resolution.h"
#include "printers/printer_lists.h"
#include "printers/ports/cups_queue.h"
#include "printers/ports/port_name.h"
#include "printers/printer_models.h"
#include "printers/th_printer_info.h"
#include "printers/ui/printer_tools_tab.h"
#include "printers/ui/transmission_setup_dlg.h"

namespace {

const QString kOptionsSettingsSection = QStringLiteral("Settings");

// Models for which ModelChanged adds the rewinder to the choices after printing.
constexpr TPrinterSet RewinderModels{pmCLS700R,         pmCLS703R,   pmCLS700RZ,    pmCLS703RZ,        pmZeb110Xi4,
                                     pmZeb110XiIIIPlus, pmZeb140Xi4, pmZeb170Xi4,   pmZeb170XiIIIPlus, pmZeb220Xi4,
                                     pmZeb220XiIIIPlus, pmZebR110Xi, pmZebR110XiHF, pmZebR170Xi,       pmZebR110PAX4,
                                     pmZebZT410,        pmZebZT420,  pmZebZT510,    pmZebZT610,        pmZebZT620};
// Models for which ModelChanged adds the applicator to the same choices; a model in both sets gets
// both.
constexpr TPrinterSet ApplicatorModels{pmZeb110Xi4,       pmZeb110XiIIIPlus, pmZeb140Xi4,       pmZeb170Xi4,
                                       pmZeb170XiIIIPlus, pmZeb220Xi4,       pmZeb220XiIIIPlus, pmZebR110Xi,
                                       pmZebR110XiHF,     pmZebR170Xi,       pmZebR110PAX4,     pmTecBEX4T1,
                                       pmTecBEX4T2,       pmTSCPEX1000,      pmZebZE511,        pmZebZE521};
// For these the resolution group stays hidden, and the stored resolution comes from the catalogue
// entry or, for a system printer, from its queue.
constexpr TPrinterSet NoResolutionModels = DriverModels + AveryEltronModels + AstromedModels + SatoModels;

QString Txt(const char* key) { return GetLangText(QString::fromLatin1(key)); }

TModalResult Ask(const char* text, TMsgIcon icon, TMsgButtons buttons, TModalResult answer = mrOk) {
  return ShowMessageBox(MessageCaption(icon), Txt(text), icon, buttons, answer);
}

void Warn(const QString& text) { ShowMessageBox(MessageCaption(TMsgIcon::Warning), text, TMsgIcon::Warning, mbOK); }

// Returns the first catalogue entry of the model, or null when the catalogue has none; callers
// must expect null. The entry belongs to the catalogue.
const TThPrinterInfo* EntryOfModel(TPrinters model) {
  const TVloStringList& catalogue = PrinterModelList();
  for (int i = 0; i < catalogue.Count(); ++i) {
    const auto* entry = static_cast<const TThPrinterInfo*>(catalogue.GetObject(i).get());
    if (entry && entry->Model == model) return entry;
  }
  return nullptr;
}

// Null has two sources: no chosen item, or an item that carries no entry, such as the one
// FillModelList adds for a model outside the list.
const TThPrinterInfo* EntryAt(const QComboBox* combo, int index) {
  if (index < 0) return nullptr;
  return static_cast<const TThPrinterInfo*>(combo->itemData(index).value<void*>());
}

QString NewPrinterBaseName() { return u'<' + Txt("strDefaultNewPrnName") + u'>'; }

// Offsets are kept as whole tenths, so 25 is shown as 2.5, or as 2,5 where the locale writes a
// comma. OffsetTenthsFromText is the way back.
QString OffsetText(int tenths) { return QLocale().toString(tenths / 10.0, 'f', 1); }

}  // namespace

// Takes a comma or a point whatever the locale: "- 2,5" becomes "-2.5" and then -25. An empty
// text, or one with two separators such as "1.000,5", is no number and gives nullopt.
std::optional<int> OffsetTenthsFromText(const QString& text) {
  QString plain = text;
  plain.remove(QLatin1Char(' '));
  plain.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double value = QLocale::c().toDouble(plain, &ok);
  if (!ok) return std::nullopt;
  return static_cast<int>(Delphi::Round(value * 10.0));
}

TThermalPrinterOptions::TThermalPrinterOptions(TPrinterInfoList& defined, TMyIniFile& ini, QWidget* parent)
    : TLocalizedForm(parent), FDefined(defined), FIni(ini) {
  setProperty("Tag", 1);
  BuildControls();
  FinishCreate();
}

TThermalPrinterOptions::~TThermalPrinterOptions() = default;

// Builds and wires the controls once. What depends on the printers is filled in later by Prepare,
// and the slots ignore changes as long as no printer is shown.
void TThermalPrinterOptions::BuildControls() {
  setMinimumSize(797, 444);
  auto* main = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;
  main->addLayout(columns);

  auto* left = new QVBoxLayout;
  columns->addLayout(left, 1);
  left->addWidget(new QLabel(Txt("strPrinters"), this));
  PrinterList = new QListWidget(this);
  PrinterList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  left->addWidget(PrinterList, 1);
  auto* buttons = new QHBoxLayout;
  AddButton = new QPushButton(Txt("strAdd"), this);
  DeleteButton = new QPushButton(Txt("strDelete"), this);
  ApplyButton = new QPushButton(Txt("strApplyChanges"), this);
  buttons->addWidget(AddButton);
  buttons->addWidget(DeleteButton);
  buttons->addWidget(ApplyButton);
  left->addLayout(buttons);
  ChoosePrinterCheck = new QCheckBox(Txt("strPrinterSelectionActive"), this);
  left->addWidget(ChoosePrinterCheck);
  GlobalGroup = new QGroupBox(Txt("strOnePrinterForAllLabels"), this);
  GlobalGroup->setCheckable(true);
  auto* globalLayout = new QFormLayout(GlobalGroup);
  GlobalCombo = new QComboBox(GlobalGroup);
  globalLayout->addRow(Txt("strPrinter") + u':', GlobalCombo);
  left->addWidget(GlobalGroup);

  Tabs = new QTabWidget(this);
  columns->addWidget(Tabs, 2);

  auto* printerTab = new QWidget;
  auto* form = new QFormLayout(printerTab);
  NameEdit = new QLineEdit(printerTab);
  form->addRow(Txt("strOwnPrnName") + u':', NameEdit);
  ProducerCombo = new QComboBox(printerTab);
  form->addRow(QString(), ProducerCombo);
  ModelCombo = new QComboBox(printerTab);
  form->addRow(Txt("strPrinter") + u':', ModelCombo);
  ResolutionGroup = new QGroupBox(u' ' + Txt("strResolution") + u' ', printerTab);
  new QHBoxLayout(ResolutionGroup);
  form->addRow(ResolutionGroup);
  PortCombo = new QComboBox(printerTab);
  // The list offers this machine's devices and queues; a file path or TCP_host:port is typed.
  PortCombo->setEditable(true);
  // Without this, Enter would add the typed text as an item with no port name in its data, and
  // ChosenPortName would find that item and return an empty name.
  PortCombo->setInsertPolicy(QComboBox::NoInsert);
  // A typed path is long: the field takes the tab's whole width under its caption, whatever the
  // captions of the other rows and of the button take in a language.
  form->addRow(new QLabel(QStringLiteral("Port:"), printerTab));
  form->addRow(PortCombo);
  // What may be typed, beside the list (which may hold no queue at all while the spooler is
  // away): whole, in lines of its own (in the empty field it would be cut).
  PortHint = new QLabel(Txt("strPortTypingHint"), printerTab);
  PortHint->setWordWrap(true);
  PortHint->setEnabled(false);  // drawn as a remark
  // The tab is laid out for its least height, not for the height its wrapped lines take at the
  // width it gets: the remark keeps the lines it needs at the least width the field may have.
  PortHint->setMinimumHeight(PortHint->heightForWidth(PortCombo->minimumSizeHint().width()));
  form->addRow(PortHint);
  TransmissionButton = new QPushButton(Txt("strTransmissionParameters"), printerTab);
  auto* transmissionRow = new QHBoxLayout;
  transmissionRow->addWidget(TransmissionButton);
  transmissionRow->addStretch();
  form->addRow(transmissionRow);
  AfterPrintCombo = new QComboBox(printerTab);
  form->addRow(Txt("strAfterPrint") + u':', AfterPrintCombo);
  PrintModeGroup = new QGroupBox(u' ' + Txt("strPrintMode") + u' ', printerTab);
  auto* modeLayout = new QVBoxLayout(PrintModeGroup);
  SetInPrinterRadio = new QRadioButton(Txt("strPrintModeSetInPrinter"), PrintModeGroup);
  ThermalTransferRadio = new QRadioButton(Txt("strPrintModeThermalTransfer"), PrintModeGroup);
  DirectThermalRadio = new QRadioButton(Txt("strPrintModeDirectThermal"), PrintModeGroup);
  RibbonSaverCheck = new QCheckBox(QStringLiteral("ribbon saver/head up"), PrintModeGroup);
  for (QWidget* w : {static_cast<QWidget*>(SetInPrinterRadio), static_cast<QWidget*>(ThermalTransferRadio),
                     static_cast<QWidget*>(DirectThermalRadio), static_cast<QWidget*>(RibbonSaverCheck)})
    modeLayout->addWidget(w);
  form->addRow(PrintModeGroup);
  Tabs->addTab(printerTab, Txt("strPrinter"));

  auto* offsetsTab = new QWidget;
  auto* offsetsLayout = new QVBoxLayout(offsetsTab);
  auto* offsetsGroup = new QGroupBox(u' ' + Txt("strDefaultOffsetsSett") + u' ', offsetsTab);
  auto* grid = new QFormLayout(offsetsGroup);
  // Makes one offset line and hands its widgets back through the references, which are the form's
  // members. Ticking the box locks the field but keeps its value.
  auto row = [&](const QString& caption, QLineEdit*& edit, QCheckBox*& dontSend) {
    auto* line = new QHBoxLayout;
    edit = new QLineEdit(offsetsGroup);
    dontSend = new QCheckBox(Txt("strDontSend"), offsetsGroup);
    line->addWidget(edit);
    line->addWidget(dontSend);
    grid->addRow(caption, line);
    // The slot runs long after this call has returned, so it keeps its own copy of the pointer.
    QLineEdit* e = edit;
    connect(dontSend, &QCheckBox::toggled, this, [this, e](bool on) {
      e->setEnabled(!on);
      MarkChanged();
    });
    // textEdited comes from the user's typing only, so the setText calls that fill the field don't
    // mark the printer as changed.
    connect(edit, &QLineEdit::textEdited, this, &TThermalPrinterOptions::MarkChanged);
  };
  row(Txt("strPrintOffset") + u':', HeadOffsetEdit, HeadDontSend);
  row(Txt("strTearOff") + u':', TearOffEdit, TearOffDontSend);
  row(Txt("strCutter") + u':', CutterEdit, CutterDontSend);
  row(Txt("strPeeler") + u':', PeelerEdit, PeelerDontSend);
  offsetsLayout->addWidget(offsetsGroup);
  RestoreOffsetsButton = new QPushButton(Txt("strRestoreDefaultValues"), offsetsTab);
  offsetsLayout->addWidget(RestoreOffsetsButton);
  offsetsLayout->addStretch();
  Tabs->addTab(offsetsTab, Txt("strOffsetsSett"));

  auto* advancedTab = new QWidget;
  auto* advanced = new QVBoxLayout(advancedTab);
  SensorGroup = new QGroupBox(u' ' + Txt("strWhichLabelSensor") + u' ', advancedTab);
  auto* sensorLayout = new QHBoxLayout(SensorGroup);
  SensorDefault = new QRadioButton(Txt("strDefault"), SensorGroup);
  SensorFront = new QRadioButton(Txt("strFront"), SensorGroup);
  SensorRear = new QRadioButton(Txt("strRear"), SensorGroup);
  sensorLayout->addWidget(SensorDefault);
  sensorLayout->addWidget(SensorFront);
  sensorLayout->addWidget(SensorRear);
  advanced->addWidget(SensorGroup);
  FlashCheck = new QCheckBox(Txt("strHasFlashCard"), advancedTab);
  AS400Check = new QCheckBox(Txt("strUseAS400CommandSet"), advancedTab);
  RTCCheck = new QCheckBox(Txt("strHasRTC"), advancedTab);
  VerifierCheck = new QCheckBox(Txt("strCodesVerifier"), advancedTab);
  for (QCheckBox* check : {FlashCheck, AS400Check, RTCCheck, VerifierCheck}) {
    advanced->addWidget(check);
    connect(check, &QCheckBox::toggled, this, &TThermalPrinterOptions::MarkChanged);
  }
  auto* sendGroup = new QGroupBox(u' ' + Txt("strSendToPrinter") + u' ', advancedTab);
  auto* sendLayout = new QFormLayout(sendGroup);
  // Each key is paired with the address of the member that receives the field, so one loop can
  // create, label and connect all four.
  const std::pair<const char*, QLineEdit**> texts[] = {{"strSendToPrinterBeforePrint", &BeforePrintEdit},
                                                       {"strSendToPrinterBeforeLabel", &BeforeLabelEdit},
                                                       {"strSendToPrinterAfterLabel", &AfterLabelEdit},
                                                       {"strSendToPrinterAfterPrint", &AfterPrintEdit}};
  for (const auto& [key, edit] : texts) {
    *edit = new QLineEdit(sendGroup);
    sendLayout->addRow(Txt(key) + u':', *edit);
    connect(*edit, &QLineEdit::textEdited, this, &TThermalPrinterOptions::MarkChanged);
  }
  advanced->addWidget(sendGroup);
  advanced->addStretch();
  Tabs->addTab(advancedTab, Txt("strAdvanced"));

  Tools = new TPrinterToolsTab(FIni);
  // The tools tab gets its printer through here, after the controls are stored, so a tool works
  // with the values on screen even if they were not applied. Null means no printer is shown or a
  // value was refused.
  Tools->StoreSelected = [this]() -> TPrinterInfo* {
    if (!FOldSelected || !ValidateAndStoreControls()) return nullptr;
    return FOldSelected;
  };
  DoubleHeatCheck = Tools->DoubleHeatCheck;
  Tabs->addTab(Tools, Txt("strTools"));
  // Switching double heat is a command to the printer as well as a setting of it; filling the
  // controls sends nothing.
  connect(DoubleHeatCheck, &QCheckBox::toggled, this, [this](bool on) {
    if (FUpdatingControls || !FOldSelected) return;
    MarkChanged();
    Tools->SendControl(on ? TPrinterControl::DoubleHeatOn : TPrinterControl::DoubleHeatOff);
  });
  connect(TransmissionButton, &QPushButton::clicked, this, &TThermalPrinterOptions::TransmissionClicked);

  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  CloseButton = new QPushButton(Txt("strClose"), this);
  CloseButton->setObjectName(QStringLiteral("CloseBtn"));
  CloseButton->setDefault(true);
  bottom->addWidget(CloseButton);
  main->addLayout(bottom);

  connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(AddButton, &QPushButton::clicked, this, &TThermalPrinterOptions::AddClicked);
  connect(DeleteButton, &QPushButton::clicked, this, &TThermalPrinterOptions::DeleteClicked);
  connect(ApplyButton, &QPushButton::clicked, this, &TThermalPrinterOptions::ApplyClicked);
  connect(PrinterList, &QListWidget::itemClicked, this, &TThermalPrinterOptions::ListClicked);
  // A name typed by the user ends the automatic naming; otherwise ValidateAndStoreControls would
  // replace it with one made from the model.
  connect(NameEdit, &QLineEdit::textEdited, this, [this] {
    if (FUpdatingControls || !FOldSelected) return;
    FOldSelected->AddedNewPrnDescr = false;
    MarkChanged();
  });
  // Choosing a producer does not change the model by itself: one that the new list lacks is added
  // to it as an extra item and stays selected until the user picks another.
  connect(ProducerCombo, &QComboBox::activated, this, [this] {
    FillModelList(ProducerCombo->currentText(), FOldSelected ? FOldSelected->Model : DefaultPrinterInfoModel);
    ModelChanged();
  });
  connect(ModelCombo, &QComboBox::activated, this, &TThermalPrinterOptions::ModelChanged);
  connect(PortCombo, &QComboBox::activated, this, &TThermalPrinterOptions::PortChanged);
  connect(PortCombo, &QComboBox::editTextChanged, this, &TThermalPrinterOptions::PortChanged);
  connect(AfterPrintCombo, &QComboBox::activated, this, &TThermalPrinterOptions::MarkChanged);
  for (QRadioButton* radio :
       {SetInPrinterRadio, ThermalTransferRadio, DirectThermalRadio, SensorDefault, SensorFront, SensorRear})
    connect(radio, &QRadioButton::toggled, this, &TThermalPrinterOptions::MarkChanged);
  connect(RibbonSaverCheck, &QCheckBox::toggled, this, &TThermalPrinterOptions::MarkChanged);
  // setText doesn't emit textEdited, so the change has to be marked by hand.
  connect(RestoreOffsetsButton, &QPushButton::clicked, this, [this] {
    for (QLineEdit* edit : {HeadOffsetEdit, TearOffEdit, CutterEdit, PeelerEdit}) edit->setText(OffsetText(0));
    MarkChanged();
  });
  // Only the user's choices count as changed settings: filling the controls (on opening, and
  // the list's refresh, which unchecks the group when no printer is the global one) does not.
  connect(GlobalCombo, &QComboBox::activated, this, [this](int index) {
    // The loop below visits every item, so the flag is taken from the former global printer as the
    // new one gets it.
    FChangedPrintersSett = true;
    for (int i = 0; i < GlobalCombo->count(); ++i)
      static_cast<TPrinterInfo*>(GlobalCombo->itemData(i).value<void*>())->IsGlobal = i == index;
    PaintItems();
  });
  // The group's tick decides whether the global printer is painted bold, so the list is repainted
  // in either case.
  connect(GlobalGroup, &QGroupBox::toggled, this, [this] {
    if (!FUpdatingControls) FChangedPrintersSett = true;
    PaintItems();
  });
  connect(ChoosePrinterCheck, &QCheckBox::toggled, this, [this] {
    if (!FUpdatingControls) FChangedPrintersSett = true;
  });
}

void TThermalPrinterOptions::LocalizeFromRes() { setWindowTitle(Txt("strPrintersSettings")); }

// Asks only when the list is empty, and true means that printer now holds a new definition. It
// isn't in the list yet: the caller owns it and must add it.
bool TThermalPrinterOptions::AskAndAddNewPrn(TPrinterInfoList& list, std::unique_ptr<TPrinterInfo>& printer,
                                             TPrinters model) {
  printer.reset();
  if (!list.empty()) return false;
  if (Ask("strMsgNoDefinedPrn", TMsgIcon::Question, mbYesNo, mrYes) != mrYes) return false;
  printer = NewPrinterDefinition(list, model);
  return true;
}

// The list serves only to find a free name; nothing is added to it. IsChanged makes the new
// printer count as unsaved, and AddedNewPrnDescr lets its placeholder name be replaced at the
// first store.
std::unique_ptr<TPrinterInfo> TThermalPrinterOptions::NewPrinterDefinition(const TPrinterInfoList& list,
                                                                           TPrinters model) {
  auto printer = std::make_unique<TPrinterInfo>();
  printer->Model = model;
  if (const TThPrinterInfo* entry = EntryOfModel(model)) printer->PrinterDPI = entry->DPI;
  printer->PrinterName = TPrinterInfo::GenerateNewPrnName(list, NewPrinterBaseName());
  printer->IsChanged = true;
  printer->AddedNewPrnDescr = true;
  return printer;
}

// IsChanged is set when a definition is made and cleared when it is written back, so a new printer
// that still has it was never accepted and is dropped. The search comes afterwards, so it can't
// return the dropped one.
TPrinterInfo* TThermalPrinterOptions::PrinterChosenAfterAdding(TPrinterInfoList& list, const TPrinterInfo* added,
                                                               const QString& name) {
  std::erase_if(list, [added](const std::unique_ptr<TPrinterInfo>& p) { return p.get() == added && p->IsChanged; });
  return name.isEmpty() ? nullptr : TPrinterInfo::SearchForPrinter(list, name);
}

// Each run starts again from FDefined, so edits given up in an earlier run don't come back.
int TThermalPrinterOptions::exec() {
  Prepare();
  return TLocalizedForm::exec();
}

// Order matters here: the producer and port lists must be filled before a printer is shown,
// because ShowPrinterInControls looks its values up in them.
void TThermalPrinterOptions::Prepare() {
  FChangedPrintersSett = false;
  FUpdatingControls = true;
  SensorGroup->hide();
  ChoosePrinterCheck->setChecked(
      FIni.ReadBool(kOptionsSettingsSection, QStringLiteral("ChoosePrinterBeforePrint"), false));
  const int globalIndex = FIni.ReadInteger(kOptionsSettingsSection, QStringLiteral("GlobalPrinterDefinedIdx"), 0);
  GlobalGroup->setChecked(FIni.ReadBool(kOptionsSettingsSection, QStringLiteral("UseGlobalPrinter"), false));

  TStringList producers;
  FillProducerList(producers, PrinterModelList());
  ProducerCombo->clear();
  // The item for system printers shows a translated caption but carries the fixed key DRIVER. The
  // loop below leaves that key out, so it isn't offered a second time.
  ProducerCombo->addItem(Txt("strDriver"), QStringLiteral("DRIVER"));
  for (int i = 0; i < producers.Count(); ++i)
    if (producers.Strings(i).compare(QStringLiteral("DRIVER"), Qt::CaseInsensitive) != 0)
      ProducerCombo->addItem(producers.Strings(i), producers.Strings(i));
  ProducerCombo->model()->sort(0);

  // Ports already present are kept, so the search for devices runs only for an empty list.
  if (Ports.empty()) TCommunicationPortInfo::FillPortList(Ports);
  PortCombo->clear();
  FOwnPortItem = -1;
  // Items go in the order of Ports, and ShowPrinterInControls uses an index into Ports as an index
  // into this combo box. Sorting one of them alone would select wrong ports.
  for (const auto& port : Ports) PortCombo->addItem(port->GetPortCaption(), port->PortName);

  FWorking.clear();
  TPrinterInfo* current = nullptr;
  for (std::size_t i = 0; i < FDefined.size(); ++i) {
    auto copy = std::make_unique<TPrinterInfo>();
    copy->Assign(*FDefined[i]);
    // The link back to the original: UpdateGlobalListPrnInfo overwrites the printer at this index
    // instead of adding one.
    copy->MainIndexNum = static_cast<int>(i);
    copy->IsDeleted = false;
    copy->IsGlobal = static_cast<int>(i) == globalIndex;
    // CurrentPrinter points into FDefined, so it is compared with the original, while the
    // selection has to use the copy.
    if (FDefined[i].get() == CurrentPrinter) current = copy.get();
    FWorking.push_back(std::move(copy));
  }
  FUpdatingControls = false;
  RefreshPrinterList();
  // No copy belongs to CurrentPrinter, so the first printer by name is shown.
  if (!current && PrinterList->count() > 0)
    current = static_cast<TPrinterInfo*>(PrinterList->item(0)->data(Qt::UserRole).value<void*>());
  if (FWorking.empty()) {
    std::unique_ptr<TPrinterInfo> added;
    // The new printer takes the label's model when one was given. Its address is read before the
    // move into FWorking and stays right, because only the ownership moves.
    if (AskAndAddNewPrn(FWorking, added, LabelModel.value_or(DefaultPrinterInfoModel))) {
      current = added.get();
      FWorking.push_back(std::move(added));
      RefreshPrinterList();
    }
  }
  // After an earlier run this could still point at a copy that the clearing of FWorking has freed.
  FOldSelected = nullptr;
  if (current) SelectPrinterOnList(current);
  Tabs->setCurrentIndex(0);
}

// Rebuilds the list and the global combo box from the copies not marked deleted, sorted by name.
// The old list items are destroyed, so callers must not keep pointers to them; the copies
// themselves stay where they are.
void TThermalPrinterOptions::RefreshPrinterList() {
  QList<TPrinterInfo*> shown;
  for (const auto& p : FWorking)
    if (!p->IsDeleted) shown << p.get();
  std::stable_sort(shown.begin(), shown.end(),
                   [](const TPrinterInfo* a, const TPrinterInfo* b) { return a->PrinterName < b->PrinterName; });
  // The old value is put back at the end, not simply false, so a caller that is itself filling the
  // controls stays protected.
  const bool wasUpdating = FUpdatingControls;
  FUpdatingControls = true;
  PrinterList->clear();
  GlobalCombo->clear();
  int global = -1;
  for (TPrinterInfo* p : shown) {
    auto* item = new QListWidgetItem(p->PrinterName, PrinterList);
    item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(p)));
    GlobalCombo->addItem(p->PrinterName, QVariant::fromValue(static_cast<void*>(p)));
    if (global < 0 && p->IsGlobal) global = GlobalCombo->count() - 1;
  }
  // Without a global printer among those shown, for instance after its deletion or with a stored
  // index past the end, the first item is selected and the group is unticked.
  if (global >= 0) {
    GlobalCombo->setCurrentIndex(global);
  } else if (GlobalCombo->count() > 0) {
    GlobalCombo->setCurrentIndex(0);
    GlobalGroup->setChecked(false);
  }
  FUpdatingControls = wasUpdating;
  PaintItems();
}

// Italic marks a printer with unsaved changes, bold and underlined the global one, but only while
// the global group is ticked.
void TThermalPrinterOptions::PaintItems() {
  for (int i = 0; i < PrinterList->count(); ++i) {
    QListWidgetItem* item = PrinterList->item(i);
    const auto* p = static_cast<const TPrinterInfo*>(item->data(Qt::UserRole).value<void*>());
    QFont font = PrinterList->font();
    font.setItalic(p->IsChanged);
    const bool global = p->IsGlobal && GlobalGroup->isChecked();
    font.setBold(global);
    font.setUnderline(global);
    item->setFont(font);
    item->setText(p->PrinterName);
  }
}

// Shows the given printer, and never leaves the list without a selection while it has items: an
// unknown or null pointer falls back to the last one. This discards what the controls hold, so
// they have to be stored beforehand.
void TThermalPrinterOptions::SelectPrinterOnList(TPrinterInfo* printer) {
  PrinterList->clearSelection();
  QListWidgetItem* chosen = nullptr;
  for (int i = 0; i < PrinterList->count(); ++i)
    if (PrinterList->item(i)->data(Qt::UserRole).value<void*>() == printer) chosen = PrinterList->item(i);
  if (!chosen && PrinterList->count() > 0) chosen = PrinterList->item(PrinterList->count() - 1);
  if (!chosen) {
    // An empty list leaves no printer for the controls, and MarkChanged and
    // ValidateAndStoreControls then do nothing.
    FSelected = FOldSelected = nullptr;
    return;
  }
  chosen->setSelected(true);
  PrinterList->setCurrentItem(chosen, QItemSelectionModel::Select);
  FSelected = static_cast<TPrinterInfo*>(chosen->data(Qt::UserRole).value<void*>());
  ShowPrinterInControls(*FSelected);
}

// Fills the models of one producer and selects the given model. The combo box shows the translated
// driver caption, while the catalogue is asked with the key DRIVER.
void TThermalPrinterOptions::FillModelList(const QString& producer, TPrinters model) {
  TStringList models;
  const bool driver = producer == Txt("strDriver");
  FillPrinterModelList(models, driver ? QStringLiteral("DRIVER") : producer, PrinterModelList(), SystemPrinters);
  ModelCombo->clear();
  int index = -1;
  for (int i = 0; i < models.Count(); ++i) {
    const auto* entry = static_cast<const TThPrinterInfo*>(models.GetObject(i).get());
    // The item carries the catalogue entry as a plain pointer. QVariant needs a void* without
    // const; EntryAt casts it back to const, so the entry isn't written through it.
    ModelCombo->addItem(models.Strings(i), QVariant::fromValue(static_cast<void*>(const_cast<TThPrinterInfo*>(entry))));
    if (entry && entry->Model == model) index = i;
  }
  // Remembered for the items without an entry, where ModelChanged can't read the model from the
  // list.
  FOwnModel = model;
  if (!driver && index < 0 && !DriverModels.Contains(model)) {
    // A model no list offers keeps its own item: storing it leaves the model as it is.
    const TThPrinterInfo* own = EntryOfModel(model);
    // A model without a catalogue entry shows its number, so 57 appears as #57.
    ModelCombo->addItem(own ? own->Name : QStringLiteral("#%1").arg(static_cast<int>(model)),
                        QVariant::fromValue(static_cast<void*>(nullptr)));
    index = ModelCombo->count() - 1;
  }
  // A model that was not found selects the first item, and an empty list selects nothing (-1).
  ModelCombo->setCurrentIndex(std::max(index, ModelCombo->count() > 0 ? 0 : -1));
  // A system printer's port follows from its queue. ValidateAndStoreControls reads this enabled
  // state to tell the two kinds apart, so nothing else may disable the field.
  PortCombo->setEnabled(!driver);
}

const TThPrinterInfo* TThermalPrinterOptions::ChosenModelEntry() const {
  return EntryAt(ModelCombo, ModelCombo->currentIndex());
}

bool TThermalPrinterOptions::ChosenModelIsOwn() const { return ModelCombo->currentIndex() >= 0 && !ChosenModelEntry(); }

// Fills the controls in dependent order: producer, then its models, then the port, then what
// ModelChanged derives from the model, and last the sensor and the resolution.
void TThermalPrinterOptions::ShowPrinterInControls(TPrinterInfo& printer) {
  FUpdatingControls = true;
  NameEdit->setText(printer.PrinterName);
  QString producer;
  if (DriverModels.Contains(printer.Model))
    producer = Txt("strDriver");
  else if (const TThPrinterInfo* entry = EntryOfModel(printer.Model); entry && !entry->MapToNewPrinter)
    producer = entry->Producer;
  int producerIndex = ProducerCombo->findText(producer, Qt::MatchFixedString);
  // A producer that isn't in the list, or an entry mapped to a newer printer, which leaves the
  // name empty, falls back to the item for all producers.
  if (producerIndex < 0) producerIndex = ProducerCombo->findText(AllProducersText(), Qt::MatchFixedString);
  ProducerCombo->setCurrentIndex(std::max(producerIndex, 0));
  FillModelList(ProducerCombo->currentText(), printer.Model);
  // The extra port item belonged to the printer shown before. It always stands last, so removing
  // it leaves the other indexes equal to those of Ports.
  if (FOwnPortItem >= 0 && FOwnPortItem < PortCombo->count()) PortCombo->removeItem(FOwnPortItem);
  FOwnPortItem = -1;
  if (DriverModels.Contains(printer.Model)) {
    // For a system printer the model list holds queue names, so the stored queue is looked up by
    // its text; a queue that is gone selects the first item.
    const int index = ModelCombo->findText(printer.PrinterDriver);
    ModelCombo->setCurrentIndex(std::max(index, 0));
  } else {
    int port = printer.PortName.isEmpty() ? -1 : IndexOfPortContaining(Ports, printer.PortName);
    // A port the list does not offer (a network printer, a file) is shown as an item of its
    // own, so storing the controls keeps it.
    if (port < 0 && !printer.PortName.isEmpty()) {
      PortCombo->addItem(printer.PortName, printer.PortName);
      FOwnPortItem = port = PortCombo->count() - 1;
    }
    // A printer without a port shows none: the first device found is no choice of the user's.
    PortCombo->setCurrentIndex(port);
    if (port < 0) PortCombo->setEditText(QString());
  }
  const std::pair<QLineEdit*, int> offsets[] = {{HeadOffsetEdit, printer.PrintOutOffsetValue},
                                                {TearOffEdit, printer.TearOffOffsetValue},
                                                {CutterEdit, printer.CutterOffsetValue},
                                                {PeelerEdit, printer.PeelerOffsetValue}};
  for (const auto& [edit, value] : offsets) edit->setText(OffsetText(value));
  HeadDontSend->setChecked(printer.PrintOutOffsetDontSend);
  TearOffDontSend->setChecked(printer.TearOffOffsetDontSend);
  CutterDontSend->setChecked(printer.CutterOffsetDontSend);
  PeelerDontSend->setChecked(printer.PeelerOffsetDontSend);
  FlashCheck->setChecked(printer.FlashMemoryCard);
  AS400Check->setChecked(printer.UseAS400);
  RTCCheck->setChecked(printer.RTC);
  VerifierCheck->setChecked(printer.BarcodeVerifier);
  DoubleHeatCheck->setChecked(printer.DoubleHeat);
  SetInPrinterRadio->setChecked(printer.PrintMode == pmSetInPrinter);
  ThermalTransferRadio->setChecked(printer.PrintMode == pmThermalTransfer);
  DirectThermalRadio->setChecked(printer.PrintMode == pmDirectThermal);
  RibbonSaverCheck->setChecked(printer.RibbonSaver);
  BeforePrintEdit->setText(printer.SendBeforePrint);
  BeforeLabelEdit->setText(printer.SendBeforeLabel);
  AfterLabelEdit->setText(printer.SendAfterLabel);
  AfterPrintEdit->setText(printer.SendAfterPrint);
  // Set before ModelChanged, which reads the stored choice after printing from FOldSelected and
  // would otherwise take the previous printer's.
  FOldSelected = &printer;
  ModelChanged();
  PortChanged();
  SensorRear->setChecked(printer.SensorType == stRear);
  SensorFront->setChecked(printer.SensorType == stFront);
  SensorDefault->setChecked(printer.SensorType != stRear && printer.SensorType != stFront);
  // The radio buttons exist only since ModelChanged, which also preselected the model's usual
  // resolution; the printer's stored one now takes its place.
  if (ResolutionGroup->isVisible() || !ResolutionGroup->isHidden())
    for (QRadioButton* radio : ResolutionRadios) {
      const double d = radio->property("dpi").toDouble();
      // Ten per cent of tolerance matches rounded values: the button for 300 takes anything from
      // 270 to 330, so a stored 305 still selects it.
      if (0.9 * d <= printer.PrinterDPI && printer.PrinterDPI <= 1.1 * d) {
        radio->setChecked(true);
        break;
      }
    }
  FUpdatingControls = false;
  // The calls above ran with the flag set and marked nothing, so the button follows the printer's
  // own state.
  ApplyButton->setEnabled(printer.IsChanged);
}

// Adapts the window to the chosen model, both for a choice of the user and while a printer is
// being shown; in the second case the MarkChanged at the end has no effect.
void TThermalPrinterOptions::ModelChanged() {
  const TThPrinterInfo* entry = ChosenModelEntry();
  // An item without an entry stands for the printer's own model, kept in FOwnModel.
  const TPrinters model = entry ? entry->Model : FOwnModel;
  // Deleting the buttons also takes them out of the group's layout. The list must be cleared with
  // them, since storing the controls walks through it.
  qDeleteAll(ResolutionRadios);
  ResolutionRadios.clear();
  ResolutionGroup->setHidden(NoResolutionModels.Contains(model));
  if (!ResolutionGroup->isHidden() && entry) {
    QList<double> seen;
    for (const TPrnDPIandSpeedList& option : entry->DPIandSpeedsList) {
      // The entry's list pairs resolutions with speeds, so the same resolution can occur several
      // times; each gets one button.
      if (seen.contains(option.DPIValue)) continue;
      seen << option.DPIValue;
      auto* radio = new QRadioButton(QStringLiteral(" &%1 dpi").arg(Delphi::Round(option.DPIValue)), ResolutionGroup);
      radio->setProperty("dpi", option.DPIValue);
      ResolutionGroup->layout()->addWidget(radio);
      connect(radio, &QRadioButton::toggled, this, &TThermalPrinterOptions::MarkChanged);
      ResolutionRadios << radio;
    }
    if (!ResolutionRadios.isEmpty()) {
      const bool was = FUpdatingControls;
      FUpdatingControls = true;
      // The first button is only a fallback, so that one is always chosen; the loop moves on to
      // the one within ten per cent of the model's default.
      ResolutionRadios.first()->setChecked(true);
      for (QRadioButton* radio : ResolutionRadios) {
        const double d = radio->property("dpi").toDouble();
        if (0.9 * d < entry->DPI && entry->DPI < 1.1 * d) {
          radio->setChecked(true);
          break;
        }
      }
      FUpdatingControls = was;
    }
  }
  SensorGroup->setVisible(CitizenSensorTypeModels.Contains(model));
  Tools->ShowModel(model);
  AS400Check->setEnabled(CitizenModels.Contains(model));
  // Tec models can always choose the print mode; Citizen and Zebra ones can unless they print by
  // direct thermal only; for the rest the group is greyed out.
  PrintModeGroup->setEnabled(
      TecModels.Contains(model) ||
      ((CitizenModels.Contains(model) || ZebraModels.Contains(model)) && !CitizenDirectThermalModels.Contains(model)));
  const bool tec = TecModels.Contains(model);
  RibbonSaverCheck->setVisible(tec);
  SetInPrinterRadio->setVisible(!tec);
  // The button is hidden for Tec models. Left checked, it would still be stored as the print mode
  // without the user seeing it.
  if (tec && SetInPrinterRadio->isChecked()) ThermalTransferRadio->setChecked(true);
  // The same holds for the ribbon saver, which is hidden for other models and must not be stored
  // for them.
  if (!tec) RibbonSaverCheck->setChecked(false);
  VerifierCheck->setVisible(TSCModels.Contains(model));

  const bool driver = DriverModels.Contains(model);
  if (driver) {
    // For a system printer the chosen text is the queue's name, and the port with that name is
    // selected along with it. If none is found the port stays as it was.
    const int port = IndexOfPortContaining(Ports, ModelCombo->currentText());
    if (port >= 0) PortCombo->setCurrentIndex(port);
  }
  AfterPrintCombo->setHidden(driver);
  AfterPrintCombo->clear();
  if (!driver) {
    std::vector<std::pair<const char*, TAddOns>> options{
        {"strNothing", addNone}, {"strTearOff", addTear}, {"strCutter", addCutter}, {"strPeeler", addPeeler}};
    if (RewinderModels.Contains(model)) options.emplace_back("strRewinder", addRewinder);
    if (ApplicatorModels.Contains(model)) options.emplace_back("strApplicator", addApplicator);
    for (const auto& [key, addOn] : options) AfterPrintCombo->addItem(Txt(key), static_cast<int>(addOn));
    // The list was just refilled, so the printer's stored choice is looked up again. One the new
    // model lacks, such as the rewinder, falls back to the first item, nothing.
    const int index = FOldSelected ? AfterPrintCombo->findData(static_cast<int>(FOldSelected->CurrentAddOnOffset)) : -1;
    AfterPrintCombo->setCurrentIndex(std::max(index, 0));
  }
  MarkChanged();
}

// Goes by the text, not by currentIndex, because typing into the field can leave the index on an
// earlier item. A caption from the list gives its port name, and other text is returned trimmed.
QString TThermalPrinterOptions::ChosenPortName() const {
  const QString text = PortCombo->currentText().trimmed();
  const int index = PortCombo->findText(text, Qt::MatchExactly);
  return index >= 0 ? PortCombo->itemData(index).toString() : text;
}

void TThermalPrinterOptions::PortChanged() {
  const QString port = ChosenPortName();
  // Baud rate and the like exist for serial ports only: COM3 and /dev/ttyS0 enable the button, a
  // TCP address or a queue doesn't. The comparison is case-sensitive.
  TransmissionButton->setEnabled(port.startsWith(QStringLiteral("COM")) ||
                                 port.startsWith(QStringLiteral("/dev/tty")) ||
                                 port.startsWith(QStringLiteral("/dev/serial/")));
  MarkChanged();
}

// The transmission values have no controls in this window, so they go straight into the shown copy
// when the dialog is accepted; a cancelled dialog changes nothing.
void TThermalPrinterOptions::TransmissionClicked() {
  if (!FOldSelected) return;
  TTransmissionSetupDlg dialog(this);
  dialog.ABaudRate = FOldSelected->PortBaudRate;
  dialog.AByteSize = FOldSelected->PortByteSize;
  dialog.AParity = FOldSelected->PortParity;
  const TThPrinterInfo* entry = ChosenModelEntry();
  dialog.AModel = entry ? entry->Model : FOwnModel;
  // RunTransmissionDialog, when set, answers in place of the modal dialog.
  if (RunTransmissionDialog ? !RunTransmissionDialog(dialog) : dialog.exec() != QDialog::Accepted) return;
  FOldSelected->PortBaudRate = dialog.ABaudRate;
  FOldSelected->PortByteSize = dialog.AByteSize;
  FOldSelected->PortParity = dialog.AParity;
  MarkChanged();
}

// The single way for controls to report a change. It is ignored while they are being filled or
// when no printer is shown, so slots may call it freely.
void TThermalPrinterOptions::MarkChanged() {
  if (FUpdatingControls || !FOldSelected) return;
  FOldSelected->IsChanged = true;
  PaintItems();
  ApplyButton->setEnabled(true);
}

// Checks all the controls, then writes them into the shown copy. After a refusal the user has been
// told why and no setting has been stored. False without a message means that no printer is shown.
bool TThermalPrinterOptions::ValidateAndStoreControls() {
  TPrinterInfo* printer = FOldSelected;
  if (!printer) return false;
  // A new printer still carries a placeholder name, which is replaced here with a free one made
  // from the chosen model. The flag goes first, so this happens once and a later change of model
  // keeps the name.
  if (printer->AddedNewPrnDescr) {
    printer->AddedNewPrnDescr = false;
    const QString wanted = ModelCombo->currentText();
    if (!wanted.isEmpty()) NameEdit->setText(TPrinterInfo::GenerateNewPrnName(FWorking, wanted));
  }
  const QString name = NameEdit->text();
  if (name.trimmed().isEmpty()) {
    Ask("strMsgPrnNameEmpty", TMsgIcon::Warning, mbOK);
    return false;
  }
  for (const auto& p : FWorking)
    if (p.get() != printer && p->PrinterName == name) {
      Ask("strMsgPrnAlreadyExists", TMsgIcon::Warning, mbOK);
      return false;
    }
  const TThPrinterInfo* entry = ChosenModelEntry();
  // An item without an entry leaves the model as it is stored.
  const TPrinters model = entry ? entry->Model : printer->Model;
  // Asking relative to the dialog leaves out whether the dialog itself is disabled, so just the
  // state set by FillModelList counts.
  const bool driver = !PortCombo->isEnabledTo(this);  // a system printer's port is its queue
  const QString port = ChosenPortName();
  // Brings the port field into view before the message, and returns false so that callers can
  // return its result directly.
  const auto refusePort = [&] {
    Tabs->setCurrentIndex(0);
    PortCombo->setFocus();
    Warn(FillPlaceholders(Txt("strPortNameRefused"), {port}));
    return false;
  };
  // An empty port is accepted: a printer may be defined before its port is known.
  if (!driver && !port.isEmpty() && !IsChoosablePortName(port)) return refusePort();
  // A queue name typed here (not the list's, not the port stored) is asked of the spooler: one
  // its server does not have is refused like any port that cannot be used. A server that cannot
  // be asked (unreachable, silent) leaves the name kept as typed, with a warning saying so and
  // where: the window must not stay shut on a server that is away.
  if (!driver && !port.isEmpty() && port != printer->PortName && IndexOfPortName(Ports, port) < 0) {
    // Only spooler queues can be asked about. Names starting with two backslashes are left out and
    // stored unasked.
    const TPortAddress address = ClassifyPortName(port);
    if (address.Kind == TPortKind::Spooler && !address.Queue.isEmpty() &&
        !address.Queue.startsWith(QStringLiteral("\\\\"))) {
      const TCupsQueueAnswer answer = AskCupsQueue(address.Queue);
      if (answer.Kind == TCupsQueueAnswer::Unknown) return refusePort();
      if (answer.ServerFailed())
        Warn(FillPlaceholders(Txt("strPortQueueKeptUnchecked"), {CupsServerFailureText(answer), port}));
    }
  }
  // Offsets are read before anything is stored, so a refused one changes nothing.
  struct OffsetRow {
    QLineEdit* Edit;
    TOffsetEdit Kind;
    int* Target;
  };
  // Ties each field to its kind of limit and its target, so that reading and storing run over the
  // same four rows; values below has the same order.
  const OffsetRow rows[] = {{HeadOffsetEdit, TOffsetEdit::Vertical, &printer->PrintOutOffsetValue},
                            {TearOffEdit, TOffsetEdit::AfterPrint, &printer->TearOffOffsetValue},
                            {CutterEdit, TOffsetEdit::AfterPrint, &printer->CutterOffsetValue},
                            {PeelerEdit, TOffsetEdit::AfterPrint, &printer->PeelerOffsetValue}};
  int values[4] = {};
  for (int i = 0; i < 4; ++i) {
    const std::optional<int> tenths = OffsetTenthsFromText(rows[i].Edit->text());
    // The limits are those of the model chosen now, which may differ from the stored one.
    const TOffsetLimits limits = OffsetLimits(model, rows[i].Kind);
    // The limits are in the unit shown, the values in tenths: with a limit of 3.0, an entry of 3,0
    // gives 30 and passes, while 3,1 gives 31 and is refused.
    if (!tenths || *tenths / 10.0 < limits.Low || *tenths / 10.0 > limits.High) {
      Tabs->setCurrentIndex(1);
      rows[i].Edit->setFocus();
      Warn(ValueOutsideOfRangeText(QLocale().toString(limits.Low, 'f', 1), QLocale().toString(limits.High, 'f', 1)));
      return false;
    }
    values[i] = *tenths;
  }
  // From here on nothing can be refused, so the copy is never left half written.
  printer->PrinterName = name;
  if (entry) {
    printer->Model = entry->Model;
    printer->PrinterDPI = entry->DPI;
  }
  printer->UseAS400 = AS400Check->isChecked();
  printer->FlashMemoryCard = FlashCheck->isChecked();
  printer->RTC = RTCCheck->isChecked();
  printer->BarcodeVerifier = VerifierCheck->isChecked();
  printer->DoubleHeat = DoubleHeatCheck->isChecked();
  printer->RibbonSaver = RibbonSaverCheck->isChecked();
  // The mode for "set in printer" is what remains when neither of the other two buttons is
  // checked.
  printer->PrintMode = DirectThermalRadio->isChecked()     ? pmDirectThermal
                       : ThermalTransferRadio->isChecked() ? pmThermalTransfer
                                                           : pmSetInPrinter;
  printer->SensorType = SensorRear->isChecked() ? stRear : SensorFront->isChecked() ? stFront : stDefault;
  printer->CurrentAddOnOffset =
      AfterPrintCombo->currentIndex() >= 0 ? static_cast<TAddOns>(AfterPrintCombo->currentData().toInt()) : addPeeler;
  for (int i = 0; i < 4; ++i) *rows[i].Target = values[i];
  printer->PrintOutOffsetDontSend = HeadDontSend->isChecked();
  printer->TearOffOffsetDontSend = TearOffDontSend->isChecked();
  printer->CutterOffsetDontSend = CutterDontSend->isChecked();
  printer->PeelerOffsetDontSend = PeelerDontSend->isChecked();
  printer->SendBeforePrint = BeforePrintEdit->text();
  printer->SendBeforeLabel = BeforeLabelEdit->text();
  printer->SendAfterLabel = AfterLabelEdit->text();
  printer->SendAfterPrint = AfterPrintEdit->text();
  if (!driver)
    printer->PortName = port;
  else if (PortCombo->currentIndex() >= 0)
    printer->PortName = PortCombo->currentData().toString();
  // The resolution is settled in steps, each overriding the one before: the model's default, the
  // checked button, and for a system printer what its queue reports.
  bool dpiChosen = false;
  if (!ResolutionGroup->isHidden())
    for (QRadioButton* radio : ResolutionRadios)
      if (radio->isChecked()) {
        printer->PrinterDPI = radio->property("dpi").toDouble();
        dpiChosen = true;
      }
  if (!dpiChosen && entry) printer->PrinterDPI = entry->DPI;
  if (DriverModels.Contains(printer->Model) && ModelCombo->currentIndex() >= 0) {
    printer->PrinterDriver = ModelCombo->currentText();
    // A result of zero or less means the queue gave no resolution, and the value set above stays.
    if (const double dpi = CupsQueueResolution(printer->PrinterDriver); dpi > 0) printer->PrinterDPI = dpi;
  }
  return true;
}

// The list has already moved to the clicked item when this runs. If the controls can't be stored,
// FSelected keeps the old printer and the selection is put back on it.
void TThermalPrinterOptions::ListClicked() {
  TPrinterInfo* clicked = nullptr;
  // The copy is read from the item now, because RefreshPrinterList destroys the items but not the
  // copies.
  if (QListWidgetItem* item = PrinterList->currentItem())
    clicked = static_cast<TPrinterInfo*>(item->data(Qt::UserRole).value<void*>());
  if (ValidateAndStoreControls() && clicked) FSelected = clicked;
  RefreshPrinterList();
  // This fills the controls again from the copy, so after a refusal the stored values replace the
  // refused ones.
  SelectPrinterOnList(FSelected);
}

// Adds a copy with the model's default resolution and a free name. The returned pointer stays
// valid when FWorking grows, since the vector holds owning pointers and not the printers
// themselves.
TPrinterInfo* TThermalPrinterOptions::AddNewPrinter(TPrinters model) {
  auto printer = std::make_unique<TPrinterInfo>();
  printer->Model = model;
  const TThPrinterInfo* entry = EntryOfModel(model);
  if (entry) printer->PrinterDPI = entry->DPI;
  printer->PrinterName = TPrinterInfo::GenerateNewPrnName(FWorking, entry ? entry->Name : NewPrinterBaseName());
  FWorking.push_back(std::move(printer));
  return FWorking.back().get();
}

void TThermalPrinterOptions::AddClicked() {
  // At most 99 copies: with 98 one more may be added, with 99 it is refused. Copies marked deleted
  // count too.
  if (FWorking.size() > 98) {
    Ask("strMsgMaxDefPrnLimit", TMsgIcon::Error, mbOK);
    return;
  }
  // Adding moves the selection to the new printer, so the one shown must be stored first, and a
  // refused value stops the adding.
  if (!FWorking.empty() && !ValidateAndStoreControls()) return;
  // The model the window shows is the user's choice (a printer's, as it may have been changed,
  // or one picked with no printer shown); the label's model only where it shows none.
  const TThPrinterInfo* entry = ChosenModelEntry();
  TPrinterInfo* added = AddNewPrinter(entry ? entry->Model : LabelModel.value_or(DefaultPrinterInfoModel));
  // Replaces the model's name with the placeholder, since the model may still be changed; the flag
  // below lets the first store choose the final name.
  added->PrinterName = TPrinterInfo::GenerateNewPrnName(FWorking, NewPrinterBaseName());
  added->AddedNewPrnDescr = true;
  added->IsChanged = true;
  RefreshPrinterList();
  SelectPrinterOnList(added);
}

// Only marks the copies as deleted. The printers in FDefined stay until the user confirms the
// changes on closing.
void TThermalPrinterOptions::DeleteClicked() {
  const QList<QListWidgetItem*> chosen = PrinterList->selectedItems();
  if (chosen.isEmpty()) return;
  // At least one printer has to remain, so selecting all of them is refused before the question is
  // asked.
  if (chosen.size() == PrinterList->count()) {
    Ask("strMsgMinDefPrn", TMsgIcon::Warning, mbOK);
    return;
  }
  if (Ask("strMsgDeletePrinter", TMsgIcon::Question, mbYesNo, mrNo) != mrYes) return;
  // Read before the refresh, which destroys the items.
  const int position = PrinterList->row(chosen.first());
  for (QListWidgetItem* item : chosen)
    static_cast<TPrinterInfo*>(item->data(Qt::UserRole).value<void*>())->IsDeleted = true;
  RefreshPrinterList();
  // Selects the printer that moved up into the freed place, or the new last one: deleting row 3 of
  // four leaves three items, so row 2 is taken.
  const int row = std::min(position, PrinterList->count() - 1);
  FOldSelected = nullptr;
  SelectPrinterOnList(row >= 0 ? static_cast<TPrinterInfo*>(PrinterList->item(row)->data(Qt::UserRole).value<void*>())
                               : nullptr);
}

// Writes one copy into FDefined, in place when its index is valid, otherwise as a new printer at
// the end.
void TThermalPrinterOptions::UpdateGlobalListPrnInfo(TPrinterInfo& copy) {
  if (copy.PrinterName.startsWith(u'~')) copy.PrinterName.remove(0, 1);
  const bool existing = copy.MainIndexNum >= 0 && copy.MainIndexNum < static_cast<int>(FDefined.size());
  if (!existing) {
    FDefined.push_back(std::make_unique<TPrinterInfo>());
    // The copy learns its new index, so applying it again updates the same printer instead of
    // adding a second.
    copy.MainIndexNum = static_cast<int>(FDefined.size()) - 1;
  }
  TPrinterInfo& target = *FDefined[copy.MainIndexNum];
  target.Assign(copy);
  // The index and the flags describe a copy being edited; in the defined list they are reset.
  target.MainIndexNum = -1;
  target.AddedNewPrnDescr = target.IsDeleted = target.IsChanged = false;
}

// Applying puts the shown printer into FDefined at once, but the INI is written only when the
// window closes.
void TThermalPrinterOptions::ApplyClicked() {
  if (!FSelected || !ValidateAndStoreControls()) return;
  UpdateGlobalListPrnInfo(*FSelected);
  FSelected->IsChanged = false;
  RefreshPrinterList();
  SelectPrinterOnList(FSelected);
}

// Updates or appends the kept printers first and removes the deleted ones afterwards, so the
// indexes in MainIndexNum stay right throughout the update.
void TThermalPrinterOptions::UpdateGlobalListWithAllPrnInfos() {
  // It might point at a printer about to be freed; CloseQuery sets it again afterwards.
  CurrentPrinter = nullptr;
  // Printers already in the list are updated in place, so labels pointing at them stay valid.
  for (const auto& copy : FWorking)
    if (!copy->IsDeleted) UpdateGlobalListPrnInfo(*copy);
  // Holds addresses, not indexes, because each erase shifts the indexes behind it.
  std::vector<TPrinterInfo*> removed;
  for (const auto& copy : FWorking)
    if (copy->IsDeleted && copy->MainIndexNum >= 0 && copy->MainIndexNum < static_cast<int>(FDefined.size()))
      removed.push_back(FDefined[copy->MainIndexNum].get());
  if (removed.empty()) return;
  // Has one element per copy in FWorking, in the same order, with null where the copy has no
  // printer left; the last loop relies on that.
  std::vector<TPrinterInfo*> kept;
  for (const auto& copy : FWorking)
    kept.push_back(copy->IsDeleted || copy->MainIndexNum < 0 ? nullptr : FDefined[copy->MainIndexNum].get());
  // Out of the list first, so the labels cannot bind to them again; freed once rebound.
  TPrinterInfoList taken;
  for (auto it = FDefined.begin(); it != FDefined.end();) {
    if (std::find(removed.begin(), removed.end(), it->get()) != removed.end()) {
      taken.push_back(std::move(*it));
      it = FDefined.erase(it);
    } else {
      ++it;
    }
  }
  // The removed printers live in taken until this function ends, so Rebind can still compare
  // against their addresses.
  if (Rebind)
    for (const auto& printer : taken) Rebind(printer.get());
  // Renumbers after the removal: with printers 0, 1 and 2 and the middle one deleted, the last
  // copy's index goes from 2 to 1.
  for (std::size_t i = 0; i < FWorking.size(); ++i) {
    const auto at = std::find_if(FDefined.begin(), FDefined.end(), [&](const auto& p) { return p.get() == kept[i]; });
    FWorking[i]->MainIndexNum = kept[i] && at != FDefined.end() ? static_cast<int>(at - FDefined.begin()) : -1;
  }
}

void TThermalPrinterOptions::SaveDefPrnInfosToINI() { SaveDefinedPrintersToINI(FDefined, FIni); }

// Stores the controls, asks about unsaved changes and saves. False keeps the window open, which
// happens on a refused value or when the question is cancelled.
bool TThermalPrinterOptions::CloseQuery() {
  if (!ValidateAndStoreControls()) {
    CurrentPrinter = nullptr;
    // With no printer in the list there is nothing to store, and the window may close; otherwise
    // the refused value has to be corrected first.
    return PrinterList->count() == 0;
  }
  // Deleted copies count as changes as well, even if nothing else was edited.
  const bool changed = FChangedPrintersSett || std::any_of(FWorking.begin(), FWorking.end(),
                                                           [](const auto& p) { return p->IsChanged || p->IsDeleted; });
  if (changed) {
    const TModalResult answer = Ask("strMsgPrnSettChanged", TMsgIcon::Warning, mbYesNoCancel, mrYes);
    if (answer == mrCancel) return false;
    if (answer == mrYes) {
      // Must come before the search for the global printer below, because additions and removals
      // decide the index that is written.
      UpdateGlobalListWithAllPrnInfos();
      SaveDefPrnInfosToINI();
      FIni.WriteBool(kOptionsSettingsSection, QStringLiteral("UseGlobalPrinter"), GlobalGroup->isChecked());
      if (GlobalGroup->isChecked())
        for (std::size_t i = 0; i < FDefined.size(); ++i)
          if (FDefined[i]->IsGlobal) {
            FIni.WriteInteger(kOptionsSettingsSection, QStringLiteral("GlobalPrinterDefinedIdx"), static_cast<int>(i));
            break;
          }
      FIni.WriteBool(kOptionsSettingsSection, QStringLiteral("ChoosePrinterBeforePrint"),
                     ChoosePrinterCheck->isChecked());
    } else {
      // Declining drops the edits in the copies, but printers already applied are in FDefined and
      // are still saved.
      SaveDefPrnInfosToINI();
    }
  } else {
    SaveDefPrnInfosToINI();
  }
  // Hands the caller the real printer behind the selected copy, never the copy itself, which the
  // next run frees. A copy without a valid index gives null.
  CurrentPrinter =
      FSelected && FSelected->MainIndexNum >= 0 && FSelected->MainIndexNum < static_cast<int>(FDefined.size())
          ? FDefined[FSelected->MainIndexNum].get()
          : nullptr;
  return true;
}

// QDialog sends the close button, Esc and the title bar through done, so CloseQuery can hold the
// window open in each of these cases.
void TThermalPrinterOptions::done(int result) {
  if (CloseQuery()) TLocalizedForm::done(result);
}
