// Built-ins that reach the label: its objects, its print-run values, its cutter and its
// serial ports; and the evaluator's CSV files.
#include "document/formula/ansi_text.h"
#include "document/formula/builtin_support.h"
#include "document/formula/csv_files.h"
#include "document/formula/formula_label.h"
#include "document/formula/formula_ports.h"

namespace FormulaBuiltin {
namespace {

// Connects formulas to the label they run in, and to the CSV files their evaluator holds open.
// Label may give null, as an evaluator can run without a label; the label routines then answer
// with a neutral value instead of throwing. Objects are found by a linear scan over their names
// with case ignored, ports through the registry the label owns, and CSV files by the file name
// passed with each call. CSV calls therefore depend on an earlier CSVOPENFILE for the same name
// and on the record position left by the calls before.
IFormulaLabel* Label(TFormulaCalc& c) { return c.Parent().ThermalLabel(); }

// Only the object's name is folded here, so the caller must pass upperName already in upper case
// or nothing matches.
bool SameName(IFormulaLabel* l, int i, const QString& upperName) {
  return l->FormulaObjectName(i).toUpper() == upperName;
}

// On false, marker is left unset and must not be read; the callers test the result before they
// start their scan.
bool MarkerOf(const QString& text, TFormulaMarker& marker) {
  const QString m = text.toUpper();
  if (m == u"%ASK")
    marker = TFormulaMarker::Ask;
  else if (m == u"%INVISIBLE")
    marker = TFormulaMarker::Invisible;
  else
    return false;
  return true;
}

}  // namespace

FORMULA_ROUTINE(fGetCompVal) {
  const QString name = c.TopS().toUpper();
  // The empty text is the answer for no label, no such object and a failed table lookup; the paths
  // below replace it only on success.
  SetS(r, QString());
  IFormulaLabel* l = Label(c);
  if (!l) return;
  const qsizetype dot = name.indexOf(u'.');
  const QString prefix = dot >= 0 ? name.left(dot) : QString();
  // A dot with nothing after it names no element: "A.B" has one, "A." has none and can match only
  // as a whole name.
  const bool hasElement = dot >= 0 && dot + 1 < name.size();
  for (int i = 0; i < l->FormulaObjectCount(); ++i) {
    // The whole name is tried before the split one, so an object itself called "A.B" is found by
    // that name when the scan reaches it.
    if (SameName(l, i, name)) return SetS(r, l->FormulaObjectValue(i));
    if (hasElement && l->FormulaObjectUsesAITable(i) && SameName(l, i, prefix)) {
      QString value;
      // The key is taken from the argument as typed, not from the upper-case copy, so its letter
      // case survives. The first two characters after the dot are dropped: "T.01Key" looks up
      // "Key" in object T.
      if (l->FormulaObjectAIValue(i, c.TopS().mid(dot + 1).mid(2), value)) SetS(r, value);
      // The first table object with the prefix settles the search, even if it has no value for the
      // key.
      return;
    }
  }
}

FORMULA_ROUTINE(fSetCompVal) {
  const QString name = ArgS(c, 2, 0).toUpper(), value = ArgS(c, 2, 1);
  SetS(r, QString());
  IFormulaLabel* l = Label(c);
  if (!l) return;
  for (int i = 0; i < l->FormulaObjectCount(); ++i) {
    if (!SameName(l, i, name)) continue;
    if (l->FormulaObjectIsPicture(i)) {
      // For a picture the value is what to load; an empty one leaves the present picture alone.
      if (!value.isEmpty()) l->FormulaObjectLoadPicture(i, value);
    } else if (l->FormulaObjectValue(i) != value && !l->FormulaObjectHasFormula(i)) {
      // Reached only for a changed text on an object without a formula of its own, so a computed
      // text is not overwritten and an equal one causes no update.
      l->FormulaObjectSetText(i, value);
    }
    // Only the first object of that name is set, unlike SETCOMPMARKER, which goes on to the
    // others.
    return;
  }
}

FORMULA_ROUTINE(fGetCompMarker) {
  const QString name = ArgS(c, 2, 0).toUpper();
  TFormulaMarker marker;
  // Ends the scan as soon as one object of that name reports the marker, so with duplicate names a
  // single marked one is enough for "1".
  bool set = false;
  IFormulaLabel* l = Label(c);
  if (l && MarkerOf(ArgS(c, 2, 1), marker))
    for (int i = 0; i < l->FormulaObjectCount() && !set; ++i)
      set = SameName(l, i, name) && l->FormulaObjectMarker(i, marker);
  SetS(r, set ? QStringLiteral("1") : QStringLiteral("0"));
}

FORMULA_ROUTINE(fSetCompMarker) {
  const QString name = ArgS(c, 3, 0).toUpper();
  // Only the exact text "1" switches the marker on; "0", an empty text or "true" switch it off.
  const bool value = ArgS(c, 3, 2) == u"1";
  TFormulaMarker marker;
  IFormulaLabel* l = Label(c);
  if (l && MarkerOf(ArgS(c, 3, 1), marker)) {
    for (int i = 0; i < l->FormulaObjectCount(); ++i) {
      if (!SameName(l, i, name)) continue;
      // An object with a formula is passed over for %ASK, but %INVISIBLE still applies to it.
      if (marker == TFormulaMarker::Ask && l->FormulaObjectHasFormula(i)) continue;
      l->FormulaObjectSetMarker(i, marker, value);
    }
  }
  SetS(r, QString());
}

FORMULA_ROUTINE(fGetComponentsCount) {
  IFormulaLabel* l = Label(c);
  SetN(r, l ? l->FormulaObjectCount() : 0);
}

FORMULA_ROUTINE(fGetComponentName) {
  const int n = ArgInt(c, 1, 0);
  if (n < 0) throw FormulaException(QStringLiteral("List index out of bounds (%1)").arg(n));
  IFormulaLabel* l = Label(c);
  // An index past the last object gives an empty text, while a negative one has already thrown.
  // With 3 objects, 0 to 2 give names and 3 gives the empty text.
  SetS(r, l && n < l->FormulaObjectCount() ? l->FormulaObjectName(n) : QString());
}

FORMULA_ROUTINE(fGetLabVal) {
  IFormulaLabel* l = Label(c);
  SetS(r, l ? l->GetParseValue(c.TopS().toUpper()) : QString());
}

FORMULA_ROUTINE(fSetLabVal) {
  if (IFormulaLabel* l = Label(c)) l->SetParseValue(ArgS(c, 2, 0).toUpper(), ArgS(c, 2, 1));
  SetS(r, QStringLiteral(" "));
}

FORMULA_ROUTINE(fCutLabel) {
  if (IFormulaLabel* l = Label(c)) l->ParserActivateCutter();
  SetS(r, QStringLiteral(" "));
}

// ---- serial ports: the label's registry

namespace {
// Null means either no label or a refused side effect, and the callers turn both into their
// failure value. The registry belongs to the label, so the pointer is for use within the call and
// must not be deleted.
TFormulaPorts* Ports(TFormulaCalc& c, const char* function) {
  IFormulaLabel* l = Label(c);
  if (!l || !c.Parent().CheckSideEffect(QString::fromLatin1(function))) return nullptr;
  return &l->FormulaPorts();
}
}  // namespace

FORMULA_ROUTINE(fOpenPort) {
  const QString port = ArgS(c, 6, 0);
  const int baud = ArgInt(c, 6, 1), bits = ArgInt(c, 6, 2), parity = ArgInt(c, 6, 3), stop = ArgInt(c, 6, 4),
            flags = ArgInt(c, 6, 5);
  TFormulaPorts* ports = Ports(c, "OPENPORT");
  SetN(r, ports ? ports->OpenPort(port, baud, bits, parity, stop, flags) : -1);
}

FORMULA_ROUTINE(fClosePort) {
  const QString port = c.TopS();
  // Answered before Ports, so an empty name never asks for permission.
  if (port.isEmpty()) return SetN(r, 0);
  TFormulaPorts* ports = Ports(c, "CLOSEPORT");
  SetB(r, ports && ports->ClosePort(port));
}

FORMULA_ROUTINE(fReadPort) {
  const QString port = c.TopS();
  TFormulaPorts* ports = Ports(c, "READPORT");
  SetS(r, ports ? ports->ReadPort(port) : QString());
}

FORMULA_ROUTINE(fWritePort) {
  const QString port = ArgS(c, 2, 0), text = ArgS(c, 2, 1);
  TFormulaPorts* ports = Ports(c, "WRITEPORT");
  // The port takes bytes, so the text goes through the ANSI conversion first.
  SetN(r, ports ? ports->WritePort(port, FormulaText::TextToAnsi(text)) : 0);
}

FORMULA_ROUTINE(fOpenedPort) {
  IFormulaLabel* l = Label(c);
  // A mere query: it goes to the registry directly, without CheckSideEffect.
  SetB(r, l && l->FormulaPorts().isOpenedPort(c.TopS()));
}

FORMULA_ROUTINE(fCloseAllPorts) {
  if (TFormulaPorts* ports = Ports(c, "CLOSEALLPORTS")) ports->CloseAllPorts();
  SetS(r, QString());
}

// ---- CSV files of this evaluator

FORMULA_ROUTINE(fCsvOpenFile) {
  const QString file = ArgS(c, 4, 0), delimiter = ArgS(c, 4, 1), quote = ArgS(c, 4, 2);
  // Only a number equal to 1 says that the file has a header; 0 or 2 both mean none.
  const bool header = ArgN(c, 4, 3) == 1;
  SetB(r, c.CSVFiles().OpenFile(file, delimiter, quote, header));
}
FORMULA_ROUTINE(fCsvCloseFile) { SetB(r, c.CSVFiles().CloseFile(c.TopS())); }
FORMULA_ROUTINE(fCsvRecordCount) { SetN(r, c.CSVFiles().RecordCount(c.TopS())); }
FORMULA_ROUTINE(fCsvFieldCount) { SetN(r, c.CSVFiles().FieldsCount(c.TopS())); }
FORMULA_ROUTINE(fCsvGetFieldName) { SetS(r, c.CSVFiles().GetFieldName(ArgS(c, 2, 0), ArgInt(c, 2, 1))); }
FORMULA_ROUTINE(fCsvGetFieldPos) { SetN(r, c.CSVFiles().GetFieldPos(ArgS(c, 2, 0), ArgS(c, 2, 1))); }
FORMULA_ROUTINE(fCsvEof) { SetB(r, c.CSVFiles().EOF_(c.TopS())); }
FORMULA_ROUTINE(fCsvBof) { SetB(r, c.CSVFiles().BOF_(c.TopS())); }
FORMULA_ROUTINE(fCsvFirstRecord) { SetB(r, c.CSVFiles().First(c.TopS())); }
FORMULA_ROUTINE(fCsvLastRecord) { SetB(r, c.CSVFiles().Last(c.TopS())); }
FORMULA_ROUTINE(fCsvNextRecord) { SetB(r, c.CSVFiles().Next(c.TopS())); }
FORMULA_ROUTINE(fCsvPrevRecord) { SetB(r, c.CSVFiles().Prev(c.TopS())); }
FORMULA_ROUTINE(fCsvGotoRecord) { SetB(r, c.CSVFiles().Go(ArgS(c, 2, 0), ArgInt(c, 2, 1))); }
FORMULA_ROUTINE(fCsvGetFieldValue) { SetS(r, c.CSVFiles().GetFieldValue(ArgS(c, 2, 0), ArgS(c, 2, 1))); }
FORMULA_ROUTINE(fCsvSetFieldValue) {
  c.CSVFiles().SetFieldValue(ArgS(c, 3, 0), ArgS(c, 3, 1), ArgS(c, 3, 2));
  SetS(r, QString());
}
FORMULA_ROUTINE(fCsvAddRecord) { SetB(r, c.CSVFiles().AddRecord(c.TopS())); }
FORMULA_ROUTINE(fCsvDelRecord) { SetB(r, c.CSVFiles().DelRecord(ArgS(c, 2, 0), ArgInt(c, 2, 1))); }
FORMULA_ROUTINE(fCsvClearFile) { SetB(r, c.CSVFiles().ClearFile(c.TopS())); }
FORMULA_ROUTINE(fCsvFindRecord) { SetB(r, c.CSVFiles().FindRecord(ArgS(c, 3, 0), ArgS(c, 3, 1), ArgS(c, 3, 2))); }
FORMULA_ROUTINE(fCsvGetPos) { SetN(r, c.CSVFiles().GetPos(c.TopS())); }

}  // namespace FormulaBuiltin
