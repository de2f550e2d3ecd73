#include "model/text_record_fields.h"

#include "model/ob_model_text_intf.h"

namespace {
constexpr TTextRecordField TextRows[] = {
    VL_RECORD_FIELD(IObModelText, Text, rtText).Apart(tsText).InBinary(),
    VL_RECORD_FIELD_AS(IObModelText, "Font", PrinterFont, rtEnum).Apart(tsFont).InBinary(),
    VL_RECORD_FIELD(IObModelText, IsCounter, rtBool).InBinary(),
    VL_RECORD_FIELD(IObModelText, Gap, rtInt).InBinary(),
    VL_RECORD_FIELD(IObModelText, FontHeight, rtInt).Apart(tsFontHeight).InBinary(),
    // A width of 0 takes the height (see TTextModel::LoadXML); binary records keep the height only.
    VL_RECORD_FIELD(IObModelText, FontWidth, rtInt),
    VL_RECORD_FIELD(IObModelText, SlashZero, rtBool).InBinary(),
    VL_RECORD_FIELD_AS(IObModelText, "Justification", Just, rtEnum).Apart(tsJustification).InBinary(),
    VL_RECORD_FIELD(IObModelText, CitizenFontNumber, rtInt).WithDefault(1).InBinary(),
    VL_RECORD_FIELD(IObModelText, FontID, rtText),
    VL_RECORD_FIELD(IObModelText, SaveToComaFile, rtBool),
    VL_RECORD_FIELD(IObModelText, VerticalMagnification, rtInt).WithDefault(100),
    VL_RECORD_FIELD(IObModelText, HorizontalMagnification, rtInt).WithDefault(100),
};

// After the text's own elements; the switches are stored the way the platform's own
// streaming wrote them ("-1"), SaveToComaFile a second time.
constexpr TCounterRecordField CounterRows[] = {
    VL_RECORD_FIELD(IObModelNumerator, Step, rtInt).Apart(nsStep).InBinary(),
    VL_RECORD_FIELD(IObModelNumerator, Base36, rtWideBool).InBinary(),
    VL_RECORD_FIELD(IObModelNumerator, FillingZero, rtText).InBinary(),
    VL_RECORD_FIELD(IObModelNumerator, SaveValue, rtWideBool).InBinary(),
    VL_RECORD_FIELD(IObModelNumerator, SaveToComaFile, rtWideBool),
};
}  // namespace

std::span<const TTextRecordField> TextRecordFields() { return TextRows; }
std::span<const TCounterRecordField> CounterRecordFields() { return CounterRows; }
