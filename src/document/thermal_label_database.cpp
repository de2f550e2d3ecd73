// The label's database binding as the document offers it to its objects, its formulas and
// the windows: the binding is made with the document, opened when a label is opened, and
// every move to another record brings the record's values into the field-bound objects.
#include "app/program_settings.h"
#include "document/data_sources/label_data_set.h"
#include "document/formula/art_formula.h"
#include "document/formula/formula_query.h"
#include "document/label_database.h"
#include "document/object_updates.h"
#include "document/thermal_label.h"

namespace {
// The field a column letter of a workbook without a header row stands for: A is F1, Z F26,
// AA F27, BA F53. Anything but one or two letters names no column.
QString SpreadsheetColumnField(const QString& name) {
  const QString upper = name.toUpper();
  auto position = [](QChar c) { return c >= u'A' && c <= u'Z' ? c.unicode() - u'A' + 1 : 0; };
  if (upper.size() == 1 && position(upper[0])) return QStringLiteral("F%1").arg(position(upper[0]));
  if (upper.size() == 2 && position(upper[0]) && position(upper[1]))
    return QStringLiteral("F%1").arg(26 * position(upper[0]) + position(upper[1]));
  return QString();
}
}  // namespace

void TThermalLabel::CreateDatabase() {
  TLabelDatabaseServices services;
  services.Ini = FIniFile;
  services.SearchDatabasePath = [this](const QString& storedPath, const QString& labelFileName) {
    return FSettings->SearchLabelDatabasePath(storedPath, labelFileName);
  };
  services.SelectTable = [this] {
    if (FProcFormSelectTable) FProcFormSelectTable();
  };
  services.Log = [this](const QString& line) { SaveToErrorLog(line); };
  // A print's owner sets FStopRequested while it prints (a command-line print from before the
  // label opens): only then may a server's connect be given up.
  services.RunningPrintStop = [this]() -> std::function<bool()> {
    if (!FStopRequested) return {};
    return PrintStopRequest();
  };
  FDatabase = std::make_unique<TLabelDatabase>(
      TLabelDatabaseFields{FFullDatabaseName, FADOConnectionString, FDatabaseTableName, FColumnNamesInFirstRow,
                           FWriteToExcelEnabled, FQuery, FQWhere, FIsQuery, FIsFoxPro, FIsExcel, FIsDBISAM, FName,
                           FUniqueValuesDatabaseConnectionString, GhostDatabaseUserName, GhostDatabasePassword,
                           FModified},
      std::move(services));
}

void TThermalLabel::ReleaseFormulaConnection() {
  if (!FArtFormula) return;
  FArtFormula->Query().Close();
  FArtFormula->Query().SetConnection(QSqlDatabase());
}

bool TThermalLabel::LoadDatabase(QStringList* failures) {
  ReleaseFormulaConnection();
  if (!FDatabase->LoadDatabase()) return false;
  ShowCurrentRecord(failures);
  return true;
}

void TThermalLabel::OpenQuery(QStringList* failures) {
  ReleaseFormulaConnection();
  FDatabase->OpenQuery();
  ShowCurrentRecord(failures);
}

void TThermalLabel::CloseDatabase() {
  ReleaseFormulaConnection();
  FDatabase->CloseDatabase();
}

void TThermalLabel::ReopenTable(QStringList* failures) {
  if (!TableActive()) return;
  ReleaseFormulaConnection();
  FDatabase->ReopenTable();
  ShowCurrentRecord(failures);
}

void TThermalLabel::DisconnectDatabase() {
  ReleaseFormulaConnection();
  FDatabase->DisconnectDatabase();
}

void TThermalLabel::UpdateDatabaseComps(QStringList* failures) {
  if (FThModels.empty() || !TableActive()) return;
  QSet<QString> reasons;
  for (const auto& model : FThModels)
    UpdateObjectOrNoteFailure(*model, failures, reasons, [&] { model->UpdateDatabaseValue(); });
  // An object that multiplies or subtracts by a field of the record follows the record too,
  // also when the value it works on is no field (a constant, a counter): otherwise another
  // record shows, and prints, the operand of the record before.
  for (const auto& model : FThModels) {
    const int operation = model->GetKindOfOperation();
    if ((operation != 1 && operation != 3) || model->GetMultiplierField().isEmpty()) continue;
    UpdateObjectOrNoteFailure(*model, failures, reasons, [&] {
      model->UpdateValue(true);
      model->UpdateClientsValues();
    });
  }
}

void TThermalLabel::ShowCurrentRecord(QStringList* failures) {
  if (!TableActive()) return;
  TKeepUnmodified unmodified(*this);
  // A label's formulas run here because a record was shown, not because it is printed.
  const bool sideEffects = FSideEffectsAllowed;
  FSideEffectsAllowed = false;
  struct TRestore {
    bool& Field;
    bool Value;
    ~TRestore() { Field = Value; }
  } restore{FSideEffectsAllowed, sideEffects};
  UpdateDatabaseComps(failures);
}

bool TThermalLabel::MoveToRecord(int recNo, QStringList* failures) {
  if (!TableActive()) return false;
  FDatabase->Table()->SetRecNo(recNo);
  ShowCurrentRecord(failures);
  return true;
}

void TThermalLabel::RememberTablePosition() { FRememberedRecNo = TableActive() ? FDatabase->Table()->RecNo() : 0; }

void TThermalLabel::RestoreTablePosition() {
  if (!TableActive() || FRememberedRecNo < 1) return;
  FDatabase->Table()->SetRecNo(FRememberedRecNo);
  FRememberedRecNo = 0;
  // Runs inside a print run: its formula side effects stay as the run set them.
  TKeepUnmodified unmodified(*this);
  UpdateDatabaseComps();
}

bool TThermalLabel::TableAtEnd() const { return !TableActive() || FDatabase->Table()->Eof(); }

void TThermalLabel::NextRecord() {
  if (TableActive()) FDatabase->Table()->Next();
}

bool TThermalLabel::TableActive() const { return FDatabase && FDatabase->TableActive(); }

QString TThermalLabel::CorrectFieldName(const QString& name) const {
  if (!FIsExcel) return name;
  // Text files always name their columns in the first row, whatever the label says.
  const bool named = TableActive() ? FDatabase->Connection()->Target().HasHeader : FColumnNamesInFirstRow;
  if (!named) return SpreadsheetColumnField(name);
  // Other programs' workbook drivers show a "." of a column name as "#", so labels store
  // either form; this program reads the names as the file has them.
  QString driverForm = name;
  driverForm.replace(u'.', u'#');
  if (const TLabelDataSet* table = TableActive() ? FDatabase->Table() : nullptr) {
    QString fileForm = name;
    fileForm.replace(u'#', u'.');
    for (const QString& candidate : {name, fileForm, driverForm})
      if (table->FindField(candidate) >= 0) return candidate;
  }
  return driverForm;
}

std::optional<QString> TThermalLabel::CurrentRecordField(const QString& field) const {
  return FDatabase ? FDatabase->CurrentRecordField(field) : std::nullopt;
}

std::optional<QString> TThermalLabel::GetDatabaseValue(const QString& field, const QString& constantExcelRow,
                                                       bool constantExcelRowEnabled) const {
  const QString name = CorrectFieldName(field);
  if (!constantExcelRowEnabled || !FIsExcel || constantExcelRow.isEmpty() || !TableActive())
    return CurrentRecordField(name);
  bool whole = false;
  const int row = constantExcelRow.trimmed().toInt(&whole);
  if (!whole) throw EMyException(GetLangText("strIncorrectNumericValue") + QStringLiteral(": ") + constantExcelRow);
  // The dataset holds its rows: a fixed row is read without moving the current record.
  const TLabelDataSet& table = *FDatabase->Table();
  const int index = table.FindField(name);
  if (index < 0) return std::nullopt;
  if (row == 0) return table.FieldNames().at(index);
  return table.FieldTextAt(row, name);
}

bool TThermalLabel::WriteCurrentRecordField(const QString& field, const QString& value) {
  const TMyADOConnection* connection = FDatabase->Connection();
  if (!connection || !connection->Connected() || !TableActive()) return false;
  FDatabase->Table()->WriteFieldText(CorrectFieldName(field), value);
  return true;
}

QSqlDatabase TThermalLabel::FormulaDatabase() const {
  const TMyADOConnection* connection = FDatabase ? FDatabase->Connection() : nullptr;
  return connection && connection->Connected() ? connection->Database() : QSqlDatabase();
}

QString TThermalLabel::OpenUniqueValuesConnection() { return FDatabase->OpenUniqueValuesConnection(); }
