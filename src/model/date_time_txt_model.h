#pragma once
// The date/time text: a printer-font text showing a date or time, printed as a field of
// the printer's own clock where the printer language has one. Its date data are the base
// model's; its records are the text model's.

#include "model/text_model.h"

#include <QDateTime>

class TDateTimeTxtModel : public TTextModel, public IObModelDateTimeTxt {
 public:
  explicit TDateTimeTxtModel(IModelLabel* thLabel);

  // Printer-language output through the mediator (the driver's clock field).
  void Print(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY, int column) override;
  using TTextModel::Print;

  // The text model's font conversion, then the clock tokens of the pattern between the
  // DPL letter groups and the ZPL II percent codes.
  void ConvertFormat(bool fromCitizen) override;

  // The pattern with its clock tokens converted (from DPL letters to percent codes, or back).
  static QString ConvertClockTokens(const QString& pattern, bool fromCitizen);

  // The pattern with its DPL clock tokens replaced by the moment, each everywhere,
  // case-sensitively, in this order: A (day of the week, Sunday 0), BCD (short day name), EF
  // (month), GHIJKLMNO (long month name), PQ (day), RSTU (year), TU (two-digit year), VW (hour
  // 00-23), XY (hour 01-12), Za (minutes), bc (AM before noon, PM from noon), def (day of the
  // year). Names are the system locale's.
  static QString FillClockTokens(const QString& pattern, const QDateTime& now);

 protected:
  // A clock field is as large as the moment it shows and prints, not as its pattern (whose
  // percent codes are shorter than what they stand for).
  QString MeasuredText() const override;
};

// What a date/time field shows when the printer does not fill it from a clock of its own,
// computed at the moment of the call (CurrentDateTime, which tests may fix): a date object
// (IsDate) takes its text anew from its date settings (a date kept as stored stays); any other
// has its clock pattern filled in, the ZPL II percent codes of a label made for a Zebra
// printer read as the DPL letters they stand for.
QString DateTimeFieldText(IThObjectModel& model);
