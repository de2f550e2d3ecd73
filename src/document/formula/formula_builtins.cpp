// clang-format off: tables and enumerations laid out by hand
#include "document/formula/formula_builtins.h"

#include <QHash>

#include "document/formula/builtin_support.h"

using namespace FormulaBuiltin;

// Ties the name of each built-in to its parameter count and its routine, for the compiler to look
// up. FindFormulaBuiltin turns a name into an index, and the compiler uses that index to read the
// entry here and to write the call into the program. Both the table and the name index are built
// on first use and then stay unchanged for the life of the process, so references to entries
// remain valid.
const std::vector<FTableItem>& FormulaBuiltins() {
  // Each entry is name, parameter count, routine. The count steers CompileCall: with 0 the
  // brackets may be left out, a positive count demands exactly that many arguments, and -1 takes
  // any number and adds their count as a last value. The routines rely on the same figure, as
  // SETCOMPMARKER with 3 reads ArgS(c, 3, i), so the two must change together. Moving or removing
  // an entry shifts the indexes after it, and stored programs would then call other functions; a
  // new one belongs at the end.
  static const std::vector<FTableItem> table = {
      {"SET", 2, fSet}, {"VAL", 1, fVal}, {"DEFINE", 2, fDefine}, {"BLOCK", -1, fBlock},
      {"DEFINES", -1, fDefines}, {"INC", 1, fInc}, {"DEC", 1, fDec}, {"SIN", 1, fSin},
      {"COS", 1, fCos}, {"TAN", 1, fTan}, {"LOG", 1, fLog}, {"LG", 1, fLg},
      {"EXP", 1, fExp}, {"SQRT", 1, fSqrt}, {"INT", 1, fInt}, {"FRAC", 1, fFrac},
      {"ABS", 1, fAbs}, {"ATAN", 1, fAtan}, {"ASIN", 1, fAsin}, {"ACOS", 1, fAcos},
      {"ASINH", 1, fAsinh}, {"ACOSH", 1, fAcosh}, {"ATANH", 1, fAtanh}, {"COSH", 1, fCosh},
      {"SINH", 1, fSinh}, {"TANH", 1, fTanh}, {"SIGN", 1, fSign}, {"RND", 0, fRnd},
      {"RANDOMIZE", 0, fRandomize}, {"MAX", -1, fMax}, {"MIN", -1, fMin}, {"AVG", -1, fAvg},
      {"STDDEV", -1, fStddev}, {"STDDEVP", -1, fStddevp}, {"SUM", -1, fSum}, {"CONCAT", -1, fConcat},
      {"SUMOFSQUARES", -1, fSumOfSquares}, {"COUNT", -1, fCount}, {"VARIANCE", -1, fVariance},
      {"VARIANCEP", -1, fVariancep}, {"IFF", 3, fIff}, {"CHR", 1, fChr}, {"LENGTH", 1, fLength},
      {"TRIM", 1, fTrim}, {"TRIMLEFT", 1, fTrimLeft}, {"TRIMRIGHT", 1, fTrimRight},
      {"UPPERCASE", 1, fUpperCase}, {"LOWERCASE", 1, fLowerCase}, {"MIDSTR", 3, fMidStr},
      {"LEFTSTR", 2, fLeftStr}, {"RIGHTSTR", 2, fRightStr}, {"POS", 2, fPos}, {"DATE", 1, fDate},
      {"NOW", 0, fNow}, {"DAYOFWEEK", 1, fDayOfWeek}, {"YEAR", 1, fYear}, {"MONTH", 1, fMonth},
      {"DAY", 1, fDay}, {"HOUR", 1, fHour}, {"MINUTE", 1, fMinute}, {"SECOND", 1, fSecond},
      {"MILLISECOND", 1, fMillisecond}, {"ISLEAPYEAR", 1, fIsLeapYear}, {"ENCODEDATE", 3, fEncodeDate},
      {"FORMAT", 2, fFormat}, {"FORMATF", 2, fFormatF}, {"FORMATDATE", 2, fFormatDate},
      {"ISNUMBER", 1, fIsNumber}, {"CODE", 1, fCode}, {"STRINGOFCHAR", 2, fStringOfChar},
      {"FREADLN", 2, fFReadLn}, {"FLINES", 1, fFLines}, {"CRLF", 0, fCrlf}, {"TOKEN", 4, fToken},
      {"NUMTOKEN", 3, fNumToken}, {"GETCOMPVAL", 1, fGetCompVal}, {"SETCOMPVAL", 2, fSetCompVal},
      {"GETLABVAL", 1, fGetLabVal}, {"SETLABVAL", 2, fSetLabVal}, {"EAN13VARCHECKSUM", 1, fEan13VarChecksum},
      {"EAN13CHECKSUM", 1, fEan13Checksum}, {"STRREPLACE", 3, fStrReplace}, {"CUTLABEL", 0, fCutLabel},
      {"GETCOMPMARKER", 2, fGetCompMarker}, {"SETCOMPMARKER", 3, fSetCompMarker},
      {"WEEKOFTHEYEAR", 1, fWeekOfTheYear}, {"WEEKOFTHEMONTH", 1, fWeekOfTheMonth},
      {"WEEKSINYEAR", 1, fWeeksInYear}, {"DAYOFTHEYEAR", 1, fDayOfTheYear}, {"DAYSINYEAR", 1, fDaysInYear},
      {"STARTOFTHEDAY", 1, fStartOfTheDay}, {"STARTOFTHEWEEK", 1, fStartOfTheWeek},
      {"STARTOFTHEMONTH", 1, fStartOfTheMonth}, {"STARTOFTHEYEAR", 1, fStartOfTheYear},
      {"TOMORROW", 0, fTomorrow}, {"YESTERDAY", 0, fYesterday}, {"FADDLN", 2, fFAddLn},
      {"FINSERTLN", 3, fFInsertLn}, {"FERASELN", 2, fFEraseLn}, {"FCLEAR", 1, fFClear},
      {"OPENPORT", 6, fOpenPort}, {"CLOSEPORT", 1, fClosePort}, {"READPORT", 1, fReadPort},
      {"WRITEPORT", 2, fWritePort}, {"OPENEDPORT", 1, fOpenedPort}, {"CLOSEALLPORTS", 0, fCloseAllPorts},
      {"GETCOMPONENTSCOUNT", 0, fGetComponentsCount}, {"GETCOMPONENTNAME", 1, fGetComponentName},
      {"CSVOPENFILE", 4, fCsvOpenFile}, {"CSVCLOSEFILE", 1, fCsvCloseFile},
      {"CSVRECORDCOUNT", 1, fCsvRecordCount}, {"CSVFIELDCOUNT", 1, fCsvFieldCount},
      {"CSVGETFIELDNAME", 2, fCsvGetFieldName}, {"CSVGETFIELDPOS", 2, fCsvGetFieldPos},
      {"CSVEOF", 1, fCsvEof}, {"CSVBOF", 1, fCsvBof}, {"CSVFIRSTRECORD", 1, fCsvFirstRecord},
      {"CSVLASTRECORD", 1, fCsvLastRecord}, {"CSVNEXTRECORD", 1, fCsvNextRecord},
      {"CSVPREVRECOED", 1, fCsvPrevRecord}, {"CSVGOTORECORD", 2, fCsvGotoRecord},
      {"CSVGETFIELDVALUE", 2, fCsvGetFieldValue}, {"CSVSETFIELDVALUE", 3, fCsvSetFieldValue},
      {"CSVADDRECORD", 1, fCsvAddRecord}, {"CSVDELRECORD", 2, fCsvDelRecord},
      {"CSVCLEARFILE", 1, fCsvClearFile}, {"CSVFINDRECORD", 3, fCsvFindRecord},
      {"CSVGETPOS", 1, fCsvGetPos}, {"MODULO43CHECKSUM", 1, fModulo43},
      {"SQLQUERYOPEN", 1, fSqlQueryOpen}, {"SQLQUERYEXEC", 1, fSqlQueryExec},
      {"SQLQUERYCLOSE", 0, fSqlQueryClose}, {"SQLCONNECTED", 0, fSqlConnected},
      {"SQLQUERYOPENED", 0, fSqlQueryOpened}, {"SQLRECORDCOUNT", 0, fSqlRecordCount},
      {"SQLFIELDCOUNT", 0, fSqlFieldCount}, {"SQLGETFIELDNAME", 1, fSqlGetFieldName},
      {"SQLGETFIELDPOS", 1, fSqlGetFieldPos}, {"SQLEOF", 0, fSqlEof}, {"SQLBOF", 0, fSqlBof},
      {"SQLFIRST", 0, fSqlFirst}, {"SQLLAST", 0, fSqlLast}, {"SQLNEXT", 0, fSqlNext},
      {"SQLPREV", 0, fSqlPrev}, {"SQLFIELDBYNAME", 1, fSqlFieldByName},
      {"SQLFIELDBYPOS", 1, fSqlFieldByPos}, {"INTTOHEX", 2, fIntToHex}, {"HEXTOINT", 1, fHexToInt},
      {"GETFILECREATIONTIME", 1, fFileCreationTime}, {"GETFILELASTWRITETIME", 1, fFileLastWriteTime},
      {"GETFILELASTACCESSTIME", 1, fFileLastAccessTime}, {"ENCODEBASE64", 1, fEncodeBase64},
      {"DECODEBASE64", 1, fDecodeBase64},
  };
  // Returned by reference, not copied: the compiler keeps a reference to an entry while it
  // compiles the arguments.
  return table;
}

// The match is exact, so a lower-case name is not found. The compiler also asks for SET, VAL, INC
// and DEC by name to translate the "$" forms: "$A := 5" becomes the text "A", the number 5 and a
// call of SET with 2 arguments, and "$A++" a call of INC with 1. Those four names must therefore
// stay in the table.
int FindFormulaBuiltin(const QString& upperName) {
  // Filled once by the lambda when the first name is looked up; later calls only read it. C++
  // makes this initialisation of a static local run once even if several threads arrive together.
  static const QHash<QString, int> index = [] {
    QHash<QString, int> h;
    const auto& t = FormulaBuiltins();
    // The position in the table is the value stored: SET gets 0, VAL 1 and DEFINE 2. Names must be
    // unique, because QHash::insert replaces an earlier value and a repeated name would lead to
    // its last entry only.
    for (size_t i = 0; i < t.size(); ++i) h.insert(t[i].name, int(i));
    return h;
  }();
  // The explicit -1 is needed because QHash would otherwise give 0 for an unknown name, which is
  // the index of SET.
  return index.value(upperName, -1);
}
// clang-format on
