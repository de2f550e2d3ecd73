// The main window's commands, menus, tool bars and status bar, and their captions.
#include <QActionGroup>
#include <QCoreApplication>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <utility>
#include <QToolButton>

#include "app/file_routines.h"
#include "app/language.h"
#include "app/ui/deferred_icon.h"
#include "app/my_application.h"
#include "designer/main_form.h"
#include "designer/mdi_child.h"
#include "designer/object_commands.h"
#include "designer/printer_buttons.h"
#include "designer/thermal_object.h"

namespace {

// Object name, caption key and hint key of each command, in menu order.
struct TCommandText {
  // Becomes the action's object name and its key in FActions. The shortcuts, connections, menus
  // and tool bars below find the command by this exact string, so a rename has to be made in all
  // of those lists too.
  const char* Name;
  // Key of the UI text, not the text itself. LocalizeFromRes looks it up each time it runs, so a
  // language change needs no new actions; an empty key would leave the action's text as it is.
  const char* Caption;
  // An empty key is not skipped: it clears the tool tip and status tip. Qt then shows the caption
  // as the tool tip, while the status bar gets no hint.
  const char* Hint;
};

// One row does two jobs: CreateActions makes an action from it and LocalizeFromRes gives that
// action its texts. The order of rows does not shape the menus, because CreateMenus names its
// items itself. Actions added outside this table, such as the recent files, the zoom steps and the
// production commands, get no caption from it.
const TCommandText CommandTexts[] = {
    {"LabelNewItem", "mnuNew", "hintNewLabel"},
    {"LabelNewFromTemplateItem", "mnuNewFromTemplate", "hintNewLabelFromTemplate"},
    {"LabelOpenItem", "mnuOpen", "hintOpenLabel"},
    {"LabelSaveItem", "mnuSave", "hintSaveLabel"},
    {"LabelSaveAsItem", "mnuSaveAs", "hintSaveAsLabel"},
    {"LabelSaveAsTemplateItem", "mnuTemplateSaveAs", "hintTemplateSaveAsLabel"},
    {"LabelCloseItem", "mnuClose", "hintClose"},
    {"LabelUsersItem", "mnuUsers", ""},
    {"LabelUserLogoutItem", "mnuUserLogout", ""},
    {"LabelParamsItem", "mnuParameters", ""},
    {"LabelPropertiesItem", "mnuLabelProperties", "hintLabelProperties"},
    {"LabelProgramSettingsItem", "mnuProgramSettings", ""},
    {"LabelPrinterSetupItem", "mnuPrinterSettings", "hintPrinterSettings"},
    {"OperatorWindowSetupItem", "mnuOperatorWindowSetup", ""},
    {"OperatorWindowItem", "mnuOperatorWindow", "hintOperatorWindow"},
    {"LabelSaveToLogSetupItem", "mnuSaveToLogSetup", ""},
    {"LabelSaveToArchiveSetupItem", "mnuSaveToArchiveSetup", ""},
    {"LabelPrintItem", "mnuPrint", "hintPrintLabel"},
    {"LabelExitItem", "mnuExit", "hintExit"},
    {"EditUndoItem", "mnuUndo", ""},
    {"EditSelectAllItem", "mnuSelectAll", ""},
    {"EditMoveAllItem", "mnuMoveAll", ""},
    {"EditAlignItem", "mnuAlignment", ""},
    {"EditRotateItem", "mnuRotateLabel", ""},
    {"EditObjectsOrderItem", "mnuObjectsOrder", ""},
    {"EditObjectsInspectorItem", "mnuObjectsInspector", ""},
    {"EditCutItem", "mnuCut", ""},
    {"EditCopyItem", "mnuCopy", ""},
    {"EditDuplicateItem", "mnuDuplicate", ""},
    {"EditCloneItem", "mnuClone", ""},
    {"EditPasteItem", "mnuPaste", ""},
    {"EditDeleteItem", "mnuDelete", ""},
    {"EditBringToFrontItem", "mnuBringToFront", ""},
    {"EditSendToBackItem", "mnuSendToBack", ""},
    {"EditPropertiesItem", "mnuProperties", ""},
    {"SymboleItem", "strPictogramsMenuItem", ""},
    {"GridItem", "mnuGrid", ""},
    {"OpenDatabaseItem", "mnuOpenDatabase", ""},
    {"OpenODBCDatabaseItem", "mnuOpenODBCDatabase", ""},
    {"CloseDatabaseItem", "mnuCloseDatabase", ""},
    {"BrowseDatabaseItem", "mnuBrowse", ""},
    {"ChooseTableItem", "mnuChooseTable", ""},
    {"SQLQueryItem", "mnuSQLQuery", ""},
    {"StartDatabaseItem", "mnuStartDatabase", ""},
    {"CascadeItem", "mnuCascade", ""},
    {"TileItem", "mnuTile", ""},
    {"ArrangeIconsItem", "mnuArrangeIcons", ""},
    {"MinimizeAllItem", "mnuMinimizeAll", ""},
    {"ReportErrorItem", "strReportError", ""},
    {"AboutItem", "mnuAbout", ""},
    {"ArrowTool", "hintArrow", "hintArrow"},
    {"RectangleTool", "hintRectangle", "hintRectangle"},
    {"LineTool", "hintLine", "hintLine"},
    {"TextTTTool", "hintTextTT", "hintTextTT"},
    {"TextTool", "hintText", "hintText"},
    {"CounterTool", "hintCounter", "hintCounter"},
    {"BitmapTool", "hintBitmap", "hintBitmap"},
    {"BarCodeTool", "hintBarCode", "hintBarCode"},
    {"DateTimeTool", "hintDateTime", "hintDateTime"},
    {"ZoomButton", "mnuZoom", "hintZoom"},
    {"PrinterResetButton", "hintPrinterReset", "hintPrinterReset"},
    {"PrinterPauseButton", "hintPrinterPause", "hintPrinterPause"},
    {"PrinterFeedButton", "hintPrinterFeed", "hintPrinterFeed"},
    {"PrinterStopButton", "hintPrinterStop", "hintPrinterStop"},
    {"PrinterTestButton", "hintPrinterTest", "hintPrinterTest"},
    {"PrinterCutButton", "hintPrinterCut", "hintPrinterCut"},
};

// Indexed by TDrawingTool, so the order must follow the enum: dtNone is 0 and gives ArrowTool,
// dtNumerator is 5 and gives CounterTool, dtDateTime is 8 and gives DateTimeTool. dtBlocked, 9,
// has no button and no entry here.
const char* const ToolNames[] = {"ArrowTool",   "RectangleTool", "LineTool",    "TextTTTool",  "TextTool",
                                 "CounterTool", "BitmapTool",    "BarCodeTool", "DateTimeTool"};

// The picture of each command a tool bar shows (resources/icons).
const std::pair<const char*, const char*> CommandIcons[] = {
    {"LabelNewItem", "new"},
    {"LabelOpenItem", "open"},
    {"LabelSaveItem", "save"},
    {"LabelPrintItem", "print"},
    {"LabelPrinterSetupItem", "printer_setup"},
    {"LabelPropertiesItem", "label_properties"},
    {"ZoomButton", "zoom"},
    {"LabelExitItem", "exit"},
    {"PrinterResetButton", "printer_reset"},
    {"PrinterPauseButton", "printer_pause"},
    {"PrinterFeedButton", "printer_feed"},
    {"PrinterStopButton", "printer_stop"},
    {"PrinterTestButton", "printer_test"},
    {"PrinterCutButton", "printer_cut"},
    {"ArrowTool", "tool_arrow"},
    {"RectangleTool", "tool_rectangle"},
    {"LineTool", "tool_line"},
    {"TextTTTool", "tool_text_tt"},
    {"TextTool", "tool_text"},
    {"CounterTool", "tool_counter"},
    {"BitmapTool", "tool_bitmap"},
    {"BarCodeTool", "tool_barcode"},
    {"DateTimeTool", "tool_date_time"},
};

}  // namespace

// Creates an action owned by the window and registers it under its name. The caption and hint keys
// are ignored here, since texts come later from LocalizeFromRes or from the caller. Names must be
// unique: a second action with the same name would take over the FActions entry, and lookups would
// no longer reach the first.
QAction* TMainForm::AddAction(const QString& name, const QString&, const QString&, const QKeySequence& shortcut) {
  auto* action = new QAction(this);
  action->setObjectName(name);
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  FActions.insert(name, action);
  return action;
}

// Makes the commands and connects them. It has to run before CreateMenus and CreateToolBars, which
// only place actions found by name and reuse the two action groups made here. The MDI area must
// exist already, because the window arrangement commands connect straight to it.
void TMainForm::CreateActions() {
  for (const TCommandText& text : CommandTexts) AddAction(QString::fromLatin1(text.Name), {}, {});
  // Comes after the loop over the table because the icons are set on actions looked up by name.
  // The second string is the bare file name: "save" becomes ":/icons/save.svg".
  for (const auto& [name, icon] : CommandIcons)
    Action(name)->setIcon(DeferredFileIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(icon))));
  const auto shortcut = [this](const char* name, const QKeySequence& keys) { Action(name)->setShortcut(keys); };
  shortcut("LabelNewItem", QKeySequence(Qt::CTRL | Qt::Key_N));
  shortcut("LabelOpenItem", QKeySequence(Qt::CTRL | Qt::Key_O));
  shortcut("LabelSaveItem", QKeySequence(Qt::CTRL | Qt::Key_S));
  shortcut("LabelSaveAsItem", QKeySequence(Qt::CTRL | Qt::Key_J));
  shortcut("LabelCloseItem", QKeySequence(Qt::CTRL | Qt::Key_F4));
  shortcut("LabelPrintItem", QKeySequence(Qt::CTRL | Qt::Key_P));
  shortcut("OperatorWindowItem", QKeySequence(Qt::Key_F8));
  shortcut("LabelExitItem", QKeySequence(Qt::ALT | Qt::Key_F4));
  shortcut("EditUndoItem", QKeySequence(Qt::CTRL | Qt::Key_Z));
  shortcut("EditSelectAllItem", QKeySequence(Qt::CTRL | Qt::Key_A));
  shortcut("EditMoveAllItem", QKeySequence(Qt::CTRL | Qt::Key_W));
  shortcut("EditCutItem", QKeySequence(Qt::CTRL | Qt::Key_X));
  shortcut("EditCopyItem", QKeySequence(Qt::CTRL | Qt::Key_C));
  shortcut("EditDuplicateItem", QKeySequence(Qt::CTRL | Qt::Key_D));
  shortcut("EditCloneItem", QKeySequence(Qt::CTRL | Qt::Key_K));
  shortcut("EditPasteItem", QKeySequence(Qt::CTRL | Qt::Key_V));
  shortcut("EditDeleteItem", QKeySequence(Qt::Key_Delete));
  shortcut("EditPropertiesItem", QKeySequence(Qt::Key_Return));
  // The production commands: weighing (F10) and the summary label (F12) are connected by the
  // scale module, the band wizard is a dialog. No menu holds them, so the window carries them
  // for their keys; the user's level rules them like the menu items.
  for (const auto& [name, key] : {std::pair{"WeighingAction", QKeySequence(Qt::Key_F10)},
                                  std::pair{"PrintSummaryLabelAction", QKeySequence(Qt::Key_F12)},
                                  std::pair{"BandWizardAction", QKeySequence()}}) {
    // An empty key sequence, as for the band wizard, leaves the action without a shortcut, since
    // AddAction sets only a non-empty one.
    QAction* action = AddAction(QString::fromLatin1(name), {}, {}, key);
    // With the application context the key also works while another window of the program is
    // active; the default context would limit it to this window.
    action->setShortcutContext(Qt::ApplicationShortcut);
    addAction(action);
  }
  shortcut("BrowseDatabaseItem", QKeySequence(Qt::CTRL | Qt::Key_B));
  // Four fixed places, OpenedFile1Item to OpenedFile4Item, are made once. Opening another file
  // changes their captions, not the actions, so the menu need not be rebuilt.
  for (int n = 1; n <= 4; ++n) {
    QAction* item = AddAction(QStringLiteral("OpenedFile%1Item").arg(n), {}, {});
    // The path is read from the caption at the moment of the click, so the item opens the file it
    // shows then. For "&2 C:\a.lbl", mid(3) drops the ampersand, the digit and the space and
    // leaves "C:\a.lbl". The caption format and this offset must change together.
    // OpenLabelShowingErrors reports its own errors, so no Guarded is needed.
    connect(item, &QAction::triggered, this, [this, item] {
      // The caption is "&n " and the file.
      OpenLabelShowingErrors(item->text().mid(3));
    });
  }

  // Guarded shows an error raised by the command here. Without it the exception would travel out
  // of a slot into Qt's event loop, which does not support that.
  connect(Action("LabelNewItem"), &QAction::triggered, this, [this] { Guarded([this] { LabelNewItemClick(); }); });
  connect(Action("LabelNewFromTemplateItem"), &QAction::triggered, this,
          [this] { Guarded([this] { ExecuteLabelOpenDialog(QString(), true); }); });
  connect(Action("LabelOpenItem"), &QAction::triggered, this,
          [this] { Guarded([this] { ExecuteLabelOpenDialog(QString(), false); }); });
  connect(Action("LabelSaveItem"), &QAction::triggered, this,
          [this] { OnActiveLabel([](TMDIChild& window) { window.LabelSaveClick(); }); });
  connect(Action("LabelSaveAsItem"), &QAction::triggered, this,
          [this] { OnActiveLabel([](TMDIChild& window) { window.LabelSaveAsClick(false); }); });
  connect(Action("LabelSaveAsTemplateItem"), &QAction::triggered, this,
          [this] { OnActiveLabel([](TMDIChild& window) { window.LabelSaveAsClick(true); }); });
  // Closes the frame window rather than deleting the label, so the label window gets its close
  // event and can still refuse. With no active window nothing happens.
  connect(Action("LabelCloseItem"), &QAction::triggered, this, [this] {
    if (QMdiSubWindow* sub = MdiArea()->activeSubWindow()) sub->close();
  });
  // Goes through QWidget::close and therefore through closeEvent, the same path as the window's
  // own close button.
  connect(Action("LabelExitItem"), &QAction::triggered, this, &QWidget::close);
  connect(Action("EditSelectAllItem"), &QAction::triggered, this,
          [this] { OnActiveLabel([](TMDIChild& window) { window.EditSelectAllItemClick(); }); });
  connect(Action("EditUndoItem"), &QAction::triggered, this,
          [this] { OnActiveLabel([](TMDIChild& window) { window.EditUndoItemClick(); }); });
  connect(Action("EditDeleteItem"), &QAction::triggered, this,
          [this] { OnActiveLabel([](TMDIChild& window) { window.EditDeleteItemClick(); }); });
  connect(Action("EditBringToFrontItem"), &QAction::triggered, this,
          [this] { OnActiveLabel([](TMDIChild& window) { window.EditBringToFrontItemClick(); }); });
  connect(Action("EditSendToBackItem"), &QAction::triggered, this,
          [this] { OnActiveLabel([](TMDIChild& window) { window.EditSendToBackItemClick(); }); });
  connect(Action("EditPropertiesItem"), &QAction::triggered, this, [this] {
    OnActiveLabel([](TMDIChild& window) {
      // Properties belong to a single object: with nothing selected, or with two or more objects,
      // the command does nothing.
      if (window.Selected().size() == 1) window.RunObjectSetup(window.Selected().first());
    });
  });
  connect(Action("CascadeItem"), &QAction::triggered, MdiArea(), &QMdiArea::cascadeSubWindows);
  connect(Action("TileItem"), &QAction::triggered, MdiArea(), &QMdiArea::tileSubWindows);
  connect(Action("ArrangeIconsItem"), &QAction::triggered, MdiArea(), &QMdiArea::tileSubWindows);
  connect(Action("MinimizeAllItem"), &QAction::triggered, this, [this] {
    // The list is taken once before anything is minimised, so changes of the active window during
    // the loop do not affect it. It is walked from the last created window to the first.
    const QList<QMdiSubWindow*> subs = MdiArea()->subWindowList();
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) (*it)->showMinimized();
  });
  // Without a label window the printer setup opens the defined printers on their own.
  ConnectDialog("LabelPropertiesItem", TDesignerDialog::LabelOptions);
  ConnectDialog("LabelPrinterSetupItem", TDesignerDialog::PrinterOptions);
  ConnectDialog("LabelUsersItem", TDesignerDialog::Users);
  ConnectDialog("LabelUserLogoutItem", TDesignerDialog::UserLogout);
  ConnectDialog("LabelParamsItem", TDesignerDialog::Parameters);
  ConnectDialog("LabelProgramSettingsItem", TDesignerDialog::ProgramSettings);
  ConnectDialog("OperatorWindowSetupItem", TDesignerDialog::OperatorSetup);
  ConnectDialog("OperatorWindowItem", TDesignerDialog::OperatorPanel);
  ConnectDialog("LabelSaveToLogSetupItem", TDesignerDialog::SaveToLogSetup);
  ConnectDialog("LabelSaveToArchiveSetupItem", TDesignerDialog::SaveToArchiveSetup);
  ConnectDialog("LabelPrintItem", TDesignerDialog::Print);
  ConnectDialog("EditMoveAllItem", TDesignerDialog::MoveAll);
  ConnectDialog("EditAlignItem", TDesignerDialog::Align);
  ConnectDialog("EditRotateItem", TDesignerDialog::RotateLabel);
  ConnectDialog("EditObjectsOrderItem", TDesignerDialog::ObjectsOrder);
  ConnectDialog("EditObjectsInspectorItem", TDesignerDialog::ObjectsInspector);
  ConnectDialog("SymboleItem", TDesignerDialog::Pictogram);
  ConnectDialog("GridItem", TDesignerDialog::Grid);
  ConnectDialog("OpenDatabaseItem", TDesignerDialog::OpenDatabase);
  ConnectDialog("OpenODBCDatabaseItem", TDesignerDialog::OpenODBCDatabase);
  ConnectDialog("CloseDatabaseItem", TDesignerDialog::CloseDatabase);
  ConnectDialog("BrowseDatabaseItem", TDesignerDialog::BrowseDatabase);
  ConnectDialog("ChooseTableItem", TDesignerDialog::DatabaseTable);
  ConnectDialog("SQLQueryItem", TDesignerDialog::DatabaseQuery);
  ConnectDialog("StartDatabaseItem", TDesignerDialog::StartDatabase);
  ConnectDialog("ReportErrorItem", TDesignerDialog::ReportError);
  ConnectDialog("AboutItem", TDesignerDialog::About);
  // This action has no row in CommandTexts; it exists because the production commands were added
  // above, so this connection must stay after that loop.
  ConnectDialog("BandWizardAction", TDesignerDialog::BandWizard);

  // A QActionGroup is exclusive by default, so checking one tool unchecks the one before it.
  FToolGroup = new QActionGroup(this);
  // Runs from 0 to dtDateTime, 8, the last index of ToolNames; going on to dtBlocked would read
  // past the array. A new tool needs an enum value before dtBlocked, a name at the same index and
  // a row in CommandTexts.
  for (int tool = dtNone; tool <= dtDateTime; ++tool) {
    QAction* action = Action(QString::fromLatin1(ToolNames[tool]));
    action->setCheckable(true);
    FToolGroup->addAction(action);
    // The tool is captured by value, so each button keeps its own number after the loop has moved
    // on.
    connect(action, &QAction::triggered, this, [this, tool] { ChooseTool(static_cast<TDrawingTool>(tool)); });
  }
  FZoomGroup = new QActionGroup(this);
  // The zoom steps carry their texts from here, since they read the same in each language and have
  // no row in CommandTexts.
  for (const int percent : {25, 50, 75, 100, 200, 400}) {
    QAction* item = AddAction(QStringLiteral("Zoom%1Item").arg(percent), {}, {});
    item->setCheckable(true);
    // Keeps the percentage as a plain number beside the padded caption, so the step can be read
    // without parsing text.
    item->setData(percent);
    // The width of 3 pads short numbers on the left: 25 becomes " 25%" and 100 stays "100%".
    item->setText(QStringLiteral("%1%").arg(percent, 3));
    // The starting zoom; CreateStatusBar writes the same 100% into the zoom panel, so the two must
    // be changed together.
    item->setChecked(percent == 100);
    FZoomGroup->addAction(item);
    connect(item, &QAction::triggered, this, [this, percent] { DoZoom(percent); });
  }
  // The clipboard, duplicate and clone.
  ConnectObjectCommands(*this);
  // These two connectors stand at the end, when the table's commands are all registered and can be
  // found through Action.
  ConnectPrinterButtons(*this);
}

// Places the existing actions in the menu bar. The menus are made without titles; LocalizeFromRes
// fills them in, so it has to run after this method.
void TMainForm::CreateMenus() {
  // The name serves both as the object name and as the key in FMenus, under which LocalizeFromRes
  // later finds the menu to set its title.
  const auto addMenu = [this](const QString& name) {
    QMenu* menu = menuBar()->addMenu(QString());
    menu->setObjectName(name);
    FMenus.insert(name, menu);
    return menu;
  };
  QMenu* label = addMenu("LabelMenu");
  for (const char* name : {"LabelNewItem", "LabelNewFromTemplateItem", "LabelOpenItem", "LabelSaveItem",
                           "LabelSaveAsItem", "LabelSaveAsTemplateItem", "LabelCloseItem"})
    label->addAction(Action(name));
  label->addSeparator();
  label->addAction(Action("LabelUsersItem"));
  label->addAction(Action("LabelUserLogoutItem"));
  label->addSeparator();
  label->addAction(Action("LabelParamsItem"));
  label->addSeparator();
  for (const char* name :
       {"LabelPropertiesItem", "LabelProgramSettingsItem", "LabelPrinterSetupItem", "OperatorWindowSetupItem",
        "OperatorWindowItem", "LabelSaveToLogSetupItem", "LabelSaveToArchiveSetupItem"})
    label->addAction(Action(name));
  label->addSeparator();
  label->addAction(Action("LabelPrintItem"));
  // Kept in a field so that the line above the recent files can be reached after the menu is
  // built.
  FRecentSeparator = label->addSeparator();
  for (int n = 1; n <= 4; ++n) label->addAction(Action(QStringLiteral("OpenedFile%1Item").arg(n)));
  label->addSeparator();
  label->addAction(Action("LabelExitItem"));

  QMenu* edit = addMenu("EditMenu");
  for (const char* name : {"EditUndoItem", "EditSelectAllItem", "EditMoveAllItem", "EditAlignItem", "EditRotateItem",
                           "EditObjectsOrderItem", "EditObjectsInspectorItem", "EditCutItem", "EditCopyItem",
                           "EditDuplicateItem", "EditCloneItem", "EditPasteItem", "EditDeleteItem",
                           "EditBringToFrontItem", "EditSendToBackItem", "EditPropertiesItem", "SymboleItem"})
    edit->addAction(Action(name));

  QMenu* view = addMenu("ViewMenu");
  // A submenu of View, so the helper above, which attaches to the menu bar, does not fit; the
  // object name and the FMenus entry are set by hand instead.
  QMenu* zoom = view->addMenu(QString());
  zoom->setObjectName("ZoomMenu");
  FMenus.insert("ZoomMenu", zoom);
  // The same action objects also go into the tool bar's zoom popup, so the check mark agrees in
  // both places without extra code.
  zoom->addActions(FZoomGroup->actions());
  view->addAction(Action("GridItem"));

  QMenu* database = addMenu("DatabaseMenu");
  for (const char* name : {"OpenDatabaseItem", "OpenODBCDatabaseItem", "CloseDatabaseItem", "BrowseDatabaseItem",
                           "ChooseTableItem", "SQLQueryItem"})
    database->addAction(Action(name));
  database->addSeparator();
  database->addAction(Action("StartDatabaseItem"));

  QMenu* window = addMenu("WindowMenu");
  for (const char* name : {"CascadeItem", "TileItem", "ArrangeIconsItem", "MinimizeAllItem"})
    window->addAction(Action(name));
  window->addSeparator();
  // The open label windows, listed when the menu opens.
  connect(window, &QMenu::aboutToShow, this, [this, window] {
    // Drops the entries of the previous opening. Only they carry the property; the fixed commands
    // and the separator read as false and stay. actions() returns a list of its own, so removing
    // entries does not disturb the loop. removeAction merely detaches an entry, so deleteLater is
    // needed to free it.
    for (QAction* action : window->actions())
      if (action->property("LabelWindowEntry").toBool()) window->removeAction(action), action->deleteLater();
    int n = 0;
    for (QMdiSubWindow* sub : MdiArea()->subWindowList()) {
      // The second window, titled "a.lbl", gives "&2 a.lbl", with 2 as its access key. The title
      // is filled in last, so a percent sign and digit inside it are not taken for a placeholder.
      QAction* entry = window->addAction(QStringLiteral("&%1 %2").arg(++n).arg(sub->windowTitle()));
      entry->setProperty("LabelWindowEntry", true);
      entry->setCheckable(true);
      // The entries are in no exclusive group; at most one is checked because the list is rebuilt
      // at each opening and compared with the active window.
      entry->setChecked(sub == MdiArea()->activeSubWindow());
      connect(entry, &QAction::triggered, this, [this, sub] { MdiArea()->setActiveSubWindow(sub); });
    }
  });

  QMenu* help = addMenu("HelpMenu");
  help->addAction(Action("ReportErrorItem"));
  help->addAction(Action("AboutItem"));
}

// Builds the tool bars from the same actions as the menus, so enabling, checking or renaming a
// command shows in both. The object names matter to Qt, which identifies tool bars by them when a
// main window's state is saved or restored.
void TMainForm::CreateToolBars() {
  QToolBar* files = addToolBar(QStringLiteral("Files"));
  files->setObjectName(QStringLiteral("FilesToolBar"));
  for (const char* name : {"LabelNewItem", "LabelOpenItem", "LabelSaveItem", "LabelPrintItem", "LabelPrinterSetupItem",
                           "LabelPropertiesItem"})
    files->addAction(Action(name));
  // A button of its own instead of a plain action, because the popup mode is a property of the
  // button: with InstantPopup a press opens the list of steps at once. The default action supplies
  // the icon and hint.
  auto* zoomButton = new QToolButton(files);
  zoomButton->setDefaultAction(Action("ZoomButton"));
  zoomButton->setPopupMode(QToolButton::InstantPopup);
  // QToolButton::setMenu does not take ownership, so the popup is made a child of the button and
  // goes with it.
  auto* zoomPopup = new QMenu(zoomButton);
  zoomPopup->addActions(FZoomGroup->actions());
  zoomButton->setMenu(zoomPopup);
  files->addWidget(zoomButton);
  files->addAction(Action("LabelExitItem"));

  QToolBar* printer = addToolBar(QStringLiteral("Printer"));
  printer->setObjectName(QStringLiteral("PrinterToolBar"));
  // The names are listed without their common prefix: "ResetButton" is looked up as
  // "PrinterResetButton".
  for (const char* name : {"ResetButton", "PauseButton", "FeedButton", "StopButton", "TestButton", "CutButton"})
    printer->addAction(Action(QStringLiteral("Printer") + QString::fromLatin1(name)));

  QToolBar* tools = new QToolBar(QStringLiteral("Objects"), this);
  tools->setObjectName(QStringLiteral("ObjectsToolBar"));
  addToolBar(Qt::LeftToolBarArea, tools);
  // The group returns its actions in the order they were added, which is the order of
  // TDrawingTool, so the arrow comes first.
  tools->addActions(FToolGroup->actions());
}

// Creates the panels in index order and appends them to FStatusPanels, so a panel's place in the
// list is the number StatusPanel takes. It is meant to run once; another run would append a second
// set behind the first.
void TMainForm::CreateStatusBar() {
  // Minimum widths in pixels, one for each panel index; a longer text can still widen its panel.
  static const int widths[] = {50, 480, 230, 50, 50, 50};
  for (int i = 0; i < 6; ++i) {
    auto* panel = new QLabel(statusBar());
    panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    panel->setMinimumWidth(widths[i]);
    if (i == 0 || i == 2 || i == 3 || i == 4) panel->setAlignment(Qt::AlignCenter);
    // Only panel 1, the coordinates, has a stretch factor, so it takes the spare width when the
    // window grows.
    statusBar()->addWidget(panel, i == 1 ? 1 : 0);
    FStatusPanels.append(panel);
  }
  FStatusPanels[3]->setText(QStringLiteral("100%"));
  // The built-in name is used both when there is no application object and when its name is empty.
  const QString name =
      MyApplication() && !MyApplication()->AppName.isEmpty() ? MyApplication()->AppName : QStringLiteral("Verolant");
  // The version is read from the running executable, so it follows the file that was started and
  // needs no constant here.
  FStatusPanels[2]->setText(
      QStringLiteral(" %1 %2 ").arg(name, GetFileVersionString(QCoreApplication::applicationFilePath())));
}

// Can be run again at any time after the actions and menus exist, since it only overwrites texts.
// It looks up commands and menus by name and uses the results without a check, so CreateActions
// and CreateMenus must have run first.
void TMainForm::LocalizeFromRes() {
  for (const TCommandText& text : CommandTexts) {
    QAction* action = Action(QString::fromLatin1(text.Name));
    if (text.Caption[0] != '\0') action->setText(GetLangText(QString::fromLatin1(text.Caption)));
    // The hint is set even when it is empty, unlike the caption.
    const QString hint = text.Hint[0] != '\0' ? GetLangText(QString::fromLatin1(text.Hint)) : QString();
    action->setToolTip(hint);
    action->setStatusTip(hint);
  }
  static const std::pair<const char*, const char*> menus[] = {
      {"LabelMenu", "mnuLabel"},       {"EditMenu", "mnuEdit"},     {"ViewMenu", "mnuView"}, {"ZoomMenu", "mnuZoom"},
      {"DatabaseMenu", "mnuDatabase"}, {"WindowMenu", "mnuWindow"}, {"HelpMenu", "mnuHelp"}};
  // Each name in this list must have been entered in FMenus by CreateMenus; for an unknown one
  // value() returns null and setTitle would be called on it.
  for (const auto& [name, key] : menus) FMenus.value(QString::fromLatin1(name))->setTitle(GetLangText(key));
  FMenus.value("LabelMenu")->setToolTip(GetLangText("hintLabelMenu"));
  // The recent files have no row in CommandTexts, so their captions are renewed separately.
  RefreshLastOpenedFiles();
  // Objects on open labels hold hints made in the previous language, so each is asked to make its
  // hint again. With no label window open the loop does nothing.
  for (TMDIChild* window : LabelWindows())
    for (TThermalObject* object : window->Objects()) object->SetHint();
}
