#pragma once
// The date/time text: a printer-font text showing a date or time, printed as a field of
// the printer's own clock where the printer language has one. Its date data are the base
// model's; its records are the text model's.

#include "model/text_model.h"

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
};
