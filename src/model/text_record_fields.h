#pragma once
// The elements the printer-font text and the counter add to an object's XML record, as
// tables their SaveXML and LoadXML walk (after the common elements). The elements that need
// more than a row are apart rows, handled by the kind's own code at their place in the walk.
// Their binary records are fixed layouts with version gates and stay explicit code; a row's
// Binary flag says whether the binary record keeps the field.

#include "model/record_fields.h"

class IObModelText;
class IObModelNumerator;

// The steps of the text's apart rows.
enum TTextRecordStep : int {
  tsNone,
  tsText,           // an empty text reads as a blank; a frozen date is read from it
  tsFont,           // stored one lower on the older TSC models, and range-checked
  tsFontHeight,     // a positive Size of older records wins
  tsJustification,  // range-checked; the warning names it Just
};

// The counter's steps: its step, which reads Step64 and StepPosition too.
enum TCounterRecordStep : int { nsNone, nsStep };

using TTextRecordField = TRecordField<IObModelText>;
using TCounterRecordField = TRecordField<IObModelNumerator>;

std::span<const TTextRecordField> TextRecordFields();
std::span<const TCounterRecordField> CounterRecordFields();
