#pragma once
// The offsets a label carries: where printing starts on the media (print-out offset), the
// shift of each column (column offset), and where the media stops after printing, one
// offset per add-on (cutter, peeler, tear-off edge, none, rewinder, applicator). Values are
// tenths of a millimetre and may be negative.
//
// An offset decides what it sends (SendToPrinter): the driver operation and the value with
// the driver's default and the defined printer's operator offset added. The driver makes
// the call, so the offsets need nothing of the driver classes.

#include "base/shared_types.h"
#include "printers/printer_models.h"

#include <QChar>
#include <QString>
#include <optional>
#include <pugixml.hpp>

class TPrinterInfo;
class TRecordReader;
class TRecordWriter;

// The driver's default offsets (its virtual defaults), tenths of a millimetre.
struct TOffsetDefaults {
  int PrintOut = 0;
  int Column = 0;
  int Cutter = 0;
  int Peeler = 0;
  int TearOff = 0;
  int NoAddOn = 0;
};

// The driver operation an offset ends in.
enum TOffsetCommand : int { ocSendPrintOutOffset, ocSendColumnOffset, ocSendAfterPrintOffset };

struct TOffsetToSend {
  TOffsetCommand Command;
  int Value;
  bool operator==(const TOffsetToSend&) const = default;
};

class TPrinterOffset {
 public:
  TPrinterOffset() = default;
  virtual ~TPrinterOffset() = default;
  TPrinterOffset(const TPrinterOffset&) = delete;
  TPrinterOffset& operator=(const TPrinterOffset&) = delete;

  int Value = 0;
  bool DontSend = false;

  // The element name in label XML: the class name without its "T" ("PrintOutOffset" ...).
  virtual QString GetName() const = 0;
  // Millimetres with one decimal ("-2.5" for -25).
  QString AsString(QChar decimalSeparator = u'.') const;
  // Copies Value and DontSend (the write-only Values property).
  void SetValues(const TPrinterOffset& source);
  // Value and DontSend from any offset; a cutter from a cutter also takes its own fields.
  virtual void Assign(const TPrinterOffset& source);

  // What goes to the printer whose model is `model`: nothing when DontSend is set, except
  // that the print-out offset and the cutter, peeler, tear-off and applicator offsets of a
  // TPCL printer (TecModels) send their defaults with the value counted as 0. printerInfo
  // (the label's defined printer) may be null: no operator offset then.
  std::optional<TOffsetToSend> SendToPrinter(int model, const TOffsetDefaults& defaults,
                                             const TPrinterInfo* printerInfo) const;

  // Older binary label format: Value (signed 32-bit), DontSend (one byte), and for the
  // cutter WhenToCut (one byte) and CutNumber (signed 32-bit); little-endian.
  virtual void Save(TRecordWriter& writer) const;
  virtual void Load(TRecordReader& reader);
  // Label XML: one element GetName() with Value and DontSend ("-1"/"0") (cutter: also
  // WhenToCut and CutNumber). LoadXML reads the first child of `node` with that name and
  // changes nothing when there is none.
  virtual void SaveXML(pugi::xml_node node) const;
  virtual void LoadXML(pugi::xml_node node);

 protected:
  virtual TOffsetCommand Command() const { return ocSendAfterPrintOffset; }
  virtual int DefaultValue(const TOffsetDefaults& defaults) const = 0;
  // True for the offsets a TPCL printer receives even when DontSend is set.
  virtual bool SentOnTecAnyway() const { return false; }
  virtual int OperatorOffset(const TPrinterInfo* /*printerInfo*/) const { return 0; }
  virtual void SaveXMLFields(pugi::xml_node /*element*/) const {}
  virtual void LoadXMLFields(pugi::xml_node /*element*/) {}
};

class TPrintOutOffset : public TPrinterOffset {
 public:
  QString GetName() const override { return QStringLiteral("PrintOutOffset"); }

 protected:
  TOffsetCommand Command() const override { return ocSendPrintOutOffset; }
  int DefaultValue(const TOffsetDefaults& d) const override { return d.PrintOut; }
  bool SentOnTecAnyway() const override { return true; }
  int OperatorOffset(const TPrinterInfo* printerInfo) const override;
};

class TColumnOffset : public TPrinterOffset {
 public:
  QString GetName() const override { return QStringLiteral("ColumnOffset"); }

 protected:
  TOffsetCommand Command() const override { return ocSendColumnOffset; }
  int DefaultValue(const TOffsetDefaults& d) const override { return d.Column; }
  int OperatorOffset(const TPrinterInfo* printerInfo) const override;
};

// The offsets of the add-ons; the label applies the one its defined printer has in use.
class TAddOnOffset : public TPrinterOffset {};

class TCutterOffset : public TAddOnOffset {
 public:
  TCutting WhenToCut = cutAfterJob;
  int CutNumber = 1;  // cut after this many labels

  QString GetName() const override { return QStringLiteral("CutterOffsetExt"); }
  void Assign(const TPrinterOffset& source) override;
  void Save(TRecordWriter& writer) const override;
  void Load(TRecordReader& reader) override;

  // Switches cutting off for a while, remembering the mode.
  void Freeze();
  // Restores the remembered mode; a second call gives cutOff.
  void Unfreeze();
  // The number the printer's cut-number command gets: the rows of the job when cutting
  // after the job, else CutNumber.
  int CutNumberToSend(int rowsQuantity) const;

 protected:
  int DefaultValue(const TOffsetDefaults& d) const override { return d.Cutter; }
  bool SentOnTecAnyway() const override { return true; }
  void SaveXMLFields(pugi::xml_node element) const override;
  void LoadXMLFields(pugi::xml_node element) override;

 private:
  TCutting FPrevWhenToCut = cutOff;
};

class TPeelerOffset : public TAddOnOffset {
 public:
  QString GetName() const override { return QStringLiteral("PeelerOffset"); }

 protected:
  int DefaultValue(const TOffsetDefaults& d) const override { return d.Peeler; }
  bool SentOnTecAnyway() const override { return true; }
};

class TTearOffOffset : public TAddOnOffset {
 public:
  QString GetName() const override { return QStringLiteral("TearOffOffset"); }

 protected:
  int DefaultValue(const TOffsetDefaults& d) const override { return d.TearOff; }
  bool SentOnTecAnyway() const override { return true; }
};

class TNoAddOnOffset : public TAddOnOffset {
 public:
  QString GetName() const override { return QStringLiteral("NoAddOnOffset"); }

 protected:
  int DefaultValue(const TOffsetDefaults& d) const override { return d.NoAddOn; }
};

class TRewinderOffset : public TAddOnOffset {
 public:
  QString GetName() const override { return QStringLiteral("RewinderOffset"); }

 protected:
  int DefaultValue(const TOffsetDefaults& d) const override { return d.NoAddOn; }
};

// The applicator has no default of its own: it stops where printing without an add-on does.
class TApplicatorOffset : public TAddOnOffset {
 public:
  QString GetName() const override { return QStringLiteral("ApplicatorOffset"); }

 protected:
  int DefaultValue(const TOffsetDefaults& d) const override { return d.NoAddOn; }
  bool SentOnTecAnyway() const override { return true; }
};
