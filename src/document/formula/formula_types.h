#pragma once
// Values, errors and callbacks shared by the formula evaluator, its compiler and the
// built-in functions.

#include <QString>
#include <QVector>
#include <functional>

#include "base/my_exception.h"

enum TFormulaDataType { fdtNumber, fdtString, fdtGetVar };

// One value of the run: a number, a text, or the name of an external variable that is
// fetched through the evaluator's callbacks when its value is needed.
struct TCalcItem {
  double data = 0;
  QString str;
  TFormulaDataType typ = fdtNumber;

  static TCalcItem Number(double v) { return TCalcItem{v, QString(), fdtNumber}; }
  static TCalcItem Text(const QString& s) { return TCalcItem{0, s, fdtString}; }
};
using TCalcArray = QVector<TCalcItem>;

enum TFormulaError { ER_Ok, ER_ILLEGAL, ER_UNKNOWN, ER_RIGHT, ER_LEFT, ER_SYNTAX, ER_VARS, ER_NOTENOUGH };

// The message of each compile error, in the order of TFormulaError.
QString FormulaErrorText(TFormulaError error);

// Every error that the formula engine raises itself.
class FormulaException : public EMyException {
 public:
  using EMyException::EMyException;
};

class TFormulaCalc;
// A built-in: reads its arguments from the top of the value stack and fills the result.
using TFormulaRoutine = void (*)(TFormulaCalc& stack, TCalcItem& result);

struct FTableItem {
  QString name;        // upper case
  int paramcount = 0;  // -1: any number
  TFormulaRoutine fun = nullptr;
};

struct TConstItem {
  QString name;  // upper case
  QString value;
};

// External variables: the value of one of the count values a name stands for, and how
// many values it stands for.
using TArtFormulaGetVarProc = std::function<void(const QString& vname, int n, QString& val, bool wantnumber)>;
using TArtFormulaGetVarsCountProc = std::function<void(const QString& vname, int& count, bool wantnumber)>;
