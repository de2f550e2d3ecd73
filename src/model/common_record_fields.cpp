/*
 * Describes, as data, the elements of the XML record that objects share, so that writing and
 * reading follow the same list. Ordinary rows pair an element with a property of IThObjectModel,
 * while apart rows carry a step that the walking code handles itself. Chained calls narrow a row
 * to some objects, set its range and fallbacks, or mark it as kept in the binary record.
 */
#include "model/common_record_fields.h"

#include "app/enum_ranges.h"
#include "model/th_object_model_intf.h"

#define VL_FIELD(Name, type) VL_RECORD_FIELD(IThObjectModel, Name, type)
// Takes the element's name separately where it differs from the property's: DecimalDigits is
// stored as Digits and MaxTextLength as TextLength. These strings are part of the file format, so
// changing one would leave the values in existing files unfound.
#define VL_FIELD_AS(Element, Name, type) VL_RECORD_FIELD_AS(IThObjectModel, Element, Name, type)

namespace {
// An apart row that stands for no single property.
constexpr TCommonRecordField Step(const char* element, TCommonRecordStep step) {
  TCommonRecordField row;
  // The name is null for csBounds, which has no element, so code that walks the rows has to allow
  // for a null name.
  row.Name = element;
  return row.Apart(step);
}

// An enumeration checked against the range of its type; a text that is no number reads as 0.
template <typename T>
constexpr TCommonRecordField Checked(TCommonRecordField row, T fallback) {
  // T is deduced from the fallback, so haNone brings in the bounds of its own enumeration. The
  // fallback must therefore be an enumerator of the property's type. The default is set apart from
  // the value for unreadable text because the two may differ.
  return row.Range(TEnumRange<T>::Min, TEnumRange<T>::Max).WithDefault(fallback).UnreadableAs(0);
}

// Row order is the order of the walk, and some rows depend on it: the four positions come before
// csBounds, which comes before the alignments, and the sources come before Link, which is true
// only with a real first source. For and ReadFor may differ: Ask is written for cpValue but read
// from any record, while Link is read for cpValue alone. CounterResetFlag spells out its range
// instead of using Checked.
constexpr TCommonRecordField kCommonFieldRows[] = {
    Step("Type", csType),
    VL_FIELD(ID, rtInt).InBinary(),
    VL_FIELD(LeftMM, rtInt).Apart(csLeft).InBinary(),
    VL_FIELD(TopMM, rtInt).Apart(csTop).InBinary(),
    VL_FIELD(WidthMM, rtInt).Apart(csWidth).InBinary(),
    VL_FIELD(HeightMM, rtInt).Apart(csHeight).InBinary(),
    VL_FIELD(RotateAngle, rtInt),
    VL_FIELD(ObjectName, rtText).Apart(csObjectName).InBinary(),
    VL_FIELD(DotSizeX, rtInt).InBinary(),
    VL_FIELD(DotSizeY, rtInt).InBinary(),
    VL_FIELD(Reversed, rtBool).InBinary(),
    VL_FIELD(Color, rtInt).InBinary(),
    VL_FIELD(Orientation, rtEnum).For(cpNotShape).Apart(csOrientation).InBinary(),
    // Without the element, a field name switches it on (see LoadCommonXML).
    VL_FIELD(DatabaseFieldEnabled, rtBool).For(cpNotShape),
    VL_FIELD(Field, rtText).For(cpNotShape).InBinary(),
    VL_FIELD(ConstantExcelRow, rtText).For(cpNotShape),
    VL_FIELD(ConstantExcelRowEnabled, rtBool).For(cpNotShape),
    VL_FIELD(SaveToDatabase, rtBool).For(cpNotShape),
    VL_FIELD(ValueDefinition, rtLines).For(cpNotShape),
    VL_FIELD(Parser, rtBool).For(cpNotShape),
    Step(nullptr, csBounds),
    VL_FIELD(Ask, rtBool).For(cpValue).ReadFor(TCommonRecordField::AnyPart).InBinary(),
    VL_FIELD(CannotBeEmpty, rtBool).For(cpValue).ReadFor(TCommonRecordField::AnyPart),
    VL_FIELD(MustHaveUniqueValue, rtBool).For(cpValue).ReadFor(TCommonRecordField::AnyPart),
    VL_FIELD_AS("OnlyComponentNameInFilename", CheckLastValue, rtBool)
        .For(cpValue)
        .ReadFor(TCommonRecordField::AnyPart),
    Step("Sources", csSources).For(cpValue).InBinary(),
    Step("Clients", csClients).For(cpValue).InBinary(),
    Step("Separators", csSeparators).For(cpValue).InBinary(),
    // IsMultiplied follows it (see LoadCommonXML).
    VL_FIELD(KindOfOperation, rtInt).For(cpValue).InBinary(),
    VL_FIELD(Multiplier, rtText).For(cpValue).InBinary(),
    VL_FIELD_AS("Digits", DecimalDigits, rtInt).For(cpValue).InBinary(),
    VL_FIELD(MultiplierField, rtText).For(cpValue).InBinary(),
    VL_FIELD(IsDate, rtBool).For(cpValue).InBinary(),
    VL_FIELD(DateFormat, rtText).For(cpValue).InBinary(),
    VL_FIELD(DateOffset, rtInt).For(cpValue).InBinary(),
    Step("DateOffsetKind", csDateOffsetKind).For(cpValue).InBinary(),
    VL_FIELD(DateOffsetField, rtText).For(cpValue).InBinary(),
    VL_FIELD(ZebraDateFormat, rtBool).For(cpValue),
    VL_FIELD(SendDateTimeAsPrinterFormat, rtBool).For(cpValue),
    VL_FIELD(DateDontUpdate, rtBool).For(cpValue),
    VL_FIELD(LengthControl, rtBool).For(cpValue).InBinary(),
    VL_FIELD_AS("TextLength", MaxTextLength, rtInt).For(cpValue).InBinary(),
    VL_FIELD(MinTextLength, rtInt).For(cpValue),
    VL_FIELD(HexCounter, rtBool).For(cpValue).InBinary(),
    // Binary records keep it from 1.37 on.
    VL_FIELD(FullASCIICounter, rtBool).For(cpValue),
    VL_FIELD(PrintReversed, rtBool).For(cpValue),
    VL_FIELD(GlobalCounter, rtBool).For(cpValue).InBinary(),
    VL_FIELD(GlobalCounterName, rtText).For(cpValue).InBinary(),
    VL_FIELD(CounterSaveBeforePrint, rtBool).For(cpValue),
    VL_FIELD(CounterResetActive, rtBool).For(cpValue),
    VL_FIELD(CounterResetWhen, rtText).For(cpValue),
    VL_FIELD(CounterResetHow, rtText).For(cpValue),
    VL_FIELD(CounterResetValue, rtText).For(cpValue),
    VL_FIELD(CounterResetConditionValue, rtText).For(cpValue),
    VL_FIELD(CounterLastResetMoment, rtText).For(cpValue),
    VL_FIELD(CounterResetFlag, rtEnum)
        .For(cpValue)
        .Range(rfZero, rfShouldDoReset)
        .WithDefault(rfAfterUserEdit)
        .UnreadableAs(0),
    Checked(VL_FIELD(Side, rtEnum).InBinary(), sdFront),
    VL_FIELD(Mirror, rtBool).InBinary(),
    Checked(VL_FIELD(HAlignment, rtEnum).InBinary(), haNone),
    Checked(VL_FIELD(VAlignment, rtEnum).InBinary(), vaNone),
    VL_FIELD(Invisible, rtBool).InBinary(),
    VL_FIELD(DontPrintIfEmpty, rtBool),
    VL_FIELD(Blocked, rtBool).InBinary(),
    VL_FIELD(Constant, rtBool).For(cpNotShapeNorPrinterText).ReadFor(TCommonRecordField::AnyPart),
    VL_FIELD(ConstantBitmapNameFromComponent, rtBool)
        .For(cpNotShapeNorPrinterText)
        .ReadFor(TCommonRecordField::AnyPart),
    VL_FIELD(Link, rtBool).Apart(csLink).ReadFor(cpValue),
    VL_FIELD(ColorIndex, rtInt),
};
#undef VL_FIELD
#undef VL_FIELD_AS
}  // namespace

// The span views the static table, so it stays valid for the whole run and nothing is copied.
std::span<const TCommonRecordField> CommonRecordFields() { return kCommonFieldRows; }
