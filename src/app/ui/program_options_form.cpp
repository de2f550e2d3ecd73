/*
 * Builds and runs the program options dialog, whose tabbed fields mirror values held in the INI
 * file, the settings object and a registry record. The constructor creates the pages and default
 * callbacks, and showing the dialog loads the stored values into the fields. OK runs the checks,
 * then saves the folders, then the remaining values, because saving the folders may move the INI
 * file that the rest goes into. The folder groups are driven by a table, so one set of methods
 * selects, describes, opens and stores them. The language is an exception to saving on OK: it
 * changes at once and is put back if the dialog closes otherwise.
 */
#include "app/ui/program_options_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>

#include "app/global_tables.h"
#include "app/language.h"
#include "app/my_application.h"
#include "app/my_ini_file.h"
#include "app/program_option_checks.h"
#include "app/registry_settings.h"
#include "app/system_routines.h"
#include "app/true_type_screen_setting.h"
#include "app/ui/ok_cancel_buttons.h"
#include "app/user_messages.h"
#include "platform/folders.h"
#include "printers/ports/cups_queue.h"
#include "printers/printer_models.h"
#include "printers/th_printer_info.h"

namespace {

// INI section for the general and folder values; the SSCC values go into the EAN128 section
// instead.
const QString Settings = QStringLiteral("Settings");
const QString EAN128 = QStringLiteral("EAN128");

QString OptionsGroupCaption(const QString& key) { return " " + GetLangText(key) + " "; }

// "PDF" leads the list, so there is an entry even when CUPS reports no queue. Queues named A and B
// give PDF, A, B.
QStringList DefaultSystemPrinters() {
  QStringList names{QStringLiteral("PDF")};
  for (const TCupsQueueInfo& queue : ListCupsQueues()) names << queue.Name;
  return names;
}

bool IsDriverModel(TPrinters model) { return DriverModels.Contains(model); }

// Gives folder paths one form for comparing and testing. "/data/labels//" becomes "/data/labels";
// the size test keeps the root "/" from turning into empty text, and empty text stays empty.
QString WithoutTrailingDelimiter(const QString& path) {
  QString folder = path;
  while (folder.size() > 1 && folder.endsWith('/')) folder.chop(1);
  return folder;
}

}  // namespace

TProgramOptionsForm::TProgramOptionsForm(TMyApplication& settings, TProgramOptionsContext context, QWidget* parent)
    : TLocalizedForm(parent), FSettings(settings), FContext(std::move(context)) {
  setObjectName(QStringLiteral("ProgramOptionsForm"));
  setProperty("Tag", 1);  // laid out by its layout
  PageControl1 = new QTabWidget(this);
  auto* general = new QWidget;
  auto* folders = new QWidget;
  auto* database = new QWidget;
  PageControl1->addTab(general, QString());
  PageControl1->addTab(folders, QString());
  PageControl1->addTab(database, QString());
  BuildGeneralPage(general);
  BuildFoldersPage(folders);
  BuildDatabasePage(database);
  ButtonBtn = new QPushButton(this);
  ButtonBtn->setObjectName(QStringLiteral("ButtonBtn"));
  OKBtn = NewOkButton(this, QStringLiteral("OK"));
  CancelBtn = NewCancelButton(this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ButtonBtn);
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl1);
  layout->addLayout(buttons);

  // Default callbacks, held in members so that they can be replaced. Their callers test them
  // first: an empty SystemPrinters gives an empty printer list, and the others, when empty, leave
  // their action undone.
  SystemPrinters = DefaultSystemPrinters;
  OpenFolder = [](const QString& folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); };
  ChooseLanguage = [this] { return ShowChooseLanguage(&FSettings, this); };
  // Taken at construction, before the user can choose another language; done() compares against it
  // and restores it when the dialog is not accepted.
  FLanguageAtOpen = CurrentLanguageCode();
  // The result holds the active flag and the port name. A missing INI file and a cancelled dialog
  // both give nullopt, which ButtonClick takes as nothing to apply.
  EditPrintButton = [this]() -> std::optional<std::pair<bool, QString>> {
    TMyIniFile* ini = FSettings.GetIniFile();
    if (!ini) return std::nullopt;
    TButtonParamsForm form(*ini, this);
    if (form.exec() != QDialog::Accepted) return std::nullopt;
    return std::make_pair(form.ButtonPrintActiveCheckBox->isChecked(), form.PortName());
  };

  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(ChooseLanguageBtn, &QPushButton::clicked, this, [this] { ChooseLanguageClick(); });
  connect(ButtonBtn, &QPushButton::clicked, this, [this] { ButtonClick(); });
  // Qt emits activated for a choice made by the user, not for a selection set by code, so filling
  // the list leaves the flag alone. Picking the entry already shown counts as a choice too.
  connect(DefaultDriver, qOverload<int>(&QComboBox::activated), this, [this] { FDefaultDriverChanged = true; });
  // Comes after the pages and buttons are built, because LocalizeFromRes uses their widgets
  // without null checks.
  FinishCreate();
  PageControl1->setCurrentIndex(0);
}

// Creates the widgets mostly without texts, which LocalizeFromRes supplies. Boxes and labels that
// have no member are found there by object name, so the names set here and the ones looked up
// there must stay the same.
void TProgramOptionsForm::BuildGeneralPage(QWidget* page) {
  auto* languageBox = new QGroupBox(page);
  languageBox->setObjectName(QStringLiteral("LanguageGBox"));
  LanguageLbl = new QLabel(languageBox);
  ChooseLanguageBtn = new QPushButton(languageBox);
  auto* languageRow = new QHBoxLayout(languageBox);
  languageRow->addWidget(LanguageLbl, 1);
  languageRow->addWidget(ChooseLanguageBtn);

  auto* formatBox = new QGroupBox(page);
  formatBox->setObjectName(QStringLiteral("DefaultLabelFileFormatGBox"));
  VltAndVlxRBtn = new QRadioButton(formatBox);
  VltOnlyRBtn = new QRadioButton(formatBox);
  VlxOnlyRBtn = new QRadioButton(formatBox);
  auto* formatRow = new QHBoxLayout(formatBox);
  for (QRadioButton* button : {VltAndVlxRBtn, VltOnlyRBtn, VlxOnlyRBtn}) formatRow->addWidget(button);

  // The page is the parent and owns the box, so even a hidden one that is not put into the grid
  // lives as long as the page.
  const auto box = [page](const char* name) {
    auto* check = new QCheckBox(page);
    check->setObjectName(QString::fromLatin1(name));
    return check;
  };
  AskBeforeEachLabelChBox = box("AskBeforeEachLabelChBox");
  AskBeforeEachLabelChBox->setVisible(false);  // kept only to write its setting back
  SelectAskListText = box("SelectAskListText");
  PortWithLabelChBox = box("PortWithLabelChBox");
  GlobalPrintSpeedCBox = box("GlobalPrintSpeedCBox");
  GlobalHeadHeatCBox = box("GlobalHeadHeatCBox");
  ResetBeforePrintChBox = box("ResetBeforePrintChBox");
  AntialiasOnScreenTTChBox = box("AntialiasOnScreenTTChBox");
  OnScreenKeyboardChBox = box("OnScreenKeyboardChBox");
  // Hidden, but still loaded and saved, so the stored setting survives an OK.
  OnScreenKeyboardChBox->setVisible(false);
  DriverUsesCopiesChBox = box("DriverUsesCopiesChBox");
  ResetPrintJobsChBox = box("ResetPrintJobsChBox");
  GlobalWaitForPeelOffChBox = box("GlobalWaitForPeelOffChBox");
  OnlyOneInstanceCheckBox = box("OnlyOneInstanceCheckBox");
  HeadHeatCBox = new QComboBox(page);
  PrintSpeedCBox = new QComboBox(page);
  auto* speedUnit = new QLabel(QStringLiteral("mm/s"), page);

  auto* ssccBox = new QGroupBox(QStringLiteral(" UUC/EAN-128 "), page);
  SSCCEnabledChBox = new QCheckBox(ssccBox);
  // The same value as the default in LoadSettings, and within the 1 to 17 that CheckBeforeSaving
  // names as the range.
  SSCCIncrementDigitsEdit = new QLineEdit(QStringLiteral("4"), ssccBox);
  SSCCValueEdit = new QLineEdit(ssccBox);
  auto* ssccDigitsLbl = new QLabel(ssccBox);
  ssccDigitsLbl->setObjectName(QStringLiteral("SSCCIncrementDigitsLbl"));
  auto* ssccValueLbl = new QLabel(ssccBox);
  ssccValueLbl->setObjectName(QStringLiteral("SSCCValueLbl"));
  auto* ssccGrid = new QGridLayout(ssccBox);
  ssccGrid->addWidget(SSCCEnabledChBox, 0, 0, 1, 2);
  ssccGrid->addWidget(ssccDigitsLbl, 1, 0);
  ssccGrid->addWidget(SSCCIncrementDigitsEdit, 1, 1);
  ssccGrid->addWidget(ssccValueLbl, 2, 0);
  ssccGrid->addWidget(SSCCValueEdit, 2, 1);

  DefaultDriver1Lbl = new QLabel(page);
  DefaultDriver = new QComboBox(page);
  DefaultDriver->setObjectName(QStringLiteral("DefaultDriver"));
  StartDatabaseEdit = new QLineEdit(page);
  StartDatabaseEdit->setVisible(false);  // kept only to write its setting back

  auto* grid = new QGridLayout(page);
  // ++row starts a new grid row and a plain row stays on the current one. The heat check box takes
  // row 2, column 0, and its list row 2, column 1; the eight check boxes of the loop then fill
  // rows 4 to 11.
  int row = 0;
  grid->addWidget(languageBox, row, 0, 1, 3);
  grid->addWidget(formatBox, ++row, 0, 1, 3);
  grid->addWidget(GlobalHeadHeatCBox, ++row, 0);
  grid->addWidget(HeadHeatCBox, row, 1);
  grid->addWidget(GlobalPrintSpeedCBox, ++row, 0);
  grid->addWidget(PrintSpeedCBox, row, 1);
  grid->addWidget(speedUnit, row, 2);
  for (QCheckBox* check :
       {SelectAskListText, PortWithLabelChBox, ResetBeforePrintChBox, ResetPrintJobsChBox, AntialiasOnScreenTTChBox,
        DriverUsesCopiesChBox, GlobalWaitForPeelOffChBox, OnlyOneInstanceCheckBox})
    grid->addWidget(check, ++row, 0, 1, 3);
  grid->addWidget(DefaultDriver1Lbl, ++row, 0);
  grid->addWidget(DefaultDriver, row, 1, 1, 2);
  grid->addWidget(ssccBox, ++row, 0, 1, 3);
  // An empty row after the last control takes the spare height, which keeps the controls together
  // at the top.
  grid->setRowStretch(++row, 1);
}

void TProgramOptionsForm::BuildFoldersPage(QWidget* page) {
  // The four null pointers are the widgets, which the loop below creates. After them come the kind
  // whose path the user types, the kind used when none is selected, the title key, the key of the
  // missing-folder question and the kinds in list order. The INI group leaves the question empty
  // because SaveFolders handles it apart from the others.
  Group(TFolderGroupKind::Ini) = {nullptr,
                                  nullptr,
                                  nullptr,
                                  nullptr,
                                  iptFixed,
                                  iptCommonAppData,
                                  "strDefaultINIFolder",
                                  QString(),
                                  {{iptCommonAppData, "strCommonAppDataFolder"},
                                   {iptUserAppData, "strUserAppDataFolder"},
                                   {iptProgramFolder, "strProgramFolder"},
                                   {iptFixed, "strFixed"}}};
  // The only group that offers the last used folder; ResolvedFolder has no path to show for that
  // kind.
  Group(TFolderGroupKind::Labels) = {nullptr,
                                     nullptr,
                                     nullptr,
                                     nullptr,
                                     lpFixed,
                                     lpCommonAppData,
                                     "strDefaultLabelsFolder",
                                     "strChoosenLblFolderNoExists",
                                     {{lpProgramPath, "strProgramFolder"},
                                      {lpLastUsedPath, "strLastUsedFolder"},
                                      {lpCommonAppData, "strCommonAppDataFolder"},
                                      {lpUserAppData, "strUserAppDataFolder"},
                                      {lpFixed, "strFixed"}}};
  // The text keys serve two purposes: they name the list entries, and ShowFolderInfo looks up the
  // description by them. A kind added to a group needs its key in that lookup as well, and
  // ResolvedFolder must be able to deal with it.
  Group(TFolderGroupKind::Graphics) = {nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       gpFixed,
                                       gpCommonAppData,
                                       "strDefaultBitmapFolder",
                                       "strChoosenGrfFolderNoExists",
                                       {{gpPathWithLabel, "strSavedWithLabel"},
                                        {gpLabelPath, "strLabelFolder"},
                                        {gpCommonAppData, "strCommonAppDataFolder"},
                                        {gpUserAppData, "strUserAppDataFolder"},
                                        {gpProgramPath, "strProgramFolder"},
                                        {gpFixed, "strFixed"}}};
  Group(TFolderGroupKind::Database) = {nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       dpFixed,
                                       dpCommonAppData,
                                       "strDefaultDatabaseFolder",
                                       "strChoosenDBFolderNoExists",
                                       {{dpPathWithLabel, "strSavedWithLabel"},
                                        {dpLabelPath, "strLabelFolder"},
                                        {dpCommonAppData, "strCommonAppDataFolder"},
                                        {dpUserAppData, "strUserAppDataFolder"},
                                        {dpProgramPath, "strProgramFolder"},
                                        {dpFixed, "strFixed"}}};
  Group(TFolderGroupKind::Templates) = {nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        tpFixed,
                                        tpCommonAppData,
                                        "strDefaultTemplateFolder",
                                        "strChoosenTemplateFolderNoExists",
                                        {{tpProgramPath, "strProgramFolder"},
                                         {tpCommonAppData, "strCommonAppDataFolder"},
                                         {tpUserAppData, "strUserAppDataFolder"},
                                         {tpFixed, "strFixed"}}};
  auto* layout = new QVBoxLayout(page);
  OpenLastLabelChBox = new QCheckBox(page);
  // The index doubles as the TFolderGroupKind value, here and in the other loops over
  // FolderGroups, so the order of the array and of the enum must agree.
  for (size_t i = 0; i < FolderGroups.size(); ++i) {
    const auto kind = static_cast<TFolderGroupKind>(i);
    TFolderGroup& group = FolderGroups[i];
    group.Box = new QGroupBox(page);
    group.Kinds = new QComboBox(group.Box);
    group.Edit = new QLineEdit(group.Box);
    group.Button = new QPushButton(QStringLiteral("..."), group.Box);
    auto* row = new QGridLayout(group.Box);
    row->addWidget(group.Kinds, 0, 0);
    row->addWidget(group.Edit, 0, 1);
    row->addWidget(group.Button, 0, 2);
    row->setColumnStretch(1, 1);
    // Adding the check box to this layout makes the Labels box its parent instead of the page, so
    // it appears under the path of the labels folder.
    if (kind == TFolderGroupKind::Labels) row->addWidget(OpenLastLabelChBox, 1, 0, 1, 3);
    layout->addWidget(group.Box);
    // Runs for selections made by code as well as by the user. For the INI group a kind other than
    // fixed puts its own path into the field; switching to fixed leaves the last path there as a
    // starting point for typing. The other groups keep their field text, and just the panel
    // follows.
    connect(group.Kinds, qOverload<int>(&QComboBox::currentIndexChanged), this, [this, kind] {
      if (kind == TFolderGroupKind::Ini) {
        TFolderGroup& ini = Group(TFolderGroupKind::Ini);
        const int selected = SelectedKind(ini);
        if (selected != iptFixed) ini.Edit->setText(GetDefinedINIPath(static_cast<TINIPathType>(selected), {}));
      }
      ShowFolderInfo(kind);
    });
    // The "..." button is not watched, because its click handler calls ShowFolderInfo itself. The
    // box is included so that a click on its empty area also brings up the group's description.
    for (QWidget* part : std::initializer_list<QWidget*>{group.Box, group.Kinds, group.Edit})
      part->installEventFilter(this);
    connect(group.Edit, &QLineEdit::textChanged, this, [this, kind] { ShowFolderInfo(kind); });
    connect(group.Button, &QPushButton::clicked, this, [this, kind] { OpenGroupFolder(kind); });
  }
  auto* infoLbl = new QLabel(page);
  infoLbl->setObjectName(QStringLiteral("lblSelFolderInfo"));
  reFolderInfo = new QTextEdit(page);
  reFolderInfo->setReadOnly(true);
  layout->addWidget(infoLbl);
  layout->addWidget(reFolderInfo, 1);
}

void TProgramOptionsForm::BuildDatabasePage(QWidget* page) {
  IncrementalSearchingChBox = new QCheckBox(page);
  AccurateFilteringChBox = new QCheckBox(page);
  ShowDBWindow = new QCheckBox(page);
  DatabaseLocateSearchChBox = new QCheckBox(page);
  auto* layout = new QVBoxLayout(page);
  for (QCheckBox* check : {IncrementalSearchingChBox, AccurateFilteringChBox, ShowDBWindow, DatabaseLocateSearchChBox})
    layout->addWidget(check);
  layout->addStretch();
}

// Sets texts and leaves the values in the fields alone, so it can run again after a language
// change without losing what the user has entered. The kind lists do have to be refilled, which
// FillKindList does while keeping the selection.
void TProgramOptionsForm::LocalizeFromRes() {
  // The tab numbers follow the order of the addTab calls in the constructor: general, folders,
  // database.
  PageControl1->setTabText(0, GetLangText("strMainProgramSettings"));
  PageControl1->setTabText(1, GetLangText("strPathSettings"));
  PageControl1->setTabText(2, GetLangText("strDatabaseProgramSettings"));
  ShowDBWindow->setText(GetLangText("strShowDatabaseWindow"));
  IncrementalSearchingChBox->setText(GetLangText("strIncrementalSearching"));
  AccurateFilteringChBox->setText(GetLangText("strDatabaseAccurateFiltering"));
  DatabaseLocateSearchChBox->setText(GetLangText("strDatabaseLocateSearch"));
  GlobalHeadHeatCBox->setText(GetLangText("strUseGlobalHeadHeat"));
  GlobalPrintSpeedCBox->setText(GetLangText("strUseGlobalPrintSpeed"));
  GlobalWaitForPeelOffChBox->setText(GetLangText("strGlobalWaitForPeelOff"));
  PortWithLabelChBox->setText(GetLangText("strUsePortSavedWithLabel"));
  SelectAskListText->setText(GetLangText("strSelectTextInBeforePrintWindow"));
  findChild<QGroupBox*>(QStringLiteral("LanguageGBox"))->setTitle(OptionsGroupCaption("strLanguage"));
  ChooseLanguageBtn->setText(GetLangText("strChooseLanguage"));
  findChild<QGroupBox*>(QStringLiteral("DefaultLabelFileFormatGBox"))
      ->setTitle(OptionsGroupCaption("strDefaultLabelFileFormat"));
  VltAndVlxRBtn->setText(GetLangText("strVltAndVlx"));
  VltOnlyRBtn->setText(GetLangText("strVltFilesOnly"));
  VlxOnlyRBtn->setText(GetLangText("strVlxFilesOnly"));
  ResetBeforePrintChBox->setText(GetLangText("strResetBeforePrint"));
  ResetPrintJobsChBox->setText(GetLangText("strResetPrintJobsBeforePrint"));
  OnScreenKeyboardChBox->setText(GetLangText("strOnScreenKeyboard"));
  AntialiasOnScreenTTChBox->setText(GetLangText("strAntialiasOnScreenTT"));
  DriverUsesCopiesChBox->setText(GetLangText("strDriverUsesCopies"));
  OnlyOneInstanceCheckBox->setText(GetLangText("strAllowOnlyOneProgramInstance"));
  DefaultDriver1Lbl->setText(GetLangText("strDefaultPrinterDriver") + ":");
  ButtonBtn->setText(GetLangText("strButton"));
  CancelBtn->setText(GetLangText("strCancel"));
  SSCCEnabledChBox->setText(GetLangText("strSSCCNumberingEnabled"));
  findChild<QLabel*>(QStringLiteral("SSCCIncrementDigitsLbl"))->setText(GetLangText("strSSCCIncrementDigits") + ":");
  findChild<QLabel*>(QStringLiteral("SSCCValueLbl"))->setText(GetLangText("strSSCCValue") + ":");
  AskBeforeEachLabelChBox->setText(QStringLiteral("domyślnie zaznaczone \"Pytaj przed każdą etykietą\""));
  OpenLastLabelChBox->setText(GetLangText("strOpenLastLabel"));
  findChild<QLabel*>(QStringLiteral("lblSelFolderInfo"))->setText(GetLangText("strSelFolderInformations") + ":");
  for (TFolderGroup& group : FolderGroups) {
    group.Box->setTitle(OptionsGroupCaption(group.TitleKey));
    group.Button->setToolTip(GetLangText("hintChangeFolder"));
    FillKindList(group);
  }
  ShowLanguageAndCaption();
}

void TProgramOptionsForm::FillKindList(TFolderGroup& group) {
  // The selection survives the new texts, so a language change keeps every choice.
  const QVariant selected = group.Kinds->currentData();
  // Clearing and refilling moves the current index. Without the blocker the handler from
  // BuildFoldersPage would run in between and could overwrite a typed INI path with the path of
  // the first kind.
  const QSignalBlocker quiet(group.Kinds);
  group.Kinds->clear();
  for (const auto& [kind, key] : group.KindTexts) group.Kinds->addItem(GetLangText(key), kind);
  // On the first fill there is no earlier selection, but adding items to an empty combo box
  // selects the first one. Setting -1 undoes that, and ShowFolderInfo then does nothing for the
  // group until LoadFolders selects a kind.
  group.Kinds->setCurrentIndex(selected.isValid() ? group.Kinds->findData(selected) : -1);
}

// Callers get a usable kind even with nothing selected: the Labels group then answers
// lpCommonAppData. Code that has to tell "no selection" apart, such as ResolvedFolder, tests the
// current index instead.
int TProgramOptionsForm::SelectedKind(const TFolderGroup& group) const {
  const QVariant data = group.Kinds->currentData();
  return data.isValid() ? data.toInt() : group.KindWhenNone;
}

// A stored number that the group does not offer selects the group's fallback kind rather than
// leaving the list empty. Changing the index triggers the handler connected in BuildFoldersPage.
void TProgramOptionsForm::SelectKind(TFolderGroup& group, int kind) {
  int index = group.Kinds->findData(kind);
  if (index < 0) index = group.Kinds->findData(group.KindWhenNone);
  group.Kinds->setCurrentIndex(index);
}

void TProgramOptionsForm::ShowLanguageAndCaption() {
  LanguageLbl->setText(LanguageName(CurrentLanguageCode()));
  const TMyIniFile* ini = FSettings.OpenIniFile();
  // The title names the INI file in use, or the path from the settings when no file could be
  // opened.
  setWindowTitle(GetLangText("strProgramSettings") + " - " + (ini ? ini->FileName() : FSettings.IniPath));
}

// Only observes: the event goes on to the base class, so the watched control still reacts to it.
// Mouse presses are needed beside focus changes because a plain group box takes no focus, and
// because a click on a field that already has the focus brings no new focus event.
bool TProgramOptionsForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress)
    for (size_t i = 0; i < FolderGroups.size(); ++i) {
      const TFolderGroup& group = FolderGroups[i];
      if (watched == group.Box || watched == group.Kinds || watched == group.Edit)
        ShowFolderInfo(static_cast<TFolderGroupKind>(i));
    }
  return TLocalizedForm::eventFilter(watched, event);
}

// The fields are filled on showing, not in the constructor, so a SystemPrinters callback replaced
// in between is the one that supplies the printer list. Loading comes before the base call.
void TProgramOptionsForm::showEvent(QShowEvent* event) {
  LoadSettings();
  TLocalizedForm::showEvent(event);
}

// Fills both lists for the model in the context. For a driver model they are filled but disabled
// together with their check boxes; the values in them are still loaded and saved.
void TProgramOptionsForm::FillHeatAndSpeedLists() {
  const TPrinters model = FContext.Model;
  const bool driver = IsDriverModel(model);
  HeadHeatCBox->clear();
  const TThPrinterInfo* info = GetPrinterModelInfo(static_cast<int>(model));
  // The entries run from 1 to steps, so the value is the index plus 1, which LoadSettings and
  // SaveSettings rely on. A TempRange of 20 gives 1 to 20; a model without information gives an
  // empty list.
  const int steps = driver ? 30 : (info ? info->TempRange : 0);
  for (int i = 1; i <= steps; ++i) HeadHeatCBox->addItem(QString::number(i));
  HeadHeatCBox->setEnabled(!driver);
  GlobalHeadHeatCBox->setEnabled(!driver);

  PrintSpeedCBox->clear();
  // A driver model borrows the speed table of pmCLP7201e instead of using its own.
  const TThPrinterInfo* speeds = driver ? GetPrinterModelInfo(static_cast<int>(pmCLP7201e)) : info;
  if (speeds && !speeds->DPIandSpeedsList.empty()) {
    // Begins with the first resolution, so there is a speed list even if no entry matches the
    // printer's DPI. Among matching entries the first one wins. The test for an empty list above
    // is what makes front() valid.
    const TPrnDPIandSpeedList* chosen = &speeds->DPIandSpeedsList.front();
    for (const TPrnDPIandSpeedList& option : speeds->DPIandSpeedsList)
      if (option.DPIValue == speeds->DPI) {
        chosen = &option;
        break;
      }
    // A driver model leaves out the first speed of the borrowed table: of five speeds it shows the
    // second to the fifth.
    for (size_t i = driver ? 1 : 0; i < chosen->PrintSpeeds.size(); ++i)
      PrintSpeedCBox->addItem(ShownSpeedText(static_cast<int>(chosen->PrintSpeeds[i])));
  }
  PrintSpeedCBox->setEnabled(!driver);
  GlobalPrintSpeedCBox->setEnabled(!driver);
}

void TProgramOptionsForm::FillDefaultDriverList() {
  const TMyIniFile* ini = FSettings.GetIniFile();
  const QString stored = ini ? ini->ReadString(Settings, "DefaultDriver", QString()) : QString();
  const QSignalBlocker quiet(DefaultDriver);
  DefaultDriver->clear();
  DefaultDriver->addItems(SystemPrinters ? SystemPrinters() : QStringList());
  // A stored printer that is not there now is still shown, so the choice is not lost.
  if (!stored.isEmpty() && DefaultDriver->findText(stored) < 0) DefaultDriver->addItem(stored);
  // Filling an empty combo box selects its first entry, so with nothing stored the selection has
  // to be cleared; otherwise the dialog would show a default printer that was not chosen.
  DefaultDriver->setCurrentIndex(stored.isEmpty() ? -1 : DefaultDriver->findText(stored));
  // Whatever is selected now came from the INI file. SaveSettings writes the printer again only if
  // the user picks one after this point.
  FDefaultDriverChanged = false;
}

// Without an INI file the fields keep the state they had. The second argument of the read calls is
// the value for a missing key, so it decides what the dialog shows for a new INI file.
void TProgramOptionsForm::LoadSettings() {
  TMyIniFile* ini = FSettings.GetIniFile();
  if (!ini) return;
  OpenLastLabelChBox->setChecked(ini->ReadBool(Settings, "OpenLastLabel", false));
  ShowDBWindow->setChecked(ini->ReadBool(Settings, "ShowDBWindow", true));
  StartDatabaseEdit->setText(ini->ReadString(Settings, "StartDatabase", QString()));
  IncrementalSearchingChBox->setChecked(ini->ReadBool(Settings, "DatabaseAutomaticFiltering", false));
  AccurateFilteringChBox->setChecked(ini->ReadBool(Settings, "DatabaseAccurateFiltering", true));
  DatabaseLocateSearchChBox->setChecked(ini->ReadBool(Settings, "DatabaseLocateSearch", true));

  // The lists must be filled before the stored heat and speed are looked up in them, since their
  // contents depend on the model.
  FillHeatAndSpeedLists();
  GlobalHeadHeatCBox->setChecked(ini->ReadBool(Settings, "GlobalHeat", false));
  // The stored heat counts from 1 and the index from 0: the default 13 selects index 12. A value
  // beyond the list, such as 25 with 20 steps, leaves the list without a selection instead of
  // picking another heat.
  const int heat = ini->ReadInteger(Settings, "GlobalHeatValue", 13) - 1;
  HeadHeatCBox->setCurrentIndex(heat >= 0 && heat < HeadHeatCBox->count() ? heat : -1);
  GlobalPrintSpeedCBox->setChecked(ini->ReadBool(Settings, "GlobalSpeed", false));
  int speed = ini->ReadInteger(Settings, "GlobalSpeedValue", 3);
  // Keeps the number within the known speeds before it is turned into text. The -1 that
  // SaveSettings writes for an empty selection also ends up as 3 here.
  if (speed < 0 || speed > static_cast<int>(spd18in)) speed = 3;
  const int speedItem = PrintSpeedCBox->findText(ShownSpeedText(speed));
  // The speed is found by its shown text, because the list holds just the speeds of this model and
  // its index is not the speed number. If the speed is not offered, the second entry is selected;
  // a list with one entry or none stays without a selection.
  PrintSpeedCBox->setCurrentIndex(speedItem >= 0 ? speedItem : (PrintSpeedCBox->count() > 1 ? 1 : -1));
  GlobalWaitForPeelOffChBox->setChecked(ini->ReadBool(Settings, "GlobalWaitForPeelOff", false));
  PortWithLabelChBox->setChecked(ini->ReadBool(Settings, "PortWithLabel", false));
  // The stored flag means the opposite of the check box, so it is negated here and again in
  // SaveSettings. Both places must change together.
  AntialiasOnScreenTTChBox->setChecked(!ReadTrueAutoLineBreaksImage(*ini));
  SelectAskListText->setChecked(ini->ReadBool(Settings, "SelectAskListText", false));
  AskBeforeEachLabelChBox->setChecked(ini->ReadBool(Settings, "AskBeforeEachLabelOn", false));
  FillDefaultDriverList();
  switch (ini->ReadInteger(Settings, "DefaultLabelFileFormat", lffVlxOnly)) {
    case lffVltOnly:
      VltOnlyRBtn->setChecked(true);
      break;
    case lffVlxOnly:
      VlxOnlyRBtn->setChecked(true);
      break;
    // A number that is neither of the two single formats selects both formats, while a missing key
    // has already become lffVlxOnly through the default of the read.
    default:
      VltAndVlxRBtn->setChecked(true);
  }
  ResetBeforePrintChBox->setChecked(ini->ReadBool(Settings, "ResetBeforePrint", false));
  ResetPrintJobsChBox->setChecked(ini->ReadBool(Settings, "ResetPrintJobs", false));
  OnScreenKeyboardChBox->setChecked(ini->ReadBool(Settings, "OnScreenKeyboard", false));
  DriverUsesCopiesChBox->setChecked(ini->ReadBool(Settings, "DriverUsesCopies", false));
  ShowLanguageAndCaption();
  LoadFolders();
  SSCCEnabledChBox->setChecked(ini->ReadBool(EAN128, "IncrementSSCC", false));
  SSCCIncrementDigitsEdit->setText(ini->ReadString(EAN128, "SSCCIncrementDigits", "4"));
  SSCCValueEdit->setText(ini->ReadString(EAN128, "LastSSCC", QString()));
  TRegistryItems items;
  if (GetCurrentAppRegistrySettings(items)) OnlyOneInstanceCheckBox->setChecked(items.OnlyOneInstance);
}

void TProgramOptionsForm::LoadFolders() {
  // These groups get their path before their kind. Choosing a kind leaves their field text alone,
  // so the stored path stays visible even where the kind does not use it.
  Group(TFolderGroupKind::Labels).Edit->setText(FSettings.GetDefaultLabelsPath());
  SelectKind(Group(TFolderGroupKind::Labels), FSettings.WhereLabels);
  Group(TFolderGroupKind::Graphics).Edit->setText(FSettings.GetDefaultGraphicsPath(FContext.LabelFileName));
  SelectKind(Group(TFolderGroupKind::Graphics), FSettings.WhereGraphics);
  Group(TFolderGroupKind::Database).Edit->setText(FSettings.GetDefaultDatabasePath(FContext.LabelFileName));
  SelectKind(Group(TFolderGroupKind::Database), FSettings.WhereDatabase);
  Group(TFolderGroupKind::Templates).Edit->setText(FSettings.GetDefaultTemplatePath());
  SelectKind(Group(TFolderGroupKind::Templates), FSettings.WhereTemplate);
  // Here the kind comes first. The path depends on the kind really selected, which may be the
  // fallback, and the selection handler writes a path of its own that the next assignment must
  // replace, above all for a fixed folder.
  TFolderGroup& ini = Group(TFolderGroupKind::Ini);
  SelectKind(ini, FSettings.IniPathType);
  ini.Edit->setText(GetDefinedINIPath(static_cast<TINIPathType>(SelectedKind(ini)), FSettings.IniPathFixed));
  // Called for the groups directly, because selecting a kind that is already selected emits no
  // signal. The call also sets whether the path field can be edited.
  for (size_t i = 0; i < FolderGroups.size(); ++i) ShowFolderInfo(static_cast<TFolderGroupKind>(i));
  // The panel opens on the INI group.
  ShowFolderInfo(TFolderGroupKind::Ini);
}

// Works out the folder that the current selection stands for, without saving anything. Returns
// nullopt when no kind is selected or when the folder depends on something not known here, such as
// the last used folder or a label that is not open; callers then show or open no path.
std::optional<QString> TProgramOptionsForm::ResolvedFolder(TFolderGroupKind kind) {
  TFolderGroup& group = Group(kind);
  if (group.Kinds->currentIndex() < 0) return std::nullopt;
  const int selected = SelectedKind(group);
  // The typed text is returned as it stands, so it may be empty or name a folder that does not
  // exist. OpenGroupFolder tests for both.
  if (selected == group.FixedKind) return group.Edit->text();
  bool create = false;
  const bool label = FContext.LabelWindowOpen;
  switch (kind) {
    case TFolderGroupKind::Ini:
      return GetDefinedINIPath(static_cast<TINIPathType>(selected), {});
    case TFolderGroupKind::Labels:
      if (selected == lpLastUsedPath) return std::nullopt;
      return FSettings.GetDefinedLabelsPath(static_cast<TLabelsPath>(selected), create);
    case TFolderGroupKind::Graphics:
      // A graphic saved with its label has no folder to show even while a label is open. The
      // label's own folder needs an open label window.
      if (selected == gpPathWithLabel || (selected == gpLabelPath && !label)) return std::nullopt;
      return FSettings.GetDefinedGraphicsPath(static_cast<TGraphicsPath>(selected), QString(), create,
                                              FContext.LabelFileName);
    case TFolderGroupKind::Database:
      // Unlike for graphics, "saved with label" can be resolved here while a label window is open,
      // since the context also supplies the label's database name.
      if ((selected == dpPathWithLabel || selected == dpLabelPath) && !label) return std::nullopt;
      return FSettings.GetDefinedDatabasePath(static_cast<TDBPath>(selected), FContext.LabelDatabaseName, create,
                                              FContext.LabelFileName);
    case TFolderGroupKind::Templates:
      return FSettings.GetDefinedTemplatePath(static_cast<TTemplatePath>(selected), create);
  }
  return std::nullopt;
}

// Describes one group in the panel that the groups share, so the latest call decides what is
// shown. It also enables the group's path field for the fixed kind and disables it for the others,
// which is why it has to run after a change of kind and not just on focus.
void TProgramOptionsForm::ShowFolderInfo(TFolderGroupKind kind) {
  TFolderGroup& group = Group(kind);
  if (group.Kinds->currentIndex() < 0) return;
  const int selected = SelectedKind(group);
  group.Edit->setEnabled(selected == group.FixedKind);
  QString description;
  if (selected == group.FixedKind) {
    description = GetLangText("strFolderDescrFixed");
  } else {
    // FillKindList adds the entries in the order of KindTexts, so the list index also finds the
    // text key. The early return above rules out an index of -1.
    const QString key = group.KindTexts[static_cast<size_t>(group.Kinds->currentIndex())].second;
    static const QMap<QString, QString> descriptions = {
        {"strCommonAppDataFolder", "strFolderDescrCommonApp"}, {"strUserAppDataFolder", "strFolderDescrUserApp"},
        {"strProgramFolder", "strFolderDescrProgramFolder"},   {"strLastUsedFolder", "strFolderDescrLastUsed"},
        {"strSavedWithLabel", "strFolderDescrWithLbl"},        {"strLabelFolder", "strFolderDescrLblFolder"}};
    description = GetLangText(descriptions.value(key));
  }
  const QString title = kind == TFolderGroupKind::Ini
                            ? "<b>" + GetLangText(group.TitleKey).toHtmlEscaped() + "</b>"
                            : "<b><u>" + GetLangText(group.TitleKey).toHtmlEscaped() + "</u></b>";
  // The panel takes HTML, so texts and paths are escaped before they are joined with the tags. A
  // folder called "a<b" would otherwise be read as the start of a tag.
  QString html = title + "<br>" + description.toHtmlEscaped();
  if (const std::optional<QString> folder = ResolvedFolder(kind))
    html +=
        " " + GetLangText("strFolderDescrActual").toHtmlEscaped() + " <b><i>" + folder->toHtmlEscaped() + "</i></b>";
  reFolderInfo->setHtml(html);
}

// The button opens the group's folder for viewing and does not choose a new one. A folder that
// cannot be resolved, or an empty path, ends quietly after the panel is updated; a path that is
// not an existing folder brings a warning.
void TProgramOptionsForm::OpenGroupFolder(TFolderGroupKind kind) {
  ShowFolderInfo(kind);
  const std::optional<QString> folder = ResolvedFolder(kind);
  if (!folder || folder->isEmpty()) return;
  if (QFileInfo(*folder).isDir()) {
    if (OpenFolder) OpenFolder(*folder);
    return;
  }
  ShowMessageBox(GetLangText("strInformation"), GetLangText("strFolderNoExist"), TMsgIcon::Warning);
}

void TProgramOptionsForm::ChooseLanguageClick() {
  // The kind lists keep their selections through the new texts (FillKindList).
  if (ChooseLanguage) ChooseLanguage();
  // Runs whatever the language dialog returned, because it reads the current language afresh and
  // so is right after a cancelled choice too.
  ShowLanguageAndCaption();
}

// A confirmed change is passed on at once with the active flag and the port name. It does not wait
// for OK in this dialog, and Cancel here does not take it back.
void TProgramOptionsForm::ButtonClick() {
  if (!EditPrintButton) return;
  const auto confirmed = EditPrintButton();
  if (confirmed && FContext.RestartPrintButton) FContext.RestartPrintButton(confirmed->first, confirmed->second);
}

// Stops at the first bad field and returns false. It runs before anything is saved, so a refused
// OK leaves the INI file and the settings as they were and the dialog open.
bool TProgramOptionsForm::CheckBeforeSaving() {
  const auto refuse = [this](QWidget* field, const QString& text) {
    ShowMessageBox(GetLangText("strError"), text, TMsgIcon::Error);
    // Finds the page that contains the field and brings it to the front before setting the focus,
    // so the user sees the field. A bad SSCC value switches to page 0, an empty folder to page 1.
    for (int i = 0; i < PageControl1->count(); ++i)
      if (PageControl1->widget(i)->isAncestorOf(field)) PageControl1->setCurrentIndex(i);
    field->setFocus();
    return false;
  };
  // The typed path is what counts for a fixed kind, so it may not be blank there, and spaces alone
  // are blank. Under the other kinds an empty field is accepted.
  for (TFolderGroup& group : FolderGroups)
    if (SelectedKind(group) == group.FixedKind && group.Edit->text().trimmed().isEmpty())
      return refuse(group.Edit, GetLangText("strFixedFolderEmpty"));
  if (!SSCCIncrementDigitsOf(SSCCIncrementDigitsEdit->text()))
    return refuse(SSCCIncrementDigitsEdit, ValueOutsideOfRangeText(QStringLiteral("1"), QStringLiteral("17")));
  // Trimmed in the same way as in SaveSettings, so the text that is checked is the text that is
  // stored.
  if (!IsValidLastSSCC(SSCCValueEdit->text().trimmed())) return refuse(SSCCValueEdit, GetLangText("strIncorrectSSCC"));
  return true;
}

// The order is fixed: check, folders, other values. QDialog::accept then calls done() with
// Accepted, which keeps a newly chosen language.
void TProgramOptionsForm::accept() {
  if (!CheckBeforeSaving()) return;
  SaveFolders();
  SaveSettings();
  QDialog::accept();
}

// Cancel, Escape and the window's close button come through here as well as OK, because QDialog
// sends them all to done(). That makes this the one place where the language has to be restored.
void TProgramOptionsForm::done(int result) {
  // "Choose language" changes the language at once, so the dialog can show itself in it;
  // closing without OK stores nothing, that language included.
  if (result != QDialog::Accepted && CurrentLanguageCode() != FLanguageAtOpen)
    ApplyLanguage(&FSettings, FLanguageAtOpen);
  TLocalizedForm::done(result);
}

void TProgramOptionsForm::SaveFolders() {
  // The INI location first: a moved file takes every later value.
  TFolderGroup& iniGroup = Group(TFolderGroupKind::Ini);
  const auto iniKind = static_cast<TINIPathType>(SelectedKind(iniGroup));
  const QString iniFolder = iniGroup.Edit->text().trimmed();
  // The INI file is recreated only for a different kind or, with the fixed kind, for a folder
  // other than the one it is in now. Closing slashes are dropped on both sides, so "/data/ini" and
  // "/data/ini/" count as the same folder and cause no move.
  if (iniKind != FSettings.IniPathType ||
      (iniKind == iptFixed &&
       WithoutTrailingDelimiter(iniFolder) != WithoutTrailingDelimiter(Folders::ExtractFilePath(FSettings.IniPath))))
    FSettings.RecreateINIFile(iniFolder, iniKind);
  // Fetched after the possible move, so that the writes below go to the file now in use.
  TMyIniFile* ini = FSettings.GetIniFile();

  // Stores one group under its two keys and returns the same kind and text, so that the caller can
  // put them into the settings object and keep it in step with the INI file.
  const auto store = [&](TFolderGroupKind kind, const char* whereKey, const char* pathKey) {
    TFolderGroup& group = Group(kind);
    const int selected = SelectedKind(group);
    const QString text = group.Edit->text().trimmed();
    const QString folder = WithoutTrailingDelimiter(text);
    // Asks just for a fixed folder that does not exist. Yes creates it with its missing parents;
    // after another answer the path is stored all the same.
    if (selected == group.FixedKind && !QFileInfo(folder).isDir() &&
        ShowMessageBox(GetLangText("strInformation"), GetLangText(group.MissingFolderKey), TMsgIcon::Warning, mbYesNo,
                       mrNo) == mrYes)
      QDir().mkpath(folder);
    // Made from the typed text with its closing slashes, not from the shortened form used for the
    // folder test.
    const QString stored = FolderKeyText(text);
    ini->WriteInteger(Settings, whereKey, selected);
    ini->WriteString(Settings, pathKey, stored);
    return std::make_pair(selected, stored);
  };
  // The lambda returns the kind as a plain number because the groups use different enums; the cast
  // back must match the group just stored.
  const auto labels = store(TFolderGroupKind::Labels, "WhereLabels", "LabelsPath");
  FSettings.WhereLabels = static_cast<TLabelsPath>(labels.first);
  FSettings.LabelsPath = labels.second;
  ini->WriteBool(Settings, "OpenLastLabel", OpenLastLabelChBox->isChecked());
  const auto graphics = store(TFolderGroupKind::Graphics, "WhereGraphics", "GraphicsPath");
  FSettings.WhereGraphics = static_cast<TGraphicsPath>(graphics.first);
  FSettings.GraphicsPath = graphics.second;
  const auto database = store(TFolderGroupKind::Database, "WhereDatabase", "DatabasePath");
  FSettings.WhereDatabase = static_cast<TDBPath>(database.first);
  FSettings.DatabasePath = database.second;
  const auto templates = store(TFolderGroupKind::Templates, "WhereTemplates", "TemplatesPath");
  FSettings.WhereTemplate = static_cast<TTemplatePath>(templates.first);
  FSettings.TemplatePath = templates.second;
}

// Relies on SaveFolders having run: it asks for the INI file again and so writes to the moved one.
// CheckBeforeSaving has already accepted the SSCC fields.
void TProgramOptionsForm::SaveSettings() {
  TMyIniFile* ini = FSettings.GetIniFile();
  ini->WriteBool(Settings, "ShowDBWindow", ShowDBWindow->isChecked());
  ini->WriteString(Settings, "StartDatabase", StartDatabaseEdit->text());
  ini->WriteBool(Settings, "DatabaseAutomaticFiltering", IncrementalSearchingChBox->isChecked());
  FSettings.DatabaseIncrementalSearching = IncrementalSearchingChBox->isChecked();
  ini->WriteBool(Settings, "DatabaseAccurateFiltering", AccurateFilteringChBox->isChecked());
  ini->WriteBool(Settings, "DatabaseLocateSearch", DatabaseLocateSearchChBox->isChecked());
  ini->WriteBool(Settings, "GlobalHeat", GlobalHeadHeatCBox->isChecked());
  // An empty selection has index -1 and is written as 0, which LoadSettings turns back into an
  // empty selection. Index 12 is written as 13.
  ini->WriteInteger(Settings, "GlobalHeatValue", HeadHeatCBox->currentIndex() + 1);
  ini->WriteBool(Settings, "GlobalSpeed", GlobalPrintSpeedCBox->isChecked());
  // The shown text is turned back into the speed number, because the index depends on the model's
  // list. Storing the index would mean another speed on another model.
  ini->WriteInteger(Settings, "GlobalSpeedValue",
                    PrintSpeedCBox->currentIndex() < 0 ? -1 : SpeedOfShownText(PrintSpeedCBox->currentText()));
  ini->WriteBool(Settings, "GlobalWaitForPeelOff", GlobalWaitForPeelOffChBox->isChecked());
  ini->WriteBool(Settings, "PortWithLabel", PortWithLabelChBox->isChecked());
  WriteTrueAutoLineBreaksImage(*ini, !AntialiasOnScreenTTChBox->isChecked());
  ini->WriteBool(Settings, "SelectAskListText", SelectAskListText->isChecked());
  ini->WriteBool(Settings, "AskBeforeEachLabelOn", AskBeforeEachLabelChBox->isChecked());
  // Only a choice the user made: labels for the system printer name it.
  if (FDefaultDriverChanged) ini->WriteString(Settings, "DefaultDriver", DefaultDriver->currentText());
  // Both formats are written when neither single-format button is checked, which matches the
  // default branch in LoadSettings.
  ini->WriteInteger(Settings, "DefaultLabelFileFormat",
                    VltOnlyRBtn->isChecked() ? lffVltOnly : (VlxOnlyRBtn->isChecked() ? lffVlxOnly : lffVltAndVlx));
  ini->WriteBool(Settings, "ResetBeforePrint", ResetBeforePrintChBox->isChecked());
  ini->WriteBool(Settings, "ResetPrintJobs", ResetPrintJobsChBox->isChecked());
  ini->WriteBool(Settings, "OnScreenKeyboard", OnScreenKeyboardChBox->isChecked());
  ini->WriteBool(Settings, "DriverUsesCopies", DriverUsesCopiesChBox->isChecked());
  ini->WriteBool(EAN128, "IncrementSSCC", SSCCEnabledChBox->isChecked());
  ini->WriteString(EAN128, "SSCCIncrementDigits", SSCCIncrementDigitsEdit->text().trimmed());
  ini->WriteString(EAN128, "LastSSCC", SSCCValueEdit->text().trimmed());
  TRegistryItems items;
  // The record is read first and written back with one item changed, so its other items keep their
  // values. If it cannot be read, nothing is written.
  if (GetCurrentAppRegistrySettings(items)) {
    items.OnlyOneInstance = OnlyOneInstanceCheckBox->isChecked();
    SetCurrentAppRegistrySettings(items);
  }
  // Comes after the last write. The settings object then reads its values again, so the running
  // program works with what was just saved.
  ini->UpdateFile();
  FSettings.ReadSettingsFromIni();
}

// Runs the dialog once and destroys it on return. The form keeps its own copy of the context but
// refers to the caller's settings object. True means that the options were saved; Cancel and
// closing the window give false.
bool ShowProgramOptions(TMyApplication& settings, const TProgramOptionsContext& context, QWidget* owner) {
  TProgramOptionsForm form(settings, context, owner);
  return form.exec() == QDialog::Accepted;
}
