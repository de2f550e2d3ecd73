#pragma once
// The printer-font text: a text printed in one of the printer's resident fonts. It keeps
// the font choice, measures its own size from its text, draws itself with a screen font
// that imitates the printer font, and converts its font between printer families. The
// counter and the date/time text derive from it.
//
// Object files know no type of their own for a plain text: it reports otNumerator and is
// read back as a counter model whose IsCounter tells whether it counts.
//
// Scales: a screen font made at scale 1 draws at 203 dots per inch; GetBitmap draws at
// ADPI / 203, and the size is measured at 8 pixels per millimetre times the label's zoom.

#include "model/fixed_pitch_advance.h"
#include "model/ob_model_text_intf.h"
#include "model/printer_fonts.h"
#include "model/th_object_model.h"

#include <QColor>
#include <QFont>
#include <optional>

class IModelPrinterFonts;

class TTextModel : public TThObjectModel, public IObModelText {
 public:
  explicit TTextModel(IModelLabel* thLabel);

  void Duplicate(IThObjectModel& source) override;

  bool Load(TRecordReader& reader, TLoadContext& load) override;
  bool LoadXML(pugi::xml_node node, TLoadContext& load) override;
  void Save(TRecordWriter& writer) override;
  void SaveXML(pugi::xml_node node) override;

  // Stores the value (a date object formats it first, a justified text is padded to
  // MaxTextLength), then measures the object and updates the clients. A date that cannot
  // be formatted leaves the date pattern as the text and raises EMyException.
  void SetText(const QString& value) override;

  QImage GetBitmap(double adpi) override;
  QImage GetBitmap32(double adpi, bool fixedDPI) override;
  void ConvertFormat(bool fromCitizen) override;

  QFont CreateFontHandle(double scale) override;
  // Draws the text into a bitmap of the object's field on the label, turned clockwise by
  // the orientation.
  void PaintText(QImage& bitmap, double scale, const QString& text) override;
  int GetZebraTextSizeInDots(const QString& text, TPrinterFonts font, int& textWidth, int& textHeight) override;

  int GetCitizenFontNumber() const override { return FCitizenFontNumber; }
  void SetCitizenFontNumber(int value) override { FCitizenFontNumber = value; }
  TPrinterFonts GetPrinterFont() const override { return FPrinterFont; }
  void SetPrinterFont(TPrinterFonts value) override { FPrinterFont = value; }
  int GetFontHeight() const override { return FFontHeight; }
  void SetFontHeight(int value) override { FFontHeight = value; }
  int GetFontWidth() const override { return FFontWidth; }
  void SetFontWidth(int value) override { FFontWidth = value; }
  int GetGap() const override { return FGap; }
  void SetGap(int value) override { FGap = value; }
  TJust GetJust() const override { return FJust; }
  void SetJust(TJust value) override { FJust = value; }
  bool GetSlashZero() const override { return FSlashZero; }
  void SetSlashZero(bool value) override { FSlashZero = value; }
  QString GetFontID() const override { return FFontID; }
  void SetFontID(const QString& value) override { FFontID = value; }
  int GetFontHeightDots() const override;
  int GetFontWidthDots() const override;
  int GetVerticalMagnification() const override { return FVerticalMagnification; }
  void SetVerticalMagnification(int value) override { FVerticalMagnification = value; }
  int GetHorizontalMagnification() const override { return FHorizontalMagnification; }
  void SetHorizontalMagnification(int value) override { FHorizontalMagnification = value; }

  // The font number written to files: one lower (never below 0) on the older TSC models.
  int GetStoredPrinterFont() const;

 protected:
  // The label's printer as far as fonts go; null when it has none or offers no font data.
  IModelPrinterFonts* PrinterFonts() const;
  bool OnZebraPrinter() const;
  bool OnOlderTSCPrinter() const;
  double PrinterDPI() const;

  // SetText without the re-measuring caller's exception: loaders keep the stored text and
  // log the error instead.
  void ApplyStoredText(QStringList& log);
  // The text the field's size is measured on: the stored text, unless the field shows another.
  virtual QString MeasuredText() const { return FText; }

 private:
  // Width and height of the text in tenths of a millimetre.
  void MeasureText(const QString& text, int& width, int& height);
  void PaintOriented(QImage& bitmap, double scale, const QString& text, TFontOrientation orientation);
  QImage RenderHorizontal(double adpi, bool oneBit);

  TPrinterFonts FPrinterFont = pfSansSerif;
  int FGap = 0;
  int FFontHeight = 12;
  int FFontWidth = 0;
  bool FSlashZero = false;
  TJust FJust = tjNone;
  int FCitizenFontNumber = 99;
  QString FFontID;
  int FVerticalMagnification = 0;
  int FHorizontalMagnification = 0;

  // The last text measured in a screen font, with that font and zoom: a print run sets a
  // value again after looking ahead at the next label, and shaping the same text in the same
  // font twice is most of what a text costs on a language that prints it as a picture.
  struct TMeasured {
    QFont Font;
    double Zoom = 0;
    QString Text;
    int Width = 0;
    int Height = 0;
  };
  std::optional<TMeasured> FLastMeasured;
  // The advances of the last font's characters, asked of Qt once for the font.
  TFixedPitchCells FCells;
};

// A colour as stored in files (0x00BBGGRR) for drawing.
QColor ColorFromTColor(TColor color);
