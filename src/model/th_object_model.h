#pragma once
// The common base of the object models: the data every label object carries, its
// geometry in tenths of a millimetre and in printer dots, rotation, copying, and the
// common part of its records in label files (XML and binary).
//
// A model belongs to its label document's owning list; it owns its link lists, its work
// bitmap and its printer mediator. Kinds derive from it and from their own interface.

#include "app/string_list.h"
#include "model/th_object_model_intf.h"

#include <memory>

class QLockFile;
class TXmlFields;

class TThObjectModel : public virtual IThObjectModel {
 public:
  // The label may be null (a model outside any label); such a model has no printer,
  // mediator or INI object and converts units at its own figures.
  explicit TThObjectModel(IModelLabel* thLabel);
  ~TThObjectModel() override;
  TThObjectModel(const TThObjectModel&) = delete;
  TThObjectModel& operator=(const TThObjectModel&) = delete;

  // "Code1.IZ02" and "Code1.TEXT" name a field of a GS1-128 barcode: the object's own
  // name is the part before the first "."; any other name comes back unchanged.
  static QString ExtractObjectName(const QString& name);

  void Clone(IThObjectModel& source) override;
  void Duplicate(IThObjectModel& source) override;

  bool Load(TRecordReader& reader, TLoadContext& load) override;
  bool LoadXML(pugi::xml_node node, TLoadContext& load) override;
  void Save(TRecordWriter& writer) override;
  void SaveXML(pugi::xml_node node) override;
  // The legacy compact record (eighths of a millimetre in 16-bit fields).
  virtual void Import(TRecordReader& reader);

  void ResetCounter(bool& saveLabel) override;
  void SaveAskedText() override;
  void RestoreAskedText() override;
  bool IsQVCounter() const override;
  bool IsNumerNadania() const override;

  QString GetPrinterBitmapName(int column) override;
  bool SetBoundsMM(int left, int top, int width, int height) override;

  void ChangeClientNameEAN128(const QString& oldName, const QString& newName) override;
  void FillSources(QStringList& items) override;
  QString SourceValue(const QString& name, const QString& dateTimeFormat) override;
  void VerifyClients() override;
  void DeleteNoneBindings() override;
  void StartCountdownCounter(int quantity) override;
  void EndCountdownCounter(int quantity) override;
  void UpdateValue(bool noParse) override;
  void UpdateDatabaseMultiplier() override;
  void UpdateDatabaseDateOffset() override;
  void UpdateDatabaseValue() override;
  bool SaveValueToDatabase() override;
  void UpdateGlobalCounter() override;
  QString ParseTxt(const QString& text) override;
  void ParseValue() override;
  QString GetFormulaError() const override { return FFormulaError; }
  void Rotate(int angle, int labelWidth, int labelHeight) override;
  void UpdateClientsValues() override;

  // The arithmetic of linked values: kind 1 value x operand, kind 3 value - operand, in
  // fixed-point notation with digits decimals; any other kind gives an empty text. Both
  // texts read with "," or "." as the decimal separator (0 when unreadable).
  static QString CalculateOperation(const QString& value, int kind, const QString& operand, int digits);

  // The store of values that must not repeat (file or database table, by the label's choice).
  // CheckUniqueValue is true when the value is new (the database store has then already kept
  // it); SaveUniqueValue keeps it in the file store. The label calls them one after the
  // other, and the file stays locked against other workstations from the check to the save.
  bool CheckUniqueValue();
  bool SaveUniqueValue();
  QString GetUniqueValuesFileName() const;

  QString FormatFieldLocation(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                              int fontHeight) override;
  void Print(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY, int column) override;
  void Print(QImage& bitmap, int moveX, int moveY) override;
  void Print(QPainter& canvas, int moveX, int moveY) override;
  void SendBitmap(TPrintDirection direction, int column, bool toFlash) override;
  bool ShouldBeSentAsBitmap() override;
  bool ShouldBeUpdatedAsBitmap() override;

  QImage GetBitmap(double adpi) override;
  QImage CreateImageBitmap(double adpi, QImage::Format format) override;
  QImage GetBitmap32(double adpi, bool fixedDPI) override;
  // The size of CreateImageBitmap's image at adpi (its sides may be 0).
  QSize ImageBitmapSize(double adpi) const;
  QImage CreateImageBitmap32(double adpi) override;
  // Converts the printer font between printer families; nothing in the base.
  virtual void ConvertFormat(bool fromCitizen);

  void SetCopyMode(std::uint32_t& copyMode) override;
  void SetCopyMode(QPainter& canvas) override;

#define VL_OVERRIDE_PLAIN_PROPERTY(T, Name)        \
  T Get##Name() const override { return F##Name; } \
  void Set##Name(TParam<T> value) override { F##Name = value; }
  VL_MODEL_PLAIN_PROPERTIES(VL_OVERRIDE_PLAIN_PROPERTY)
#undef VL_OVERRIDE_PLAIN_PROPERTY

  QString GetText() const override { return FText; }
  void SetText(const QString& value) override;
  QString GetFText() const override { return FText; }
  void SetFText(const QString& value) override { FText = value; }
  QString GetFFText() const final { return FText; }
  void SetFFText(const QString& value) final { FText = value; }
  QString GetTextWithoutChecksum() const override { return FText; }

  QImage GetFBitmap() const override { return FBitmap; }
  void SetFBitmap(const QImage& value) override;

  bool GetModified() const override { return FModified; }
  void SetModified(bool value) override;
  QString GetObjectName() const override { return FObjectName; }
  void SetObjectName(const QString& value) override;

  TStringList& Sources() override { return FSources; }
  TStringList& Clients() override { return FClients; }
  TStringList& Separators() override { return FSeparators; }

  std::int64_t GetStep64() const override { return FStep64; }
  void SetStep64(std::int64_t value) override {
    FStep64 = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  }
  QString GetFillingZero() const override;
  void SetFillingZero(const QString& value) override { FFillingZero = value; }

  int GetLeftMM() const override { return FLeftMM; }
  void SetLeftMM(int value) override { SetBoundsMM(value, FTopMM, FWidthMM, FHeightMM); }
  int GetTopMM() const override { return FTopMM; }
  void SetTopMM(int value) override { SetBoundsMM(FLeftMM, value, FWidthMM, FHeightMM); }
  int GetWidthMM() const override { return FWidthMM; }
  void SetWidthMM(int value) override { SetBoundsMM(FLeftMM, FTopMM, value, FHeightMM); }
  int GetHeightMM() const override { return FHeightMM; }
  void SetHeightMM(int value) override { SetBoundsMM(FLeftMM, FTopMM, FWidthMM, value); }
  int GetRotatedWidthMM() const override;
  void SetRotatedWidthMM(int value) override { FRotatedWidthMM = value; }
  int GetRotatedHeightMM() const override;
  void SetRotatedHeightMM(int value) override { FRotatedHeightMM = value; }

  int GetLeftDots() const override { return TenthMMToDots(FLeftMM); }
  int GetTopDots() const override { return TenthMMToDots(FTopMM); }
  int GetWidthDots() const override { return TenthMMToDots(FWidthMM); }
  int GetHeightDots() const override { return TenthMMToDots(FHeightMM); }
  int GetRotatedWidthDots() const override { return TenthMMToDots(GetRotatedWidthMM()); }
  int GetRotatedHeightDots() const override { return TenthMMToDots(GetRotatedHeightMM()); }
  double GetDotsPerMM() const override;
  double GetDotSizeInTenthMM() const override { return 10.0 / GetDotsPerMM(); }

  IModelLabel* GetThLabel() const override { return FThLabel; }
  void SetThLabel(IModelLabel* value) override { FThLabel = value; }
  int GetObjectIndex() const override;
  TMyIniFile* GetIniFile() const override;
  IPrinterMediator* GetPrinterMediator() const override { return FPrinterMediator.get(); }
  double GetZoom() const override;
  IModelPrinter* GetThPrinter() const override;

  bool GetPaintHorizontally() const { return FPaintHorizontally; }

  // Forwarded to the label's diagnostic log.
  void SaveToErrorLog(const QString& message, const QString& fileName = QString());

  // The resolution a model outside any printer converts at.
  static constexpr double DefaultDPI = 203.2;

 protected:
  // The record parts of the kinds: which common elements a kind writes and reads.
  bool IsLineOrRectangle() const;
  bool IsPicture() const;
  bool IsPrinterFontText() const;
  // Whether the object's records hold the fields of a TCommonRecordPart.
  bool HoldsRecordPart(int part) const;

  // Reads the common XML elements from the table of the node's children.
  void LoadCommonXML(const TXmlFields& fields, QStringList& log);
  // Step, Step64 (the Step when missing) and StepPosition of a counting object's record.
  void LoadCounterStepXML(const TXmlFields& fields);

  // Tenths of a millimetre to dots of the label's printer, halves to even.
  int TenthMMToDots(int tenthMM) const;
  // Tenths of a millimetre to dots at a resolution through the label (MMtoDots).
  int MMtoDots(int tenthMM, double adpi) const;

  void SetPaintHorizontally(bool value) { FPaintHorizontally = value; }
  // Adds warning text of a replaced value ("strChangedToDefaultValue" and the name).
  static void AddDefaultWarning(QStringList& log, const char* name);
  // Called when a linked value was copied from source (the last rule of UpdateValue): a kind
  // that follows its source's kind (the TrueType text's GS1 flag) overrides it.
  virtual void TakeSourceKind(IThObjectModel& source);
  // A barcode of the GS1-128 kind, or a GS1 DataBar or GS1 Data Matrix.
  static bool IsGS1BarcodeSource(IThObjectModel& source);

  QString FText;

 private:
  void RecalculateRotatedBounds();
  void ReplaceNoneTexts(TStringList& list);

#define VL_DECLARE_PLAIN_FIELD(T, Name) T F##Name{};
  VL_MODEL_PLAIN_PROPERTIES(VL_DECLARE_PLAIN_FIELD)
#undef VL_DECLARE_PLAIN_FIELD

  IModelLabel* FThLabel = nullptr;
  std::unique_ptr<IPrinterMediator> FPrinterMediator;
  QImage FBitmap;
  bool FModified = false;
  QString FObjectName;
  TStringList FSources;
  TStringList FClients;
  TStringList FSeparators;
  std::int32_t FStep64 = 1;
  QString FFillingZero;
  int FLeftMM = 0;
  int FTopMM = 0;
  int FWidthMM = 0;
  int FHeightMM = 0;
  int FRotatedWidthMM = 0;
  int FRotatedHeightMM = 0;
  bool FPaintHorizontally = true;
  // Set while this object updates its clients: a ring of links ends where it started.
  bool FUpdatingClients = false;
  QString FFormulaError;
  // Held from CheckUniqueValue to SaveUniqueValue (file store).
  std::shared_ptr<QLockFile> FUniqueValuesLock;
};
