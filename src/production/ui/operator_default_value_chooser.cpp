/*
 * Lets the user pick one value of a column from a list read out of the button's database.
 * ChooseButtonTableValue builds the dialog, has LoadValues connect, run the query and fill the
 * grid, and shows the dialog when that succeeded. ChooseCurrent, reached from OK and from a double
 * click, stores the picked text and accepts, after which the text is returned. LoadValues must run
 * before a choice, since it sets FValueColumn, the grid column that ChooseCurrent reads.
 */
#include "production/ui/operator_default_value_chooser.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/language.h"
#include "app/my_application.h"
#include "app/my_ini_file.h"
#include "app/ui/ok_cancel_buttons.h"
#include "app/user_messages.h"
#include "base/my_exception.h"
#include "document/data_sources/label_data_set.h"
#include "document/data_sources/my_ado_connection.h"

namespace {

QString DefaultValueText(const char* key) { return GetLangText(QString::fromLatin1(key)); }

// The hourglass while the source is read.
struct TBusyCursor {
  // Qt stacks override cursors, so this needs one matching restore; the destructor gives it on the
  // early returns of LoadValues and when an exception passes through.
  TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

TfmOperatorKonfTable::TfmOperatorKonfTable(QWidget* parent, const TDefaultValueSource& source,
                                           const QList<TColumnDefault>& columns, int column, bool filter)
    : TLocalizedForm(parent),
      FSource(source),
      FColumns(columns),
      FColumn(column),
      FFilter(filter),
      FConnection(std::make_unique<TMyADOConnection>()) {
  setObjectName(QStringLiteral("fmOperatorKonfTable"));
  auto* layout = new QVBoxLayout(this);
  TitleLbl = new QLabel(this);
  TitleLbl->setObjectName(QStringLiteral("TitleLbl"));
  layout->addWidget(TitleLbl);
  Grid = new QTableWidget(this);
  Grid->setObjectName(QStringLiteral("Grid"));
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  Grid->verticalHeader()->hide();
  layout->addWidget(Grid);
  OKBtn = NewOkButton(this);
  CancelBtn = NewCancelButton(this);
  layout->addLayout(NewOkCancelRow(OKBtn, CancelBtn));
  connect(OKBtn, &QPushButton::clicked, this, &TfmOperatorKonfTable::ChooseCurrent);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  // A double click on a data row chooses it; the title row is no row of the grid's items.
  connect(Grid, &QTableWidget::cellDoubleClicked, this, [this](int, int) { ChooseCurrent(); });
  // A resolver supplied by the caller is kept; without one the program's own database search is
  // used. The lambda asks for the application again because it runs later, and returns an empty
  // path if there is none by then.
  if (MyApplication() && !FSource.ResolveDatabase)
    FSource.ResolveDatabase = [](const QString& stored) {
      return MyApplication() ? MyApplication()->SearchLabelDatabasePath(stored, QString()) : QString();
    };
  FinishCreate();
  resize(420, 480);
}

TfmOperatorKonfTable::~TfmOperatorKonfTable() {
  Grid->clear();
  FConnection->Close();
}

void TfmOperatorKonfTable::LocalizeFromRes() {
  setWindowTitle(DefaultValueText("strChooseValue"));
  TitleLbl->setText(FFilter ? DefaultValueText("strColumn") + QStringLiteral(" 0 ")
                            : DefaultValueText("strColumn") + QStringLiteral(" %1 ").arg(FColumn));
  TitleLbl->setAccessibleName(TitleLbl->text());
  Grid->setAccessibleName(TitleLbl->text());
  OKBtn->setText(DefaultValueText("strOK"));
  OKBtn->setAccessibleName(OKBtn->text());
  CancelBtn->setText(DefaultValueText("strCancel"));
  CancelBtn->setAccessibleName(CancelBtn->text());
}

bool TfmOperatorKonfTable::LoadValues() {
  TBusyCursor busy;
  // No value column until the load has got that far: after a failed connection ChooseCurrent finds
  // -1 here and does nothing.
  FValueColumn = -1;
  Grid->clear();
  Grid->setRowCount(0);
  Grid->setColumnCount(0);
  try {
    std::unique_ptr<TMyIniFile> ini;
    if (!FSource.ProgramIniFile.isEmpty()) {
      // The templates and quotes as they stand on disk now, not as some object in memory holds them.
      ini = std::make_unique<TMyIniFile>(FSource.ProgramIniFile);
      // This object is for reading, so it must not write the program INI back when it goes out of
      // scope.
      ini->SetAutoSave(false);
    }
    const QString connectionString = DefaultValueConnectionString(FSource, ini.get());
    if (connectionString.isEmpty()) return false;
    FConnection->Close();
    FConnection->SetMyConnectionString(connectionString);
    FConnection->SetIdentifierQuotesOverride(ReadIdentifierQuotesOverride(ini.get()));
    FConnection->Open();
    // A source marked as a query but with a blank text is treated as a table. DefaultValueTable
    // works on the connection, so it is called after Open.
    const bool queryMode = FSource.IsQuery && !FSource.Query.trimmed().isEmpty();
    const QString table = queryMode ? QString() : DefaultValueTable(FSource, *FConnection);
    TMyADOConnection* connection = FConnection.get();
    const TBoundQuery query = DefaultValueQuery(FSource, table, FColumns, FColumn, [connection](const QString& name) {
      return connection->QuoteIdentifier(name);
    });
    TLabelDataSet data = TLabelDataSet::Query(*FConnection, query.Sql, query.Values);
    data.Open();

    const QStringList fields = data.FieldNames();
    // FColumn counts from 1 and must lie within the list; column 2 is FColumns[1]. The quotes come
    // off because the name is looked up among the data set's field names.
    const QString wanted = StripIdentifierQuotes(FColumns[FColumn - 1].Column.trimmed());
    Grid->setColumnCount(int(fields.size()));
    Grid->setHorizontalHeaderLabels(fields);
    Grid->setRowCount(data.RecordCount());
    // Grid rows count from 0 and records from 1, hence row + 1; fields count from 0 in both.
    for (int row = 0; row < data.RecordCount(); ++row)
      for (int field = 0; field < fields.size(); ++field)
        Grid->setItem(row, field, new QTableWidgetItem(data.ValueAt(row + 1, field).toString()));
    // The list of the table has the one column; a query's columns show only where a button's
    // column names them.
    FValueColumn = queryMode ? int(data.FindField(wanted)) : 0;
    if (queryMode)
      for (int field = 0; field < fields.size(); ++field) {
        bool named = false;
        for (const TColumnDefault& c : FColumns)
          named = named || StripIdentifierQuotes(c.Column.trimmed()).compare(fields[field], Qt::CaseInsensitive) == 0;
        // Hiding a column rather than leaving it out keeps grid columns and field numbers the
        // same, which FValueColumn relies on.
        Grid->setColumnHidden(field, !named);
      }
    int current = data.RecordCount() > 0 ? 0 : -1;
    const QString start = FColumns[FColumn - 1].Value;
    // With the values 10, 12 and 20, a start value of 2 selects the third row and a start value of
    // 1 the first. When nothing begins with it, the first row stays selected. The comparison is
    // case-sensitive.
    if (!start.isEmpty() && FValueColumn >= 0)
      for (int row = 0; row < Grid->rowCount(); ++row)
        if (Grid->item(row, FValueColumn)->text().startsWith(start)) {
          current = row;
          break;
        }
    if (current >= 0) Grid->selectRow(current);
    return true;
  } catch (const EMyException& error) {
    ShowMessageBox(DefaultValueText("strError"), error.Message(), TMsgIcon::Error);
    return false;
  }
}

void TfmOperatorKonfTable::ChooseCurrent() {
  const int row = Grid->currentRow();
  // Without a current row, as in an empty list, OK leaves the dialog open.
  if (row < 0 || FValueColumn < 0 || !Grid->item(row, FValueColumn)) return;
  FChosen = Grid->item(row, FValueColumn)->text();
  accept();
}

std::optional<QString> ChooseButtonTableValue(QWidget* parent, const TDefaultValueSource& source,
                                              const QList<TColumnDefault>& columns, int column, bool filter) {
  TfmOperatorKonfTable form(parent, source, columns, column, filter);
  // A picked value that is empty comes back as an empty string, which the caller can tell from the
  // missing value of a cancel or a failed load.
  if (!form.LoadValues()) return std::nullopt;
  if (form.exec() != QDialog::Accepted) return std::nullopt;
  return form.ChosenValue();
}
