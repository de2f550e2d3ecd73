#include "model/barcode_record_fields.h"

#include "model/barcode_model_types.h"
#include "model/ob_model_barcode_intf.h"

#include <type_traits>

namespace {
template <typename T>
TRecordFieldValue ValueOf(const T& value) {
  if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, QString>)
    return value;
  else
    return static_cast<int>(value);
}

template <typename T>
T ValueAs(const TRecordFieldValue& value) {
  if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, QString>)
    return std::get<T>(value);
  else
    return static_cast<T>(std::get<int>(value));
}

// The row's type, refused at compile time when it does not fit the property's C++ type.
template <typename T>
consteval TRecordFieldType Checked(TRecordFieldType type) {
  const bool fits = std::is_same_v<T, bool>      ? type == rtBool
                    : std::is_same_v<T, QString> ? type == rtText
                    : std::is_enum_v<T>          ? type == rtEnum
                    : std::is_integral_v<T>      ? type == rtInt
                                                 : false;
  if (!fits) throw "the row's type does not fit its property";
  return type;
}

constexpr TBarcodeRecordField Field(const char* name, TRecordFieldType type,
                                    TRecordFieldValue (*get)(const IObModelBarCode&),
                                    void (*set)(IObModelBarCode&, const TRecordFieldValue&)) {
  TBarcodeRecordField row;
  row.Name = name;
  row.Type = type;
  row.Get = get;
  row.Set = set;
  return row;
}
}  // namespace

// A row for the property Name of IObModelBarCode.
#define VL_FIELD(Name, type)                                                                             \
  Field(#Name, Checked<std::remove_cvref_t<decltype(std::declval<IObModelBarCode&>().Get##Name())>>(type), \
        [](const IObModelBarCode& m) { return ValueOf(m.Get##Name()); },                                 \
        [](IObModelBarCode& m, const TRecordFieldValue& v) {                                             \
          m.Set##Name(ValueAs<std::remove_cvref_t<decltype(m.Get##Name())>>(v));                          \
        })

namespace {
// RFID settings: written and read only for an RFID object.
constexpr TBarcodeRecordField Rfid(TBarcodeRecordField row) { return row.ForKind(bcRFID); }

constexpr TBarcodeRecordField Rows[] = {
    // ---- elements read and written by explicit code ----
    VL_FIELD(Kind, rtEnum).Placed(bpApart, true).UpTo(bcUPCE),
    // The element is GS1_128; it is read only with the kind, whose encodation it changes.
    VL_FIELD(Datamatrix_GS1_128, rtBool).ForKind(bcDatamatrix).Placed(bpApart),
    // A text that is no number is reported here, unlike the RFID enumerations.
    VL_FIELD(QRCodeFNC1Mode, rtEnum).ForKind(bcQRCode).Placed(bpApart).UpTo(qrFNC1SECOND),
    // The set letter in front of the text; XML adds Subset128Auto, which binary records lack.
    VL_FIELD(Subset128, rtEnum).ForKind(bc128).Placed(bpApart, true).UpTo(ssC),

    // ---- the RFID elements, in the order they are written ----
    Rfid(VL_FIELD(RFIDMemoryBank, rtEnum).WithDefault(rmbEPC).UpTo(rmbUser)),
    Rfid(VL_FIELD(RFIDDataFormat, rtEnum).WithDefault(rdfASCII).UpTo(rdfHex)),
    // A record without it converts nothing: the reader clears it first.
    Rfid(VL_FIELD(RFIDDataConversion, rtEnum).WithDefault(rdcNoConversion).UpTo(rdcToHexWithSeparator)),
    Rfid(VL_FIELD(RFIDAccessPasswordEnabled, rtBool)),
    Rfid(VL_FIELD(RFIDAccessPassword, rtText)),
    Rfid(VL_FIELD(RFIDAccessPasswordFormat, rtEnum).WithDefault(rdfASCII).UpTo(rdfHex)),
    Rfid(VL_FIELD(RFIDAccessPasswordSource, rtEnum).WithDefault(rdsFixed).UpTo(rdsDatabase)),
    Rfid(VL_FIELD(RFIDAccessPasswordComponentSource, rtText)),
    Rfid(VL_FIELD(RFIDAccessPasswordFieldSource, rtText)),
    Rfid(VL_FIELD(RFIDKillPasswordEnabled, rtBool)),
    Rfid(VL_FIELD(RFIDKillPassword, rtText)),
    Rfid(VL_FIELD(RFIDKillPasswordFormat, rtEnum).WithDefault(rdfASCII).UpTo(rdfHex)),
    Rfid(VL_FIELD(RFIDKillPasswordSource, rtEnum).WithDefault(rdsFixed).UpTo(rdsDatabase)),
    Rfid(VL_FIELD(RFIDKillPasswordComponentSource, rtText)),
    Rfid(VL_FIELD(RFIDKillPasswordFieldSource, rtText)),
    Rfid(VL_FIELD(RFIDLockSetting, rtInt).UpTo(255)),
    Rfid(VL_FIELD(RFIDKillPasswordState, rtEnum).WithDefault(lsDontChange).UpTo(lsPermUnlocked)),
    Rfid(VL_FIELD(RFIDAccessPasswordState, rtEnum).WithDefault(lsDontChange).UpTo(lsPermUnlocked)),
    Rfid(VL_FIELD(RFIDEPCCodeState, rtEnum).WithDefault(lsDontChange).UpTo(lsPermUnlocked)),
    Rfid(VL_FIELD(RFIDTIDState, rtEnum).WithDefault(lsDontChange).UpTo(lsPermUnlocked)),
    Rfid(VL_FIELD(RFIDUserDataState, rtEnum).WithDefault(lsDontChange).UpTo(lsPermUnlocked)),
    // Written no larger than 31.
    Rfid(VL_FIELD(RFIDTagSize, rtInt).WithDefault(-1).UpTo(31)),
    Rfid(VL_FIELD(RFIDUMIBit, rtBool)),
    Rfid(VL_FIELD(RFIDAFIBit, rtBool)),
    Rfid(VL_FIELD(RFIDEPCAFI, rtInt)),
    Rfid(VL_FIELD(RFIDSeparateSizeCommand, rtBool)),
    // Written after the others; read only where RFIDTagBitSize is stored, else they follow
    // from the tag size of older records.
    Rfid(VL_FIELD(RFIDTagBitSize, rtInt).Placed(bpApart)),
    Rfid(VL_FIELD(RFIDTagSizeAuto, rtBool).Placed(bpApart)),
    Rfid(VL_FIELD(RFIDSendSize, rtBool).Placed(bpApart)),

    // ---- elements after the text, read and written by explicit code ----
    // In every record; it stands as stored for PDF417 (its row height), while for the other
    // kinds the bars are refitted to the ratio the two widths give.
    VL_FIELD(ThickBar, rtInt).ForKind(bcPDF417).Placed(bpApart, true),
    VL_FIELD(ThinBar, rtInt).Placed(bpApart, true),
    VL_FIELD(HumanReadable, rtBool).Placed(bpApart, true),
    VL_FIELD(FullASCII3of9, rtBool).Placed(bpApart),
    VL_FIELD(SendAsBitmap, rtBool).Placed(bpApart),

    // ---- the options in front of the stored text ----
    VL_FIELD(PDF417Truncated, rtBool).ForKind(bcPDF417).Placed(bpPrefix, true),
    VL_FIELD(PDF417SecurityLevel, rtInt).ForKind(bcPDF417).Placed(bpPrefix, true).UpTo(9),
    VL_FIELD(PDF417RowsNumber, rtInt).ForKind(bcPDF417).Placed(bpPrefix, true).UpTo(99),
    VL_FIELD(PDF417ColumnsNumber, rtInt).ForKind(bcPDF417).Placed(bpPrefix, true).UpTo(99),
    VL_FIELD(PDF417Encoding, rtEnum).ForKind(bcPDF417).Placed(bpPrefix, true).UpTo(PDF_NUMERIC),
    VL_FIELD(DMEncodingMode, rtEnum).ForKind(bcDatamatrix).Placed(bpPrefix, true).UpTo(dmmANSIX12),
    VL_FIELD(DMPreferredFormat, rtEnum).ForKind(bcDatamatrix).Placed(bpPrefix, true).UpTo(dmf16x48),
    VL_FIELD(QRCodeModel, rtInt).ForKind(bcQRCode).Placed(bpPrefix, true).UpTo(9),
    VL_FIELD(QRCodeErrCorrectionLevel, rtEnum).ForKind(bcQRCode).Placed(bpPrefix, true).UpTo(qrecLEVEL_H),
    VL_FIELD(QRCodeEncoding, rtEnum).ForKind(bcQRCode).Placed(bpPrefix, true).UpTo(qreAUTO_SW),
    VL_FIELD(QRCodeMaskNo, rtInt).ForKind(bcQRCode).Placed(bpPrefix, true).UpTo(99),
    VL_FIELD(Databar_GS1_128, rtBool).ForKind(bcDatabar).Placed(bpPrefix, true),
    VL_FIELD(DatabarCodeType, rtEnum).ForKind(bcDatabar).Placed(bpPrefix, true).UpTo(dbtGS1ExpandedStacked),
    VL_FIELD(DatabarRowSize, rtInt).ForKind(bcDatabar).Placed(bpPrefix, true).UpTo(99),

    // ---- not stored ----
    // Read back from the two bar widths.
    VL_FIELD(Ratio, rtEnum).Placed(bpNotStored).UpTo(bcr1to3),
    // The object's own size along the bars.
    VL_FIELD(BarCodeWidthMM, rtInt).Placed(bpNotStored),
    // The stored hexadecimal text seen as characters.
    VL_FIELD(RFIDASCIIText, rtText).ForKind(bcRFID).Placed(bpNotStored),
    // Chosen while the object is edited; no record has room for it.
    VL_FIELD(RFIDHexConversion, rtEnum).ForKind(bcRFID).Placed(bpNotStored).UpTo(rhcUTF16),
};
}  // namespace

std::span<const TBarcodeRecordField> BarcodeRecordFields() { return Rows; }
