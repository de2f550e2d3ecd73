#pragma once
// Interface of the barcode (linear, 2D, GS1 and RFID).

#include "base/check_digits.h"
#include "barcodes/pdf417/pdf417.h"
#include "barcodes/qr/qr_code_types.h"
#include "model/th_object_model_intf.h"

// Declared with their values by the barcode model.
enum TRFIDDataFormat : int;
enum TRFIDHexConversion : int;
enum TRFIDDataSource : int;
enum TRFIDMemoryBank : int;
// One GS1 application-identifier entry; the barcode model keeps a table of AICount.
struct TIZRecord;

// The barcode's properties, each listed once: X(type, name) gives GetName() and
// SetName(value). The model keeps the stored ones as plain fields behind their accessors and
// writes the accessors of its own ones itself.
#define VL_BARCODE_OWN_PROPERTIES(X) \
  X(TBarcodes, Kind)                 \
  X(int, ThinBar)                    \
  X(int, QRCodeMaskNo)               \
  X(bool, Datamatrix_GS1_128)        \
  X(int, BarCodeWidthMM)             \
  X(QString, RFIDASCIIText)

#define VL_BARCODE_STORED_PROPERTIES(X)         \
  X(bool, HumanReadable)                        \
  X(int, ThickBar)                              \
  X(TBarCodeRatio, Ratio)                       \
  X(TSubset128, Subset128)                      \
  X(bool, FullASCII3of9)                        \
  X(int, PDF417RowsNumber)                      \
  X(int, PDF417ColumnsNumber)                   \
  X(bool, PDF417Truncated)                      \
  X(int, PDF417SecurityLevel)                   \
  X(TPDF417Encoding, PDF417Encoding)            \
  X(TDMPreferredFormat, DMPreferredFormat)      \
  X(TDMEncodingMode, DMEncodingMode)            \
  X(TQRCodeECLevel, QRCodeErrCorrectionLevel)   \
  X(int, QRCodeModel)                           \
  X(TQRCodeEncoding, QRCodeEncoding)            \
  X(TQRCodeFNC1Mode, QRCodeFNC1Mode)            \
  X(TDataBarType, DatabarCodeType)              \
  X(int, DatabarRowSize)                        \
  X(bool, Databar_GS1_128)                      \
  X(TRFIDDataConversion, RFIDDataConversion)    \
  X(TRFIDDataFormat, RFIDDataFormat)            \
  X(TRFIDHexConversion, RFIDHexConversion)      \
  X(bool, RFIDAccessPasswordEnabled)            \
  X(QString, RFIDAccessPassword)                \
  X(TRFIDDataFormat, RFIDAccessPasswordFormat)  \
  X(TRFIDDataSource, RFIDAccessPasswordSource)  \
  X(QString, RFIDAccessPasswordComponentSource) \
  X(QString, RFIDAccessPasswordFieldSource)     \
  X(bool, RFIDKillPasswordEnabled)              \
  X(QString, RFIDKillPassword)                  \
  X(TRFIDDataFormat, RFIDKillPasswordFormat)    \
  X(TRFIDDataSource, RFIDKillPasswordSource)    \
  X(QString, RFIDKillPasswordComponentSource)   \
  X(QString, RFIDKillPasswordFieldSource)       \
  X(std::uint8_t, RFIDLockSetting)              \
  X(TRFIDLockState, RFIDKillPasswordState)      \
  X(TRFIDLockState, RFIDAccessPasswordState)    \
  X(TRFIDLockState, RFIDEPCCodeState)           \
  X(TRFIDLockState, RFIDTIDState)               \
  X(TRFIDLockState, RFIDUserDataState)          \
  X(int, RFIDTagSize)                           \
  X(int, RFIDTagBitSize)                        \
  X(bool, RFIDTagSizeAuto)                      \
  X(bool, RFIDUMIBit)                           \
  X(bool, RFIDAFIBit)                           \
  X(int, RFIDEPCAFI)                            \
  X(bool, RFIDSendSize)                         \
  X(bool, RFIDSeparateSizeCommand)              \
  X(TRFIDMemoryBank, RFIDMemoryBank)            \
  X(bool, SendAsBitmap)

#define VL_BARCODE_PROPERTIES(X) \
  VL_BARCODE_OWN_PROPERTIES(X)   \
  VL_BARCODE_STORED_PROPERTIES(X)

class IObModelBarCode : public virtual IThObjectModel {
 public:
  static constexpr const char* IID = "{D31FF58C-6555-46BA-B61D-EE58930BE4AC}";
  IObModelBarCode() { FKinds.BarCode = this; }
  IObModelBarCode(const IObModelBarCode&) { FKinds.BarCode = this; }
  IObModelBarCode& operator=(const IObModelBarCode&) { return *this; }

#define VL_DECLARE_BARCODE_PROPERTY(T, Name) \
  virtual T Get##Name() const = 0;           \
  virtual void Set##Name(TParam<T> value) = 0;
  VL_BARCODE_PROPERTIES(VL_DECLARE_BARCODE_PROPERTY)
#undef VL_DECLARE_BARCODE_PROPERTY

  virtual QString GetRawText() const = 0;
  // The first entry of the model's application-identifier table.
  virtual TIZRecord* GetEAN128() = 0;
  virtual void FillEAN128Table() = 0;
  virtual int FixHeight(double height) = 0;
  virtual int FixWidth(double width) = 0;
  virtual bool CheckEAN128EmptyFields() = 0;
  virtual void ChangeSourceName(const QString& oldName, const QString& newName) = 0;
  virtual void ChangeClientNames(const QString& oldName, const QString& newName) = 0;
  virtual void PrintEAN128(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                           const QString& newValue, int newStep, int column) = 0;
  // Printer-language output with the value and step of one copy.
  virtual void Print(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                     const QString& newValue, int newStep, int column) = 0;
  using IThObjectModel::Print;
  using IThObjectModel::SendBitmap;
  virtual void SendBitmap(TPrintDirection direction, int column) = 0;
  virtual void VerifyIZSources() = 0;
  virtual void OverrideBarWidth() = 0;
  virtual void PaintBarcode(QPainter& canvas, bool toScreen, int width, int height, int moveXMM, int moveYMM) = 0;
  virtual int GetBarModuleWidthMax() = 0;
  virtual int GetBarModuleHeightMax() = 0;
  virtual bool IsEAN128Code() = 0;
};
