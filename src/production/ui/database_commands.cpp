#include "production/ui/database_commands.h"

#include <QApplication>
#include <QFileInfo>
#include <QPushButton>

#include "app/global_tables.h"
#include "app/language.h"
#include "app/my_application.h"
#include "base/my_exception.h"
#include "designer/designer_dialogs.h"
#include "designer/main_form.h"
#include "designer/mdi_child.h"
#include "designer/record_choice_form.h"
#include "document/data_sources/connection_string.h"
#include "document/data_sources/my_ado_connection.h"
#include "document/label_database.h"
#include "document/thermal_label.h"
#include "platform/folders.h"
#include "production/ui/choose_table_form.h"
#include "production/ui/connection_dialog.h"
#include "production/ui/database_error_form.h"
#include "production/ui/database_properties_form.h"

namespace {

bool IsWorkbookExtension(const QString& e) {
  return e == QLatin1String(".XLS") || e == QLatin1String(".XLSX") || e == QLatin1String(".XLSB") ||
         e == QLatin1String(".XLSM");
}

// The new source opened on a connection of its own: the label's binding is not touched until
// it has opened and its table is chosen. Retries while the user answers Yes; none otherwise.
std::unique_ptr<TMyADOConnection> OpenNewSource(QWidget* owner, const QString& connectionString,
                                                const TDatabaseCommandQuestions& questions) {
  for (;;) {
    auto connection = std::make_unique<TMyADOConnection>();
    try {
      connection->SetMyConnectionString(connectionString);
      connection->Open();
      return connection;
    } catch (const EMyException& e) {
      if (questions.DatabaseError(owner, e.Message(), connectionString) != 6) return nullptr;
    }
  }
}

// Lists the source's tables and lets the user choose one; none when cancelled or failing.
std::optional<QString> ChooseTableOf(QWidget* owner, TMyADOConnection& connection,
                                     const TDatabaseCommandQuestions& questions) {
  QStringList tables;
  try {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    connection.GetTableNames(tables, false);
    QApplication::restoreOverrideCursor();
  } catch (const EMyException& e) {
    QApplication::restoreOverrideCursor();
    questions.Warning(owner, e.Message());
    return std::nullopt;
  }
  // The chooser takes an empty list for Cancel: the user is told rather than left unbound
  // without a word.
  if (tables.isEmpty()) {
    questions.Warning(owner, GetLangText(QStringLiteral("strDatabaseHasNoTables")));
    return std::nullopt;
  }
  return questions.ChooseTable(owner, tables);
}

// The binding reads a FoxPro table under the name ".DFP" and takes every other ".DBF" for
// dBase: a FoxPro answer must reach it that way, or it is lost on the way in.
void MarkFoxPro(TThermalLabel& label) {
  if (label.FIsFoxPro && Folders::ExtractFileExt(label.FFullDatabaseName).toUpper() == QLatin1String(".DBF"))
    label.FFullDatabaseName = Folders::ChangeFileExt(label.FFullDatabaseName, QStringLiteral(".DFP"));
}

// Binds the label to what its fields now name, through the label's own opening; the old
// values come back when that fails. An error the opening raises rather than asks about (a
// query that does not run) is shown.
bool Rebind(TMDIChild& window, const TDatabaseCommandQuestions& questions,
            const std::function<void(TThermalLabel&)>& setFields) {
  TThermalLabel& label = window.ThermalLabel();
  const QString oldName = label.FFullDatabaseName, oldString = label.FADOConnectionString,
                oldTable = label.FDatabaseTableName, oldQuery = label.FQuery;
  const bool oldFoxPro = label.FIsFoxPro, oldHeader = label.FColumnNamesInFirstRow, oldIsQuery = label.FIsQuery;
  setFields(label);
  MarkFoxPro(label);
  QStringList failures;
  bool bound = false;
  try {
    bound = label.LoadDatabase(&failures) && label.TableActive();
  } catch (const EMyException& e) {
    questions.Warning(&window, e.Message());
    bound = false;
  }
  if (!bound) {
    label.FFullDatabaseName = oldName;
    label.FADOConnectionString = oldString;
    label.FDatabaseTableName = oldTable;
    label.FIsFoxPro = oldFoxPro;
    label.FColumnNamesInFirstRow = oldHeader;
    label.FIsQuery = oldIsQuery;
    label.FQuery = oldQuery;
    MarkFoxPro(label);
    try {
      if (!oldName.isEmpty()) label.LoadDatabase(&failures);
    } catch (const EMyException&) {
    }
    return false;
  }
  window.SetModified(true);
  window.RefreshComponents();
  if (window.MainForm()) window.MainForm()->UpdateMenuItems();
  // An object whose field the new table lacks still shows the old table's value: the user is
  // told which, once each.
  failures.removeDuplicates();
  if (!failures.isEmpty()) questions.Warning(&window, failures.join(u'\n'));
  return true;
}

bool BoundByConnectionString(const TThermalLabel& label) {
  return label.FFullDatabaseName.toUpper().contains(QLatin1String("DATA SOURCE"));
}

// The connection string of the source the label reads: the one it was bound by, or the one
// its binding built for its file. Empty when the label reads no source.
QString LabelSourceString(TThermalLabel& label) {
  if (BoundByConnectionString(label)) return label.FADOConnectionString;
  const TMyADOConnection* connection = label.Database().Connection();
  return label.TableActive() && connection ? connection->GetMyConnectionString() : QString();
}

}  // namespace

bool IsDatabaseFileExtension(const QString& upperExtension) {
  return DatabaseExtensions.contains(upperExtension, Qt::CaseInsensitive) || upperExtension == QLatin1String(".CSV") ||
         upperExtension == QLatin1String(".ACCDB");
}

TDatabaseCommandQuestions DefaultDatabaseCommandQuestions(TDesignerDialogs& dialogs) {
  TDatabaseCommandQuestions q;
  q.ColumnNamesInFirstRow = [](QWidget* owner) { return AskColumnNamesInFirstRow(owner); };
  q.IsFoxPro = [&dialogs](QWidget* owner) {
    return dialogs.MessageBox(
               owner, TMessageBoxRequest{QStringLiteral("DBF"), GetLangText(QStringLiteral("strFoxProFormat")) + u'?',
                                         TMsgIcon::Question, mbYesNo, mrNo}) == mrYes;
  };
  q.DatabaseError = [](QWidget* owner, const QString& message, const QString& cs) {
    return ShowDatabaseError(owner, message, cs, false);
  };
  q.ChooseTable = [](QWidget* owner, const QStringList& tables) { return ::ChooseTable(owner, tables); };
  q.EditQuery = [](QWidget* owner, QString& query) { return EditSQLQuery(owner, query); };
  q.Warning = [&dialogs](QWidget* owner, const QString& text) {
    dialogs.MessageBox(
        owner, TMessageBoxRequest{GetLangText(QStringLiteral("strWarning")), text, TMsgIcon::Error, mbOK, mrOk});
  };
  return q;
}

bool OpenDatabaseFile(TMDIChild& window, const QString& fileName, const TDatabaseCommandQuestions& questions) {
  TThermalLabel& label = window.ThermalLabel();
  QString file = fileName;
  if (file.isEmpty()) {
    TFileDialogRequest request;
    request.Caption = GetLangText(QStringLiteral("strOpen"));
    request.Filters = {GetLangText(QStringLiteral("strDatabaseFiles")) +
                           QStringLiteral(" (*.csv %1 *.dbf *.dat *.xls *.xlsx *.xlsb *.xlsm *.mdb *.accdb *.txt)")
                               .arg(SQLiteFilePatterns()),
                       GetLangText(QStringLiteral("strAllFiles")) + QStringLiteral(" (*)")};
    if (!label.FFullDatabaseName.isEmpty() && !label.FFullDatabaseName.contains(u'=')) {
      request.Folder = Folders::ExtractFilePath(label.FFullDatabaseName);
      request.FileName = Folders::ExtractFileName(label.FFullDatabaseName);
    }
    if (request.Folder.isEmpty() && MyApplication())
      request.Folder = MyApplication()->GetDefaultDatabasePath(label.FName);
    const QStringList chosen = window.Dialogs().ChooseFilesToOpen(&window, request);
    if (chosen.isEmpty()) return false;
    file = chosen.front();
  }
  const QString ext = Folders::ExtractFileExt(file).toUpper();
  if (!IsDatabaseFileExtension(ext)) {
    questions.Warning(&window,
                      GetLangText(QStringLiteral("strUnsupportedDatabaseFormat")) + QStringLiteral(": ") + ext);
    return false;
  }
  const QFileInfo info(file);
  bool header = label.FColumnNamesInFirstRow;
  bool foxPro = false;
  if (IsWorkbookExtension(ext)) {
    const std::optional<bool> answer = questions.ColumnNamesInFirstRow(&window);
    if (!answer) return false;
    header = *answer;
  } else if (ext == QLatin1String(".DBF")) {
    foxPro = questions.IsFoxPro(&window);
  }
  QString table;
  if (!IsSQLiteExtension(ext)) {
    TFileConnectionRequest request;
    request.Extension = ext == QLatin1String(".ACCDB") ? QStringLiteral(".MDB") : ext;
    request.Folder = Folders::IncludeTrailingPathDelimiter(info.absolutePath());
    request.FileName = info.fileName();
    request.IsFoxPro = foxPro;
    request.ColumnNamesInFirstRow = header;
    request.WriteToExcelEnabled = label.FWriteToExcelEnabled;
    QString connectionString;
    try {
      connectionString = BuildFileConnectionString(request, MyApplication() ? MyApplication()->GetIniFile() : nullptr);
    } catch (const EMyException& e) {
      questions.Warning(&window, e.Message());
      return false;
    }
    std::unique_ptr<TMyADOConnection> connection = OpenNewSource(&window, connectionString, questions);
    if (!connection) return false;  // the label keeps its old binding and name
    if (ext == QLatin1String(".DBF") || ext == QLatin1String(".TXT") || ext == QLatin1String(".CSV")) {
      table = info.fileName();
    } else {
      const std::optional<QString> chosen = ChooseTableOf(&window, *connection, questions);
      if (!chosen) return false;
      table = *chosen;
    }
  } else {
    // A SQLite file: its table is chosen as for a server.
    std::unique_ptr<TMyADOConnection> connection =
        OpenNewSource(&window, QStringLiteral("Provider=QSQLITE;Data Source=") + info.absoluteFilePath(), questions);
    if (!connection) return false;
    const std::optional<QString> chosen = ChooseTableOf(&window, *connection, questions);
    if (!chosen) return false;
    table = *chosen;
  }
  return Rebind(window, questions, [&](TThermalLabel& l) {
    l.FFullDatabaseName = info.absoluteFilePath();
    l.FADOConnectionString.clear();
    l.FDatabaseTableName = table;
    l.FIsFoxPro = foxPro;
    l.FColumnNamesInFirstRow = header;
  });
}

bool OpenConnectionString(TMDIChild& window, const QString& connectionString,
                          const TDatabaseCommandQuestions& questions) {
  if (connectionString.trimmed().isEmpty()) return false;
  if (!connectionString.contains(QLatin1String("Data Source"), Qt::CaseInsensitive)) {
    questions.Warning(&window, GetLangText(QStringLiteral("strConnectionStringNeedsDataSource")));
    return false;
  }
  std::unique_ptr<TMyADOConnection> connection = OpenNewSource(&window, connectionString, questions);
  if (!connection) return false;
  TThermalLabel& label = window.ThermalLabel();
  QString table = label.FDatabaseTableName;
  if (!(label.FIsQuery && !label.FQuery.isEmpty())) {
    const std::optional<QString> chosen = ChooseTableOf(&window, *connection, questions);
    if (!chosen) return false;
    table = *chosen;
  }
  return Rebind(window, questions, [&](TThermalLabel& l) {
    l.FFullDatabaseName = connectionString;
    l.FADOConnectionString = connectionString;
    l.FDatabaseTableName = table;
    l.FIsFoxPro = false;
  });
}

bool ChooseLabelTable(TMDIChild& window, const TDatabaseCommandQuestions& questions) {
  TThermalLabel& label = window.ThermalLabel();
  const QString source = LabelSourceString(label);
  if (source.isEmpty()) {
    questions.Warning(&window, GetLangText(QStringLiteral("strLabelHasNoDatabase")));
    return false;
  }
  std::unique_ptr<TMyADOConnection> connection = OpenNewSource(&window, source, questions);
  if (!connection) return false;
  const std::optional<QString> chosen = ChooseTableOf(&window, *connection, questions);
  if (!chosen) return false;
  // A dBase table or a text file is the file the label names: another table is another file
  // of the same folder.
  QString fileName = label.FFullDatabaseName;
  const QString ext = Folders::ExtractFileExt(fileName).toUpper();
  if (!BoundByConnectionString(label) &&
      (ext == QLatin1String(".DBF") || ext == QLatin1String(".TXT") || ext == QLatin1String(".CSV"))) {
    QString file = *chosen;
    if (ext == QLatin1String(".DBF") && Folders::ExtractFileExt(file).isEmpty()) file += QStringLiteral(".dbf");
    fileName = Folders::ExtractFilePath(fileName) + file;
  }
  return Rebind(window, questions, [&](TThermalLabel& l) {
    l.FFullDatabaseName = fileName;
    l.FDatabaseTableName = *chosen;
    l.FIsQuery = false;
  });
}

bool EditLabelQuery(TMDIChild& window, const TDatabaseCommandQuestions& questions) {
  TThermalLabel& label = window.ThermalLabel();
  const QString source = LabelSourceString(label);
  if (source.isEmpty()) {
    questions.Warning(&window, GetLangText(QStringLiteral("strLabelHasNoDatabase")));
    return false;
  }
  QString query = label.FIsQuery ? label.FQuery : QString();
  if (query.trimmed().isEmpty() && !label.FDatabaseTableName.isEmpty()) {
    // The label's table by its own name, quoted for the source it is read from.
    try {
      const TMyADOConnection* connection = label.Database().Connection();
      query = QStringLiteral("SELECT * FROM ") +
              (connection ? connection->QuoteIdentifier(label.FDatabaseTableName) : label.FDatabaseTableName);
    } catch (const EMyException&) {
      query.clear();  // a name that cannot be quoted safely: the user writes the query
    }
  }
  if (!questions.EditQuery || !questions.EditQuery(&window, query)) return false;
  const bool isQuery = !query.trimmed().isEmpty();
  if (!isQuery && !label.FIsQuery) return false;  // nothing to change
  return Rebind(window, questions, [&](TThermalLabel& l) {
    l.FIsQuery = isQuery;
    if (isQuery) l.FQuery = query;
  });
}

bool BrowseDatabase(TMDIChild& window, TDesignerDialogs& dialogs, const std::function<int(TViewDatabaseForm&)>& exec) {
  TThermalLabel& label = window.ThermalLabel();
  if (!label.TableActive()) return false;
  TViewDatabaseForm form(window, dialogs, &window);
  // The caption names the file, or the table of a source given by a connection string.
  const QString shown = label.FFullDatabaseName.toUpper().contains(QLatin1String("DATA SOURCE"))
                            ? label.FDatabaseTableName
                            : Folders::ExtractFileName(label.FFullDatabaseName);
  form.setWindowTitle(GetLangText(QStringLiteral("strViewDatabase")) + QStringLiteral(" - ") + shown);
  form.OKBtn->setText(GetLangText(QStringLiteral("strFill")));
  form.Values.TableOpen = true;
  form.Values.RecordsRange = label.FRecordsRange;
  form.Values.RangeFrom = window.RecordRangeEdits.From;
  form.Values.RangeTo = window.RecordRangeEdits.To;
  form.Values.FromCurrentQuantity = window.RecordRangeEdits.FromCurrentQuantity;
  form.Values.QuantityFromDatabase = label.FQuantityFromDatabase;
  form.Values.QuantityField = label.FQuantityField;
  form.Values.LabelCopiesFromDatabase = label.FLabelCopiesFromDatabase;
  form.Values.LabelCopiesField = label.FLabelCopiesField;
  if ((exec ? exec(form) : form.exec()) != pwOk) return false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  label.FRecordsRange = form.Values.RecordsRange;
  // The range's numbers go with the window: the print dialog shows them next.
  window.RecordRangeEdits = {form.Values.RangeFrom, form.Values.RangeTo, form.Values.FromCurrentQuantity};
  label.FQuantityFromDatabase = form.Values.QuantityFromDatabase;
  label.FQuantityField = form.Values.QuantityField;
  label.FLabelCopiesFromDatabase = form.Values.LabelCopiesFromDatabase;
  label.FLabelCopiesField = form.Values.LabelCopiesField;
  label.UpdateDatabaseComps();
  label.UpdateMultipliers();
  label.UpdateValues(false);
  window.RefreshComponents();
  window.SetModified(true);
  QApplication::restoreOverrideCursor();
  return true;
}

void RegisterDatabaseCommands(TDesignerDialogs& dialogs) {
  dialogs.SetDatabaseErrorQuestion([](QWidget* owner, const QString& message, const QString& connectionString) {
    return ShowDatabaseError(owner, message, connectionString, true);
  });
  dialogs.Register(TDesignerDialog::BrowseDatabase, [&dialogs](const TDesignerDialogContext& context) {
    if (!context.Window) return false;
    return BrowseDatabase(*context.Window, dialogs);
  });
  dialogs.Register(TDesignerDialog::OpenDatabase, [&dialogs](const TDesignerDialogContext& context) {
    if (!context.Window) return false;
    return OpenDatabaseFile(*context.Window, context.FileName, DefaultDatabaseCommandQuestions(dialogs));
  });
  dialogs.Register(TDesignerDialog::OpenODBCDatabase, [&dialogs](const TDesignerDialogContext& context) {
    if (!context.Window) return false;
    const std::optional<QString> cs =
        ChooseConnection(context.Owner, context.Window->ThermalLabel().FADOConnectionString,
                         MyApplication() ? MyApplication()->GetIniFile() : nullptr);
    if (!cs) return false;
    return OpenConnectionString(*context.Window, *cs, DefaultDatabaseCommandQuestions(dialogs));
  });
  dialogs.Register(TDesignerDialog::DatabaseTable, [&dialogs](const TDesignerDialogContext& context) {
    if (!context.Window) return false;
    return ChooseLabelTable(*context.Window, DefaultDatabaseCommandQuestions(dialogs));
  });
  dialogs.Register(TDesignerDialog::DatabaseQuery, [&dialogs](const TDesignerDialogContext& context) {
    if (!context.Window) return false;
    return EditLabelQuery(*context.Window, DefaultDatabaseCommandQuestions(dialogs));
  });
  dialogs.Register(TDesignerDialog::CloseDatabase, [](const TDesignerDialogContext& context) {
    if (!context.Window) return false;
    context.Window->ThermalLabel().DisconnectDatabase();
    context.Window->RefreshComponents();
    if (context.Window->MainForm()) context.Window->MainForm()->UpdateMenuItems();
    return true;
  });
}
