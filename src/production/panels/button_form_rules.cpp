#include "production/panels/button_form_rules.h"

#include "base/ansi_codec.h"
#include "production/panels/panel_model.h"

int ShortcutItemOfValue(int stored) {
  if (stored == 0) return 0;
  if (stored >= '0' && stored <= '9') return stored - 47;
  return -1;
}

int ShortcutValueOfItem(int item) { return item >= 1 && item <= 10 ? item + 47 : 0; }

int ActionItemOfButton(int buttonType, int buttonAction) {
  if (buttonType == 0 || buttonType == 1) return buttonType;
  if (buttonType == 2 && buttonAction >= 0 && buttonAction <= 2) return aiBack + buttonAction;
  if (buttonType == 2 && buttonAction == 3) return aiInitialFiltering;
  return aiPrint;
}

void ButtonOfActionItem(int item, int& buttonType, int& buttonAction) {
  if (item == aiInitialFiltering) {
    buttonType = 2;
    buttonAction = 3;
  } else if (item >= aiBack && item <= aiExecute) {
    buttonType = 2;
    buttonAction = item - aiBack;
  } else {
    buttonType = item == aiOpenPanel ? 1 : 0;
    buttonAction = 0;
  }
}

bool ActionItemPrints(int item) { return item <= aiPrint || item == aiInitialFiltering; }

TButtonControlStates ButtonControlStates(const TButtonRuleInput& in) {
  TButtonControlStates s;
  const int item = in.ActionItem < 0 ? 0 : in.ActionItem;
  const bool prints = ActionItemPrints(item);
  s.PrintPagesEnabled = prints;
  s.SubPanelGroupVisible = item == aiOpenPanel;
  s.ProgramGroupVisible = item == aiExecute || (prints && in.RunProgramAfterPrint);
  s.AppearanceEnabled = in.Visible;
  s.DatabaseActiveEnabled = in.Visible;

  s.FileGroupVisible = in.DatabaseKind == 0;
  s.ConnectionGroupVisible = in.DatabaseKind == 1;
  s.DatabaseLive = in.DatabaseActive && s.DatabaseActiveEnabled && in.Visible && prints;
  if (s.DatabaseLive) {
    s.KindAndUpdateEnabled = true;
    const bool ownSource = in.DatabaseKind == 0 || in.DatabaseKind == 1;
    s.RecordChoiceEnabled = ownSource;
    s.FileGroupEnabled = in.DatabaseKind == 0;
    s.ConnectionGroupEnabled = in.DatabaseKind == 1;
    s.LoadColumns = ownSource;
  }
  s.FilterEnabled = s.RecordChoiceEnabled && in.MethodItem != 2;
  s.QueryButtonEnabled = in.IsQuery && s.ConnectionGroupEnabled && s.ConnectionGroupVisible;
  const bool databaseOn = in.DatabaseActive && s.DatabaseActiveEnabled;
  s.LabelNameColumnEnabled = in.LabelNameFromDatabase && databaseOn;
  s.PrintQuestionsEnabled = (in.ConfirmPrinting && in.Visible) || databaseOn;
  s.ConfirmOptionsEnabled = in.ConfirmPrinting && in.DatabaseActive;
  s.PictureChoiceEnabled = in.PictureEnabled && in.Visible;
  return s;
}

void PrepareButtonForSave(TPanelButton& button, bool pictureFound) {
  if (button.LabelNameFromDatabase && button.LabelNameField.isEmpty()) button.LabelNameFromDatabase = false;
  if (button.DatabaseActive && !button.LabelNameFromDatabase && button.Columns[0].Name.isEmpty()) {
    bool anyColumn = false;
    for (int n = 1; n < PanelColumnCount; ++n) anyColumn = anyColumn || !button.Columns[size_t(n)].Name.isEmpty();
    if (!anyColumn) button.DatabaseActive = button.DatabaseType == 2;
  }
  if (button.PictureEnabled && !pictureFound) button.PictureEnabled = false;
}

QStringList ButtonKeysToSave(bool writesProgram) {
  QStringList keys = {"BaseConfirmPrinting", "AfterPrintLabelRunApplication",
                      "SavePrinter",         "Visible",
                      "VisibleOnlyForAdmin", "Shortcut",
                      "ButtonType",          "ButtonAction"};
  if (writesProgram)
    keys << "ExecuteFile"
         << "ExecuteParameters"
         << "ExecuteDirectory"
         << "ExecuteWindow";
  keys << "PanelName"
       << "AfterPrintCloseLabel"
       << "FontName"
       << "FontSize"
       << "FontStyle"
       << "FontColor"
       << "Caption"
       << "LabelName"
       << "Description"
       << "DatabaseActive"
       << "DatabaseUpdate"
       << "DatabaseName"
       << "TableName"
       << "ColumnNamesInFirstRow";
  for (int n = 1; n < PanelColumnCount; ++n) {
    const QString column = QStringLiteral("Column%1").arg(n);
    keys << column << column + "Width" << column + "Hidden" << column + "DefaultValue" << column + "LockValue";
  }
  keys << "Column0"
       << "LabelNameFromDatabase"
       << "LabelNameField"
       << "QuantityFromDatabase"
       << "QuantityFromDatabaseField"
       << "Column0DefaultValue"
       << "Column0WaitForFilterData"
       << "Query"
       << "IsQuery"
       << "MultiSelect"
       << "PrintAllMatchingRecords"
       << "LastColumnAsButtons"
       << "LastColumnButtonsColumnsCount"
       << "LastColumnButtonsRowsCount"
       << "AfterPrintBackToPanel"
       << "PictureName"
       << "PictureEnabled"
       << "PictureLayout"
       << "AskAboutLabelQuantity"
       << "DefaultLabelQuantity"
       << "AskAboutLabelCopies"
       << "DefaultLabelCopies"
       << "ConfirmPrinting"
       << "AskAboutPrinter"
       << "AskAboutOffsets"
       << "DefaultPrinter"
       << "DatabaseType"
       << "ODBCConnectionString"
       << "ODBCDatabaseName"
       << "ODBCTableName"
       << "InitialFilteringConnectionString"
       << "InitialFilteringDatabaseName"
       << "InitialFilteringTableName"
       << "TabOrder";
  return keys;
}

QString CharactersOutsideAnsi(const QString& text) {
  QString missing;
  for (const char32_t codePoint : text.toUcs4()) {
    const QString one = QString::fromUcs4(&codePoint, 1);
    if (FromAnsi(ToAnsi(one)) != one && !missing.contains(one)) missing += one;
  }
  return missing;
}

std::optional<int> WholeNumberOfText(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  for (const QChar c : trimmed)
    if (c < u'0' || c > u'9') return std::nullopt;
  bool ok = false;
  const int value = trimmed.toInt(&ok);
  if (!ok) return std::nullopt;
  return value;
}
