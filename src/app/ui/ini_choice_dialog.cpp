/*
 * Lets the user pick one of up to three found INI files and hooks that choice, and the restart,
 * into the settings object. The caller sets the three paths, showing the dialog fills the list
 * from them, and the selected row is read back after it closes with mrYes. The restart handler
 * only raises a flag and ends the event loop; starting the new process is a separate, later call.
 */
#include "app/ui/ini_choice_dialog.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QProcess>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QHBoxLayout>

#include "app/language.h"
#include "app/my_application.h"
#include "app/ui/message_box_handler.h"
#include "app/user_messages.h"

namespace {
// Both roles are stored on column 0, so the type and path of a row are read back without relying
// on its translated text.
constexpr int kTypeRole = Qt::UserRole;
constexpr int kPathRole = Qt::UserRole + 1;
// Set by the restart handler and read through RestartRequested(); nothing here resets it.
bool restartRequested = false;
}  // namespace

TOpcjeProgr_WyborINI::TOpcjeProgr_WyborINI(QWidget* parent) : TLocalizedForm(parent) {
  setObjectName(QStringLiteral("OpcjeProgr_WyborINI"));
  setProperty("Tag", 1);  // laid out by its layout, not by AdjustButtons
  resize(560, 260);

  lblInfo = new QLabel(this);
  lvINIPath = new QTreeWidget(this);
  lvINIPath->setColumnCount(2);
  lvINIPath->setRootIsDecorated(false);
  lvINIPath->setSelectionMode(QAbstractItemView::SingleSelection);
  lvINIPath->header()->setStretchLastSection(true);
  lblinfo2 = new QLabel(this);
  lblinfo2->setWordWrap(true);
  btnOK = new QPushButton(this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnCancel = new QPushButton(this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblInfo);
  layout->addWidget(lvINIPath);
  layout->addWidget(lblinfo2);
  layout->addLayout(buttons);

  connect(btnOK, &QPushButton::clicked, this, [this] { done(mrYes); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrNo); });
  connect(lvINIPath, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateOkButton(); });
  // Going through the button keeps a double click under the same condition as OK and gives the
  // same mrYes.
  connect(lvINIPath, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (btnOK->isEnabled()) btnOK->click();
  });
  FinishCreate();
}

void TOpcjeProgr_WyborINI::LocalizeFromRes() {
  setWindowTitle(GetLangText("strINISelect_Title"));
  lvINIPath->setHeaderLabels({GetLangText("strINISelect_INIType"), GetLangText("strINISelect_INIPath")});
  lblInfo->setText(GetLangText("strINISelect_FoundFiles") + ":");
  lblinfo2->setText(GetLangText("strINISelect_Question"));
  btnOK->setText(GetLangText("strINISelect_btnOKtext"));
  btnCancel->setText(GetLangText("strINISelect_btnCanceltext"));
  // Rows already listed are renamed from their stored type, so a language change keeps both the
  // rows and the selection. With an empty list the loop does nothing.
  for (int i = 0; i < lvINIPath->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = lvINIPath->topLevelItem(i);
    switch (item->data(0, kTypeRole).toInt()) {
      case iptProgramFolder:
        item->setText(0, GetLangText("strINISelect_ProgAppFld"));
        break;
      case iptCommonAppData:
        item->setText(0, GetLangText("strINISelect_CommAppFld"));
        break;
      case iptUserAppData:
        item->setText(0, GetLangText("strINISelect_UserAppFld"));
        break;
      default:
        break;
    }
  }
}

// Rebuilds the list from the three path fields, so a selection made before is lost. It runs on
// each show, and directly when there is no user.
void TOpcjeProgr_WyborINI::FillList() {
  lvINIPath->clear();
  const struct {
    TINIPathType type;
    const QString& path;
  } rows[] = {{iptProgramFolder, FoundProgramFilesPath},
              {iptCommonAppData, FoundAppDataPath},
              {iptUserAppData, FoundUserDataPath}};
  for (const auto& row : rows) {
    if (row.path.isEmpty()) continue;
    auto* item = new QTreeWidgetItem(lvINIPath);
    item->setData(0, kTypeRole, static_cast<int>(row.type));
    item->setData(0, kPathRole, row.path);
    item->setText(1, row.path);
    // Only the program folder's file is preselected. If just the other two were found, the list
    // has two rows, none selected, and OK stays disabled until the user picks one.
    if (row.type == iptProgramFolder) item->setSelected(true);
  }
  // Fills the first column of the new rows, so it must come before that column is sized to its
  // contents.
  LocalizeFromRes();
  lvINIPath->resizeColumnToContents(0);
  // Called directly because a list left without a selection need not send a selection signal, and
  // OK must still be disabled then.
  UpdateOkButton();
}

void TOpcjeProgr_WyborINI::showEvent(QShowEvent* event) {
  FillList();
  TLocalizedForm::showEvent(event);
}

void TOpcjeProgr_WyborINI::UpdateOkButton() { btnOK->setEnabled(!lvINIPath->selectedItems().isEmpty()); }

// Esc and the window's close button arrive here, so they end with mrNo just as Cancel does.
void TOpcjeProgr_WyborINI::reject() { done(mrNo); }

std::optional<TINIItemBoxed> TOpcjeProgr_WyborINI::SelectedItem() const {
  const QList<QTreeWidgetItem*> selected = lvINIPath->selectedItems();
  if (selected.isEmpty()) return std::nullopt;
  return TINIItemBoxed{static_cast<TINIPathType>(selected.first()->data(0, kTypeRole).toInt()),
                       selected.first()->data(0, kPathRole).toString()};
}

void InstallIniChoiceHandler() {
  SetIniChoiceHandler([](const QString& programFolderFile, const QString& commonFile,
                         const QString& userFile) -> std::optional<std::pair<TINIPathType, QString>> {
    TOpcjeProgr_WyborINI dialog;
    dialog.FoundProgramFilesPath = programFolderFile;
    dialog.FoundAppDataPath = commonFile;
    dialog.FoundUserDataPath = userFile;
    std::optional<TINIItemBoxed> chosen;
    // The dialog is never shown on this path, so showEvent does not fill the list and FillList
    // must be called first.
    if (IsNonInteractive()) {
      dialog.FillList();  // the answer of Enter: the preselected row, if any
      chosen = dialog.SelectedItem();
    } else if (dialog.exec() == mrYes) {
      chosen = dialog.SelectedItem();
    }
    // Covers both a cancelled dialog and a run without a user where the program folder had no
    // file.
    if (!chosen) return std::nullopt;
    return std::make_pair(chosen->typINI, chosen->sciezka);
  });
}

void InstallRestartHandler() {
  SetRestartHandler([] {
    // Closes the MDI child windows of each main window before the program is asked to quit.
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* mainWindow = qobject_cast<QMainWindow*>(top))
        if (auto* area = mainWindow->findChild<QMdiArea*>()) area->closeAllSubWindows();
    // The new instance starts only after this one has written its INI file and ended, so it
    // never reads a half-written file nor meets this one in the single-instance test.
    restartRequested = true;
    QCoreApplication::quit();
  });
}

bool RestartRequested() { return restartRequested; }

// The first argument is the program's own name, which startDetached gets separately, so it is
// dropped. Returns false if the process could not be started.
bool StartNewInstance() {
  return QProcess::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
}
