#include "printers/drivers/code128_runs.h"

#include "barcodes/code128/code128_encoder.h"
#include "barcodes/code128/code128_subsets.h"
#include "barcodes/codec/gs1_data.h"

QString Code128RoundTrip(const QString& marked) {
  TCode128State state;
  Code128Init(state);
  const QString text = Code128ToText(state, Code128Encode(state, marked));
  Code128Done(state);
  return text;
}

QString GS1Code128Runs(PATIZ table) {
  QString marked;
  BuildCode128Subsets(BuildEAN128Data(table, edmRaw, 5), true, marked, false);
  return Code128RoundTrip(marked);
}
