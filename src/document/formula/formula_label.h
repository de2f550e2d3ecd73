#pragma once
// What the formula built-ins need of the label they belong to. The label document
// implements it; the evaluator only ever sees this narrow view.

#include <QSqlDatabase>
#include <QString>

class TFormulaPorts;

enum class TFormulaMarker { Ask, Invisible };

class IFormulaLabel {
 public:
  virtual ~IFormulaLabel() = default;

  // The label's objects, in the label's object order.
  virtual int FormulaObjectCount() const = 0;
  virtual QString FormulaObjectName(int index) const = 0;
  virtual bool FormulaObjectIsPicture(int index) const = 0;
  // A picture's file name, any other object's current text.
  virtual QString FormulaObjectValue(int index) const = 0;
  // True when the object's value is computed by a formula.
  virtual bool FormulaObjectHasFormula(int index) const = 0;
  // True for a barcode that uses the GS1 application-identifier table.
  virtual bool FormulaObjectUsesAITable(int index) const = 0;
  // The value stored for an application identifier ("01", "310" ...); false when the
  // identifier is not in the GS1 list.
  virtual bool FormulaObjectAIValue(int index, const QString& ai, QString& value) const = 0;
  virtual void FormulaObjectSetText(int index, const QString& text) = 0;
  virtual void FormulaObjectLoadPicture(int index, const QString& fileName) = 0;
  virtual bool FormulaObjectMarker(int index, TFormulaMarker marker) const = 0;
  virtual void FormulaObjectSetMarker(int index, TFormulaMarker marker, bool value) = 0;

  // Print-run values ("%QUANTITY" ...), names upper-cased by the label.
  virtual QString GetParseValue(const QString& name) = 0;
  virtual void SetParseValue(const QString& name, const QString& value) = 0;
  // Cut after the current label when the label's formula-controlled cutter is on.
  virtual void ParserActivateCutter() = 0;

  // The label's own file name (empty for a label never saved).
  virtual QString LabelFileName() const = 0;
  // The label's database connection; an invalid QSqlDatabase when it has none.
  virtual QSqlDatabase FormulaDatabase() const = 0;
  // The label's registry of serial ports opened by formulas.
  virtual TFormulaPorts& FormulaPorts() = 0;

  // Built-ins that act outside the label (write or clear files, run SQL, open, read or
  // write serial ports) run only while this is true. The document answers false while it
  // loads a label or computes previews, and true during a print run, so that a label file
  // from outside cannot act on the machine merely by being opened.
  virtual bool FormulaSideEffectsAllowed() const = 0;
};
