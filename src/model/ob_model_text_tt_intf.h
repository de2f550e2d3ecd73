#pragma once
// Interface of the TrueType and RTF text.

#include "model/th_object_model_intf.h"

#include <QFont>

class IObModelTextTT : public virtual IThObjectModel {
 public:
  static constexpr const char* IID = "{D8915554-14D4-442C-9F33-CE83A63D2572}";
  IObModelTextTT() { FKinds.TextTT = this; }
  IObModelTextTT(const IObModelTextTT&) { FKinds.TextTT = this; }
  IObModelTextTT& operator=(const IObModelTextTT&) { return *this; }

  virtual void DeleteBitmap(int column) = 0;
  virtual void CheckReplacementText() = 0;
  virtual QStringList GetFwLines() const = 0;
  virtual void SetFWLinesText(const QString& value) = 0;
  // Tenths of a degree.
  virtual int GetCharOrientation() const = 0;
  virtual void SetCharOrientation(int value) = 0;
  virtual void JustifyText(QPainter& canvas) = 0;
  virtual QFont GetFont() const = 0;
  virtual void SetFont(const QFont& value) = 0;
  virtual TJust GetJust() const = 0;
  virtual void SetJust(TJust value) = 0;
  virtual TVJust GetVJust() const = 0;
  virtual void SetVJust(TVJust value) = 0;
  virtual int GetGap() const = 0;
  virtual void SetGap(int value) = 0;
  virtual int GetCharWidth() const = 0;
  virtual void SetCharWidth(int value) = 0;
  virtual bool GetWordBreak() const = 0;
  virtual void SetWordBreak(bool value) = 0;
  virtual TTTResizing GetTextResizing() const = 0;
  virtual void SetTextResizing(TTTResizing value) = 0;
  virtual bool GetPreserveRatio() const = 0;
  virtual void SetPreserveRatio(bool value) = 0;
  virtual void SetRTF(const QString& value) = 0;
  virtual QString GetRTF() const = 0;
  virtual void SetIsRTF(bool value) = 0;
  virtual bool GetIsRTF() const = 0;
  virtual void SetRTFScaleByFontSize(bool value) = 0;
  virtual bool GetRTFScaleByFontSize() const = 0;
  virtual int GetLineSpacing() const = 0;
  virtual void SetLineSpacing(int value) = 0;
  virtual void PaintRTF(QImage& bitmap, double printerDPI, double screenDPI, double factorMaxTextWidth) = 0;
};
