#pragma once
// What the printer-language drivers have in common: the element loop that sends the
// objects of one column and copy, the counter advance inside a job, and the DPL-style text
// field record that the DPL, Astro-Med and Intermec drivers share.
//
// A language driver derives from TLanguageDriver and has the four constructors of every
// driver, each handing its family's default model to the matching one below (the copy form
// keeps the copied model); it picks the loop's variants below. Its virtual operations of its
// own answer what only the language knows: its printer-font text field with a given text
// (PrintTextField) and the barcodes it has a command for (HasBarcodeCommand).

#include "printers/drivers/field_placement.h"
#include "printers/drivers/field_value.h"
#include "printers/thermal_printer.h"

class IObModelBarCode;
class IPrinterMediator;

class TLanguageDriver : public TThermalPrinter {
 public:
  using TThermalPrinter::TThermalPrinter;
  // The base's constructor, then the family's default model (the factory sets the real one).
  TLanguageDriver(TPrinters defaultModel, int comPort, TDPI adpi, int baudRate, int byteSize, int parity,
                  IPrinterLabel* thermalLabel);
  TLanguageDriver(TPrinters defaultModel, int comPort, IPrinterLabel* thermalLabel);
  TLanguageDriver(TPrinters defaultModel, const QString& portName, IPrinterLabel* thermalLabel);

  // The element loop for column (from 1) and copy (from 1) of a job that repeats each label
  // copies times; a colour index above 32766 sends every colour.
  void SendLabelElements(int column, int copy, int copies, std::uint16_t printColorIndexNumber) override;

  // A date/time field of a language without a clock field: the text the object shows,
  // computed now (DateTimeFieldText of the model), sent as the language's printer-font text
  // (PrintTextField). A language with a clock field overrides both.
  QString FormatDateTimeValue(IThObjectModel& model) override;
  bool PrintDateTimeTxt(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                        int column, IThObjectModel& model) override;

  // A barcode the language has no command for goes as a graphic, as does everything that goes
  // as one on every printer (TrueType texts, pictures, barcodes marked to go as pictures).
  bool IsSentOnlyAsBitmap(IThObjectModel& model) override;

 protected:
  // The printer-font text field of the model carrying `text` (a counter counting by `step`
  // where the printer counts); PrintNumerator sends the model's own value through it. The
  // default sends nothing and answers false: the field was not printed.
  virtual bool PrintTextField(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                              const QString& text, std::int64_t step, int column, IThObjectModel& model);
  // Whether the language prints the barcode with a command of its own (by its kind, and its
  // data where the language's command cannot carry some of them). The default: every barcode.
  virtual bool HasBarcodeCommand(IObModelBarCode& barcode);

  // ---- Variants of the element loop ----
  // A counter's and barcode's value without its check digit (else the full text).
  bool ElementValueWithoutChecksum = false;
  // Counters are printed with column 0 (else with the column of the call).
  bool CountersInColumnZero = false;
  // A new mediator per object (else one per call).
  bool MediatorPerObject = false;
  // A counter's value is handed on advanced by (column − 1) × Step, so each column prints its
  // own number while the printer counts from there.
  bool CounterValuePerColumn = false;
  // The loop advances the models' counters on the first copy (else the printer alone counts).
  bool AdvanceCountersInLoop = true;
  // The colour and "don't print if empty" tests pass over only counters, barcodes and
  // TrueType texts; every other visible object is sent whatever its colour and text (else
  // every object is tested).
  bool FilterOnlyValueObjects = false;
  // The advance also counts on the counters the printer gets as graphics (else only those it
  // draws itself): for a language that draws every graphic anew with each label.
  bool AdvanceGraphicCounters = false;
  // After the counter advance, counters and barcodes linked to other objects take their
  // values anew, so a value built from a counter follows it to the next label.
  bool UpdateLinkedValues = false;
  // What the driver does after the objects (linked values, variable values ...).
  virtual void AfterLabelElements(int column, int copy, int copies, std::uint16_t printColorIndexNumber);

  // The distance between columns in tenths of a millimetre: the label's height when it
  // prints sideways, else its width (also for a direction that keeps the label as it is).
  int ColumnPitch() const;
  // The step a counter takes per printed label of this job: 0 for a model that does not
  // count, else Step × (columns div copies), that factor at least 1.
  static std::int64_t ElementStep(const IThObjectModel& model, int columns, int copies);
  // Advances every counting model that the printer does not draw as a bitmap (every counting
  // model with AdvanceGraphicCounters) by its step, keeping its width, radix and full-alphabet
  // choice. Only the first copy counts.
  void AdvanceCounters(int copy);
  // Every linked counter and barcode brings its value up to date (UpdateLinkedValues).
  void BringLinkedValuesUpToDate();

  // A value of the object made safe for the inside of a command of this language
  // (field_value.h): escapes written in, a refused character raised as EMyException naming
  // the object and the character.
  static QString SafeFieldValue(const QString& value, const IThObjectModel& model, const TFieldValueTable& table);

  // The object's graphic (ObjectGraphic, turned by the rule, in the depth given) as a 1-bit PCX
  // picture; empty when the object draws none. The defaults are those of a language that turns
  // the whole label by its print direction. The name is stored in the model. A graphic the PCX
  // header cannot describe raises EMyException naming the object, before any byte of it is sent.
  QByteArray ObjectPCX(IThObjectModel& model, TPrintDirection direction, int column,
                       TDirectionTurnRule rule = TDirectionTurnRule::QuarterPerOrdinal,
                       TGraphicDepth depth = TGraphicDepth::Mono);
  // A bitmap stretched by the two factors onto white and coded as a 1-bit PCX picture (the
  // Bitmap uploads of every driver that uploads PCX).
  static QByteArray StretchedPCX(const QImage& bitmap, double widthChange, double heightChange);

  // ---- Placement in dots (EPL2, TSPL) ----
  // A box given in dots, turned onto the label for the print direction (label height in
  // tenths of a millimetre) and shifted by the column's move (tenths of a millimetre): the
  // anchor of a field the printer draws (the corner its orientation starts at), the box's
  // top-left corner, and its far corner (the end point of a box command).
  TFieldPoint DotAnchor(const TFieldBox& box, TFontOrientation orientation, int labelHeightMM,
                        TPrintDirection direction, int moveX, int moveY) const;
  TFieldPoint DotBoxCorner(const TFieldBox& box, int labelHeightMM, TPrintDirection direction, int moveX,
                           int moveY) const;
  TFieldPoint DotBoxFarCorner(const TFieldBox& box, int labelHeightMM, TPrintDirection direction, int moveX,
                              int moveY) const;

  // The head of a DPL-style text field record of a printer-font text: rotation digit, font
  // code, multipliers "11", size field and the driver's FormatFieldLocation. Empty for a
  // model that is no printer-font text.
  QString FormatDPLTextFieldRecord(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                                   IThObjectModel& model);
};
