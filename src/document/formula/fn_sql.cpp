// Built-ins on the label's database connection. A formula's SQL text is the formula's
// own job and runs as written; every routine catches its errors and gives its failure
// value (-1, or an empty text).
#include "document/formula/builtin_support.h"
#include "document/formula/formula_label.h"
#include "document/formula/formula_query.h"

namespace FormulaBuiltin {
namespace {

// The evaluator's query on the label's connection. The label may have bound another
// database (or lost its own) since the query last ran: the query follows it.
TFormulaQuery& Query(TFormulaCalc& c) {
  TFormulaQuery& q = c.Parent().Query();
  if (const IFormulaLabel* label = c.Parent().ThermalLabel()) {
    const QSqlDatabase db = label->FormulaDatabase();
    // Any one of three states calls for a rebind: no connection was set yet, the connection is no
    // longer open, or the label now uses one of another name. Otherwise the query is left as it
    // is, which keeps an open result and its position from one built-in to the next.
    if (!q.HasConnection() || !q.Connected() || q.ConnectionName() != db.connectionName()) {
      // The old result is closed before the connection changes, since it belongs to the former
      // database.
      q.Close();
      q.SetConnection(db);
    }
  }
  return q;
}

// Runs f and turns an exception of any type into -1, so a failing statement does not abort the
// formula.
template <class F>
double Guard(F f) {
  try {
    return f();
  } catch (...) {
    return -1;
  }
}

}  // namespace

FORMULA_ROUTINE(fSqlQueryOpen) {
  const QString sql = c.TopS();
  if (!c.Parent().CheckSideEffect(QStringLiteral("SQLQUERYOPEN"))) return SetN(r, -1);
  TFormulaQuery& q = Query(c);
  SetN(r, Guard([&] {
         // Written as -1.0 because the returns of a lambda without a declared type must agree, and
         // the other one is a double.
         if (!q.Connected()) return -1.0;
         q.Open(sql);
         return 1.0;
       }));
}

FORMULA_ROUTINE(fSqlQueryExec) {
  const QString sql = c.TopS();
  if (!c.Parent().CheckSideEffect(QStringLiteral("SQLQUERYEXEC"))) return SetN(r, -1);
  TFormulaQuery& q = Query(c);
  SetN(r, Guard([&] {
         if (!q.Connected()) return -1.0;
         q.Exec(sql);
         return 1.0;
       }));
}

FORMULA_ROUTINE(fSqlQueryClose) {
  TFormulaQuery& q = Query(c);
  if (!q.Connected()) return SetN(r, -1);
  q.Close();
  SetN(r, 1);
}

FORMULA_ROUTINE(fSqlConnected) { SetN(r, Query(c).Connected() ? 1 : -1); }
FORMULA_ROUTINE(fSqlQueryOpened) { SetN(r, Query(c).Active() ? 1 : -1); }
FORMULA_ROUTINE(fSqlRecordCount) {
  TFormulaQuery& q = Query(c);
  // Without an open result the answer is -1, which keeps it apart from an open result with 0
  // records.
  SetN(r, q.Active() ? q.RecordCount() : -1);
}
FORMULA_ROUTINE(fSqlFieldCount) {
  TFormulaQuery& q = Query(c);
  SetN(r, q.Active() ? q.FieldCount() : -1);
}
FORMULA_ROUTINE(fSqlGetFieldName) {
  TFormulaQuery& q = Query(c);
  QString name;
  try {
    // Read inside the try, so that an exception from the argument also ends in the empty text.
    // Positions count from 0: with 4 fields, 0 to 3 are valid.
    const int n = ArgInt(c, 1, 0);
    if (q.Active() && n >= 0 && n < q.FieldCount()) name = q.FieldName(n);
  } catch (...) {
  }
  SetS(r, name);
}
FORMULA_ROUTINE(fSqlGetFieldPos) {
  TFormulaQuery& q = Query(c);
  // Letter case matters here, whereas SQLFIELDBYNAME finds its field with case ignored.
  SetN(r, q.Active() ? q.FieldPos(c.TopS(), Qt::CaseSensitive) : -1);
}
FORMULA_ROUTINE(fSqlEof) {
  TFormulaQuery& q = Query(c);
  // Three answers: 1 at the end, 0 before it, -1 with no open result. A loop that tests for
  // nonzero therefore also stops when nothing is open.
  SetN(r, q.Active() ? (q.Eof() ? 1 : 0) : -1);
}
FORMULA_ROUTINE(fSqlBof) {
  TFormulaQuery& q = Query(c);
  SetN(r, q.Active() ? (q.Bof() ? 1 : 0) : -1);
}

namespace {
// Shared body of the four moves; the member pointer picks the step. A result of 1 says that the
// move was made on an open result, not that it reached a record, which SQLEOF and SQLBOF tell.
void Move(TFormulaCalc& c, TCalcItem& r, void (TFormulaQuery::*move)()) {
  TFormulaQuery& q = Query(c);
  if (!q.Active()) return SetN(r, -1);
  (q.*move)();
  SetN(r, 1);
}
}  // namespace

FORMULA_ROUTINE(fSqlFirst) { Move(c, r, &TFormulaQuery::First); }
FORMULA_ROUTINE(fSqlLast) { Move(c, r, &TFormulaQuery::Last); }
FORMULA_ROUTINE(fSqlNext) { Move(c, r, &TFormulaQuery::Next); }
FORMULA_ROUTINE(fSqlPrev) { Move(c, r, &TFormulaQuery::Prior); }

FORMULA_ROUTINE(fSqlFieldByName) {
  TFormulaQuery& q = Query(c);
  QString value;
  try {
    if (q.Active()) value = q.Value(q.FieldPos(c.TopS(), Qt::CaseInsensitive));
  } catch (...) {
  }
  SetS(r, value);
}

FORMULA_ROUTINE(fSqlFieldByPos) {
  TFormulaQuery& q = Query(c);
  QString value;
  try {
    const int n = ArgInt(c, 1, 0);
    if (q.Active() && n >= 0 && n < q.FieldCount()) value = q.Value(n);
  } catch (...) {
  }
  SetS(r, value);
}

}  // namespace FormulaBuiltin
