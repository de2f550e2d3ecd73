#pragma once
// The question for one field of a label's table, behind the "Change" buttons of the print
// windows that take a quantity or copies from the record.

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

// A list of the fields with current chosen; none when cancelled, when there are no fields
// or when nobody is there to answer.
std::optional<QString> AskDatabaseField(QWidget* parent, const QStringList& fields, const QString& current);
