#pragma once
// What an object model asks of the label document it belongs to. The label document
// implements it; the models never see the document class.

#include "model/model_types.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class IModelPrinter;
class IPrinterMediator;
class IProgramSettings;
class IThObjectModel;
class TMyIniFile;

class IModelLabel {
 public:
  virtual ~IModelLabel() = default;

  // The label's objects in label and print order.
  virtual int ObjectCount() const = 0;
  virtual IThObjectModel* GetModelAt(int index) const = 0;
  // The object whose name equals name without regard to case (a GS1-128 barcode also by
  // "name.field"); null for an empty name, a "none" text or no such object.
  virtual IThObjectModel* GetModel(const QString& name) const = 0;
  // The model's place in the object list; -1 when it is not in it.
  virtual int IndexOfModel(const IThObjectModel* model) const = 0;

  // The label file's full name (empty for a label never saved).
  virtual QString FileName() const = 0;
  // Size in tenths of a millimetre.
  virtual int WidthMM() const = 0;
  virtual int HeightMM() const = 0;
  virtual TSide Side() const = 0;
  virtual double Zoom() const = 0;
  virtual TPaintMode PaintMode() const = 0;
  // True when the label's printer prints colour, and when the label has no printer.
  virtual bool ColorSupport() const = 0;

  // The label's printer driver; null when the label has none.
  virtual IModelPrinter* Printer() const = 0;
  // Tenths of a millimetre to dots at ADPI through the label's printer, halves to even.
  virtual int MMtoDots(int mm, double adpi) const = 0;
  // A printer mediator bound to this label, owned by the model that asks.
  virtual std::unique_ptr<IPrinterMediator> CreatePrinterMediator() = 0;

  virtual TMyIniFile* IniFile() const = 0;
  virtual void SaveToErrorLog(const QString& message, const QString& fileName) = 0;
  // The program settings the label was given (app/program_settings.h); the built-in
  // defaults (NoProgramSettings) unless overridden.
  virtual IProgramSettings& Settings() const;

  // ---- Data services of linked values, counters and unique values ----
  // A label without data (a new one, a model's preview) keeps these answers: no source
  // values, no table, no formulas, no global counters, unique values checked in files.

  // The value of a named source: for a GS1-128 barcode named "name.field" that field's
  // text; for a date object, when dateTimeFormat is not empty, its date in that pattern
  // with its offset; otherwise the object's text. Empty when no object has that name.
  virtual QString SourceValue(const QString& name, const QString& dateTimeFormat) const {
    (void)name;
    (void)dateTimeFormat;
    return QString();
  }
  // The names sender may take its value from.
  virtual void FillSources(QStringList& items, const IThObjectModel* sender) const {
    (void)sender;
    items.clear();
  }

  // True when the label has a table and it is open.
  virtual bool TableActive() const { return false; }
  // A field name as the data source expects it (workbook columns are renamed).
  virtual QString CorrectFieldName(const QString& name) const { return name; }
  // The current record's text of a field (a name already corrected); nothing when the open
  // table has no such field.
  virtual std::optional<QString> CurrentRecordField(const QString& field) const {
    (void)field;
    return std::nullopt;
  }
  // The text of a field an object is bound to (its name as the label stores it): of the
  // current record, or, with its fixed workbook row switched on and a workbook source, of that
  // row (1-based; below 1 the first, past the end the last; 0 gives the column's name). A row
  // text that is no whole number raises EMyException. Nothing when the table has no such field.
  virtual std::optional<QString> GetDatabaseValue(const QString& field, const QString& constantExcelRow,
                                                  bool constantExcelRowEnabled) const {
    (void)constantExcelRow;
    (void)constantExcelRowEnabled;
    return CurrentRecordField(CorrectFieldName(field));
  }
  // Writes value into a field of the current record and posts it. False when the label has
  // no open database connection; a field the table lacks raises the database's error.
  virtual bool WriteCurrentRecordField(const QString& field, const QString& value) {
    (void)field;
    (void)value;
    return false;
  }

  // ---- Text replacement from workbooks ----
  // When a source object takes a new text, a target object takes the text the workbook sheet
  // gives for it: the target column of the first row whose source column holds the source's
  // text (columns named by letters, A to ZZ).
  struct TTextReplacement {
    QString FileName, SheetName, SourceObject, TargetObject, SourceColumn, TargetColumn;
  };
  // The label's replacements, in the order they are tried; none by default.
  virtual QList<TTextReplacement> TextReplacements() const { return {}; }
  // The replacement text for key; nothing when no row holds it. A workbook, sheet or column
  // that cannot be read raises EMyException.
  virtual std::optional<QString> LookupReplacementText(const TTextReplacement& replacement, const QString& key) const {
    (void)replacement;
    (void)key;
    return std::nullopt;
  }

  // Evaluates a formula of the label's formula language to text; throws on any error.
  virtual QString ComputeFormula(const QString& formula);

  // The value of a global counter; empty when there is none.
  virtual QString GetGlobalCounterValue(const QString& name) const {
    (void)name;
    return QString();
  }

  // Unique values are kept in database tables instead of files.
  virtual bool UseDatabaseToCheckUniqueValues() const { return false; }
  // Opens the connection for the unique-value tables and returns its Qt SQL connection name.
  // Throws when the connection cannot be opened.
  virtual QString OpenUniqueValuesConnection();

  // ---- Nesting of value updates ----
  // An object whose value changes updates its linked clients; their new values (and their
  // formulas, which may set further objects) update their own clients in turn. The label
  // file decides how deeply these calls nest, so the label counts the depth for all its
  // objects, whichever way the chain runs. Past kMaxValueUpdateDepth an update fails with
  // EMyException instead of exhausting the call stack.
  static constexpr int kMaxValueUpdateDepth = 256;
  class TValueUpdateScope {
   public:
    explicit TValueUpdateScope(IModelLabel& label);
    ~TValueUpdateScope() { --FLabel.FValueUpdateDepth; }
    TValueUpdateScope(const TValueUpdateScope&) = delete;
    TValueUpdateScope& operator=(const TValueUpdateScope&) = delete;

   private:
    IModelLabel& FLabel;
  };

 private:
  int FValueUpdateDepth = 0;
};
