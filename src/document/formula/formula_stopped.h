#pragma once
// The error of a run stopped by its instruction budget (TArtFormula::InstructionBudget): the
// formula did not end, as opposed to a formula that failed. Previews tell the two apart.

#include "document/formula/formula_types.h"

class FormulaStopped : public FormulaException {
 public:
  using FormulaException::FormulaException;
};
