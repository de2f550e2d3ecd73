#include "dialogs/value_source_hooks.h"

#include "app/my_ini_file.h"
#include "app/system_routines.h"
#include "designer/designer_dialogs.h"
#include "designer/mdi_child.h"
#include "dialogs/value_definition_form.h"
#include "document/formula/art_formula.h"
#include "document/thermal_label.h"

TSelectFieldFunction FieldChooserOf(TDesignerDialogs& dialogs, TMDIChild* window, QWidget* owner) {
  return [&dialogs, window, owner](const QString& field) -> std::optional<TChosenField> {
    const std::optional<QString> chosen = dialogs.SelectDatabaseField(owner, window, field);
    if (!chosen) return std::nullopt;
    return TChosenField{*chosen,
                        window->ThermalLabel().GetDatabaseValue(*chosen, QString(), false).value_or(QString())};
  };
}

TFieldLinkFunction FieldLinkEditorOf(TDesignerDialogs& dialogs, TMDIChild* window, QWidget* owner) {
  return
      [&dialogs, window, owner](QString& field, QString& row, bool& rowEnabled, bool& save) -> std::optional<QString> {
        TDatabaseFieldLink link{field, row, rowEnabled, save};
        if (!dialogs.EditDatabaseFieldLink(owner, window, link)) return std::nullopt;
        field = link.Field;
        row = link.ConstantExcelRow;
        rowEnabled = link.ConstantExcelRowEnabled;
        save = link.SaveToDatabase;
        return window->ThermalLabel().GetDatabaseValue(field, row, rowEnabled).value_or(QString());
      };
}

TDefinitionFunction DefinitionEditorOf(TMDIChild* window, QWidget* owner) {
  return [window, owner](QString& definition, bool& parser) -> std::optional<QString> {
    TMyIniFile* ini = window->IniFile();
    if (!ini || !EditValueDefinition(definition, parser, &window->ThermalLabel(), *ini, owner)) return std::nullopt;
    if (!parser) return QString();
    try {
      TArtFormula formula(&window->ThermalLabel());
      return formula.ComputeStr(definition);
    } catch (const std::exception& error) {
      ShowExceptionMessage(error);
      return std::nullopt;
    }
  };
}
