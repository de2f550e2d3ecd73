/*
 * Takes a formula from text to result. Compile clears the value stack, has Test translate the
 * text, and stores the program with its stop mark; Compute and ComputeN then run that program and
 * convert the top stack item. The evaluator owns the stack, and the stack calls back into it for
 * conversions, so separators and external variables are handled in one place. Variable names and
 * values sit in two parallel lists that Test rebuilds, which is why compiling has to come before
 * running.
 */
#include "document/formula/art_formula.h"

#include <QLocale>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/delphi_rtl.h"
#include "document/formula/csv_files.h"
#include "document/formula/formula_builtins.h"
#include "document/formula/formula_compiler.h"
#include "document/formula/formula_label.h"
#include "document/formula/formula_line_files.h"
#include "document/formula/formula_query.h"
#include "document/formula/formula_runtime.h"

QString FormulaErrorText(TFormulaError error) {
  // A code without a case here ends in the empty text below.
  switch (error) {
    case ER_Ok:
      return QStringLiteral("Ok");
    case ER_ILLEGAL:
      return QStringLiteral("Illegal character");
    case ER_UNKNOWN:
      return QStringLiteral("Unknown identifier");
    case ER_RIGHT:
      return QStringLiteral("\")\" expected");
    case ER_LEFT:
      return QStringLiteral("\"(\" expected");
    case ER_SYNTAX:
      return QStringLiteral("Syntax error");
    case ER_VARS:
      return QStringLiteral("Variable not used");
    case ER_NOTENOUGH:
      return QStringLiteral("Not enough parameters");
  }
  return QString();
}

TFormulaSettings TFormulaSettings::Fixed() {
  TFormulaSettings s;
  s.Fs = DefaultFormatSettings();
  s.Fs.DecimalSeparator = QChar('.');
  s.ThousandSeparator = QChar(',');
  return s;
}

TFormulaSettings TFormulaSettings::User() {
  // Starting from the fixed settings leaves a usable separator wherever the locale offers none
  // that fits.
  TFormulaSettings s = Fixed();
  const QLocale locale = QLocale::system();
  const QString dec = locale.decimalPoint();
  const QString group = locale.groupSeparator();
  // The field holds one QChar, so an empty or longer separator is ignored and the fixed one stays.
  if (dec.size() == 1) s.Fs.DecimalSeparator = dec[0];
  if (group.size() == 1) s.ThousandSeparator = group[0];
  return s;
}

// ---- value stack

TFormulaCalc::TFormulaCalc(TArtFormula* parent)
    : fParent(parent), fileCache(std::make_unique<TFormulaLineFiles>()), CSVfiles(std::make_unique<TCSVFiles>()) {
  // Must not start empty: Push grows by doubling, and twice zero is still zero.
  data.resize(256);
}

// Defined here, where the line-file and CSV classes are complete types; the header only declares
// them, and unique_ptr could not delete them there.
TFormulaCalc::~TFormulaCalc() = default;

TCalcItem& TFormulaCalc::Item(int i) {
  // Stops a program that reaches below the bottom of the stack. With pos = 3, Item(0) is data[2]
  // and Item(2) is data[0]; Item(3) throws.
  if (i < 0 || i >= pos) throw FormulaException(QStringLiteral("Wrong bytecode!"));
  return data[size_t(pos - 1 - i)];
}

double TFormulaCalc::ItemN(int i) { return fParent->ToNumber(Item(i)); }
QString TFormulaCalc::ItemS(int i) { return fParent->ToText(Item(i)); }

void TFormulaCalc::Push(const TCalcItem& item) {
  // Doubling: growing by a fixed step would move the whole stack again and again for a call
  // with many thousands of arguments.
  if (size_t(pos) == data.size()) data.resize(data.size() * 2);
  data[size_t(pos++)] = item;
}

void TFormulaCalc::PushN(double v) { Push(TCalcItem::Number(v)); }
void TFormulaCalc::PushS(const QString& s) { Push(TCalcItem::Text(s)); }

double TFormulaCalc::PopN() {
  // Converted before pos drops, so when the conversion throws, the item is still on the stack.
  const double v = TopN();
  --pos;
  return v;
}

QString TFormulaCalc::PopS() {
  QString s = TopS();
  --pos;
  return s;
}

void TFormulaCalc::Pop(int count) {
  // A negative count would raise pos and bring back items already popped, because popping leaves
  // the old slots filled.
  if (count < 0 || count > pos) throw FormulaException(QStringLiteral("Wrong bytecode!"));
  pos -= count;
}

// ---- evaluator

TArtFormula::TArtFormula(IFormulaLabel* thermalLabel)
    : fThermalLabel(thermalLabel), FSettings(TFormulaSettings::User()), C(std::make_unique<TFormulaCalc>(this)) {
  // Keywords and the text each stands for, written so that the pieces join into balanced calls: IF
  // a THEN b ELSE c ENDIF gives CONDITION(a,BLOCK(b),BLOCK(c),0), and WHILE a DO b WEND gives
  // LOOP(a,BLOCK(b)). Changing one piece means checking the others of its group.
  static const char* const kRewrites[][2] = {{"FALSE", "0"},       {"TRUE", "1"},
                                             {"DIV", "\\"},        {"MOD", "%"},
                                             {"AND", "&"},         {"OR", "|"},
                                             {"NOT", "!"},         {"BAND", "&&"},
                                             {"BOR", "||"},        {"BNOT", "!!"},
                                             {"SHR", "<<"},        {"SHL", ">>"},
                                             {"BEGIN", "BLOCK("},  {"END", ")"},
                                             {"ENDD", "))"},       {"VAR", "DEFINES("},
                                             {"IF", "CONDITION("}, {"THEN", ",BLOCK("},
                                             {"ELSE", "),BLOCK("}, {"ENDIF", "),0)"},
                                             {"WHILE", "LOOP("},   {"DO", ",BLOCK("},
                                             {"WEND", "))"},       {"FOR", "SERIES("},
                                             {"NEXT", "))"},       {"REPEAT", "TILL(BLOCK("},
                                             {"UNTIL", "),"},      {"LN", "LOG"}};
  // These words occupy the same table as the caller's constants, so defining one of them again
  // throws.
  for (const auto& r : kRewrites) AddUserConstant(QString::fromLatin1(r[0]), QString::fromLatin1(r[1]));
}

TArtFormula::~TArtFormula() = default;

TFormulaQuery& TArtFormula::Query() {
  // Created on first use, so an evaluator whose formulas use no SQL holds no query object.
  if (!fQuery) fQuery = std::make_unique<TFormulaQuery>();
  return *fQuery;
}

bool TArtFormula::SideEffectsAllowed() const {
  // Asked anew on each call, so a label that changes its permission takes effect at once.
  return AllowSideEffects || (fThermalLabel && fThermalLabel->FormulaSideEffectsAllowed());
}

bool TArtFormula::CheckSideEffect(const QString& functionName) {
  if (SideEffectsAllowed()) return true;
  // A built-in blocked repeatedly, for instance in a loop, is listed once.
  if (!FBlocked.contains(functionName)) FBlocked.append(functionName);
  return false;
}

void TArtFormula::AddUserConstant(const QString& name, const QString& value) {
  const QString key = name.toUpper();
  if (ConstIndex.contains(key)) throw FormulaException(QStringLiteral("Constant already defined"));
  // The index is taken before push_back, when the size is still the position the new entry will
  // get. ConstIndex and ConstTable have to grow together.
  ConstIndex.insert(key, int(ConstTable.size()));
  ConstTable.push_back(TConstItem{key, value});
}

int TArtFormula::AddUserFunction(const QString& name, int paramcount, TFormulaRoutine fun) {
  const QString key = name.toUpper();
  // The name is compared in upper case, so a user function cannot hide a built-in by a different
  // spelling.
  if (FindFormulaBuiltin(key) >= 0) throw FormulaException(QStringLiteral("Function already defined"));
  for (const FTableItem& f : userfunc)
    if (f.name == key) throw FormulaException(QStringLiteral("User Function already defined"));
  if (userfunc.size() >= 255) throw FormulaException(QStringLiteral("Too many user functions defined"));
  userfunc.push_back(FTableItem{key, paramcount, fun});
  // The returned index is the position in userfunc; new functions go to the end, so indexes given
  // out earlier stay right.
  return int(userfunc.size()) - 1;
}

// ---- conversions

QString TArtFormula::NumberToText(double v) const { return Delphi::FloatToStr(v, FSettings.Fs.DecimalSeparator); }

bool TArtFormula::TryToNumber(const TCalcItem& item, double& value) {
  switch (item.typ) {
    case fdtNumber:
      value = item.data;
      return true;
    case fdtString:
      if (item.str.isEmpty() && ZeroEmptyString) {
        value = 0;
        return true;
      }
      return Delphi::TryStrToFloat(item.str, value, FSettings.Fs.DecimalSeparator);
    case fdtGetVar: {
      // May throw despite the name of the method: ToText needs the GetVarValue callback for an
      // external variable.
      const QString text = ToText(item);
      if (text.isEmpty() && ZeroEmptyString) {
        value = 0;
        return true;
      }
      return Delphi::TryStrToFloat(text, value, FSettings.Fs.DecimalSeparator);
    }
  }
  return false;
}

double TArtFormula::ToNumber(const TCalcItem& item) {
  double v = 0;
  if (TryToNumber(item, v)) return v;
  throw FormulaException(QStringLiteral("'%1' is not a valid floating point value").arg(ToText(item)));
}

QString TArtFormula::ToText(const TCalcItem& item) {
  switch (item.typ) {
    case fdtNumber:
      return NumberToText(item.data);
    case fdtString:
      return item.str;
    case fdtGetVar: {
      if (!GetVarValue) throw FormulaException(QStringLiteral("GetVarValue not set!"));
      QString value;
      // Index 0 asks for the first value, and false asks for it as text. GetNextVar is the way to
      // reach the further values.
      GetVarValue(item.str, 0, value, false);
      return value;
    }
  }
  return QString();
}

// ---- variables

int TArtFormula::FindVar(const QString& name) const {
  // The index returned is good for both varnames and values. Without CaseSensitive the first name
  // that matches in upper case wins.
  if (CaseSensitive) return int(varnames.indexOf(name));
  const QString key = name.toUpper();
  for (int i = 0; i < varnames.size(); ++i)
    if (varnames[i].toUpper() == key) return i;
  return -1;
}

void TArtFormula::AddVar(const QString& name, const TCalcItem& value) {
  // With CaseSensitive off, Total and TOTAL are the same variable, so adding the second throws.
  if (FindVar(name) >= 0) throw FormulaException(QStringLiteral("Variable already exists"));
  varnames.append(name);
  values.append(value);
}

void TArtFormula::SetVar(const QString& name, const TCalcItem& value) {
  const int i = FindVar(name);
  if (i < 0) throw FormulaException(QStringLiteral("Variable") + name + QStringLiteral("does not exists"));
  // Replaces the type along with the value: a variable that held a number may hold a text
  // afterwards.
  values[i] = value;
}

TCalcItem TArtFormula::GetVar(const QString& name) {
  const int i = FindVar(name);
  if (i < 0) throw FormulaException(QStringLiteral("Variable") + name + QStringLiteral("does not exists"));
  return values[i];
}

double TArtFormula::IncVar(const QString& name) {
  const int i = FindVar(name);
  if (i < 0) throw FormulaException(QStringLiteral("Variable does not exists"));
  // A text such as "3" is converted and stored back as the number 4. If it is no number, ToNumber
  // throws and the variable keeps its value.
  const double v = ToNumber(values[i]) + 1;
  values[i] = TCalcItem::Number(v);
  return v;
}

double TArtFormula::DecVar(const QString& name) {
  const int i = FindVar(name);
  if (i < 0) throw FormulaException(QStringLiteral("Variable does not exists"));
  const double v = ToNumber(values[i]) - 1;
  values[i] = TCalcItem::Number(v);
  return v;
}

void TArtFormula::StartGetVars(int n) {
  gvArg = n;
  gvCount = 0;
  // Drops values left over from a walk that was broken off; there is one cursor per evaluator, so
  // walks cannot be nested.
  gvSub = 0;
  gvName.clear();
}

// For a call with the arguments 5 and X, where X stands for three values, the results are X's
// values 2, 1 and 0, then 5, then false.
bool TArtFormula::GetNextVar(TCalcItem& item, bool wantnumber) {
  for (;;) {
    if (gvSub > 0) {
      // Lowered before the call because the indexes are 0-based: a count of 3 asks for 2, 1 and 0.
      --gvSub;
      QString value;
      GetVarValue(gvName, gvSub, value, wantnumber);
      item = TCalcItem::Text(value);
      return true;
    }
    // Item(0) holds the count: the last argument is Item(1).
    if (gvCount >= gvArg) return false;
    const TCalcItem& arg = C->Item(++gvCount);
    if (arg.typ != fdtGetVar) {
      item = arg;
      return true;
    }
    // GetVarValue is checked here as well, since the next turn of the loop calls it without a
    // check.
    if (!GetVarsCount || !GetVarValue) throw FormulaException(QStringLiteral("GetVarsCount or GetVarValue not set!"));
    int count = 0;
    GetVarsCount(arg.str, count, wantnumber);
    if (count == 0) throw FormulaException(QStringLiteral("\"") + arg.str + QStringLiteral("returns zero vars!"));
    gvName = arg.str;
    // A negative count becomes 0, and the loop goes on with the next argument.
    gvSub = qMax(count, 0);
  }
}

// ---- compile and run entry points

QString TArtFormula::ComputeStr(const QString& instr) {
  TCalcArray none;
  return ComputeStr(instr, none, {});
}

QString TArtFormula::ComputeStr(const QString& instr, TCalcArray& vals, const QStringList& vars) {
  Compile(instr, vars);
  return Compute(&vals);
}

double TArtFormula::ComputeStrN(const QString& instr) {
  TCalcArray none;
  return ComputeStrN(instr, none, {});
}

double TArtFormula::ComputeStrN(const QString& instr, TCalcArray& vals, const QStringList& vars) {
  Compile(instr, vars);
  return ComputeN(&vals);
}

bool TArtFormula::Test(const QString& instr, const QStringList& vars) {
  QString program;
  return Test(instr, vars, program);
}

bool TArtFormula::Test(const QString& instr, const QStringList& vars, QString& program) {
  // Names beyond the first 255 are dropped, so a formula using one of them does not see it as a
  // variable.
  numofvar = int(qMin<qsizetype>(vars.size(), 255));
  varnames = vars.mid(0, numofvar);
  // Only sized here; the caller's values arrive with the run. Calling Test after Compile replaces
  // the names and values but not the stored program.
  values = TCalcArray(numofvar);
  const TFormulaDefinitions definitions{CaseSensitive,   UnQuotedString, ExternGetVar, NoLeadingZero, TestUsedVars,
                                        VarNameLiterals, ConstTable,     ConstIndex,   userfunc,      varnames};
  TFormulaCompiler compiler(definitions);
  const bool ok = compiler.Compile(instr);
  ferror = compiler.Error().Code;
  ferrorDetail = compiler.Error().Detail;
  errLine = compiler.ErrLine();
  errPos = compiler.ErrPos();
  errStrPos = compiler.ErrStrPos();
  program = compiler.Program();
  return ok;
}

QString TArtFormula::Compile(const QString& instr, const QStringList& vars) {
  C->Clear();
  QString program;
  // Throws before fcompiled is assigned, so the last program that compiled stays in place.
  if (!Test(instr, vars, program)) throw FormulaException(ErrorMessage());
  fcompiled = program + QChar(FormulaCode::kStop);
  return fcompiled;
}

QString TArtFormula::ErrorMessage() const {
  // Called only after a failed compilation, where "Ok" would mislead; a failure without a code is
  // reported as a syntax error.
  QString text = FormulaErrorText(ferror == ER_Ok ? ER_SYNTAX : ferror);
  if (ferror == ER_ILLEGAL || ferror == ER_UNKNOWN) text += QStringLiteral(" '") + ferrorDetail + QStringLiteral("'");
  return text;
}

QString TArtFormula::Compute(TCalcArray* vals) {
  RunProgram(vals);
  // A program that leaves nothing on the stack gives an empty text here and 0 in ComputeN.
  if (C->Num() == 0) return QString();
  return C->TopS();
}

double TArtFormula::ComputeN(TCalcArray* vals) {
  RunProgram(vals);
  if (C->Num() == 0) return 0;
  // Throws when the result is a text that does not read as a number.
  return C->TopN();
}
