#pragma once
// The formula scanner: reads the tokens of a formula text one at a time. Keywords and
// constants are rewritten in place as they are met (TFormulaSource), so the scanner reads
// on through their values; positions for error messages still count the user's characters.

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

#include "document/formula/formula_source.h"
#include "document/formula/formula_types.h"

enum TFormulaTokenKind {
  tkEnd,
  tkNumber,
  tkText,
  tkCallerVar,
  tkExtVar,
  tkFunc,
  tkUserFunc,
  tkControl,
  tkOp,
  tkPunct,
  tkAssign,
  tkInc,
  tkDec,
  tkError
};

// The control words, whose jumps the compiler lays out itself.
enum TFormulaControl { ctCondition = 1, ctLoop, ctTill, ctSeries, ctReturn };

struct TFormulaToken {
  TFormulaTokenKind kind = tkEnd;
  int code = 0;  // operator code, punctuation character, table or variable index, control word
  double num = 0;
  QString text;

  bool IsPunct(char c) const { return kind == tkPunct && code == c; }
  bool IsOp(quint16 op) const { return kind == tkOp && code == op; }
};

// What a formula is compiled against: the options that change what its identifiers mean,
// the constants (keyword rewrites among them), the user functions and the caller's variables.
struct TFormulaDefinitions {
  bool CaseSensitive = false;
  bool UnQuotedString = false;
  bool ExternGetVar = false;
  bool NoLeadingZero = false;
  bool TestUsedVars = false;
  QString VarNameLiterals;
  const std::vector<TConstItem>& Constants;
  const QHash<QString, int>& ConstantIndex;  // upper-case name -> index into Constants
  const std::vector<FTableItem>& UserFunctions;
  const QStringList& CallerVariables;
};

// The first error of a compilation; later ones are not recorded.
struct TFormulaErrorState {
  TFormulaError Code = ER_Ok;
  QString Detail;  // the character or identifier of ER_ILLEGAL and ER_UNKNOWN

  void Set(TFormulaError error, const QString& detail = QString()) {
    if (Code != ER_Ok) return;
    Code = error;
    Detail = detail;
  }
};

class TFormulaScanner {
 public:
  TFormulaScanner(const QString& text, const TFormulaDefinitions& definitions, TFormulaErrorState& error);

  TFormulaToken Next() { return Scan(TMode::Normal); }
  // The next token without reading past it (a keyword in it is rewritten all the same).
  TFormulaToken Peek();
  // The token after "$": an identifier that names nothing is the text of its name.
  TFormulaToken NextName() { return Scan(TMode::AfterDollar); }
  // True when every character was read.
  bool AtEnd() const { return pos == source.Size(); }

  // Where scanning stopped, in the user's text: line, column, and index in the whole text.
  int ErrLine() const { return lines; }
  int ErrPos() const { return spos + soffset; }
  int ErrStrPos() const { return pos + offset; }
  // Which caller variables the text used, in the order of CallerVariables.
  const std::vector<bool>& UsedCallerVariables() const { return usedvars; }

 private:
  // A peeked token never looks further ahead itself.
  enum class TMode { Normal, Peek, AfterDollar };

  QChar Cur() const { return source.At(pos - 1); }
  QChar At(int p) const { return source.At(p - 1); }
  bool AtTextEnd() const { return Cur().isNull() && pos >= source.Size(); }
  void Advance();
  TFormulaToken Error(TFormulaError error, const QString& detail = QString());

  TFormulaToken Scan(TMode mode);
  void SkipBlanksAndComments();
  bool ScanIdentifier(TMode mode, TFormulaToken& t);
  bool KeywordToken(const QString& upper, TFormulaToken& t) const;
  bool Rewrite(int start, const QString& upper, TFormulaToken& t);
  TFormulaToken NameToken(TMode mode, const QString& ident, const QString& upper);
  TFormulaToken ScanText();
  TFormulaToken ScanHexNumber();
  TFormulaToken ScanNumber();
  TFormulaToken ScanOperator(TMode mode);
  TFormulaToken ScanComma(TMode mode);
  TFormulaToken ScanDoubled(TMode mode);

  const TFormulaDefinitions& defs;
  TFormulaErrorState& error;
  TFormulaSource source;  // the text followed by the character 0
  int pos = 1;            // 1-based index of the current character in source
  int spos = 1;           // column of the current character
  int lines = 1;          // current line, from 1
  int offset = 0;         // what the rewrites have added to positions in the whole text
  int soffset = 0;        // ... and in the current line
  int rewrites = 0;
  std::vector<bool> usedvars;
};
