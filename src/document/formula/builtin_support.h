// clang-format off: tables and enumerations laid out by hand
#pragma once
// Helpers of the built-in routines: argument access by position and the routines'
// declarations, grouped by the file that defines them.

#include <QString>

#include "document/formula/art_formula.h"
#include "document/formula/formula_runtime.h"

namespace FormulaBuiltin {

// Argument k (0 = first) of a call with n fixed arguments.
inline TCalcItem& Arg(TFormulaCalc& c, int n, int k) { return c.Item(n - 1 - k); }
// Returns a copy, so unlike the reference from Arg it outlives a Push that moves the stack. The
// last argument lies on top: with n = 3, argument 0 is Item(2) and argument 2 is Item(0). A text
// that is no number throws.
inline double ArgN(TFormulaCalc& c, int n, int k) { return c.ItemN(n - 1 - k); }
// A number comes out with the user's decimal separator. An external variable is fetched through
// GetVarValue on each call, so a text needed twice is better read once into a local.
inline QString ArgS(TFormulaCalc& c, int n, int k) { return c.ItemS(n - 1 - k); }
// Truncated toward zero and held to the int range (texts and positions are shorter).
int ArgInt(TFormulaCalc& c, int n, int k);
int64_t ArgInt64(TFormulaCalc& c, int n, int k);
// Variadic calls: the number of arguments (Item(0)).
inline int VarCount(TFormulaCalc& c) { return int(c.TopN()); }

// Replaces the whole item, its type included, whatever r held before.
inline void SetN(TCalcItem& r, double v) { r = TCalcItem::Number(v); }
inline void SetS(TCalcItem& r, const QString& s) { r = TCalcItem::Text(s); }
// The formulas have no truth type: the answers are the numbers 1 and 0, the same digits that TRUE
// and FALSE stand for.
inline void SetB(TCalcItem& r, bool b) { r = TCalcItem::Number(b ? 1 : 0); }

// Gives the routines below one signature: arguments are read from c, the result goes to r. It ends
// without a semicolon, so it can head a definition as well as a declaration.
#define FORMULA_ROUTINE(name) void name(TFormulaCalc& c, TCalcItem& r)

// Variables, blocks, mathematics, statistics, choice, conversions, check digits.
FORMULA_ROUTINE(fSet);
// The evaluator's variable calls are strict: AddVar throws for a name that exists, SetVar, GetVar,
// IncVar and DecVar for one that does not. Assigning therefore never creates a variable.
FORMULA_ROUTINE(fVal);
FORMULA_ROUTINE(fDefine);
FORMULA_ROUTINE(fBlock);
FORMULA_ROUTINE(fDefines);
FORMULA_ROUTINE(fInc);
FORMULA_ROUTINE(fDec);
FORMULA_ROUTINE(fSin);
FORMULA_ROUTINE(fCos);
FORMULA_ROUTINE(fTan);
FORMULA_ROUTINE(fLog);
FORMULA_ROUTINE(fLg);
FORMULA_ROUTINE(fExp);
FORMULA_ROUTINE(fSqrt);
FORMULA_ROUTINE(fInt);
FORMULA_ROUTINE(fFrac);
FORMULA_ROUTINE(fAbs);
FORMULA_ROUTINE(fAtan);
FORMULA_ROUTINE(fAsin);
FORMULA_ROUTINE(fAcos);
FORMULA_ROUTINE(fAsinh);
FORMULA_ROUTINE(fAcosh);
FORMULA_ROUTINE(fAtanh);
FORMULA_ROUTINE(fCosh);
FORMULA_ROUTINE(fSinh);
FORMULA_ROUTINE(fTanh);
FORMULA_ROUTINE(fSign);
FORMULA_ROUTINE(fRnd);
FORMULA_ROUTINE(fRandomize);
FORMULA_ROUTINE(fMax);
// Walking variadic arguments with GetNextVar can yield more values than VarCount says: two
// arguments, one of them an external variable of three values, give four.
FORMULA_ROUTINE(fMin);
FORMULA_ROUTINE(fAvg);
FORMULA_ROUTINE(fStddev);
FORMULA_ROUTINE(fStddevp);
FORMULA_ROUTINE(fSum);
// GetNextVar runs from the last argument to the first, so work that depends on order has to put
// each piece in front: for a, b, c it receives c, b, a.
FORMULA_ROUTINE(fConcat);
FORMULA_ROUTINE(fSumOfSquares);
FORMULA_ROUTINE(fCount);
FORMULA_ROUTINE(fVariance);
FORMULA_ROUTINE(fVariancep);
FORMULA_ROUTINE(fIff);
FORMULA_ROUTINE(fIsNumber);
FORMULA_ROUTINE(fEan13VarChecksum);
FORMULA_ROUTINE(fEan13Checksum);
FORMULA_ROUTINE(fModulo43);
FORMULA_ROUTINE(fIntToHex);
FORMULA_ROUTINE(fHexToInt);
FORMULA_ROUTINE(fEncodeBase64);
FORMULA_ROUTINE(fDecodeBase64);
FORMULA_ROUTINE(fFormat);
FORMULA_ROUTINE(fFormatF);

// Texts.
FORMULA_ROUTINE(fChr);
FORMULA_ROUTINE(fLength);
FORMULA_ROUTINE(fTrim);
FORMULA_ROUTINE(fTrimLeft);
FORMULA_ROUTINE(fTrimRight);
FORMULA_ROUTINE(fUpperCase);
FORMULA_ROUTINE(fLowerCase);
FORMULA_ROUTINE(fMidStr);
FORMULA_ROUTINE(fLeftStr);
FORMULA_ROUTINE(fRightStr);
FORMULA_ROUTINE(fPos);
FORMULA_ROUTINE(fCode);
FORMULA_ROUTINE(fStringOfChar);
FORMULA_ROUTINE(fCrlf);
FORMULA_ROUTINE(fToken);
FORMULA_ROUTINE(fNumToken);
FORMULA_ROUTINE(fStrReplace);

// Dates and times.
FORMULA_ROUTINE(fDate);
FORMULA_ROUTINE(fNow);
FORMULA_ROUTINE(fDayOfWeek);
FORMULA_ROUTINE(fYear);
FORMULA_ROUTINE(fMonth);
FORMULA_ROUTINE(fDay);
FORMULA_ROUTINE(fHour);
FORMULA_ROUTINE(fMinute);
FORMULA_ROUTINE(fSecond);
FORMULA_ROUTINE(fMillisecond);
FORMULA_ROUTINE(fIsLeapYear);
FORMULA_ROUTINE(fEncodeDate);
FORMULA_ROUTINE(fFormatDate);
FORMULA_ROUTINE(fWeekOfTheYear);
FORMULA_ROUTINE(fWeekOfTheMonth);
FORMULA_ROUTINE(fWeeksInYear);
FORMULA_ROUTINE(fDayOfTheYear);
FORMULA_ROUTINE(fDaysInYear);
FORMULA_ROUTINE(fStartOfTheDay);
FORMULA_ROUTINE(fStartOfTheWeek);
FORMULA_ROUTINE(fStartOfTheMonth);
FORMULA_ROUTINE(fStartOfTheYear);
FORMULA_ROUTINE(fTomorrow);
FORMULA_ROUTINE(fYesterday);

// Text files and file times.
FORMULA_ROUTINE(fFReadLn);
// The cache behind LineFiles() belongs to the stack object, and Clear() resets only the stack
// position, so cached files outlast a compilation.
FORMULA_ROUTINE(fFLines);
FORMULA_ROUTINE(fFAddLn);
FORMULA_ROUTINE(fFInsertLn);
FORMULA_ROUTINE(fFEraseLn);
FORMULA_ROUTINE(fFClear);
FORMULA_ROUTINE(fFileCreationTime);
FORMULA_ROUTINE(fFileLastWriteTime);
FORMULA_ROUTINE(fFileLastAccessTime);

// The label: objects, print-run values, cutter, serial ports.
FORMULA_ROUTINE(fGetCompVal);
// ThermalLabel() is null for an evaluator made without a label, so code that reaches for the label
// has to handle that.
FORMULA_ROUTINE(fSetCompVal);
FORMULA_ROUTINE(fGetLabVal);
FORMULA_ROUTINE(fSetLabVal);
FORMULA_ROUTINE(fCutLabel);
FORMULA_ROUTINE(fGetCompMarker);
FORMULA_ROUTINE(fSetCompMarker);
FORMULA_ROUTINE(fGetComponentsCount);
FORMULA_ROUTINE(fGetComponentName);
FORMULA_ROUTINE(fOpenPort);
FORMULA_ROUTINE(fClosePort);
FORMULA_ROUTINE(fReadPort);
FORMULA_ROUTINE(fWritePort);
FORMULA_ROUTINE(fOpenedPort);
FORMULA_ROUTINE(fCloseAllPorts);

// CSV files.
FORMULA_ROUTINE(fCsvOpenFile);
// CSVFiles() likewise survives Clear(), so a file opened by one formula can still be open for the
// next.
FORMULA_ROUTINE(fCsvCloseFile);
FORMULA_ROUTINE(fCsvRecordCount);
FORMULA_ROUTINE(fCsvFieldCount);
FORMULA_ROUTINE(fCsvGetFieldName);
FORMULA_ROUTINE(fCsvGetFieldPos);
FORMULA_ROUTINE(fCsvEof);
FORMULA_ROUTINE(fCsvBof);
FORMULA_ROUTINE(fCsvFirstRecord);
FORMULA_ROUTINE(fCsvLastRecord);
FORMULA_ROUTINE(fCsvNextRecord);
FORMULA_ROUTINE(fCsvPrevRecord);
FORMULA_ROUTINE(fCsvGotoRecord);
FORMULA_ROUTINE(fCsvGetFieldValue);
FORMULA_ROUTINE(fCsvSetFieldValue);
FORMULA_ROUTINE(fCsvAddRecord);
FORMULA_ROUTINE(fCsvDelRecord);
FORMULA_ROUTINE(fCsvClearFile);
FORMULA_ROUTINE(fCsvFindRecord);
FORMULA_ROUTINE(fCsvGetPos);

// SQL on the label's connection.
FORMULA_ROUTINE(fSqlQueryOpen);
// Parent().Query() creates the query object on its first call and returns that same one
// afterwards, so there is one query per evaluator.
FORMULA_ROUTINE(fSqlQueryExec);
FORMULA_ROUTINE(fSqlQueryClose);
FORMULA_ROUTINE(fSqlConnected);
FORMULA_ROUTINE(fSqlQueryOpened);
FORMULA_ROUTINE(fSqlRecordCount);
FORMULA_ROUTINE(fSqlFieldCount);
FORMULA_ROUTINE(fSqlGetFieldName);
FORMULA_ROUTINE(fSqlGetFieldPos);
FORMULA_ROUTINE(fSqlEof);
FORMULA_ROUTINE(fSqlBof);
FORMULA_ROUTINE(fSqlFirst);
FORMULA_ROUTINE(fSqlLast);
FORMULA_ROUTINE(fSqlNext);
FORMULA_ROUTINE(fSqlPrev);
FORMULA_ROUTINE(fSqlFieldByName);
FORMULA_ROUTINE(fSqlFieldByPos);

}  // namespace FormulaBuiltin
// clang-format on
