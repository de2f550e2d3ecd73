#include "production/panels/panel_model.h"

#include "app/my_ini_file.h"
#include "base/ansi_codec.h"
#include "production/panels/panel_upgrade.h"
#include "production/panels/panel_values.h"

#include <functional>
#include <limits>
#include <variant>

namespace {
const QString kPanel = QStringLiteral("Panel");

enum class TKind { Int, Bool, Fraction, Text, FileName, Base64, Quoted, Caption };
using TField = std::variant<int*, bool*, double*, QString*>;

template <typename R>
struct TKeyRow {
  QString Key;
  TKind Kind;
  std::function<TField(R&)> Field;
  int Min = std::numeric_limits<int>::min();
  int Max = std::numeric_limits<int>::max();
};

template <typename R, typename T>
std::function<TField(R&)> Member(T R::*member) {
  return [member](R& r) -> TField { return &(r.*member); };
}

template <typename R, typename T>
TKeyRow<R> Row(const char* key, TKind kind, T R::*member, int min = std::numeric_limits<int>::min(),
               int max = std::numeric_limits<int>::max()) {
  return {QString::fromLatin1(key), kind, Member(member), min, max};
}

const std::vector<TKeyRow<TPanelSettings>>& PanelRows() {
  using S = TPanelSettings;
  static const std::vector<TKeyRow<S>> rows = {
      Row("Version", TKind::Int, &S::Version),
      Row("Columns", TKind::Int, &S::Columns, 1, 6),
      Row("Lines", TKind::Int, &S::Lines, 1, 15),
      Row("Description", TKind::Text, &S::Description),
      Row("PosX", TKind::Fraction, &S::PosX),
      Row("PosY", TKind::Fraction, &S::PosY),
      Row("Width", TKind::Fraction, &S::Width),
      Row("Height", TKind::Fraction, &S::Height),
      Row("LastEditButton", TKind::Text, &S::LastEditButton),
      Row("UpdateButtonsOnShow", TKind::Bool, &S::UpdateButtonsOnShow),
      Row("UpdateButtonsFolder", TKind::Text, &S::UpdateButtonsFolder),
      Row("UpdateButtonsPrefix", TKind::Text, &S::UpdateButtonsPrefix),
  };
  return rows;
}

std::vector<TKeyRow<TPanelButton>> MakeButtonRows() {
  using B = TPanelButton;
  std::vector<TKeyRow<B>> rows = {
      Row("Visible", TKind::Bool, &B::Visible),
      Row("VisibleOnlyForAdmin", TKind::Bool, &B::VisibleOnlyForAdmin),
      Row("Shortcut", TKind::Int, &B::Shortcut),
      Row("ButtonType", TKind::Int, &B::ButtonType, 0, 2),
      Row("ButtonAction", TKind::Int, &B::ButtonAction, 0, 3),
      Row("PanelName", TKind::Text, &B::PanelName),
      Row("ExecuteFile", TKind::Text, &B::ExecuteFile),
      Row("ExecuteParameters", TKind::Text, &B::ExecuteParameters),
      Row("ExecuteDirectory", TKind::Text, &B::ExecuteDirectory),
      Row("ExecuteWindow", TKind::Int, &B::ExecuteWindow, 0, 2),
      Row("Caption", TKind::Caption, &B::Caption),
      Row("Description", TKind::Text, &B::Description),
      Row("FontName", TKind::Text, &B::FontName),
      Row("FontSize", TKind::Int, &B::FontSize),
      Row("FontStyle", TKind::Text, &B::FontStyle),
      Row("FontColor", TKind::Int, &B::FontColor),
      Row("PictureEnabled", TKind::Bool, &B::PictureEnabled),
      Row("PictureName", TKind::FileName, &B::PictureName),
      Row("PictureLayout", TKind::Int, &B::PictureLayout, 0, 3),
      Row("LabelName", TKind::FileName, &B::LabelName),
      Row("LabelNameFromDatabase", TKind::Bool, &B::LabelNameFromDatabase),
      Row("LabelNameField", TKind::Text, &B::LabelNameField),
      Row("LabelsNameDelimiter", TKind::Text, &B::LabelsNameDelimiter),
      Row("ConfirmPrinting", TKind::Bool, &B::ConfirmPrinting),
      Row("BaseConfirmPrinting", TKind::Bool, &B::BaseConfirmPrinting),
      Row("AskAboutLabelQuantity", TKind::Bool, &B::AskAboutLabelQuantity),
      Row("DefaultLabelQuantity", TKind::Int, &B::DefaultLabelQuantity, 1),
      Row("AskAboutLabelCopies", TKind::Bool, &B::AskAboutLabelCopies),
      Row("DefaultLabelCopies", TKind::Int, &B::DefaultLabelCopies, 0),
      Row("AskAboutPrinter", TKind::Bool, &B::AskAboutPrinter),
      Row("AskAboutOffsets", TKind::Bool, &B::AskAboutOffsets),
      Row("DefaultPrinter", TKind::Text, &B::DefaultPrinter),
      Row("SavePrinter", TKind::Bool, &B::SavePrinter),
      Row("AfterPrintCloseLabel", TKind::Bool, &B::AfterPrintCloseLabel),
      Row("AfterPrintLabelRunApplication", TKind::Bool, &B::AfterPrintLabelRunApplication),
      Row("TabOrder", TKind::Int, &B::TabOrder, 0, 2),
      Row("DatabaseActive", TKind::Bool, &B::DatabaseActive),
      Row("DatabaseType", TKind::Int, &B::DatabaseType, 0, 2),
      Row("DatabaseUpdate", TKind::Bool, &B::DatabaseUpdate),
      Row("DatabaseName", TKind::FileName, &B::DatabaseName),
      Row("TableName", TKind::Text, &B::TableName),
      Row("ColumnNamesInFirstRow", TKind::Bool, &B::ColumnNamesInFirstRow),
      Row("ODBCConnectionString", TKind::Base64, &B::ODBCConnectionString),
      Row("ODBCDatabaseName", TKind::Text, &B::ODBCDatabaseName),
      Row("ODBCTableName", TKind::Text, &B::ODBCTableName),
      Row("IsQuery", TKind::Bool, &B::IsQuery),
      Row("Query", TKind::Base64, &B::Query),
      Row("MultiSelect", TKind::Int, &B::MultiSelect, 0, 3),
      Row("PrintAllMatchingRecords", TKind::Bool, &B::PrintAllMatchingRecords),
      Row("LastColumnAsButtons", TKind::Bool, &B::LastColumnAsButtons),
      Row("LastColumnButtonsColumnsCount", TKind::Int, &B::LastColumnButtonsColumnsCount, 1),
      Row("LastColumnButtonsRowsCount", TKind::Int, &B::LastColumnButtonsRowsCount, 0),
      Row("QuantityFromDatabase", TKind::Bool, &B::QuantityFromDatabase),
      Row("QuantityFromDatabaseField", TKind::Text, &B::QuantityFromDatabaseField),
      Row("AfterPrintBackToPanel", TKind::Bool, &B::AfterPrintBackToPanel),
      Row("InitialFilteringConnectionString", TKind::Base64, &B::InitialFilteringConnectionString),
      Row("InitialFilteringDatabaseName", TKind::Text, &B::InitialFilteringDatabaseName),
      Row("InitialFilteringTableName", TKind::Text, &B::InitialFilteringTableName),
      Row("InitialFilteringSearchFieldName", TKind::Text, &B::InitialFilteringSearchFieldName),
      Row("InitialFilteringResultFieldName", TKind::Text, &B::InitialFilteringResultFieldName),
      Row("InitialFilteringQuery", TKind::Text, &B::InitialFilteringQuery),
      Row("InitialFilteringInputBoxXPos", TKind::Int, &B::InitialFilteringInputBoxXPos),
      Row("InitialFilteringInputBoxYPos", TKind::Int, &B::InitialFilteringInputBoxYPos),
  };
  // The database columns: Column0 is the filter offered first, Column1 ... Column6 the shown ones.
  for (int n = 0; n < PanelColumnCount; ++n) {
    const QString prefix = QStringLiteral("Column%1").arg(n);
    auto column = [n](B& b) -> TPanelColumn& { return b.Columns[static_cast<size_t>(n)]; };
    auto add = [&]<typename T>(const QString& suffix, TKind kind, T TPanelColumn::*member, int min, int max) {
      rows.push_back(
          {prefix + suffix, kind, [column, member](B& b) -> TField { return &(column(b).*member); }, min, max});
    };
    constexpr int kAny = std::numeric_limits<int>::min();
    constexpr int kAnyMax = std::numeric_limits<int>::max();
    add(QString(), TKind::Text, &TPanelColumn::Name, kAny, kAnyMax);
    add(QStringLiteral("DefaultValue"), TKind::Quoted, &TPanelColumn::DefaultValue, kAny, kAnyMax);
    if (n == 0) {
      add(QStringLiteral("WaitForFilterData"), TKind::Bool, &TPanelColumn::WaitForFilterData, kAny, kAnyMax);
      continue;
    }
    add(QStringLiteral("Width"), TKind::Int, &TPanelColumn::Width, 0, 999);
    add(QStringLiteral("Hidden"), TKind::Bool, &TPanelColumn::Hidden, kAny, kAnyMax);
    add(QStringLiteral("LockValue"), TKind::Bool, &TPanelColumn::LockValue, kAny, kAnyMax);
  }
  return rows;
}

const std::vector<TKeyRow<TPanelButton>>& ButtonRows() {
  static const std::vector<TKeyRow<TPanelButton>> rows = MakeButtonRows();
  return rows;
}

// Reads one entry into its field; the field holds the record's default on entry.
template <typename R>
void ReadRow(const TMyIniFile& ini, const QString& section, const TKeyRow<R>& row, R& record,
             std::vector<TPanelEntryProblem>* problems) {
  const bool present = ini.ValueExists(section, row.Key);
  auto report = [&] {
    if (problems) problems->push_back({section, row.Key, ini.ReadString(section, row.Key, QString())});
  };
  TField field = row.Field(record);
  switch (row.Kind) {
    case TKind::Int:
    case TKind::Bool: {
      if (!present) return;
      // The INI layer's parser decides what is a number; two defaults tell a failure apart.
      const int value = ini.ReadInteger(section, row.Key, 0);
      if (value != ini.ReadInteger(section, row.Key, 1)) return report();
      if (row.Kind == TKind::Bool) {
        *std::get<bool*>(field) = value != 0;
        return;
      }
      if (value < row.Min || value > row.Max) return report();
      *std::get<int*>(field) = value;
      return;
    }
    case TKind::Fraction: {
      if (!present) return;
      const double value = ini.ReadFloat(section, row.Key, 0);
      if (value != ini.ReadFloat(section, row.Key, 1) || value < 0 || value > 1) return report();
      *std::get<double*>(field) = value;
      return;
    }
    case TKind::Text:
      *std::get<QString*>(field) = ini.ReadString(section, row.Key, *std::get<QString*>(field));
      return;
    case TKind::FileName:
      *std::get<QString*>(field) = CleanPanelFileName(ini.ReadString(section, row.Key, QString()));
      return;
    case TKind::Base64:
      *std::get<QString*>(field) = FromAnsiBase64(ini.ReadString(section, row.Key, QString()));
      return;
    case TKind::Quoted:
      *std::get<QString*>(field) = UnquoteColumnDefault(ini.ReadString(section, row.Key, QString()));
      return;
    case TKind::Caption:
      *std::get<QString*>(field) = CaptionFromStored(ini.ReadString(section, row.Key, section));
      return;
  }
}

template <typename R>
void WriteRow(TMyIniFile& ini, const QString& section, const TKeyRow<R>& row, const R& record) {
  const TField field = row.Field(const_cast<R&>(record));
  switch (row.Kind) {
    case TKind::Int:
      return ini.WriteInteger(section, row.Key, *std::get<int*>(field));
    case TKind::Bool:
      return ini.WriteBool(section, row.Key, *std::get<bool*>(field));
    case TKind::Fraction:
      return ini.WriteFloat(section, row.Key, *std::get<double*>(field));
    case TKind::Text:
      return ini.WriteString(section, row.Key, *std::get<QString*>(field));
    case TKind::FileName:
      return ini.WriteString(section, row.Key, CleanPanelFileName(*std::get<QString*>(field)));
    case TKind::Base64:
      return ini.WriteString(section, row.Key, ToAnsiBase64(*std::get<QString*>(field)));
    case TKind::Quoted:
      return ini.WriteString(section, row.Key, QuoteColumnDefault(*std::get<QString*>(field)));
    case TKind::Caption:
      return ini.WriteString(section, row.Key, CaptionToStored(*std::get<QString*>(field)));
  }
}
}  // namespace

TPanelButton::TPanelButton() { Columns[1].Hidden = false; }

QString PanelButtonSection(int column, int line) { return QStringLiteral("Button%1x%2").arg(column).arg(line); }

TPanelSettings ReadPanelSettings(TMyIniFile& ini, std::vector<TPanelEntryProblem>* problems) {
  TPanelSettings settings;
  for (const auto& row : PanelRows()) ReadRow(ini, kPanel, row, settings, problems);
  if (settings.Version == 1) {
    UpgradePanelIni(ini, settings.Version, settings.Lines, settings.Columns);
    settings.Version = CurrentPanelVersion;
  }
  return settings;
}

void WritePanelSettings(TMyIniFile& ini, const TPanelSettings& settings) {
  for (const auto& row : PanelRows()) WriteRow(ini, kPanel, row, settings);
}

bool PanelButtonShown(const TPanelButton& button) {
  if (button.ButtonType != 0) return button.Visible;
  return !button.LabelName.isEmpty() ||
         (!button.LabelNameField.isEmpty() && button.LabelNameFromDatabase && button.DatabaseActive);
}

TPanelButton ReadPanelButton(const TMyIniFile& ini, const QString& section, std::vector<TPanelEntryProblem>* problems) {
  TPanelButton button;
  for (const auto& row : ButtonRows()) ReadRow(ini, section, row, button, problems);
  return button;
}

void WritePanelButton(TMyIniFile& ini, const QString& section, const TPanelButton& button) {
  for (const auto& row : ButtonRows()) WriteRow(ini, section, row, button);
}

void WritePanelButtonKeys(TMyIniFile& ini, const QString& section, const TPanelButton& button,
                          const QStringList& keys) {
  for (const QString& key : keys)
    for (const auto& row : ButtonRows())
      if (row.Key == key) {
        WriteRow(ini, section, row, button);
        break;
      }
}
