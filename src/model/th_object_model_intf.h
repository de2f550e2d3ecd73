#pragma once
// The interface of every label object (printer-font texts, counters, date/time texts,
// TrueType texts, barcodes, rectangles, lines, pictures).
//
// Other code reaches a model only through this interface and, for a kind's own data,
// through the kind's interface (model/ob_model_*_intf.h), which extends this one. Kinds
// are told apart by ModelAs<Kind> (below); since a line is also a rectangle and counters and
// date/time texts are also texts, code that branches tests the more special kind first.
// Interface pointers never own: the label document's list owns its models.

#include "base/shared_types.h"
#include "model/model_types.h"

#include <QChar>
#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <pugixml.hpp>
#include <type_traits>

class IModelLabel;
class IObModelBarCode;
class IObModelBitmapPicture;
class IObModelDateTimeTxt;
class IObModelLine;
class IObModelNumerator;
class IObModelRectangle;
class IObModelText;
class IObModelTextTT;
class IModelPrinter;
class IPrinterMediator;
class QPainter;
class TMyIniFile;
class TRecordReader;
class TRecordWriter;
class TStringList;
struct TLoadContext;

// Setters take scalars by value and everything else by const reference.
template <typename T>
using TParam = std::conditional_t<std::is_scalar_v<T>, T, const T&>;

// Properties that are read and written as they stand, in the interface's order:
// X(type, name) gives GetName() and SetName(value).
#define VL_MODEL_PLAIN_PROPERTIES(X)       \
  X(int, ID)                               \
  X(TObjectType, ObjType)                  \
  X(QString, WText)                        \
  X(bool, Ask)                             \
  X(bool, CannotBeEmpty)                   \
  X(bool, MustHaveUniqueValue)             \
  X(bool, CheckLastValue)                  \
  X(std::uint8_t, DotSizeX)                \
  X(std::uint8_t, DotSizeY)                \
  X(bool, Locked)                          \
  X(bool, Constant)                        \
  X(bool, ConstantBitmapNameFromComponent) \
  X(bool, Reversed)                        \
  X(bool, Mirror)                          \
  X(bool, DatabaseFieldEnabled)            \
  X(QString, Field)                        \
  X(QString, ConstantExcelRow)             \
  X(bool, ConstantExcelRowEnabled)         \
  X(bool, SaveToDatabase)                  \
  X(TSide, Side)                           \
  X(TVAlignment, VAlignment)               \
  X(THAlignment, HAlignment)               \
  X(bool, IsDate)                          \
  X(QString, DateFormat)                   \
  X(int, DateOffset)                       \
  X(QChar, DateOffsetKind)                 \
  X(QString, DateOffsetField)              \
  X(TDateTime, Date)                       \
  X(bool, ZebraDateFormat)                 \
  X(bool, SendDateTimeAsPrinterFormat)     \
  X(bool, DateDontUpdate)                  \
  X(bool, Invisible)                       \
  X(bool, DontPrintIfEmpty)                \
  X(bool, PrevInvisible)                   \
  X(bool, Blocked)                         \
  X(bool, IsCounter)                       \
  X(int, Step)                             \
  X(std::uint16_t, StepPosition)           \
  X(bool, SaveValue)                       \
  X(bool, OldSaveValue)                    \
  X(QString, StartValue)                   \
  X(QString, LocalStartValue)              \
  X(QString, AfterAskText)                 \
  X(bool, HexCounter)                      \
  X(bool, FullASCIICounter)                \
  X(bool, GlobalCounter)                   \
  X(QString, GlobalCounterName)            \
  X(bool, PrintReversed)                   \
  X(QString, BeforePrintReversedValue)     \
  X(bool, CounterSaveBeforePrint)          \
  X(bool, CounterResetActive)              \
  X(QString, CounterResetWhen)             \
  X(QString, CounterResetHow)              \
  X(QString, CounterResetConditionValue)   \
  X(QString, CounterResetValue)            \
  X(QString, CounterLastResetMoment)       \
  X(TCounterResetFlag, CounterResetFlag)   \
  X(bool, LengthControl)                   \
  X(int, MaxTextLength)                    \
  X(int, MinTextLength)                    \
  X(QString, ValueDefinition)              \
  X(bool, Parser)                          \
  X(int, RotateAngle)                      \
  X(TFontOrientation, Orientation)         \
  X(TColor, Color)                         \
  X(bool, IsMultiplied)                    \
  X(std::uint8_t, KindOfOperation)         \
  X(QString, Multiplier)                   \
  X(int, DecimalDigits)                    \
  X(QString, MultiplierField)              \
  X(bool, Printed)                         \
  X(bool, Created)                         \
  X(bool, SaveToComaFile)                  \
  X(bool, ExactCopy)                       \
  X(bool, Link)                            \
  X(std::uint16_t, ColorIndex)             \
  X(QString, BitmapName)

// The kind interfaces an object answers, each entered by the interface's own constructor.
// Telling kinds apart then costs a load where a dynamic_cast through the virtual base cost
// a third of a print's time on a label of many objects. A copied object never takes the
// source's entries: each object points at itself.
class TModelKinds {
 public:
  TModelKinds() = default;
  TModelKinds(const TModelKinds&) {}
  TModelKinds& operator=(const TModelKinds&) { return *this; }

  IObModelText* Text = nullptr;
  IObModelNumerator* Numerator = nullptr;
  IObModelDateTimeTxt* DateTimeTxt = nullptr;
  IObModelTextTT* TextTT = nullptr;
  IObModelBarCode* BarCode = nullptr;
  IObModelBitmapPicture* BitmapPicture = nullptr;
  IObModelRectangle* Rectangle = nullptr;
  IObModelLine* Line = nullptr;

  IObModelText* Get(IObModelText*) const { return Text; }
  IObModelNumerator* Get(IObModelNumerator*) const { return Numerator; }
  IObModelDateTimeTxt* Get(IObModelDateTimeTxt*) const { return DateTimeTxt; }
  IObModelTextTT* Get(IObModelTextTT*) const { return TextTT; }
  IObModelBarCode* Get(IObModelBarCode*) const { return BarCode; }
  IObModelBitmapPicture* Get(IObModelBitmapPicture*) const { return BitmapPicture; }
  IObModelRectangle* Get(IObModelRectangle*) const { return Rectangle; }
  IObModelLine* Get(IObModelLine*) const { return Line; }
};

class IThObjectModel {
 public:
  const TModelKinds& Kinds() const { return FKinds; }

  static constexpr const char* IID = "{EA00FBEB-CC9C-427C-8D8C-ED7CCF166EAA}";

  virtual ~IThObjectModel() = default;

  // Copying: Clone calls Duplicate, which copies the common data (and a kind's own).
  virtual void Clone(IThObjectModel& source) = 0;
  virtual void Duplicate(IThObjectModel& source) = 0;

  // Records in label files. Loads append warnings to the load's context (model/load_context.h)
  // and never throw for bad values; a binary record cut short after its first position field
  // raises EMyException.
  virtual bool Load(TRecordReader& reader, TLoadContext& load) = 0;
  virtual bool LoadXML(pugi::xml_node node, TLoadContext& load) = 0;
  virtual void Save(TRecordWriter& writer) = 0;
  virtual void SaveXML(pugi::xml_node node) = 0;

  // Counters and asked values.
  virtual void ResetCounter(bool& saveLabel) = 0;
  virtual void SaveAskedText() = 0;
  virtual void RestoreAskedText() = 0;
  virtual bool IsQVCounter() const = 0;
  virtual bool IsNumerNadania() const = 0;

  virtual QString GetPrinterBitmapName(int column) = 0;
  // Position and size in tenths of a millimetre; false when left or top had to be raised to 0.
  virtual bool SetBoundsMM(int left, int top, int width, int height) = 0;

  // Value links.
  virtual void ChangeClientNameEAN128(const QString& oldName, const QString& newName) = 0;
  virtual void FillSources(QStringList& items) = 0;
  virtual QString SourceValue(const QString& name, const QString& dateTimeFormat) = 0;
  virtual void VerifyClients() = 0;
  virtual void DeleteNoneBindings() = 0;

  virtual void StartCountdownCounter(int quantity) = 0;
  virtual void EndCountdownCounter(int quantity) = 0;

  // Value update.
  virtual void UpdateValue(bool noParse) = 0;
  virtual void UpdateDatabaseMultiplier() = 0;
  virtual void UpdateDatabaseDateOffset() = 0;
  virtual void UpdateDatabaseValue() = 0;
  virtual bool SaveValueToDatabase() = 0;
  virtual void UpdateGlobalCounter() = 0;
  virtual QString ParseTxt(const QString& text) = 0;
  virtual void ParseValue() = 0;
  // The message of the last formula that ParseTxt evaluated, when it failed (its value is
  // then empty); empty after a formula that gave a value.
  virtual QString GetFormulaError() const = 0;

  // Turns the object with the whole label (angle 0, 90, 180 or 270; unrotated label size).
  virtual void Rotate(int angle, int labelWidth, int labelHeight) = 0;
  virtual void UpdateClientsValues() = 0;

  virtual QString FormatFieldLocation(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                                      int moveY, int fontHeight) = 0;

  // Printing: in the printer's language, into a label bitmap, on a canvas.
  virtual void Print(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                     int column) = 0;
  virtual void Print(QImage& bitmap, int moveX, int moveY) = 0;
  virtual void Print(QPainter& canvas, int moveX, int moveY) = 0;

  virtual void SendBitmap(TPrintDirection direction, int column, bool toFlash) = 0;
  virtual bool ShouldBeSentAsBitmap() = 0;
  virtual bool ShouldBeUpdatedAsBitmap() = 0;

  // Renderings at a resolution, owned by the caller; a null image when the kind draws none.
  // GetBitmap may be one bit per pixel; GetBitmap32 is 32-bit.
  virtual QImage GetBitmap(double adpi) = 0;
  virtual QImage CreateImageBitmap(double adpi, QImage::Format format) = 0;
  virtual QImage GetBitmap32(double adpi, bool fixedDPI) = 0;
  virtual QImage CreateImageBitmap32(double adpi) = 0;
  // GetBitmap32 made one bit deep by grey level (MonoByGreyLevel), inverted when reversed and
  // turned clockwise by degrees (0, 90, 180 or 270), for a kind that can write those dots without
  // drawing in 32 bits; a null image sends the caller the 32-bit way.
  virtual QImage GetTurnedMonoBitmap(double /*adpi*/, int /*degrees*/, bool /*reversed*/) { return {}; }

  // The raster operation that combines the object's bitmap with the label image.
  virtual void SetCopyMode(std::uint32_t& copyMode) = 0;
  virtual void SetCopyMode(QPainter& canvas) = 0;

#define VL_DECLARE_PLAIN_PROPERTY(T, Name) \
  virtual T Get##Name() const = 0;         \
  virtual void Set##Name(TParam<T> value) = 0;
  VL_MODEL_PLAIN_PROPERTIES(VL_DECLARE_PLAIN_PROPERTY)
#undef VL_DECLARE_PLAIN_PROPERTY

  // The value. SetText of a date object also reads Date from the text.
  virtual QString GetText() const = 0;
  virtual void SetText(const QString& value) = 0;
  // The stored text with no side effect: FText reaches the kind's accessors (TextRaw),
  // FFText the base class's.
  virtual QString GetFText() const = 0;
  virtual void SetFText(const QString& value) = 0;
  virtual QString GetFFText() const = 0;
  virtual void SetFFText(const QString& value) = 0;
  virtual QString GetTextWithoutChecksum() const = 0;

  // The work bitmap of the kinds that keep one.
  virtual QImage GetFBitmap() const = 0;
  virtual void SetFBitmap(const QImage& value) = 0;

  virtual bool GetModified() const = 0;
  virtual void SetModified(bool value) = 0;
  virtual QString GetObjectName() const = 0;
  virtual void SetObjectName(const QString& value) = 0;

  // Value links; the lists belong to the model.
  virtual TStringList& Sources() = 0;
  virtual TStringList& Clients() = 0;
  virtual TStringList& Separators() = 0;

  // Kept in 32 bits: reading sign-extends, writing keeps the low 32 bits.
  virtual std::int64_t GetStep64() const = 0;
  virtual void SetStep64(std::int64_t value) = 0;
  // A blank when the stored filling character is empty.
  virtual QString GetFillingZero() const = 0;
  virtual void SetFillingZero(const QString& value) = 0;

  // Geometry in tenths of a millimetre; the setters go through SetBoundsMM.
  virtual int GetLeftMM() const = 0;
  virtual void SetLeftMM(int value) = 0;
  virtual int GetTopMM() const = 0;
  virtual void SetTopMM(int value) = 0;
  virtual int GetWidthMM() const = 0;
  virtual void SetWidthMM(int value) = 0;
  virtual int GetHeightMM() const = 0;
  virtual void SetHeightMM(int value) = 0;
  // The bounding box of the turned object when RotateAngle is not 0, else width and height.
  virtual int GetRotatedWidthMM() const = 0;
  virtual void SetRotatedWidthMM(int value) = 0;
  virtual int GetRotatedHeightMM() const = 0;
  virtual void SetRotatedHeightMM(int value) = 0;

  // Geometry in dots of the label's printer, halves to even.
  virtual int GetLeftDots() const = 0;
  virtual int GetTopDots() const = 0;
  virtual int GetWidthDots() const = 0;
  virtual int GetHeightDots() const = 0;
  virtual int GetRotatedWidthDots() const = 0;
  virtual int GetRotatedHeightDots() const = 0;
  virtual double GetDotsPerMM() const = 0;
  virtual double GetDotSizeInTenthMM() const = 0;

  // The label and what the model reaches through it.
  virtual IModelLabel* GetThLabel() const = 0;
  virtual void SetThLabel(IModelLabel* value) = 0;
  virtual int GetObjectIndex() const = 0;
  virtual TMyIniFile* GetIniFile() const = 0;
  virtual IPrinterMediator* GetPrinterMediator() const = 0;
  virtual double GetZoom() const = 0;
  virtual IModelPrinter* GetThPrinter() const = 0;

 protected:
  TModelKinds FKinds;
};

// The object as one of its kind interfaces, or null when it is not of that kind (or is null).
template <class Kind>
Kind* ModelAs(IThObjectModel* model) {
  return model ? model->Kinds().Get(static_cast<Kind*>(nullptr)) : nullptr;
}
template <class Kind>
const Kind* ModelAs(const IThObjectModel* model) {
  return model ? model->Kinds().Get(static_cast<Kind*>(nullptr)) : nullptr;
}
