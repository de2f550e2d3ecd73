#include "production/ui/operator_button_config_form.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/global_tables.h"
#include "app/language.h"
#include "app/my_ini_file.h"
#include "app/ui/msg_form.h"
#include "app/ui/ok_cancel_buttons.h"
#include "app/user_messages.h"
#include "base/my_exception.h"
#include <QGuiApplication>
#include <QRegularExpressionValidator>
#include "document/data_sources/connection_string.h"
#include "document/data_sources/label_data_set.h"
#include "document/data_sources/my_ado_connection.h"
#include "document/data_sources/sql_condition.h"
#include "production/panels/button_form_rules.h"
#include "production/panels/panel_values.h"
#include "production/ui/choose_table_form.h"
#include "production/ui/connection_dialog.h"
#include "production/ui/database_properties_form.h"
#include "production/ui/operator_default_value_chooser.h"

namespace {
QString Tx(const char* key) { return GetLangText(QString::fromLatin1(key)); }
QString Colon(const char* key) { return Tx(key) + u':'; }

const QStringList kFontStyles = {"normal", "italic", "bold", "boldItalic"};
const QStringList kWorkbookExtensions = {".XLS", ".XLSX", ".XLSB", ".XLSM"};

QComboBox* NewCombo(QWidget* parent, const char* name) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QString::fromLatin1(name));
  return combo;
}

template <typename T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QString WithoutAccelerator(QString text) {
  text.remove(u'&');
  if (text.endsWith(u':')) text.chop(1);
  return text;
}

// The source name of a connection string: the text after "Data Source=" up to the next ";".
QString DataSourceOf(const QString& connectionString) {
  const QString key = QStringLiteral("Data Source=");
  const int at = connectionString.indexOf(key, 0, Qt::CaseInsensitive);
  if (at < 0) return QString();
  const int from = at + int(key.size());
  const int end = connectionString.indexOf(u';', from);
  return connectionString.mid(from, end < 0 ? -1 : end - from);
}

void ShowError(const QString& message) { ShowMessageBox(Tx("strError"), message, TMsgIcon::Error); }
}  // namespace

QStringList ButtonSourceColumns(const QString& connectionString, const QString& table, const QString& query,
                                bool isQuery) {
  TMyADOConnection connection;
  connection.SetMyConnectionString(connectionString);
  connection.Open();
  TLabelDataSet data = isQuery ? TLabelDataSet::Query(connection, ApplyWhereClause(query, QString(), true))
                               : TLabelDataSet::Table(connection, table);
  data.Open();
  const QStringList names = data.FieldNames();
  data.Close();
  connection.Close();
  return names;
}

TfmOperatorKeyConfigForm::TfmOperatorKeyConfigForm(QWidget* parent, TButtonConfigContext context)
    : TLocalizedForm(parent), FContext(std::move(context)) {
  setObjectName(QStringLiteral("fmOperatorKeyConfigForm"));
  setProperty("Tag", 1);
  ChooseTableHook = [](QWidget* p, const QStringList& tables, const QString& selected) {
    return ChooseTable(p, tables, selected);
  };
  AskColumnNamesHook = [](QWidget* p) { return AskColumnNamesInFirstRow(p); };
  EditQueryHook = [](QWidget* p, QString& query) { return EditSQLQuery(p, query); };
  ChooseConnectionHook = [this](QWidget* p, const QString& current) {
    return ChooseConnection(p, current, FContext.ProgramIni);
  };
  ChooseValueHook = [this](QWidget* p, const TButtonValueRequest& request) -> std::optional<QString> {
    TDefaultValueSource source;
    source.FileDatabase = request.DatabaseKind == 0;
    source.DatabaseFile = request.DatabaseFileName;
    source.TableName = request.TableName;
    source.ConnectionString = request.ConnectionString;
    source.ConnectionTableName = request.ConnectionTable;
    source.IsQuery = request.IsQuery;
    source.Query = request.Query;
    source.ColumnNamesInFirstRow = request.ColumnNamesInFirstRow;
    source.ProgramIniFile = request.ProgramIniFile;
    source.ResolveDatabase = FContext.ResolveDatabase;
    QList<TColumnDefault> columns;
    for (const auto& condition : request.Conditions) columns.append({condition[0], condition[2]});
    return ChooseButtonTableValue(p, source, columns, int(columns.size()), request.Filter);
  };
  ChooseFileHook = [](QWidget* p, const QString& title, const QString& folder, const QString& filter) {
    return QFileDialog::getOpenFileName(p, title, folder, filter);
  };

  Pages = Named(new QTabWidget(this), "PageControl");
  GeneralPage = Named(new QWidget, "GeneralPage");
  LabelPage = Named(new QWidget, "LabelPage");
  DatabasePage = Named(new QWidget, "DatabasePage");
  Pages->addTab(GeneralPage, QString());
  Pages->addTab(LabelPage, QString());
  // The page itself, not a scroll area: the window opens large enough for its tallest page,
  // and only a screen too small for it makes the window's content scroll.
  Pages->addTab(DatabasePage, QString());
  BuildGeneralPage();
  BuildLabelPage();
  BuildDatabasePage();

  for (QPushButton* more : findChildren<QPushButton*>())
    if (more->text() == QStringLiteral("...")) more->setMaximumWidth(32);
  OKBtn = NewOkButton(this);
  CancelBtn = NewCancelButton(this);
  connect(OKBtn, &QPushButton::clicked, this, &TfmOperatorKeyConfigForm::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Pages, 1);
  layout->addLayout(NewOkCancelRow(OKBtn, CancelBtn));
  Connect();
  FinishCreate();
  resize(sizeHint().expandedTo(QSize(640, 620)));
}

void TfmOperatorKeyConfigForm::BuildGeneralPage() {
  QWidget* p = GeneralPage;
  VisibleChBox = Named(new QCheckBox(p), "VisibleChBox");
  AdminChBox = Named(new QCheckBox(p), "AdminChBox");
  ShortcutLbl = new QLabel(p);
  ShortcutCombo = NewCombo(p, "ShortcutCombo");
  ShortcutCombo->addItem(QString());
  for (int digit = 0; digit <= 9; ++digit) ShortcutCombo->addItem(QString::number(digit));
  TitleGroup = Named(new QGroupBox(p), "TitleGroup");
  TitleMemo = Named(new QPlainTextEdit(TitleGroup), "TitleMemo");
  TitleMemo->setMaximumHeight(70);
  (new QVBoxLayout(TitleGroup))->addWidget(TitleMemo);
  DescriptionGroup = Named(new QGroupBox(p), "DescriptionGroup");
  DescriptionEdit = Named(new QLineEdit(DescriptionGroup), "DescriptionEdit");
  DescriptionEdit->setMaxLength(50);
  (new QVBoxLayout(DescriptionGroup))->addWidget(DescriptionEdit);
  ActionLbl = new QLabel(p);
  ActionCombo = NewCombo(p, "ActionCombo");
  for (int i = 0; i < 5; ++i) ActionCombo->addItem(QString());

  PanelGroup = Named(new QGroupBox(p), "PanelGroup");
  SubPanelLbl = new QLabel(PanelGroup);
  SubPanelCombo = NewCombo(PanelGroup, "SubPanelCombo");
  auto* panelLayout = new QFormLayout(PanelGroup);
  panelLayout->addRow(SubPanelLbl, SubPanelCombo);

  FontGroup = Named(new QGroupBox(p), "FontGroup");
  FontNameLbl = new QLabel(FontGroup);
  FontNameCombo = NewCombo(FontGroup, "FontNameCombo");
  QStringList families = QFontDatabase::families();
  families.sort(Qt::CaseInsensitive);
  FontNameCombo->addItems(families);
  FontSizeLbl = new QLabel(FontGroup);
  FontSizeCombo = NewCombo(FontGroup, "FontSizeCombo");
  FontSizeCombo->setEditable(true);
  for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
    FontSizeCombo->addItem(QString::number(size));
  FontSizeCombo->lineEdit()->setMaxLength(3);
  FontStyleLbl = new QLabel(FontGroup);
  FontStyleCombo = NewCombo(FontGroup, "FontStyleCombo");
  for (int i = 0; i < kFontStyles.size(); ++i) FontStyleCombo->addItem(QString());
  ColorLbl = new QLabel(FontGroup);
  ColorBtn = Named(new QPushButton(FontGroup), "ColorBtn");
  ColorBtn->setFixedSize(48, 24);
  auto* fontLayout = new QFormLayout(FontGroup);
  fontLayout->addRow(FontNameLbl, FontNameCombo);
  fontLayout->addRow(FontSizeLbl, FontSizeCombo);
  fontLayout->addRow(FontStyleLbl, FontStyleCombo);
  fontLayout->addRow(ColorLbl, ColorBtn);

  PictureGroup = Named(new QGroupBox(p), "PictureGroup");
  PictureChBox = Named(new QCheckBox(PictureGroup), "PictureChBox");
  PictureEdit = Named(new QLineEdit(PictureGroup), "PictureEdit");
  PictureBtn = Named(new QPushButton(QStringLiteral("..."), PictureGroup), "PictureBtn");
  PictureLayoutLbl = new QLabel(PictureGroup);
  PictureLayoutCombo = NewCombo(PictureGroup, "PictureLayoutCombo");
  for (int i = 0; i < 4; ++i) PictureLayoutCombo->addItem(QString());
  auto* pictureLayout = new QGridLayout(PictureGroup);
  pictureLayout->addWidget(PictureChBox, 0, 0, 1, 2);
  pictureLayout->addWidget(PictureEdit, 1, 0);
  pictureLayout->addWidget(PictureBtn, 1, 1);
  pictureLayout->addWidget(PictureLayoutLbl, 2, 0);
  pictureLayout->addWidget(PictureLayoutCombo, 2, 1);

  ProgramGroup = Named(new QGroupBox(p), "ProgramGroup");
  ProgramLbl = new QLabel(ProgramGroup);
  ProgramEdit = Named(new QLineEdit(ProgramGroup), "ProgramEdit");
  ProgramBtn = Named(new QPushButton(QStringLiteral("..."), ProgramGroup), "ProgramBtn");
  ParametersLbl = new QLabel(ProgramGroup);
  ParametersEdit = Named(new QLineEdit(ProgramGroup), "ParametersEdit");
  FolderLbl = new QLabel(ProgramGroup);
  FolderEdit = Named(new QLineEdit(ProgramGroup), "FolderEdit");
  FolderBtn = Named(new QPushButton(QStringLiteral("..."), ProgramGroup), "FolderBtn");
  WindowLbl = new QLabel(ProgramGroup);
  WindowCombo = NewCombo(ProgramGroup, "WindowCombo");
  for (int i = 0; i < 3; ++i) WindowCombo->addItem(QString());
  auto* programLayout = new QGridLayout(ProgramGroup);
  programLayout->addWidget(ProgramLbl, 0, 0);
  programLayout->addWidget(ProgramEdit, 0, 1);
  programLayout->addWidget(ProgramBtn, 0, 2);
  programLayout->addWidget(ParametersLbl, 1, 0);
  programLayout->addWidget(ParametersEdit, 1, 1, 1, 2);
  programLayout->addWidget(FolderLbl, 2, 0);
  programLayout->addWidget(FolderEdit, 2, 1);
  programLayout->addWidget(FolderBtn, 2, 2);
  programLayout->addWidget(WindowLbl, 3, 0);
  programLayout->addWidget(WindowCombo, 3, 1, 1, 2);

  auto* top = new QFormLayout;
  top->addRow(VisibleChBox);
  top->addRow(AdminChBox);
  top->addRow(ShortcutLbl, ShortcutCombo);
  top->addRow(ActionLbl, ActionCombo);
  auto* left = new QVBoxLayout;
  left->addLayout(top);
  left->addWidget(TitleGroup);
  left->addWidget(DescriptionGroup);
  left->addWidget(PanelGroup);
  left->addWidget(ProgramGroup);
  left->addStretch(1);
  auto* right = new QVBoxLayout;
  right->addWidget(FontGroup);
  right->addWidget(PictureGroup);
  right->addStretch(1);
  auto* layout = new QHBoxLayout(p);
  layout->addLayout(left, 1);
  layout->addLayout(right, 1);
}

void TfmOperatorKeyConfigForm::BuildLabelPage() {
  QWidget* p = LabelPage;
  LabelGroup = Named(new QGroupBox(p), "LabelGroup");
  LabelNameLbl = new QLabel(LabelGroup);
  LabelNameEdit = Named(new QLineEdit(LabelGroup), "LabelNameEdit");
  LabelNameBtn = Named(new QPushButton(QStringLiteral("..."), LabelGroup), "LabelNameBtn");
  LabelFromDatabaseChBox = Named(new QCheckBox(LabelGroup), "LabelFromDatabaseChBox");
  LabelColumnLbl = new QLabel(LabelGroup);
  LabelColumnCombo = NewCombo(LabelGroup, "LabelColumnCombo");
  auto* labelLayout = new QGridLayout(LabelGroup);
  labelLayout->addWidget(LabelNameLbl, 0, 0);
  labelLayout->addWidget(LabelNameEdit, 0, 1);
  labelLayout->addWidget(LabelNameBtn, 0, 2);
  labelLayout->addWidget(LabelFromDatabaseChBox, 1, 0, 1, 3);
  labelLayout->addWidget(LabelColumnLbl, 2, 0);
  labelLayout->addWidget(LabelColumnCombo, 2, 1, 1, 2);

  PrintGroup = Named(new QGroupBox(p), "PrintGroup");
  AskQuantityChBox = Named(new QCheckBox(PrintGroup), "AskQuantityChBox");
  QuantityLbl = new QLabel(PrintGroup);
  QuantitySpin = Named(new QSpinBox(PrintGroup), "QuantitySpin");
  QuantitySpin->setRange(1, 99999);
  AskCopiesChBox = Named(new QCheckBox(PrintGroup), "AskCopiesChBox");
  CopiesLbl = new QLabel(PrintGroup);
  CopiesSpin = Named(new QSpinBox(PrintGroup), "CopiesSpin");
  CopiesSpin->setRange(0, 99);
  ConfirmChBox = Named(new QCheckBox(PrintGroup), "ConfirmChBox");
  TabOrderLbl = new QLabel(PrintGroup);
  TabOrderCombo = NewCombo(PrintGroup, "TabOrderCombo");
  for (int i = 0; i < 3; ++i) TabOrderCombo->addItem(QString());
  CloseLabelChBox = Named(new QCheckBox(PrintGroup), "CloseLabelChBox");
  BaseConfirmChBox = Named(new QCheckBox(PrintGroup), "BaseConfirmChBox");
  RunAfterPrintChBox = Named(new QCheckBox(PrintGroup), "RunAfterPrintChBox");
  SavePrinterChBox = Named(new QCheckBox(PrintGroup), "SavePrinterChBox");
  auto* printLayout = new QFormLayout(PrintGroup);
  printLayout->addRow(AskQuantityChBox);
  printLayout->addRow(QuantityLbl, QuantitySpin);
  printLayout->addRow(AskCopiesChBox);
  printLayout->addRow(CopiesLbl, CopiesSpin);
  printLayout->addRow(ConfirmChBox);
  printLayout->addRow(TabOrderLbl, TabOrderCombo);
  printLayout->addRow(CloseLabelChBox);
  printLayout->addRow(BaseConfirmChBox);
  printLayout->addRow(RunAfterPrintChBox);
  printLayout->addRow(SavePrinterChBox);

  PrinterGroup = Named(new QGroupBox(p), "PrinterGroup");
  PrinterGroup->setCheckable(true);
  DefaultPrinterLbl = new QLabel(PrinterGroup);
  DefaultPrinterCombo = NewCombo(PrinterGroup, "DefaultPrinterCombo");
  DefaultPrinterCombo->addItem(QString());
  QStringList printers = FContext.PrinterNames;
  printers.sort(Qt::CaseInsensitive);
  DefaultPrinterCombo->addItems(printers);
  OffsetsChBox = Named(new QCheckBox(PrinterGroup), "OffsetsChBox");
  auto* printerLayout = new QFormLayout(PrinterGroup);
  printerLayout->addRow(DefaultPrinterLbl, DefaultPrinterCombo);
  printerLayout->addRow(OffsetsChBox);

  auto* layout = new QVBoxLayout(p);
  layout->addWidget(LabelGroup);
  layout->addWidget(PrintGroup);
  layout->addWidget(PrinterGroup);
  layout->addStretch(1);
}

void TfmOperatorKeyConfigForm::BuildDatabasePage() {
  QWidget* p = DatabasePage;
  DatabaseActiveChBox = Named(new QCheckBox(p), "DatabaseActiveChBox");
  DatabaseKindLbl = new QLabel(p);
  DatabaseKindCombo = NewCombo(p, "DatabaseKindCombo");
  for (int i = 0; i < 3; ++i) DatabaseKindCombo->addItem(QString());
  DatabaseUpdateChBox = Named(new QCheckBox(p), "DatabaseUpdateChBox");

  FileGroup = Named(new QGroupBox(p), "FileGroup");
  DatabaseFileLbl = new QLabel(FileGroup);
  DatabaseFileEdit = Named(new QLineEdit(FileGroup), "DatabaseFileEdit");
  DatabaseFileBtn = Named(new QPushButton(QStringLiteral("..."), FileGroup), "DatabaseFileBtn");
  TableLbl = new QLabel(FileGroup);
  TableNameLbl = Named(new QLabel(FileGroup), "TableNameLbl");
  ChooseTableBtn = Named(new QPushButton(FileGroup), "ChooseTableBtn");
  auto* fileLayout = new QGridLayout(FileGroup);
  fileLayout->addWidget(DatabaseFileLbl, 0, 0);
  fileLayout->addWidget(DatabaseFileEdit, 0, 1);
  fileLayout->addWidget(DatabaseFileBtn, 0, 2);
  fileLayout->addWidget(TableLbl, 1, 0);
  fileLayout->addWidget(TableNameLbl, 1, 1);
  fileLayout->addWidget(ChooseTableBtn, 1, 2);

  ConnectionGroup = Named(new QGroupBox(p), "ConnectionGroup");
  SourceLbl = new QLabel(ConnectionGroup);
  SourceNameLbl = Named(new QLabel(ConnectionGroup), "SourceNameLbl");
  ConnectionTableLbl = new QLabel(ConnectionGroup);
  ConnectionTableNameLbl = Named(new QLabel(ConnectionGroup), "ConnectionTableNameLbl");
  SelectDatabaseBtn = Named(new QPushButton(ConnectionGroup), "SelectDatabaseBtn");
  QueryChBox = Named(new QCheckBox(ConnectionGroup), "QueryChBox");
  QueryBtn = Named(new QPushButton(QStringLiteral("SQL..."), ConnectionGroup), "QueryBtn");
  auto* connectionLayout = new QGridLayout(ConnectionGroup);
  connectionLayout->addWidget(SourceLbl, 0, 0);
  connectionLayout->addWidget(SourceNameLbl, 0, 1);
  connectionLayout->addWidget(SelectDatabaseBtn, 0, 2);
  connectionLayout->addWidget(ConnectionTableLbl, 1, 0);
  connectionLayout->addWidget(ConnectionTableNameLbl, 1, 1);
  connectionLayout->addWidget(QueryChBox, 2, 0, 1, 2);
  connectionLayout->addWidget(QueryBtn, 2, 2);

  MethodLbl = new QLabel(p);
  MethodCombo = NewCombo(p, "MethodCombo");
  for (int i = 0; i < 4; ++i) MethodCombo->addItem(QString());

  FilterGroup = Named(new QGroupBox(p), "FilterGroup");
  FilterColumnLbl = new QLabel(FilterGroup);
  FilterColumnCombo = NewCombo(FilterGroup, "FilterColumnCombo");
  FilterValueLbl = new QLabel(FilterGroup);
  FilterValueEdit = Named(new QLineEdit(FilterGroup), "FilterValueEdit");
  FilterValueBtn = Named(new QPushButton(QStringLiteral("..."), FilterGroup), "FilterValueBtn");
  FilterWaitChBox = Named(new QCheckBox(FilterGroup), "FilterWaitChBox");
  auto* filterLayout = new QGridLayout(FilterGroup);
  filterLayout->addWidget(FilterColumnLbl, 0, 0);
  filterLayout->addWidget(FilterColumnCombo, 0, 1, 1, 2);
  filterLayout->addWidget(FilterValueLbl, 1, 0);
  filterLayout->addWidget(FilterValueEdit, 1, 1);
  filterLayout->addWidget(FilterValueBtn, 1, 2);
  filterLayout->addWidget(FilterWaitChBox, 2, 0, 1, 3);
  PrintAllChBox = Named(new QCheckBox(p), "PrintAllChBox");

  ColumnNumberLbl = new QLabel(p);
  ColumnNumberCombo = NewCombo(p, "ColumnNumberCombo");
  for (int n = 1; n < PanelColumnCount; ++n) ColumnNumberCombo->addItem(QString::number(n));
  ColumnGroup = Named(new QGroupBox(p), "ColumnGroup");
  ColumnNameLbl = new QLabel(ColumnGroup);
  ColumnNameCombo = NewCombo(ColumnGroup, "ColumnNameCombo");
  ColumnWidthLbl = new QLabel(ColumnGroup);
  ColumnWidthSpin = Named(new QSpinBox(ColumnGroup), "ColumnWidthSpin");
  ColumnWidthSpin->setRange(0, 999);
  ColumnHiddenChBox = Named(new QCheckBox(ColumnGroup), "ColumnHiddenChBox");
  ColumnDefaultLbl = new QLabel(ColumnGroup);
  ColumnDefaultEdit = Named(new QLineEdit(ColumnGroup), "ColumnDefaultEdit");
  ColumnDefaultBtn = Named(new QPushButton(QStringLiteral("..."), ColumnGroup), "ColumnDefaultBtn");
  ColumnLockChBox = Named(new QCheckBox(ColumnGroup), "ColumnLockChBox");
  auto* columnLayout = new QGridLayout(ColumnGroup);
  columnLayout->addWidget(ColumnNameLbl, 0, 0);
  columnLayout->addWidget(ColumnNameCombo, 0, 1, 1, 2);
  columnLayout->addWidget(ColumnWidthLbl, 1, 0);
  columnLayout->addWidget(ColumnWidthSpin, 1, 1, 1, 2);
  columnLayout->addWidget(ColumnHiddenChBox, 2, 0, 1, 3);
  columnLayout->addWidget(ColumnDefaultLbl, 3, 0);
  columnLayout->addWidget(ColumnDefaultEdit, 3, 1);
  columnLayout->addWidget(ColumnDefaultBtn, 3, 2);
  columnLayout->addWidget(ColumnLockChBox, 4, 0, 1, 3);

  LastColumnGroup = Named(new QGroupBox(p), "LastColumnGroup");
  LastColumnGroup->setCheckable(true);
  ColumnCountLbl = new QLabel(LastColumnGroup);
  ColumnCountEdit = Named(new QLineEdit(LastColumnGroup), "ColumnCountEdit");
  LinesCountLbl = new QLabel(LastColumnGroup);
  LinesCountEdit = Named(new QLineEdit(LastColumnGroup), "LinesCountEdit");
  AutoNoteLbl = Named(new QLabel(LastColumnGroup), "AutoNoteLbl");
  auto* lastLayout = new QFormLayout(LastColumnGroup);
  lastLayout->addRow(ColumnCountLbl, ColumnCountEdit);
  lastLayout->addRow(LinesCountLbl, LinesCountEdit);
  lastLayout->addRow(AutoNoteLbl);

  QuantityGroup = Named(new QGroupBox(p), "QuantityGroup");
  QuantityGroup->setCheckable(true);
  QuantityFieldLbl = new QLabel(QuantityGroup);
  QuantityFieldCombo = NewCombo(QuantityGroup, "QuantityFieldCombo");
  (new QFormLayout(QuantityGroup))->addRow(QuantityFieldLbl, QuantityFieldCombo);
  BackToPanelChBox = Named(new QCheckBox(p), "BackToPanelChBox");

  auto* top = new QFormLayout;
  top->addRow(DatabaseActiveChBox);
  top->addRow(DatabaseKindLbl, DatabaseKindCombo);
  top->addRow(DatabaseUpdateChBox);
  auto* left = new QVBoxLayout;
  left->addLayout(top);
  left->addWidget(FileGroup);
  left->addWidget(ConnectionGroup);
  auto* method = new QFormLayout;
  method->addRow(MethodLbl, MethodCombo);
  left->addLayout(method);
  left->addWidget(FilterGroup);
  left->addWidget(PrintAllChBox);
  left->addStretch(1);
  auto* right = new QVBoxLayout;
  auto* number = new QFormLayout;
  number->addRow(ColumnNumberLbl, ColumnNumberCombo);
  right->addLayout(number);
  right->addWidget(ColumnGroup);
  right->addWidget(LastColumnGroup);
  right->addWidget(QuantityGroup);
  right->addWidget(BackToPanelChBox);
  right->addStretch(1);
  auto* layout = new QHBoxLayout(p);
  layout->addLayout(left, 1);
  layout->addLayout(right, 1);
}

void TfmOperatorKeyConfigForm::LocalizeFromRes() {
  setWindowTitle(Tx("strButtonConfig"));
  Pages->setTabText(0, Tx("strGeneral"));
  Pages->setTabText(1, Tx("strLabelPage"));
  Pages->setTabText(2, Tx("strDatabasePage"));
  OKBtn->setText(QStringLiteral("OK"));
  CancelBtn->setText(Tx("strCancel"));
  // General
  VisibleChBox->setText(Tx("strButtonVisible"));
  AdminChBox->setText(Tx("strButtonOnlyForAdmin"));
  ShortcutLbl->setText(Colon("strKeyboardShortcut"));
  ShortcutCombo->setItemText(0, Tx("strNone"));
  TitleGroup->setTitle(Tx("strTitle"));
  DescriptionGroup->setTitle(Tx("strDescription"));
  ActionLbl->setText(Colon("strButtonAction"));
  const char* actions[] = {"strActionPrintLabel",   "strActionOpenPanel",   "strActionBack",
                           "strActionCloseProgram", "strActionExecuteFile", "strActionInitialFiltering"};
  for (int i = 0; i < ActionCombo->count(); ++i) ActionCombo->setItemText(i, Tx(actions[i]));
  PanelGroup->setTitle(Tx("strButtonPanel"));
  SubPanelLbl->setText(Colon("strButtonChildPanel"));
  FontGroup->setTitle(Tx("strFont"));
  FontNameLbl->setText(Colon("strName"));
  FontSizeLbl->setText(Colon("strSize"));
  FontStyleLbl->setText(Colon("strFontStyle"));
  const char* styles[] = {"strNormal", "strItalic", "strBold", "strBoldItalic"};
  for (int i = 0; i < 4; ++i) FontStyleCombo->setItemText(i, Tx(styles[i]));
  ColorLbl->setText(Colon("strColor"));
  PictureGroup->setTitle(Tx("strPictureBox"));
  PictureChBox->setText(Tx("strPictureEnable"));
  PictureLayoutLbl->setText(Colon("strPictureLayout"));
  const char* places[] = {"strPictureLayoutTop", "strPictureLayoutLeft", "strPictureLayoutRight",
                          "strPictureLayoutBottom"};
  for (int i = 0; i < 4; ++i) PictureLayoutCombo->setItemText(i, Tx(places[i]));
  ProgramGroup->setTitle(Tx("strExecuteFile"));
  ProgramLbl->setText(Colon("strName"));
  ParametersLbl->setText(Colon("strExecuteParameters"));
  FolderLbl->setText(Colon("strFolderExecute"));
  WindowLbl->setText(Colon("strWindow"));
  const char* windows[] = {"strShowNormal", "strShowMinimize", "strShowMaximize"};
  for (int i = 0; i < 3; ++i) WindowCombo->setItemText(i, Tx(windows[i]));
  // Label
  LabelGroup->setTitle(Tx("strLabel"));
  LabelNameLbl->setText(Colon("strName"));
  LabelFromDatabaseChBox->setText(Tx("strLabelFromDatabase"));
  LabelColumnLbl->setText(Colon("strColumn"));
  PrintGroup->setTitle(Tx("strLabelPrint"));
  AskQuantityChBox->setText(Tx("strAskAboutLabelQuantity"));
  QuantityLbl->setText(Colon("strDefaultLabelQuantity"));
  AskCopiesChBox->setText(Tx("strAskAboutLabelCopies"));
  CopiesLbl->setText(Colon("strDefaultLabelCopies"));
  ConfirmChBox->setText(Tx("strConfirmPrinting"));
  TabOrderLbl->setText(Colon("strTabOrder"));
  const char* orders[] = {"strTabOrderAllFields", "strTabOrderGridsAtEnd", "strTabOrderWithoutGrids"};
  for (int i = 0; i < 3; ++i) TabOrderCombo->setItemText(i, Tx(orders[i]));
  CloseLabelChBox->setText(Tx("strAfterPrintCloseLabel"));
  BaseConfirmChBox->setText(Tx("strBaseConfirmPrinting"));
  RunAfterPrintChBox->setText(Tx("strAfterPrintLabelRunApplication"));
  SavePrinterChBox->setText(Tx("strSavePrinter"));
  PrinterGroup->setTitle(Tx("strAskAboutPrinter"));
  DefaultPrinterLbl->setText(Colon("strDefaultPrinter"));
  DefaultPrinterCombo->setItemText(0, Tx("strDefaultPrinterFromLabel"));
  OffsetsChBox->setText(Tx("strAskAboutOffsets"));
  // Database
  DatabaseActiveChBox->setText(Tx("strDatabaseActive"));
  DatabaseKindLbl->setText(Colon("strDatabaseType"));
  const char* kinds[] = {"strFileDatabase", "strODBCDatabase", "strFromLabel"};
  for (int i = 0; i < 3; ++i) DatabaseKindCombo->setItemText(i, Tx(kinds[i]));
  DatabaseUpdateChBox->setText(Tx("strDatabaseUpdate"));
  FileGroup->setTitle(Tx("strFileDatabase"));
  DatabaseFileLbl->setText(Colon("strFilename"));
  TableLbl->setText(Colon("strTable"));
  ChooseTableBtn->setText(Tx("strChooseTable"));
  ConnectionGroup->setTitle(Tx("strODBCDatabase"));
  SourceLbl->setText(Tx("strODBCDatabaseLbl"));
  ConnectionTableLbl->setText(Tx("strTableLbl"));
  SelectDatabaseBtn->setText(Tx("strSelectDatabase"));
  QueryChBox->setText(Tx("strSQLQuery"));
  MethodLbl->setText(Colon("strHowToSelectPrintData"));
  const char* methods[] = {"strSingleRecord", "strMultipleRecords", "strBrowseDatabaseWindow",
                           "strInitialDatabaseFiltering"};
  for (int i = 0; i < 4; ++i) MethodCombo->setItemText(i, Tx(methods[i]));
  FilterGroup->setTitle(Tx("strFiltering"));
  FilterColumnLbl->setText(Colon("strColumnName"));
  FilterValueLbl->setText(Colon("strValue"));
  FilterWaitChBox->setText(Tx("strWaitForDataReceive"));
  PrintAllChBox->setText(Tx("strPrintAllMatchingRecords"));
  ColumnNumberLbl->setText(Colon("strColumnNumberToEdit"));
  ColumnNameLbl->setText(Colon("strName"));
  ColumnWidthLbl->setText(Colon("strWidth"));
  ColumnHiddenChBox->setText(Tx("strColumnHidden"));
  ColumnDefaultLbl->setText(Colon("strDefaultValue"));
  ColumnLockChBox->setText(Tx("strLockTheValue"));
  LastColumnGroup->setTitle(Tx("strLastColumnAsButtons"));
  ColumnCountLbl->setText(Colon("strColumnCount"));
  LinesCountLbl->setText(Colon("strLinesCount"));
  AutoNoteLbl->setText(Tx("strAutoChooseNote"));
  QuantityGroup->setTitle(Tx("strQuantityFromDatabase"));
  QuantityFieldLbl->setText(Colon("strField"));
  BackToPanelChBox->setText(Tx("strBackToPanelAfterPrint"));
  for (QComboBox* combo : {LabelColumnCombo, FilterColumnCombo, ColumnNameCombo, QuantityFieldCombo})
    if (combo->count() > 0) combo->setItemText(0, Tx("strEmptyDatabaseColumn"));
  FContext.DefaultPanelText = FContext.DefaultPanelText.isEmpty() ? Tx("strDefault") : FContext.DefaultPanelText;

  // Every control carries its caption as its accessible name; a field takes its label's.
  for (QAbstractButton* button : findChildren<QAbstractButton*>())
    if (!button->text().isEmpty()) button->setAccessibleName(WithoutAccelerator(button->text()));
  for (QGroupBox* group : findChildren<QGroupBox*>()) group->setAccessibleName(group->title());
  for (QLabel* label : findChildren<QLabel*>()) {
    label->setAccessibleName(WithoutAccelerator(label->text()));
    if (label->buddy()) label->buddy()->setAccessibleName(WithoutAccelerator(label->text()));
  }
  const std::pair<QWidget*, QLabel*> fields[] = {{ShortcutCombo, ShortcutLbl},
                                                 {ActionCombo, ActionLbl},
                                                 {SubPanelCombo, SubPanelLbl},
                                                 {FontNameCombo, FontNameLbl},
                                                 {FontSizeCombo, FontSizeLbl},
                                                 {FontStyleCombo, FontStyleLbl},
                                                 {ColorBtn, ColorLbl},
                                                 {PictureLayoutCombo, PictureLayoutLbl},
                                                 {ProgramEdit, ProgramLbl},
                                                 {ParametersEdit, ParametersLbl},
                                                 {FolderEdit, FolderLbl},
                                                 {WindowCombo, WindowLbl},
                                                 {LabelNameEdit, LabelNameLbl},
                                                 {LabelColumnCombo, LabelColumnLbl},
                                                 {QuantitySpin, QuantityLbl},
                                                 {CopiesSpin, CopiesLbl},
                                                 {TabOrderCombo, TabOrderLbl},
                                                 {DefaultPrinterCombo, DefaultPrinterLbl},
                                                 {DatabaseKindCombo, DatabaseKindLbl},
                                                 {DatabaseFileEdit, DatabaseFileLbl},
                                                 {TableNameLbl, TableLbl},
                                                 {SourceNameLbl, SourceLbl},
                                                 {ConnectionTableNameLbl, ConnectionTableLbl},
                                                 {MethodCombo, MethodLbl},
                                                 {FilterColumnCombo, FilterColumnLbl},
                                                 {FilterValueEdit, FilterValueLbl},
                                                 {ColumnNumberCombo, ColumnNumberLbl},
                                                 {ColumnNameCombo, ColumnNameLbl},
                                                 {ColumnWidthSpin, ColumnWidthLbl},
                                                 {ColumnDefaultEdit, ColumnDefaultLbl},
                                                 {ColumnCountEdit, ColumnCountLbl},
                                                 {LinesCountEdit, LinesCountLbl},
                                                 {QuantityFieldCombo, QuantityFieldLbl}};
  for (const auto& [field, label] : fields) field->setAccessibleName(WithoutAccelerator(label->text()));
  TitleMemo->setAccessibleName(TitleGroup->title());
  DescriptionEdit->setAccessibleName(DescriptionGroup->title());
  PictureEdit->setAccessibleName(PictureGroup->title());
}

void TfmOperatorKeyConfigForm::Connect() {
  auto rules = [this] {
    if (!FLoading) ApplyRules();
  };
  // Choices that can make the database's columns wanted reload them.
  auto rulesAndColumns = [this] {
    if (FLoading) return;
    ApplyRules();
    if (DatabaseKindCombo->isEnabled()) LoadColumns(false);
  };
  connect(VisibleChBox, &QCheckBox::toggled, this, rulesAndColumns);
  connect(ActionCombo, &QComboBox::currentIndexChanged, this, rulesAndColumns);
  connect(DatabaseActiveChBox, &QCheckBox::toggled, this, rulesAndColumns);
  connect(DatabaseKindCombo, &QComboBox::currentIndexChanged, this, rulesAndColumns);
  connect(RunAfterPrintChBox, &QCheckBox::toggled, this, rules);
  connect(SavePrinterChBox, &QCheckBox::toggled, this, rules);
  connect(ShortcutCombo, &QComboBox::currentIndexChanged, this, rules);
  connect(QueryChBox, &QCheckBox::toggled, this, rules);
  connect(MethodCombo, &QComboBox::currentIndexChanged, this, rules);
  connect(LabelFromDatabaseChBox, &QCheckBox::toggled, this, rules);
  connect(ConfirmChBox, &QCheckBox::toggled, this, rules);
  connect(PictureChBox, &QCheckBox::toggled, this, rules);
  connect(FilterColumnCombo, &QComboBox::currentIndexChanged, this, [this] {
    if (!FLoading) FilterValueEdit->clear();
  });
  connect(ColumnNameCombo, &QComboBox::currentIndexChanged, this, [this] {
    if (!FLoading) ColumnDefaultEdit->clear();
  });
  connect(ColumnNumberCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (FLoading || index < 0) return;
    StoreColumnGroup();
    ShowColumnGroup(index + 1);
  });
  connect(DatabaseFileEdit, &QLineEdit::editingFinished, this, [this] {
    const QString name = CleanPanelFileName(DatabaseFileEdit->text());
    if (FLoading || name == FLoadedDatabaseName) return;
    FLoadedDatabaseName = name;
    if (DatabaseActiveChBox->isChecked()) ChooseFileDatabase(true);
  });
  connect(ChooseTableBtn, &QPushButton::clicked, this, [this] { ChooseFileDatabase(true); });
  connect(SelectDatabaseBtn, &QPushButton::clicked, this, &TfmOperatorKeyConfigForm::ChooseConnectionSource);
  connect(QueryBtn, &QPushButton::clicked, this, &TfmOperatorKeyConfigForm::EditQuery);
  connect(FilterValueBtn, &QPushButton::clicked, this, &TfmOperatorKeyConfigForm::ChooseFilterValue);
  connect(ColumnDefaultBtn, &QPushButton::clicked, this, &TfmOperatorKeyConfigForm::ChooseColumnValue);
  connect(ColorBtn, &QPushButton::clicked, this, [this] {
    const QColor chosen =
        QColorDialog::getColor(QColor(FFontColor & 0xFF, (FFontColor >> 8) & 0xFF, (FFontColor >> 16) & 0xFF), this);
    if (!chosen.isValid()) return;
    FFontColor = chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16);
    PaintColorGlyph();
  });
  connect(PictureBtn, &QPushButton::clicked, this, [this] {
    const QString file = ChooseFileHook(this, Tx("strOpenPicture"), FContext.GraphicsFolder,
                                        Tx("strPictureFile") + QStringLiteral(" (*.bmp *.jpg *.jpeg *.gif *.png)"));
    if (!file.isEmpty()) PictureEdit->setText(file);
  });
  connect(ProgramBtn, &QPushButton::clicked, this, [this] {
    const QString file = ChooseFileHook(this, Tx("strOpen"), FolderEdit->text(),
                                        Tx("strExecuteFiles") + QStringLiteral(" (*.exe *.com *.bat *.sh);;") +
                                            Tx("strAllFiles") + QStringLiteral(" (*)"));
    if (!file.isEmpty()) ProgramEdit->setText(file);
  });
  connect(FolderBtn, &QPushButton::clicked, this, [this] {
    const QString folder = QFileDialog::getExistingDirectory(this, Tx("strFolderExecute"), FolderEdit->text());
    if (!folder.isEmpty()) FolderEdit->setText(folder);
  });
  connect(LabelNameBtn, &QPushButton::clicked, this, [this] {
    const QString file =
        ChooseFileHook(this, Tx("strOpen"), FContext.LabelsFolder,
                       Tx("strAllLabelFiles") + QStringLiteral(" (*.vlt *.vlx);;") + Tx("strLabelFiles") +
                           QStringLiteral(" (*.vlt);;") + Tx("strNewLabelFiles") + QStringLiteral(" (*.vlx);;") +
                           Tx("strXMLFiles") + QStringLiteral(" (*.xml)"));
    if (!file.isEmpty()) LabelNameEdit->setText(file);
  });
  connect(DatabaseFileBtn, &QPushButton::clicked, this, [this] {
    const QString file = ChooseFileHook(
        this, Tx("strOpen"), FContext.DatabaseFolder,
        Tx("strDatabaseFiles") +
            QStringLiteral(" (%1 *.dbf *.dat *.xls *.xlsx *.xlsb *.xlsm *.mdb *.txt *.csv)").arg(SQLiteFilePatterns()));
    if (file.isEmpty()) return;
    DatabaseFileEdit->setText(file);
    FLoadedDatabaseName = CleanPanelFileName(file);
    if (DatabaseActiveChBox->isChecked()) ChooseFileDatabase(true);
  });
  // The font size takes up to three digits; the counts take digits only.
  FontSizeCombo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), this));
  for (QLineEdit* edit : {ColumnCountEdit, LinesCountEdit})
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), this));
}

void TfmOperatorKeyConfigForm::Configuration(TMyIniFile& ini, const QString& section) {
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  FIni = &ini;
  FSection = section;
  const bool existed = ini.SectionExists(section);
  TPanelButton button = ReadPanelButton(ini, section);
  // This window's own defaults where the section has no value.
  for (int n = 1; n < PanelColumnCount; ++n)
    if (!ini.ValueExists(section, QStringLiteral("Column%1Hidden").arg(n))) button.Columns[size_t(n)].Hidden = true;
  if (!ini.ValueExists(section, QStringLiteral("ExecuteDirectory"))) button.ExecuteDirectory = FContext.ProgramFolder;
  // A new button takes over what the last edited print button does and asks.
  const QString last = ini.ReadString(QStringLiteral("Panel"), QStringLiteral("LastEditButton"), QString());
  if (!existed && !last.isEmpty() && ini.SectionExists(last)) {
    const TPanelButton from = ReadPanelButton(ini, last);
    button.ButtonType = from.ButtonType;
    button.ButtonAction = from.ButtonAction;
    button.PanelName = from.PanelName;
    button.ExecuteFile = from.ExecuteFile;
    button.ExecuteParameters = from.ExecuteParameters;
    if (ini.ValueExists(last, QStringLiteral("ExecuteDirectory"))) button.ExecuteDirectory = from.ExecuteDirectory;
    button.ExecuteWindow = from.ExecuteWindow;
    button.BaseConfirmPrinting = from.BaseConfirmPrinting;
    button.AfterPrintLabelRunApplication = from.AfterPrintLabelRunApplication;
    button.SavePrinter = from.SavePrinter;
    button.AskAboutLabelQuantity = from.AskAboutLabelQuantity;
    button.DefaultLabelQuantity = from.DefaultLabelQuantity;
    button.AskAboutLabelCopies = from.AskAboutLabelCopies;
    button.DefaultLabelCopies = from.DefaultLabelCopies;
    button.ConfirmPrinting = from.ConfirmPrinting;
    button.AskAboutPrinter = from.AskAboutPrinter;
    button.AskAboutOffsets = from.AskAboutOffsets;
    button.DefaultPrinter = from.DefaultPrinter;
    button.FontName = from.FontName;
    button.FontSize = from.FontSize;
    button.FontStyle = from.FontStyle;
    button.FontColor = from.FontColor;
  }
  FLoaded = button;
  FLoadedDatabaseName = CleanPanelFileName(button.DatabaseName);
  ShowButton(button);
  FSnapshot = ShownButton();
  QGuiApplication::restoreOverrideCursor();
}

void TfmOperatorKeyConfigForm::FillSubPanels() {
  const QString before = SubPanelCombo->currentText();
  QStringList names = FContext.PanelNames;
  if (!names.contains(FContext.DefaultPanelText)) names << FContext.DefaultPanelText;
  names.sort(Qt::CaseInsensitive);
  SubPanelCombo->clear();
  SubPanelCombo->addItems(names);
  const int at = SubPanelCombo->findText(before);
  SubPanelCombo->setCurrentIndex(at >= 0 ? at : SubPanelCombo->findText(FContext.DefaultPanelText));
}

void TfmOperatorKeyConfigForm::SelectColumn(QComboBox* combo, const QString& name) {
  if (combo->count() == 0) combo->addItem(Tx("strEmptyDatabaseColumn"));
  if (name.isEmpty()) return combo->setCurrentIndex(0);
  int at = combo->findText(name);
  // A stored column the source does not offer now (file missing, not loaded) stays chosen.
  if (at <= 0) {
    combo->addItem(name);
    at = combo->count() - 1;
  }
  combo->setCurrentIndex(at);
}

QString TfmOperatorKeyConfigForm::ColumnOf(const QComboBox* combo) const {
  return combo->currentIndex() <= 0 ? QString() : combo->currentText();
}

void TfmOperatorKeyConfigForm::SetColumnNames(const QStringList& names) {
  const bool loading = FLoading;
  FLoading = true;
  FDataBaseColumnName = names;
  for (QComboBox* combo : {LabelColumnCombo, FilterColumnCombo, ColumnNameCombo, QuantityFieldCombo}) {
    const QString chosen = ColumnOf(combo);
    combo->clear();
    combo->addItem(Tx("strEmptyDatabaseColumn"));
    combo->addItems(names);
    const int at = combo->findText(chosen);
    combo->setCurrentIndex(chosen.isEmpty() || at <= 0 ? 0 : at);
  }
  FLoading = loading;
}

void TfmOperatorKeyConfigForm::ShowButton(const TPanelButton& b) {
  FLoading = true;
  VisibleChBox->setChecked(b.Visible);
  AdminChBox->setChecked(b.VisibleOnlyForAdmin);
  ShortcutCombo->setCurrentIndex(ShortcutItemOfValue(b.Shortcut));
  const int item = ActionItemOfButton(b.ButtonType, b.ButtonAction);
  if (item == aiInitialFiltering && ActionCombo->count() <= aiInitialFiltering) {
    ActionCombo->addItem(Tx("strActionInitialFiltering"));
  }
  ActionCombo->setCurrentIndex(item);
  FillSubPanels();
  const QString panel = b.PanelName.isEmpty() ? FContext.DefaultPanelText : b.PanelName;
  if (SubPanelCombo->findText(panel) < 0) SubPanelCombo->addItem(panel);
  SubPanelCombo->setCurrentIndex(SubPanelCombo->findText(panel));
  TitleMemo->setPlainText(b.Caption);
  DescriptionEdit->setText(b.Description);
  if (FontNameCombo->findText(b.FontName) < 0) FontNameCombo->addItem(b.FontName);
  FontNameCombo->setCurrentIndex(FontNameCombo->findText(b.FontName));
  FontSizeCombo->setCurrentText(QString::number(b.FontSize));
  FontStyleCombo->setCurrentIndex(std::max(0, int(kFontStyles.indexOf(b.FontStyle))));
  FFontColor = b.FontColor;
  PictureChBox->setChecked(b.PictureEnabled);
  PictureEdit->setText(b.PictureName);
  PictureLayoutCombo->setCurrentIndex(b.PictureLayout);
  ProgramEdit->setText(b.ExecuteFile);
  ParametersEdit->setText(b.ExecuteParameters);
  FolderEdit->setText(b.ExecuteDirectory);
  WindowCombo->setCurrentIndex(b.ExecuteWindow);

  LabelNameEdit->setText(b.LabelName);
  LabelFromDatabaseChBox->setChecked(b.LabelNameFromDatabase);
  AskQuantityChBox->setChecked(b.AskAboutLabelQuantity);
  QuantitySpin->setValue(b.DefaultLabelQuantity);
  AskCopiesChBox->setChecked(b.AskAboutLabelCopies);
  CopiesSpin->setValue(b.DefaultLabelCopies);
  ConfirmChBox->setChecked(b.ConfirmPrinting);
  TabOrderCombo->setCurrentIndex(b.TabOrder);
  CloseLabelChBox->setChecked(b.AfterPrintCloseLabel);
  BaseConfirmChBox->setChecked(b.BaseConfirmPrinting);
  RunAfterPrintChBox->setChecked(b.AfterPrintLabelRunApplication);
  SavePrinterChBox->setChecked(b.SavePrinter);
  PrinterGroup->setChecked(b.AskAboutPrinter);
  DefaultPrinterCombo->setCurrentIndex(std::max(0, DefaultPrinterCombo->findText(b.DefaultPrinter)));
  if (b.DefaultPrinter.isEmpty()) DefaultPrinterCombo->setCurrentIndex(0);
  OffsetsChBox->setChecked(b.AskAboutOffsets);

  DatabaseActiveChBox->setChecked(b.DatabaseActive);
  DatabaseKindCombo->setCurrentIndex(b.DatabaseType);
  DatabaseUpdateChBox->setChecked(b.DatabaseUpdate);
  DatabaseFileEdit->setText(b.DatabaseName);
  TableNameLbl->setText(b.TableName);
  FColumnNamesInFirstRow = b.ColumnNamesInFirstRow;
  FConnectionString = b.ODBCConnectionString;
  SourceNameLbl->setText(b.ODBCDatabaseName);
  ConnectionTableNameLbl->setText(b.ODBCTableName);
  QueryChBox->setChecked(b.IsQuery);
  FQuery = b.Query;
  MethodCombo->setCurrentIndex(b.MultiSelect);
  FColumns = b.Columns;
  FilterValueEdit->setText(b.Columns[0].DefaultValue);
  FilterWaitChBox->setChecked(b.Columns[0].WaitForFilterData);
  PrintAllChBox->setChecked(b.PrintAllMatchingRecords);
  LastColumnGroup->setChecked(b.LastColumnAsButtons);
  ColumnCountEdit->setText(QString::number(std::max(1, b.LastColumnButtonsColumnsCount)));
  LinesCountEdit->setText(QString::number(b.LastColumnButtonsRowsCount));
  QuantityGroup->setChecked(b.QuantityFromDatabase);
  BackToPanelChBox->setChecked(b.AfterPrintBackToPanel);

  ApplyRules();
  SetColumnNames({});
  if (ButtonControlStates({ActionCombo->currentIndex(), b.Visible, b.AfterPrintLabelRunApplication, b.DatabaseActive,
                           b.DatabaseType, b.IsQuery, b.MultiSelect, b.LabelNameFromDatabase, b.ConfirmPrinting,
                           b.PictureEnabled})
          .LoadColumns)
    LoadColumns(false);
  FLoading = true;
  SelectColumn(FilterColumnCombo, b.Columns[0].Name);
  SelectColumn(LabelColumnCombo, b.LabelNameFromDatabase ? b.LabelNameField : QString());
  SelectColumn(QuantityFieldCombo, b.QuantityFromDatabaseField);
  ColumnNumberCombo->setCurrentIndex(0);
  ShowColumnGroup(1);
  FLoading = false;
  PaintColorGlyph();
  ApplyRules();
}

TPanelButton TfmOperatorKeyConfigForm::ShownButton() const {
  TPanelButton b = FLoaded;
  b.Visible = VisibleChBox->isChecked();
  b.VisibleOnlyForAdmin = AdminChBox->isChecked();
  if (ShortcutCombo->currentIndex() >= 0) b.Shortcut = ShortcutValueOfItem(ShortcutCombo->currentIndex());
  ButtonOfActionItem(std::max(0, ActionCombo->currentIndex()), b.ButtonType, b.ButtonAction);
  b.PanelName = SubPanelCombo->currentText();
  b.ExecuteFile = ProgramEdit->text();
  b.ExecuteParameters = ParametersEdit->text();
  b.ExecuteDirectory = FolderEdit->text();
  b.ExecuteWindow = std::max(0, WindowCombo->currentIndex());
  b.Caption = TitleMemo->toPlainText();
  b.Description = DescriptionEdit->text();
  b.FontName = FontNameCombo->currentText();
  b.FontSize = WholeNumberOfText(FontSizeCombo->currentText()).value_or(-1);
  b.FontStyle = kFontStyles.value(std::max(0, FontStyleCombo->currentIndex()));
  b.FontColor = FFontColor;
  b.PictureEnabled = PictureChBox->isChecked();
  b.PictureName = PictureEdit->text();
  b.PictureLayout = std::max(0, PictureLayoutCombo->currentIndex());

  b.LabelName = LabelNameEdit->text();
  b.LabelNameFromDatabase = LabelFromDatabaseChBox->isChecked();
  b.LabelNameField = ColumnOf(LabelColumnCombo);
  b.ConfirmPrinting = ConfirmChBox->isChecked();
  b.BaseConfirmPrinting = BaseConfirmChBox->isChecked();
  b.AskAboutLabelQuantity = AskQuantityChBox->isChecked();
  b.DefaultLabelQuantity = QuantitySpin->value();
  b.AskAboutLabelCopies = AskCopiesChBox->isChecked();
  b.DefaultLabelCopies = CopiesSpin->value();
  b.AskAboutPrinter = PrinterGroup->isChecked();
  b.AskAboutOffsets = OffsetsChBox->isChecked();
  b.DefaultPrinter = DefaultPrinterCombo->currentIndex() <= 0 ? QString() : DefaultPrinterCombo->currentText();
  b.SavePrinter = SavePrinterChBox->isChecked();
  b.AfterPrintCloseLabel = CloseLabelChBox->isChecked();
  b.AfterPrintLabelRunApplication = RunAfterPrintChBox->isChecked();
  b.TabOrder = std::max(0, TabOrderCombo->currentIndex());

  b.DatabaseActive = DatabaseActiveChBox->isChecked();
  b.DatabaseType = std::max(0, DatabaseKindCombo->currentIndex());
  b.DatabaseUpdate = DatabaseUpdateChBox->isChecked();
  b.DatabaseName = DatabaseFileEdit->text();
  b.TableName = TableNameLbl->text();
  b.ColumnNamesInFirstRow = FColumnNamesInFirstRow;
  b.ODBCConnectionString = FConnectionString;
  b.ODBCDatabaseName = SourceNameLbl->text();
  b.ODBCTableName = ConnectionTableNameLbl->text();
  b.IsQuery = QueryChBox->isChecked();
  b.Query = FQuery;
  b.MultiSelect = std::max(0, MethodCombo->currentIndex());
  b.Columns = FColumns;
  TPanelColumn& shown = b.Columns[size_t(FPrevColNumber)];
  shown.Name = ColumnOf(ColumnNameCombo);
  shown.Width = ColumnWidthSpin->value();
  shown.Hidden = ColumnHiddenChBox->isChecked();
  shown.DefaultValue = ColumnDefaultEdit->text();
  shown.LockValue = ColumnLockChBox->isChecked();
  b.Columns[0].Name = ColumnOf(FilterColumnCombo);
  b.Columns[0].DefaultValue = FilterValueEdit->text();
  b.Columns[0].WaitForFilterData = FilterWaitChBox->isChecked();
  b.PrintAllMatchingRecords = PrintAllChBox->isChecked();
  b.LastColumnAsButtons = LastColumnGroup->isChecked();
  b.LastColumnButtonsColumnsCount = WholeNumberOfText(ColumnCountEdit->text()).value_or(-1);
  b.LastColumnButtonsRowsCount = WholeNumberOfText(LinesCountEdit->text()).value_or(-1);
  b.QuantityFromDatabase = QuantityGroup->isChecked();
  b.QuantityFromDatabaseField = ColumnOf(QuantityFieldCombo);
  b.AfterPrintBackToPanel = BackToPanelChBox->isChecked();
  return b;
}

void TfmOperatorKeyConfigForm::ApplyRules() {
  if (ActionCombo->currentIndex() < 0) {
    const QSignalBlocker block(ActionCombo);
    ActionCombo->setCurrentIndex(0);
  }
  TButtonRuleInput in;
  in.ActionItem = ActionCombo->currentIndex();
  in.Visible = VisibleChBox->isChecked();
  in.RunProgramAfterPrint = RunAfterPrintChBox->isChecked();
  in.DatabaseActive = DatabaseActiveChBox->isChecked();
  in.DatabaseKind = DatabaseKindCombo->currentIndex();
  in.IsQuery = QueryChBox->isChecked();
  in.MethodItem = MethodCombo->currentIndex();
  in.LabelNameFromDatabase = LabelFromDatabaseChBox->isChecked();
  in.ConfirmPrinting = ConfirmChBox->isChecked();
  in.PictureEnabled = PictureChBox->isChecked();
  const TButtonControlStates s = ButtonControlStates(in);
  for (int page : {1, 2}) {
    Pages->setTabVisible(page, s.PrintPagesEnabled);
    Pages->setTabEnabled(page, s.PrintPagesEnabled);
  }
  PanelGroup->setVisible(s.SubPanelGroupVisible);
  ProgramGroup->setVisible(s.ProgramGroupVisible);
  for (QWidget* w :
       std::initializer_list<QWidget*>{TitleMemo, DescriptionEdit, LabelNameEdit, LabelNameBtn, FontNameCombo,
                                       FontSizeCombo, FontStyleCombo, ColorBtn, PictureChBox, QuantitySpin, CopiesSpin,
                                       ConfirmChBox, DefaultPrinterCombo, ActionCombo, PanelGroup})
    w->setEnabled(s.AppearanceEnabled);
  DatabaseActiveChBox->setEnabled(s.DatabaseActiveEnabled);
  FileGroup->setVisible(s.FileGroupVisible);
  ConnectionGroup->setVisible(s.ConnectionGroupVisible);
  FileGroup->setEnabled(s.FileGroupEnabled);
  ConnectionGroup->setEnabled(s.ConnectionGroupEnabled);
  DatabaseKindCombo->setEnabled(s.KindAndUpdateEnabled);
  DatabaseUpdateChBox->setEnabled(s.KindAndUpdateEnabled);
  for (QWidget* w :
       std::initializer_list<QWidget*>{LabelFromDatabaseChBox, MethodCombo, TabOrderCombo, BackToPanelChBox})
    w->setEnabled(s.RecordChoiceEnabled);
  FilterGroup->setEnabled(s.FilterEnabled);
  PrintAllChBox->setEnabled(s.FilterEnabled);
  QueryBtn->setEnabled(s.QueryButtonEnabled);
  LabelColumnCombo->setEnabled(s.LabelNameColumnEnabled);
  AskQuantityChBox->setEnabled(s.PrintQuestionsEnabled);
  AskCopiesChBox->setEnabled(s.PrintQuestionsEnabled);
  PrinterGroup->setEnabled(s.PrintQuestionsEnabled);
  BaseConfirmChBox->setEnabled(s.ConfirmOptionsEnabled);
  PictureEdit->setEnabled(s.PictureChoiceEnabled);
  PictureBtn->setEnabled(s.PictureChoiceEnabled);
  PictureLayoutCombo->setEnabled(s.PictureChoiceEnabled);
}

void TfmOperatorKeyConfigForm::LoadColumns(bool asking) {
  if (DatabaseKindCombo->currentIndex() == 0)
    ChooseFileDatabase(asking);
  else if (DatabaseKindCombo->currentIndex() == 1)
    LoadConnectionColumns();
}

void TfmOperatorKeyConfigForm::ChooseFileDatabase(bool asking) {
  if (DatabaseKindCombo->currentIndex() != 0 || !DatabaseKindCombo->isEnabled()) return;
  const QString name = CleanPanelFileName(DatabaseFileEdit->text());
  QString found = FContext.ResolveDatabase ? FContext.ResolveDatabase(name) : name;
  if (found.isEmpty()) found = name;
  const QFileInfo info(found);
  if (name.isEmpty() || !info.isFile()) return;
  const QString extension = u'.' + info.suffix().toUpper();
  if (!HasFileConnectionTemplate(extension)) return;
  bool header = FColumnNamesInFirstRow;
  if (kWorkbookExtensions.contains(extension) && asking) {
    const std::optional<bool> answer = AskColumnNamesHook(this);
    if (!answer) return;
    header = *answer;
  }
  TFileConnectionRequest request;
  request.Extension = extension;
  request.Folder = info.absolutePath() + u'/';
  request.FileName = info.fileName();
  request.ColumnNamesInFirstRow = header;
  QString table = TableNameLbl->text();
  QString connectionString;
  try {
    connectionString = BuildFileConnectionString(request, FContext.ProgramIni);
    if (connectionString.isEmpty()) return;
    if (extension == QStringLiteral(".DBF") || extension == QStringLiteral(".TXT") ||
        extension == QStringLiteral(".CSV")) {
      table = info.fileName();
    } else if (asking) {
      TMyADOConnection connection;
      connection.SetMyConnectionString(connectionString);
      QStringList tables;
      connection.GetTableNames(tables, false);
      // A workbook lists its sheets ("Name$"); a source listing none keeps the table as typed.
      if (!tables.isEmpty()) {
        const std::optional<QString> chosen =
            ChooseTableHook(this, tables, tables.contains(table) ? table : tables.first());
        if (!chosen) return;
        table = *chosen;
      }
    }
  } catch (const EMyException& e) {
    ShowError(e.Message());
    return;
  }
  FColumnNamesInFirstRow = header;
  TableNameLbl->setText(table);
  try {
    SetColumnNames(ButtonSourceColumns(connectionString, table, QString(), false));
  } catch (const EMyException& e) {
    ShowError(e.Message());
  }
}

void TfmOperatorKeyConfigForm::LoadConnectionColumns() {
  const bool isQuery = QueryChBox->isChecked();
  const QString table = ConnectionTableNameLbl->text();
  if (FConnectionString.isEmpty() || (isQuery ? FQuery.trimmed().isEmpty() : table.isEmpty())) return;
  try {
    SetColumnNames(ButtonSourceColumns(FConnectionString, table, FQuery, isQuery));
  } catch (const EMyException& e) {
    ShowError(e.Message());
  }
}

void TfmOperatorKeyConfigForm::ChooseConnectionSource() {
  const std::optional<QString> chosen = ChooseConnectionHook(this, FConnectionString);
  if (!chosen || chosen->isEmpty()) return;
  QString table;
  try {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    TMyADOConnection connection;
    connection.SetMyConnectionString(*chosen);
    connection.Open();
    QGuiApplication::restoreOverrideCursor();
    if (QueryChBox->isChecked()) {
      EditQueryHook(this, FQuery);
    } else {
      QStringList tables;
      connection.GetTableNames(tables, false);
      const QString current = ConnectionTableNameLbl->text();
      const QString selected = tables.contains(current) ? current : tables.value(0);
      table = ChooseTableHook(this, tables, selected).value_or(selected);
    }
  } catch (const EMyException& e) {
    QGuiApplication::restoreOverrideCursor();
    ShowExceptionMessage(this, e);
    return;
  }
  FConnectionString = *chosen;
  SourceNameLbl->setText(DataSourceOf(*chosen));
  ConnectionTableNameLbl->setText(QueryChBox->isChecked() ? QString() : table);
  LoadConnectionColumns();
}

void TfmOperatorKeyConfigForm::EditQuery() {
  QString query = FQuery;
  if (!EditQueryHook(this, query)) return;
  FQuery = query;
  LoadConnectionColumns();
}

TButtonValueRequest TfmOperatorKeyConfigForm::ValueRequest() const {
  TButtonValueRequest request;
  request.ProgramIniFile = FContext.ProgramIni ? FContext.ProgramIni->FileName() : QString();
  request.DatabaseKind = DatabaseKindCombo->currentIndex();
  request.Query = FQuery;
  request.IsQuery = QueryChBox->isChecked();
  request.ConnectionString = FConnectionString;
  request.ConnectionTable = ConnectionTableNameLbl->text();
  request.ColumnNamesInFirstRow = FColumnNamesInFirstRow;
  request.TableName = TableNameLbl->text();
  request.DatabaseFileName = CleanPanelFileName(DatabaseFileEdit->text());
  return request;
}

void TfmOperatorKeyConfigForm::ChooseFilterValue() {
  if (!ChooseValueHook || FilterColumnCombo->currentIndex() <= 0) return;
  TButtonValueRequest request = ValueRequest();
  request.Conditions.push_back({FilterColumnCombo->currentText(), QStringLiteral("="), FilterValueEdit->text()});
  request.Filter = true;
  if (const std::optional<QString> value = ChooseValueHook(this, request)) FilterValueEdit->setText(*value);
}

void TfmOperatorKeyConfigForm::ChooseColumnValue() {
  StoreColumnGroup();
  if (!ChooseValueHook) return;
  TButtonValueRequest request = ValueRequest();
  for (int n = 1; n <= FPrevColNumber; ++n) {
    const TPanelColumn& column = FColumns[size_t(n)];
    if (column.Name.isEmpty()) return;
    request.Conditions.push_back({column.Name, QStringLiteral("="), column.DefaultValue});
  }
  if (const std::optional<QString> value = ChooseValueHook(this, request)) ColumnDefaultEdit->setText(*value);
}

void TfmOperatorKeyConfigForm::StoreColumnGroup() {
  TPanelColumn& column = FColumns[size_t(FPrevColNumber)];
  column.Name = ColumnOf(ColumnNameCombo);
  column.Width = ColumnWidthSpin->value();
  column.Hidden = ColumnHiddenChBox->isChecked();
  column.DefaultValue = ColumnDefaultEdit->text();
  column.LockValue = ColumnLockChBox->isChecked();
}

void TfmOperatorKeyConfigForm::ShowColumnGroup(int number) {
  const bool loading = FLoading;
  FLoading = true;
  FPrevColNumber = number;
  const TPanelColumn& column = FColumns[size_t(number)];
  SelectColumn(ColumnNameCombo, column.Name);
  ColumnGroup->setTitle(column.Name);
  ColumnGroup->setAccessibleName(column.Name);
  ColumnWidthSpin->setValue(column.Width);
  ColumnHiddenChBox->setChecked(column.Hidden);
  ColumnDefaultEdit->setText(column.DefaultValue);
  ColumnLockChBox->setChecked(column.LockValue);
  FLoading = loading;
}

void TfmOperatorKeyConfigForm::PaintColorGlyph() {
  const QSize size = ColorBtn->size() - QSize(4, 4);
  QPixmap glyph(size.expandedTo(QSize(1, 1)));
  glyph.fill(QColor(FFontColor & 0xFF, (FFontColor >> 8) & 0xFF, (FFontColor >> 16) & 0xFF));
  ColorBtn->setIcon(glyph);
  ColorBtn->setIconSize(glyph.size());
}

QString TfmOperatorKeyConfigForm::RefusalText() const {
  const int item = std::max(0, ActionCombo->currentIndex());
  const bool labelFromColumn =
      LabelColumnCombo->currentIndex() > 0 && LabelFromDatabaseChBox->isChecked() && DatabaseActiveChBox->isChecked();
  if (ActionItemPrints(item) && CleanPanelFileName(LabelNameEdit->text()).isEmpty() && !labelFromColumn)
    return Tx("strNoDefinedLabel") + u'!';
  if (item == aiOpenPanel) {
    const QString chosen = SubPanelCombo->currentText();
    const QString name = chosen == FContext.DefaultPanelText ? QString() : chosen;
    if (name.compare(FContext.PanelName, Qt::CaseInsensitive) == 0) return Tx("strLoopPanel") + u'!';
  }
  if (item == aiExecute && ProgramEdit->text().trimmed().isEmpty()) return Tx("strNoExecuteFile") + u'!';
  const std::optional<int> size = WholeNumberOfText(FontSizeCombo->currentText());
  if (!size || *size < 1) return Tx("strFontSizeNotNumber");
  if (!WholeNumberOfText(ColumnCountEdit->text()) || !WholeNumberOfText(LinesCountEdit->text()))
    return Tx("strButtonCountsNotNumbers");
  const QString missing = CharactersOutsideAnsi(FConnectionString + FQuery);
  if (!missing.isEmpty()) return Tx("strCharactersNotStorable") + QStringLiteral(": ") + missing;
  return QString();
}

void TfmOperatorKeyConfigForm::accept() {
  const QString refusal = RefusalText();
  if (!refusal.isEmpty()) {
    ShowMessageBox(Tx("strError"), refusal, TMsgIcon::Error);
    return;
  }
  StoreColumnGroup();
  // Return keeps the changes.
  if (Changed() && ShowMessageBox(Tx("strWarning"), Tx("strButtonSettingsChanged") + u'?', TMsgIcon::Question, mbYesNo,
                                  mrYes) == mrYes) {
    if (!Save()) return;
  }
  QDialog::accept();
}

bool TfmOperatorKeyConfigForm::Save() {
  TPanelButton button = ShownButton();
  const QString picture = CleanPanelFileName(button.PictureName);
  const bool pictureFound =
      !picture.isEmpty() &&
      (QFileInfo(picture).isFile() || QFileInfo(FContext.GraphicsFolder + QFileInfo(picture).fileName()).isFile());
  PrepareButtonForSave(button, pictureFound);
  {
    const bool loading = FLoading;
    FLoading = true;
    LabelFromDatabaseChBox->setChecked(button.LabelNameFromDatabase);
    DatabaseActiveChBox->setChecked(button.DatabaseActive);
    PictureChBox->setChecked(button.PictureEnabled);
    FLoading = loading;
    ApplyRules();
  }
  const int item = std::max(0, ActionCombo->currentIndex());
  const bool writesProgram = item == aiExecute || button.AfterPrintLabelRunApplication;
  try {
    WritePanelButtonKeys(*FIni, FSection, button, ButtonKeysToSave(writesProgram));
    if (item == aiPrint) FIni->WriteString(QStringLiteral("Panel"), QStringLiteral("LastEditButton"), FSection);
    FIni->UpdateFile();
  } catch (const EMyException& e) {
    ShowError(e.Message());
    return false;
  }
  FSaved = true;
  FLoaded = button;
  FSnapshot = ShownButton();
  return true;
}
