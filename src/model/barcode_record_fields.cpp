#include "model/barcode_record_fields.h"

#include "model/barcode_model_types.h"
#include "model/ob_model_barcode_intf.h"

// A row for the property Name of IObModelBarCode.
#define VL_FIELD(Name, type) VL_RECORD_FIELD(IObModelBarCode, Name, type)

namespace {
// RFID settings: written and read only for an RFID object.
constexpr TBarcodeRecordField Rfid(TBarcodeRecordField row) { return row.For(bcRFID); }

constexpr TBarcodeRecordField kBarcodeFieldRows[] = {
    // ---- elements read and written by explicit code ----
    VL_FIELD(Kind, rtEnum).Placed(fpApart, true).UpTo(bcUPCE),
    // The element is GS1_128; it is read only with the kind, whose encodation it changes.
    VL_FIELD(Datamatrix_GS1_128, rtBool).For(bcDatamatrix).Placed(fpApart),
    // A text that is no number is reported here, unlike the RFID enumerations.
    VL_FIELD(QRCodeFNC1Mode, rtEnum).For(bcQRCode).Placed(fpApart).UpTo(qrFNC1SECOND),
    // The set letter in front of the text; XML adds Subset128Auto, which binary records lack.
    VL_FIELD(Subset128, rtEnum).For(bc128).Placed(fpApart, true).UpTo(ssC),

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
    Rfid(VL_FIELD(RFIDTagBitSize, rtInt).Placed(fpApart)),
    Rfid(VL_FIELD(RFIDTagSizeAuto, rtBool).Placed(fpApart)),
    Rfid(VL_FIELD(RFIDSendSize, rtBool).Placed(fpApart)),

    // ---- elements after the text, read and written by explicit code ----
    // In every record; it stands as stored for PDF417 (its row height), while for the other
    // kinds the bars are refitted to the ratio the two widths give.
    VL_FIELD(ThickBar, rtInt).For(bcPDF417).Placed(fpApart, true),
    VL_FIELD(ThinBar, rtInt).Placed(fpApart, true),
    VL_FIELD(HumanReadable, rtBool).Placed(fpApart, true),
    VL_FIELD(FullASCII3of9, rtBool).Placed(fpApart),
    VL_FIELD(SendAsBitmap, rtBool).Placed(fpApart),

    // ---- the options in front of the stored text ----
    VL_FIELD(PDF417Truncated, rtBool).For(bcPDF417).Placed(fpPrefix, true),
    VL_FIELD(PDF417SecurityLevel, rtInt).For(bcPDF417).Placed(fpPrefix, true).UpTo(9),
    VL_FIELD(PDF417RowsNumber, rtInt).For(bcPDF417).Placed(fpPrefix, true).UpTo(99),
    VL_FIELD(PDF417ColumnsNumber, rtInt).For(bcPDF417).Placed(fpPrefix, true).UpTo(99),
    VL_FIELD(PDF417Encoding, rtEnum).For(bcPDF417).Placed(fpPrefix, true).UpTo(PDF_NUMERIC),
    VL_FIELD(DMEncodingMode, rtEnum).For(bcDatamatrix).Placed(fpPrefix, true).UpTo(dmmANSIX12),
    VL_FIELD(DMPreferredFormat, rtEnum).For(bcDatamatrix).Placed(fpPrefix, true).UpTo(dmf16x48),
    VL_FIELD(QRCodeModel, rtInt).For(bcQRCode).Placed(fpPrefix, true).UpTo(9),
    VL_FIELD(QRCodeErrCorrectionLevel, rtEnum).For(bcQRCode).Placed(fpPrefix, true).UpTo(qrecLEVEL_H),
    VL_FIELD(QRCodeEncoding, rtEnum).For(bcQRCode).Placed(fpPrefix, true).UpTo(qreAUTO_SW),
    VL_FIELD(QRCodeMaskNo, rtInt).For(bcQRCode).Placed(fpPrefix, true).UpTo(99),
    VL_FIELD(Databar_GS1_128, rtBool).For(bcDatabar).Placed(fpPrefix, true),
    VL_FIELD(DatabarCodeType, rtEnum).For(bcDatabar).Placed(fpPrefix, true).UpTo(dbtGS1ExpandedStacked),
    VL_FIELD(DatabarRowSize, rtInt).For(bcDatabar).Placed(fpPrefix, true).UpTo(99),

    // ---- not stored ----
    // Read back from the two bar widths.
    VL_FIELD(Ratio, rtEnum).Placed(fpNotStored).UpTo(bcr1to3),
    // The object's own size along the bars.
    VL_FIELD(BarCodeWidthMM, rtInt).Placed(fpNotStored),
    // The stored hexadecimal text seen as characters.
    VL_FIELD(RFIDASCIIText, rtText).For(bcRFID).Placed(fpNotStored),
    // Chosen while the object is edited; no record has room for it.
    VL_FIELD(RFIDHexConversion, rtEnum).For(bcRFID).Placed(fpNotStored).UpTo(rhcUTF16),
};
#undef VL_FIELD
}  // namespace

std::span<const TBarcodeRecordField> BarcodeRecordFields() { return kBarcodeFieldRows; }
