#include "model/text_record_fields.h"

#include "model/ob_model_text_intf.h"

namespace {
constexpr TTextRecordField TextRows[] = {
    VL_RECORD_FIELD(IObModelText, Text, rtText).Apart(tsText),
    VL_RECORD_FIELD_AS(IObModelText, "Font", PrinterFont, rtEnum).Apart(tsFont),
    VL_RECORD_FIELD(IObModelText, IsCounter, rtBool),
    VL_RECORD_FIELD(IObModelText, Gap, rtInt),
    VL_RECORD_FIELD(IObModelText, FontHeight, rtInt).Apart(tsFontHeight),
    // A width of 0 takes the height (see TTextModel::LoadXML).
    VL_RECORD_FIELD(IObModelText, FontWidth, rtInt),
    VL_RECORD_FIELD(IObModelText, SlashZero, rtBool),
    VL_RECORD_FIELD_AS(IObModelText, "Justification", Just, rtEnum).Apart(tsJustification),
    VL_RECORD_FIELD(IObModelText, CitizenFontNumber, rtInt).WithDefault(1),
    VL_RECORD_FIELD(IObModelText, FontID, rtText),
    VL_RECORD_FIELD(IObModelText, SaveToComaFile, rtBool),
    VL_RECORD_FIELD(IObModelText, VerticalMagnification, rtInt).WithDefault(100),
    VL_RECORD_FIELD(IObModelText, HorizontalMagnification, rtInt).WithDefault(100),
};

// After the text's own elements; the switches are stored the way the platform's own
// streaming wrote them ("-1"), SaveToComaFile a second time.
constexpr TCounterRecordField CounterRows[] = {
    VL_RECORD_FIELD(IObModelNumerator, Step, rtInt).Apart(nsStep),
    VL_RECORD_FIELD(IObModelNumerator, Base36, rtWideBool),
    VL_RECORD_FIELD(IObModelNumerator, FillingZero, rtText),
    VL_RECORD_FIELD(IObModelNumerator, SaveValue, rtWideBool),
    VL_RECORD_FIELD(IObModelNumerator, SaveToComaFile, rtWideBool),
};
}  // namespace

std::span<const TTextRecordField> TextRecordFields() { return TextRows; }
std::span<const TCounterRecordField> CounterRecordFields() { return CounterRows; }
