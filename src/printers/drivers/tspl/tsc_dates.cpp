#include "model/th_object_model_intf.h"
#include "printers/drivers/tspl/tsc_printer.h"

bool TTSCPrinter::PrintDateTimeTxt(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                                   int column, IThObjectModel& model) {
  // PrintNumerator knows TSPL's clock expressions for the program's date patterns.
  if (model.GetIsDate())
    return PrintNumerator(labelWidthMM, labelHeightMM, direction, moveX, moveY, model.GetText(), 0, column, model);
  return TLanguageDriver::PrintDateTimeTxt(labelWidthMM, labelHeightMM, direction, moveX, moveY, column, model);
}
