#pragma once
// The hooks through which the text and barcode dialogs reach the label window: choosing a
// field of its open table, editing a field link, and editing the label's value definition.
// Each hook shows its sub-dialog above owner and answers the value it leads to.

#include <QString>
#include <functional>
#include <optional>

#include "dialogs/chosen_field.h"

class QWidget;
class TDesignerDialogs;
class TMDIChild;

// The field link (field, constant workbook row, row used, write back); the field's value, none
// when cancelled.
using TFieldLinkFunction =
    std::function<std::optional<QString>(QString& field, QString& row, bool& rowEnabled, bool& save)>;
// The value definition and whether it is a formula; its computed value (empty for plain text),
// none when cancelled or when the formula fails (the failure is shown).
using TDefinitionFunction = std::function<std::optional<QString>(QString& definition, bool& parser)>;

TSelectFieldFunction FieldChooserOf(TDesignerDialogs& dialogs, TMDIChild* window, QWidget* owner);
TFieldLinkFunction FieldLinkEditorOf(TDesignerDialogs& dialogs, TMDIChild* window, QWidget* owner);
TDefinitionFunction DefinitionEditorOf(TMDIChild* window, QWidget* owner);
