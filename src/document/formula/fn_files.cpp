// Built-ins on text files read and written line by line, and file times.
#include <QFileInfo>

#include "base/delphi_rtl.h"
#include "document/formula/builtin_support.h"
#include "document/formula/formula_label.h"
#include "document/formula/formula_line_files.h"

namespace FormulaBuiltin {
namespace {

using TEntry = TFormulaLineFiles::TEntry;

// Gives formulas line-by-line reading and editing of text files, and the times the file system
// keeps for a file. The line routines work on an entry that the evaluator's LineFiles() hands out
// for a file name. The editing ones first ask CheckSideEffect, then change the entry in memory and
// write its lines back through Save. A refused check or a missing entry gives 0, while an insert
// or erase position out of range throws. The three time routines share FileTime and differ just in
// the time they ask for.
void CheckLine(const TEntry& e, int n, int limit) {
  if (n < 0 || n > limit) throw FormulaException(QStringLiteral("List index out of bounds (%1)").arg(n));
  (void)e;
}

bool Save(const QString& name, const TEntry& e) { return FormulaText::SaveTextFile(name, e.Lines); }

}  // namespace

FORMULA_ROUTINE(fFReadLn) {
  const QString file = ArgS(c, 2, 0);
  const int n = ArgInt(c, 2, 1);
  TEntry* e = c.LineFiles().GetFile(file);
  SetS(r, e ? TFormulaLineFiles::LineAsUtf8(*e, n) : QString());
}

FORMULA_ROUTINE(fFLines) {
  TEntry* e = c.LineFiles().GetFile(c.TopS());
  SetN(r, e ? double(e->Lines.Lines.size()) : 0);
}

FORMULA_ROUTINE(fFAddLn) {
  const QString file = ArgS(c, 2, 0), text = ArgS(c, 2, 1);
  // Asked before GetFile, so that a refused call gives 0 without fetching or changing the entry.
  if (!c.Parent().CheckSideEffect(QStringLiteral("FADDLN"))) return SetN(r, 0);
  TEntry* e = c.LineFiles().GetFile(file);
  if (!e) return SetN(r, 0);
  TFormulaLineFiles::Insert(*e, int(e->Lines.Lines.size()), text);
  SetB(r, Save(file, *e));
}

FORMULA_ROUTINE(fFInsertLn) {
  const QString file = ArgS(c, 3, 0), text = ArgS(c, 3, 2);
  const int n = ArgInt(c, 3, 1);
  if (!c.Parent().CheckSideEffect(QStringLiteral("FINSERTLN"))) return SetN(r, 0);
  TEntry* e = c.LineFiles().GetFile(file);
  if (!e) return SetN(r, 0);
  // An insert may go one past the last line: with 3 lines n runs from 0 to 3, and 3 appends.
  // FERASELN needs a line to remove, so its limit there is 2.
  CheckLine(*e, n, int(e->Lines.Lines.size()));
  TFormulaLineFiles::Insert(*e, n, text);
  SetB(r, Save(file, *e));
}

FORMULA_ROUTINE(fFEraseLn) {
  const QString file = ArgS(c, 2, 0);
  const int n = ArgInt(c, 2, 1);
  if (!c.Parent().CheckSideEffect(QStringLiteral("FERASELN"))) return SetN(r, 0);
  TEntry* e = c.LineFiles().GetFile(file);
  if (!e) return SetN(r, 0);
  CheckLine(*e, n, int(e->Lines.Lines.size()) - 1);
  TFormulaLineFiles::Erase(*e, n);
  SetB(r, Save(file, *e));
}

FORMULA_ROUTINE(fFClear) {
  const QString file = c.TopS();
  if (!c.Parent().CheckSideEffect(QStringLiteral("FCLEAR"))) return SetN(r, 0);
  TEntry* e = c.LineFiles().GetFile(file);
  if (!e) return SetN(r, 0);
  TFormulaLineFiles::Clear(*e);
  SetB(r, Save(file, *e));
}

namespace {
enum class TFileTime { Creation, LastWrite, LastAccess };

double FileTime(TFormulaCalc& c, TFileTime which) {
  QString name = c.TopS();
  // An empty name means the label's own file. Without a label it stays empty and the test below
  // throws.
  if (name.isEmpty() && c.Parent().ThermalLabel()) name = c.Parent().ThermalLabel()->LabelFileName();
  const QFileInfo info(name);
  if (name.isEmpty() || !info.exists())
    throw FormulaException(QStringLiteral("The system cannot find the file specified: %1").arg(name));
  QDateTime t;
  switch (which) {
    case TFileTime::Creation:
      // Not every file system records a birth time; the status change time is the
      // nearest the system keeps then.
      t = info.birthTime().isValid() ? info.birthTime() : info.metadataChangeTime();
      break;
    case TFileTime::LastWrite:
      t = info.lastModified();
      break;
    case TFileTime::LastAccess:
      t = info.lastRead();
      break;
  }
  if (!t.isValid()) throw FormulaException(QStringLiteral("The file time of %1 cannot be read").arg(name));
  // The result is local time as a Delphi day number: whole days since 30 December 1899 plus the
  // part of the day, so 6:00 ends in .25.
  return Delphi::DateTimeToDouble(t.toLocalTime());
}
}  // namespace

FORMULA_ROUTINE(fFileCreationTime) { SetN(r, FileTime(c, TFileTime::Creation)); }
FORMULA_ROUTINE(fFileLastWriteTime) { SetN(r, FileTime(c, TFileTime::LastWrite)); }
FORMULA_ROUTINE(fFileLastAccessTime) { SetN(r, FileTime(c, TFileTime::LastAccess)); }

}  // namespace FormulaBuiltin
