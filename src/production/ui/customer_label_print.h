#pragma once
// The customer prints of the start database: box and product labels whose label file the
// customer workbook names for the record's customer, location and product kind. The label is
// brought up (its open window, else the named file, else that name in the labels folder), moved
// to its record with the record's "Kod", filled with the box fields and printed once without
// the print dialog.
//
// A label window the user had open stays open and comes back as it was: the record it showed
// and the values it took from it, the texts these prints put in, its own print log switch and
// its modified flag. Only a window a print opened
// itself is closed afterwards.

#include <QString>
#include <functional>
#include <optional>

#include "production/ui/start_database_print.h"

class QWidget;
class TMainForm;
struct TCustomerSettings;

enum class TCustomerLabelKind { Box, Product };

struct TCustomerLabelQuestions {
  // Product labels: the number in the box; none: cancelled.
  std::function<std::optional<int>()> NumberInBox;
  std::function<void(QWidget* owner, const QString& text)> Warning;
};

// field gives the text of a field of the start database's current record. Errors of the
// workbook, of opening the label and of printing raise EMyException.
TStartPrintResult PrintCustomerLabel(TMainForm& mainForm, TCustomerLabelKind kind,
                                     const std::function<QString(const QString& field)>& field,
                                     const TCustomerSettings& settings, const TCustomerLabelQuestions& questions);
