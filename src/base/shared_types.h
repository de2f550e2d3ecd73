// clang-format off: tables and enumerations laid out by hand
#pragma once
// Enumerations stored by ordinal in INI and label files, shared by every subsystem.
//
// The ordinals are part of the file formats: never reorder or insert values.
//
// Opaque declarations: a type whose values belong to a later subsystem, or whose value
// order is not settled here, is declared without enumerators but with its fixed
// underlying type. It is a complete type already (the validators and typed INI reads
// below need nothing more); the owning subsystem redeclares it with its enumerator list
// in its own header, for example `enum TPrinters : int { pmCitizen200, ... };`.
//   TPrinters (207 printer models, printer subsystem), TBarcodes (26 kinds, barcode model),
//   TPrinterFonts, TCitizenCodePage (printer drivers), TDMPreferredFormat (barcode model),
//   TPrinterMemoryType (printer drivers), TDrawingTool (designer), THAlignment,
//   TVAlignment, TSide (object model), TDirection, TFilePath, TLineKind, TForSave,
//   TComPorts, TFormPosition (operator mode), TDatabaseFormat (data sources),
//   TPaperKind (label document; a signed byte, valid -9..2), TIZ (GS1 identifiers).

#include <cstdint>

// A colour as stored in files: a 32-bit integer, every value valid.
using TColor = std::int32_t;

enum TPrinters : int;
enum TBarcodes : int;
enum TPrinterFonts : int;
enum TCitizenCodePage : int;
enum TDMPreferredFormat : int;
enum TPrinterMemoryType : int;
enum TDrawingTool : int;
enum THAlignment : int;
enum TVAlignment : int;
enum TSide : int;
enum TDirection : int;
enum TFilePath : int;
enum TLineKind : int;
enum TForSave : int;
enum TComPorts : int;
enum TFormPosition : int;
enum TDatabaseFormat : int;
enum TIZ : int;
enum TPaperKind : std::int8_t;

enum TPrintLanguage : int {
  plDPL,
  plEPL,
  plZPL,
  plIPL,
  plTSPL,
  plTEC,
  plSATO,
  plEASYPLUG,
  plASTROMED,
  plCPCL,
  plDriver,
  plEPL2,
  plXML
};

enum TObjectType : int {
  otRectangle,
  otLine,
  otTextTT,
  otNumerator,
  otBitmapPicture,
  otBarCode,
  otDateTime,
  otAdvancedBarCode,
  otAdvancedNumeratorKRV,
  otAdvancedNumerator,
  otAdvancedTextTT
};

enum TUserLevel : int { ulAdmin, ulDesigner, ulPrinter, ulBlocked, ulReadOnly, ulFullAccess };

enum TDPI : int { dpi200, dpi290, dpi300, dpi400, dpi600 };

// Inches per second: the whole steps, the half steps, then the late additions.
enum TPrintSpeed : int {
  spd0in,
  spd1in,
  spd2in,
  spd3in,
  spd4in,
  spd5in,
  spd6in,
  spd7in,
  spd8in,
  spd9in,
  spd10in,
  spd11in,
  spd12in,
  spd13in,
  spd14in,
  spd15in,
  spd16in,
  spd0_5in,
  spd1_5in,
  spd2_5in,
  spd3_5in,
  spd4_5in,
  spd5_5in,
  spd6_5in,
  spd7_5in,
  spd8_5in,
  spd9_5in,
  spd10_5in,
  spd11_5in,
  spd12_5in,
  spd13_5in,
  spd14_5in,
  spd15_5in,
  spd5_6in,
  spd6_8in,
  spd17in,
  spd18in
};

enum TAddOns : int { addNone, addCutter, addPeeler, addTear, addRewinder, addApplicator };

// Stored in [Label] Cutting as the words "Off", "After job", "After labels".
enum TCutting : int { cutOff, cutAfterJob, cutAfterLabels };

enum TPrintMode : int { pmSetInPrinter, pmThermalTransfer, pmDirectThermal };

enum TSensorType : int { stDefault, stFront, stRear };

enum TPaintMode : int { pmOR, pmXOR, pmNOT };

enum TPrintDirection : int { pdTopDown, pdLeftRight, pdDownTop, pdRightLeft, pdDoNotUpdate };

enum TRecordsRange : int { rrCurrent, rrFromCurrentQty, rrFromCurrentAll, rrRange, rrChosen, rrAll };

enum TSendMode : int { smPrint, smToFlash, smToFile };

enum TCountersIncrement : int { ciAll, ciTT, ciNotTTSingleLabel };

enum TTTResizing : int { ttrNone, ttrTextToField, ttrFieldToText };

enum TSubset128 : int { ssA, ssB, ssC, ssAuto };

enum TJust : int { tjLeft, tjCenter, tjRight, tjNone };

enum TVJust : int { vjLeft, vjCenter, vjRight, vjNone };

enum TBarCodeRatio : int { bcrDefault, bcr1to2, bcr3to7, bcr2to5, bcr3to8, bcr1to3 };

enum TDMEncodingMode : int { dmmAuto, dmmASCII, dmmC40, dmmTEXT, dmmBASE256, dmmEDIFACT, dmmANSIX12 };

enum TDataBarType : int {
  dbtGS1Omnidir,
  dbtGS1Stacked,
  dbtGS1Truncated,
  dbtGS1OmnidirStacked,
  dbtGS1Limited,
  dbtGS1Expanded,
  dbtGS1ExpandedStacked
};

enum TRFIDDataConversion : int {
  rdcNoConversion,
  rdcToBin,
  rdcToHex,
  rdcNoConversionWithSeparator,
  rdcToBinWithSeparator,
  rdcToHexWithSeparator
};

// foNotUsed is what a model without a direction reports; foOther marks a free rotation angle.
enum TFontOrientation : int { foNotUsed, fo0, fo90, fo180, fo270, foOther };

// The eight resize handles clockwise from the middle of the top edge, then none.
enum THandleKind : int { hkN, hkNE, hkE, hkSE, hkS, hkSW, hkW, hkNW, hkNone };

enum TWhereParams : int { parCommandLine, parWithLabel };

enum TGraphicsFilename : int { gfLabelName, gfFromDatabase };

// Where the program INI file lives.
enum TINIPathType : int { iptUnknown, iptFixed, iptCommonAppData, iptUserAppData, iptProgramFolder };

// Folder kinds. The option lists show them in another order than their ordinals; the
// ordinals below keep the stored defaults (lpCommonAppData 3, gpCommonAppData 4,
// dpCommonAppData 4, tpCommonAppData 2) and gpFixed 2, gpProgramPath 3.
enum TLabelsPath : int { lpProgramPath, lpLastUsedPath, lpFixed, lpCommonAppData, lpUserAppData };
enum TGraphicsPath : int { gpPathWithLabel, gpLabelPath, gpFixed, gpProgramPath, gpCommonAppData, gpUserAppData };
enum TDBPath : int { dpProgramPath, dpPathWithLabel, dpFixed, dpLabelPath, dpCommonAppData, dpUserAppData };
enum TTemplatePath : int { tpProgramPath, tpFixed, tpCommonAppData, tpUserAppData };

// Which label file kinds the open and save dialogs show; 0 is not a valid value.
enum TLabelFileFormat : int { lffVltAndVlx = 1, lffVltOnly = 2, lffVlxOnly = 3 };
// clang-format on
