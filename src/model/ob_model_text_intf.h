#pragma once
// Interfaces of the printer-font texts: the plain text, the counter and the date/time
// text. A counter and a date/time text answer IObModelText too.

#include "model/th_object_model_intf.h"

#include <QFont>

class IObModelText : public virtual IThObjectModel {
 public:
  static constexpr const char* IID = "{8B2EA839-8F5E-4BE7-97FD-50E73831A445}";
  IObModelText() { FKinds.Text = this; }
  IObModelText(const IObModelText&) { FKinds.Text = this; }
  IObModelText& operator=(const IObModelText&) { return *this; }

  // A screen font imitating the printer font at a scale.
  virtual QFont CreateFontHandle(double scale) = 0;
  virtual void PaintText(QImage& bitmap, double scale, const QString& text) = 0;
  // The size in dots of a text in a resident ZPL II font; returns 0.
  virtual int GetZebraTextSizeInDots(const QString& text, TPrinterFonts font, int& textWidth, int& textHeight) = 0;

  virtual int GetCitizenFontNumber() const = 0;
  virtual void SetCitizenFontNumber(int value) = 0;
  virtual TPrinterFonts GetPrinterFont() const = 0;
  virtual void SetPrinterFont(TPrinterFonts value) = 0;
  virtual int GetFontHeight() const = 0;
  virtual void SetFontHeight(int value) = 0;
  virtual int GetFontWidth() const = 0;
  virtual void SetFontWidth(int value) = 0;
  virtual int GetGap() const = 0;
  virtual void SetGap(int value) = 0;
  virtual TJust GetJust() const = 0;
  virtual void SetJust(TJust value) = 0;
  virtual bool GetSlashZero() const = 0;
  virtual void SetSlashZero(bool value) = 0;
  virtual QString GetFontID() const = 0;
  virtual void SetFontID(const QString& value) = 0;
  virtual int GetFontHeightDots() const = 0;
  virtual int GetFontWidthDots() const = 0;
  virtual int GetVerticalMagnification() const = 0;
  virtual void SetVerticalMagnification(int value) = 0;
  virtual int GetHorizontalMagnification() const = 0;
  virtual void SetHorizontalMagnification(int value) = 0;
};

class IObModelNumerator : public virtual IThObjectModel {
 public:
  static constexpr const char* IID = "{1B36783E-0E44-43E2-9E82-BFCB6F30A80E}";
  IObModelNumerator() { FKinds.Numerator = this; }
  IObModelNumerator(const IObModelNumerator&) { FKinds.Numerator = this; }
  IObModelNumerator& operator=(const IObModelNumerator&) { return *this; }

  virtual bool GetBase36() const = 0;
  virtual void SetBase36(bool value) = 0;
  // Printer-language output with the value and step of one copy.
  virtual void Print(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                     const QString& newValue, int newStep, int column) = 0;
  using IThObjectModel::Print;
};

// Marks the date/time text; it has no operations of its own.
class IObModelDateTimeTxt : public virtual IThObjectModel {
 public:
  static constexpr const char* IID = "{57BA0313-91F8-4F61-B63D-0BB49D8C1B5D}";
  IObModelDateTimeTxt() { FKinds.DateTimeTxt = this; }
  IObModelDateTimeTxt(const IObModelDateTimeTxt&) { FKinds.DateTimeTxt = this; }
  IObModelDateTimeTxt& operator=(const IObModelDateTimeTxt&) { return *this; }
};
