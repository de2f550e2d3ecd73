#pragma once
// The barcode object: linear symbologies, GS1-128 from its table of application
// identifiers, PDF417, Data Matrix, QR Code, GS1 DataBar and RFID tags (an RFID object is a
// barcode object without a symbol).
//
// The stored value holds the data without check digits; GetText adds them. Bar widths are
// printer dots and are fitted to the object's length at the label's resolution (FixWidth).
// The symbol is encoded by EncodeSymbol of the barcode subsystem, once for an unchanged value
// and options, and laid out here; data the encoder refuses never gives a symbol: PaintBarcode
// shows "Incorrect value" instead and GetBitmap passes the encoder's EMyException on.
//
// The code is split by job: barcode_model.cpp (data, copying, printer output),
// barcode_model_records.cpp (label files), barcode_model_values.cpp (values, check digits,
// GS1 identifiers), barcode_model_rendering.cpp (fitting and bitmaps), barcode_layout.cpp
// (the symbol laid out in the bitmap).

#include "barcodes/codec/iz_record.h"
#include "barcodes/symbol_cache.h"
#include "model/barcode_model_types.h"
#include "model/module_dot_map.h"
#include "model/ob_model_barcode_intf.h"
#include "model/th_object_model.h"

class TXmlFields;

class TBarcodeModel : public TThObjectModel, public IObModelBarCode {
 public:
  explicit TBarcodeModel(IModelLabel* thLabel);

  // ---- copying ----
  void Clone(IThObjectModel& source) override { Duplicate(source); }
  void Duplicate(IThObjectModel& source) override;

  // ---- records (barcode_model_records.cpp) ----
  bool Load(TRecordReader& reader, TLoadContext& load) override;
  bool LoadXML(pugi::xml_node node, TLoadContext& load) override;
  void Save(TRecordWriter& writer) override;
  void SaveXML(pugi::xml_node node) override;
  // Fills the identifier table from the stored text (entries the text does not name keep
  // what they held).
  void FillEAN128Table() override;
  // Round(file version × 100) of the label file being read, which decides the layout of the
  // AI table text; the label loader sets it before reading XML (binary records carry it).
  void SetReadVersion(int roundedVersion) { FReadVersion = roundedVersion; }
  // The stored text with the kind's options in front (the AI table text for GS1-128). With
  // forXml, GS1 Data Matrix and QR Code store their table text and RFID its mnemonics.
  QString ComposeStoredText(bool forXml);
  // Takes the kind's option prefix off the stored text into the properties; fields that do
  // not read as numbers keep their defaults and add a warning to log.
  void TakeStoredPrefix(QStringList& log);

  // ---- values (barcode_model_values.cpp) ----
  QString GetText() const override;
  void SetText(const QString& value) override;
  QString GetTextWithoutChecksum() const override;
  void UpdateValue(bool noParse) override;
  void UpdateDatabaseValue() override;
  static QString UPCE2UPCA(const QString& value);
  void SetIZValue(const QString& value, const QString& izName);
  void SetIZValue(const QString& value, TIZ izNo);
  bool ObjectIsSourceForIZ(const QString& name) const;
  static QString ExtractIZName(const QString& text);
  void ChangeSourceName(const QString& oldName, const QString& newName) override;
  void ChangeClientNames(const QString& oldName, const QString& newName) override;
  void VerifyIZSources() override;
  bool CheckEAN128EmptyFields() override;
  void OverrideBarWidth() override;

  // ---- sizing and rendering (barcode_model_rendering.cpp) ----
  int FixWidth(double width) override;
  int FixHeight(double height) override;
  void ChangeDPI(TDPI oldDPI, TDPI newDPI);
  void PaintBarcode(QPainter& canvas, bool toScreen, int width, int height, int moveXMM, int moveYMM) override;
  // Draws the symbol unrotated (bars vertical) into bitmap; throws the painter's error.
  void MakeBarcodeBitmap(QImage& bitmap, bool toScreen, int width, int height);
  QImage GetBitmap(double adpi) override;
  QImage GetBitmap32(double adpi, bool fixedDPI) override;
  // Matrix and stacked kinds write their modules straight into the turned one-bit rows
  // (module_dot_map.h), with the map of the dots to the modules found once for a geometry;
  // linear kinds, a coloured object on a colour label and a value the encoder refuses go the
  // 32-bit way.
  QImage GetTurnedMonoBitmap(double adpi, int degrees, bool reversed) override;
  // True when the last PaintBarcode showed "Incorrect value"; LastPaintError says why.
  bool GetIncorrectValue() const { return FIncorrectValue; }
  QString LastPaintError() const { return FLastPaintError; }
  // Why the encoder refuses the current value, empty when it encodes. An empty value and an
  // RFID tag are never refused here: the check of required values speaks for those. A GS1
  // date identifier (11, 12, 13, 15, 17) in use must hold a date YYMMDD.
  QString ValueRefusal();
  // The symbol is encoded once for an unchanged value and options and kept for measuring
  // and drawing; off, every use encodes afresh (to measure what keeping saves).
  void SetSymbolCacheEnabled(bool enabled) { FSymbols.SetEnabled(enabled); }
  int SymbolEncodings() const { return FSymbols.Encodings(); }
  int SymbolMeasurements() const { return FSymbols.Measurements(); }

  // ---- printer output ----
  void Print(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
             const QString& newValue, int newStep, int column) override;
  void PrintEAN128(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                   const QString& newValue, int newStep, int column) override;
  void Print(QImage& bitmap, int moveX, int moveY) override;
  using TThObjectModel::Print;
  void SendBitmap(TPrintDirection direction, int column) override;
  void SendBitmap(TPrintDirection direction, int column, bool toFlash) override;
  bool ShouldBeUpdatedAsBitmap() override { return ShouldBeSentAsBitmap(); }
  int GetBarModuleWidthMax() override;
  int GetBarModuleHeightMax() override;
  bool IsEAN128Code() override;
  bool IsGS1() const;

  // ---- properties ----
#define VL_BARCODE_STORED_ACCESSORS(T, Name)       \
  T Get##Name() const override { return F##Name; } \
  void Set##Name(TParam<T> value) override { F##Name = value; }
  VL_BARCODE_STORED_PROPERTIES(VL_BARCODE_STORED_ACCESSORS)
#undef VL_BARCODE_STORED_ACCESSORS

  TBarcodes GetKind() const override { return FKind; }
  void SetKind(TBarcodes value) override;
  int GetThinBar() const override { return FThinBar; }
  void SetThinBar(int value) override;
  int GetQRCodeMaskNo() const override { return FQRCodeMaskNo; }
  void SetQRCodeMaskNo(int value) override;
  bool GetDatamatrix_GS1_128() const override { return FDatamatrix_GS1_128; }
  void SetDatamatrix_GS1_128(bool value) override;
  int GetBarCodeWidthMM() const override;
  void SetBarCodeWidthMM(int value) override;
  QString GetRFIDASCIIText() const override;
  void SetRFIDASCIIText(const QString& value) override { FRFIDASCIIText = value; }

  QString GetRawText() const override { return FText; }
  TIZRecord* GetEAN128() override { return localEAN128.data(); }
  const ATIZ& EAN128Table() const { return localEAN128; }

 private:
  // The text the 2D and DataBar encoders take (GS1 data in each one's FNC1 form).
  QString SymbolText2D();
  // What EncodeSymbol takes for this object: its data and the kind's own settings.
  QString SymbolData();
  TSymbolOptions SymbolOptions() const;
  // Width and height in modules at one dot per module (0 where the kind has none).
  QSize SymbolExtent();
  bool QuarterTurned() const;
  double PrinterDPI() const;
  bool OnTecPrinter() const;
  // Resizes the object along the symbol to FixWidth(0).
  void FitLength();
  // The elements of the record-field table's plain rows for the kind (the RFID settings).
  void WriteFieldElements(pugi::xml_node node);
  void ReadFieldElements(const TXmlFields& fields, QStringList& log);
  void ReadRFIDXml(const TXmlFields& fields, QStringList& log);
  // The value of one identifier from its parts, or its own value when it has none.
  QString JoinIZParts(int iz);

  TBarcodes FKind = bcEAN13;
  int FThinBar = 2;
  int FQRCodeMaskNo = 1;
  bool FDatamatrix_GS1_128 = false;
  QString FRFIDASCIIText;
#define VL_BARCODE_STORED_FIELD(T, Name) T F##Name{};
  VL_BARCODE_STORED_PROPERTIES(VL_BARCODE_STORED_FIELD)
#undef VL_BARCODE_STORED_FIELD
  int FNoOfSources = 0;
  ATIZ localEAN128;
  // Round(file version × 100) of the file being read: it decides the AI table layout.
  int FReadVersion = 200;
  bool FIncorrectValue = false;
  QString FLastPaintError;
  TSymbolCache FSymbols;
  // The map of the one-bit route and the geometry it was found for: the modules' picture,
  // the module's pixels, the object's dots and the bitmap's size.
  struct TDotMapGeometry {
    QSize Pixels;
    QSize Module;
    QSize Object;
    QSize Bitmap;
    bool operator==(const TDotMapGeometry&) const = default;
  };
  TDotMapGeometry FDotMapGeometry;
  TModuleDotMap FDotMap;
  // The stretched symbol drawn over the white bitmap GetBitmap32 gives at adpi.
  QImage DrawOverObjectBitmap(double adpi, const QImage& drawn);
};
