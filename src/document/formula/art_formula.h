#pragma once
// The formula evaluator: has a formula text compiled (formula_compiler.h) into a postfix
// program of 16-bit units, runs the program on a value stack (formula_run.cpp) and serves
// the built-ins their variables, conversions and options. One evaluator belongs to one label
// (or to none, for formulas that touch no label); it keeps its line-file cache, its CSV files
// and its SQL query from one evaluation to the next, but never its variables.

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "base/format_date_time.h"
#include "document/formula/formula_types.h"

class IFormulaLabel;
class TArtFormula;
class TCSVFiles;
class TFormulaLineFiles;
class TFormulaQuery;

// Number and date notation of the user: the separators, formats and names with which the
// evaluator reads and writes numbers, money and dates.
struct TFormulaSettings {
  TFormatSettings Fs;  // DecimalSeparator, date and time separators, formats and names
  QChar ThousandSeparator = QChar(',');
  QString CurrencyString = QStringLiteral("$");
  int CurrencyFormat = 0;  // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
  int NegCurrFormat = 1;   // 0 "($1)", 1 "-$1" ... as the classic table numbers them
  int CurrencyDecimals = 2;

  // The user's locale for the separators, the fixed settings for everything else.
  static TFormulaSettings User();
  // "." and ",", English names, ISO-like date format: reproducible everywhere.
  static TFormulaSettings Fixed();
};

// The value stack, the interface of the built-ins. Items are addressed from the top.
class TFormulaCalc {
 public:
  explicit TFormulaCalc(TArtFormula* parent);
  ~TFormulaCalc();

  TArtFormula& Parent() const { return *fParent; }
  int Num() const { return pos; }

  TCalcItem& Item(int i);
  double TopN() { return ItemN(0); }
  QString TopS() { return ItemS(0); }
  double ItemN(int i);
  QString ItemS(int i);
  void PushN(double v);
  void PushS(const QString& s);
  void Push(const TCalcItem& item);
  double PopN();
  QString PopS();
  void Pop(int count);
  void Clear() { pos = 0; }

  TFormulaLineFiles& LineFiles() { return *fileCache; }
  TCSVFiles& CSVFiles() { return *CSVfiles; }

 private:
  TArtFormula* fParent;
  std::vector<TCalcItem> data;
  int pos = 0;
  std::unique_ptr<TFormulaLineFiles> fileCache;
  std::unique_ptr<TCSVFiles> CSVfiles;
};

class TArtFormula {
 public:
  explicit TArtFormula(IFormulaLabel* thermalLabel = nullptr);
  ~TArtFormula();
  TArtFormula(const TArtFormula&) = delete;
  TArtFormula& operator=(const TArtFormula&) = delete;

  // Compile and run once; the result as text (ComputeStr) or number (ComputeStrN).
  // vals holds the values of the caller's variables named by vars (at most 255); they
  // are copied in before the run and back after it.
  QString ComputeStr(const QString& instr);
  QString ComputeStr(const QString& instr, TCalcArray& vals, const QStringList& vars);
  double ComputeStrN(const QString& instr);
  double ComputeStrN(const QString& instr, TCalcArray& vals, const QStringList& vars);

  // Throws FormulaException with the text of the first error; returns the program.
  QString Compile(const QString& instr, const QStringList& vars = {});
  // True when instr compiles; otherwise Error() and the positions tell why and where.
  bool Test(const QString& instr, const QStringList& vars = {});
  QString Compute(TCalcArray* vals = nullptr);
  double ComputeN(TCalcArray* vals = nullptr);

  void AddUserConstant(const QString& name, const QString& value);
  int AddUserFunction(const QString& name, int paramcount, TFormulaRoutine fun);

  // Variables of the current run (the caller's first).
  void AddVar(const QString& name, const TCalcItem& value);
  void SetVar(const QString& name, const TCalcItem& value);
  TCalcItem GetVar(const QString& name);
  double IncVar(const QString& name);
  double DecVar(const QString& name);
  int FindVar(const QString& name) const;

  // Walks the arguments of a variadic built-in from the last to the first, expanding
  // external variables into the values they stand for.
  void StartGetVars(int n);
  bool GetNextVar(TCalcItem& item, bool wantnumber);

  // Conversions of the run, in the user's notation.
  double ToNumber(const TCalcItem& item);
  bool TryToNumber(const TCalcItem& item, double& value);
  QString ToText(const TCalcItem& item);
  QString NumberToText(double v) const;

  // Options.
  bool CaseSensitive = false;
  bool CaseSensitiveString = true;
  bool UnQuotedString = false;
  bool ExternGetVar = false;
  bool TestUsedVars = false;
  bool NoLeadingZero = false;
  bool ZeroEmptyString = false;
  QString VarNameLiterals = QStringLiteral("_ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  TArtFormulaGetVarProc GetVarValue;
  TArtFormulaGetVarsCountProc GetVarsCount;

  // Instructions one run may execute before it is stopped as endless; far above what any
  // label needs, low enough that "WHILE 1 DO 1 WEND" ends within a fraction of a second.
  static constexpr qint64 kDefaultInstructionBudget = 5'000'000;
  qint64 InstructionBudget = kDefaultInstructionBudget;

  const TFormulaSettings& Settings() const { return FSettings; }
  void SetSettings(const TFormulaSettings& s) { FSettings = s; }

  // Side effects outside the label (file writes, SQL, serial ports): allowed when the
  // label allows them, or when set here for an evaluator without a label. Every built-in
  // skipped for want of permission is listed in BlockedFunctions() for the last run.
  bool AllowSideEffects = false;
  bool SideEffectsAllowed() const;
  bool CheckSideEffect(const QString& functionName);
  const QStringList& BlockedFunctions() const { return FBlocked; }

  TFormulaError Error() const { return ferror; }
  int ErrPos() const { return errPos; }
  int ErrLine() const { return errLine; }
  int ErrStrPos() const { return errStrPos; }
  QString FunctionName() const { return ffuncname; }
  int ParamCount() const { return fparamcount; }
  const QString& Compiled() const { return fcompiled; }
  void SetCompiled(const QString& program) { fcompiled = program; }
  IFormulaLabel* ThermalLabel() const { return fThermalLabel; }
  TFormulaQuery& Query();
  TFormulaCalc& Calc() { return *C; }

 private:
  bool Test(const QString& instr, const QStringList& vars, QString& program);
  QString ErrorMessage() const;
  void RunProgram(TCalcArray* vals);
  void DoFunction(int index, int count, bool user);
  void Binary(quint16 op);

  IFormulaLabel* fThermalLabel;
  TFormulaSettings FSettings;
  QStringList FBlocked;

  // The last compilation: its error and where scanning stopped.
  TFormulaError ferror = ER_Ok;
  QString ferrorDetail;
  int errLine = 1, errPos = 1, errStrPos = 1;
  QString ffuncname;
  int fparamcount = 0;
  std::unique_ptr<TFormulaCalc> C;
  int numofvar = 0;
  QStringList varnames;
  TCalcArray values;
  // StartGetVars / GetNextVar cursor.
  int gvArg = 0, gvCount = 0, gvSub = 0;
  QString gvName;
  std::vector<FTableItem> userfunc;
  std::vector<TConstItem> ConstTable;
  QHash<QString, int> ConstIndex;
  QString fcompiled;
  std::unique_ptr<TFormulaQuery> fQuery;
};
