#pragma once
// The table of the 153 built-in functions. An entry's index is stored in compiled
// programs, so the order is part of the program format.

#include <QString>
#include <vector>

#include "document/formula/formula_types.h"

const std::vector<FTableItem>& FormulaBuiltins();
// Index of a built-in by its upper-case name; -1 when there is none.
int FindFormulaBuiltin(const QString& upperName);
