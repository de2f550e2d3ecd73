#pragma once
// The TrueType text: a text drawn with an outline font, plain or rich (RTF), which printers
// receive as a picture (or, on a few languages, as the printer's own outline-font command).
//
// The value lives in a list of lines; for a rich text the lines hold the rich text's plain
// text, so GetText is always plain. Fonts named by label files (Windows faces) are drawn with
// the installed face the one face-name table gives (model/screen_face_names.h).
//
// Sizes: a plain text is drawn at ADPI / [Settings] TrueTypeWidthCorrection (105) of its
// 96-dpi screen size, the tuning point between screen and print size of existing labels; a
// rich text at its true size at the target resolution. The object's own rotation is not
// drawn here: the text is drawn in the object's frame and the caller turns the picture.

#include "model/ob_model_text_tt_intf.h"
#include "model/th_object_model.h"

#include <QColor>
#include <QFont>
#include <QSize>
#include <QStringList>
#include <optional>

class QTextDocument;

class TTextTTModel : public TThObjectModel, public IObModelTextTT {
 public:
  explicit TTextTTModel(IModelLabel* thLabel);

  void Clone(IThObjectModel& source) override { Duplicate(source); }
  void Duplicate(IThObjectModel& source) override;

  bool Load(TRecordReader& reader, TLoadContext& load) override;
  bool LoadXML(pugi::xml_node node, TLoadContext& load) override;
  void Save(TRecordWriter& writer) override;
  void SaveXML(pugi::xml_node node) override;

  void RestoreAskedText() override;
  void UpdateValue(bool noParse) override;
  void UpdateDatabaseValue() override;
  void ParseValue() override;

  void Print(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY, int column) override;
  using TThObjectModel::Print;
  void SendBitmap(TPrintDirection direction, int column, bool toFlash) override;
  bool ShouldBeUpdatedAsBitmap() override { return true; }

  // The one line alone; several lines joined by CR LF with a final CR LF.
  QString GetText() const override;
  // A rich text takes the value as its text and keeps its formatting; the markups <b>, <i>,
  // <u> (and [b], [i], [u]) with their closing forms and <br> become formatting. A date
  // whose pattern fails keeps the pattern as its text and raises EMyException.
  void SetText(const QString& value) override;

  QImage GetBitmap(double adpi) override;
  QImage GetBitmap32(double adpi, bool fixedDPI) override;
  // Draws the plain text over (0, 0, width, height) of target, filled white first.
  void PaintText(QImage& target, int width, int height, double scale);
  // The drawing font of the plain text at a scale for a field (text to field grows or
  // shrinks it until the lines fill it).
  QFont CreateFontHandle(double scale, int width, int height, const QStringList& lines, TTTResizing resizing) const;
  // The lines as drawn with word wrap at width.
  QStringList WrapTextLines(const QFont& font, int width, const QStringList& lines) const;

  // IObModelTextTT
  void DeleteBitmap(int column) override;
  void CheckReplacementText() override;
  QStringList GetFwLines() const override { return FWLines; }
  void SetFWLinesText(const QString& value) override;
  int GetCharOrientation() const override { return FCharOrientation; }
  void SetCharOrientation(int value) override { FCharOrientation = value; }
  void JustifyText(QPainter& canvas) override;
  QFont GetFont() const override { return FFont; }
  void SetFont(const QFont& value) override { FFont = value; }
  TJust GetJust() const override { return FJust; }
  void SetJust(TJust value) override { FJust = value; }
  TVJust GetVJust() const override { return FVJust; }
  void SetVJust(TVJust value) override { FVJust = value; }
  int GetGap() const override { return FGap; }
  void SetGap(int value) override { FGap = value; }
  int GetCharWidth() const override { return FCharWidth; }
  void SetCharWidth(int value) override { FCharWidth = value; }
  bool GetWordBreak() const override { return FWordBreak; }
  void SetWordBreak(bool value) override { FWordBreak = value; }
  TTTResizing GetTextResizing() const override { return FTextResizing; }
  void SetTextResizing(TTTResizing value) override { FTextResizing = value; }
  bool GetPreserveRatio() const override { return FPreserveRatio; }
  void SetPreserveRatio(bool value) override { FPreserveRatio = value; }
  void SetRTF(const QString& value) override;
  QString GetRTF() const override { return FRTF; }
  void SetIsRTF(bool value) override { FIsRTF = value; }
  bool GetIsRTF() const override { return FIsRTF; }
  void SetRTFScaleByFontSize(bool value) override { FRTFScaleByFontSize = value; }
  bool GetRTFScaleByFontSize() const override { return FRTFScaleByFontSize; }
  int GetLineSpacing() const override { return FLineSpacing; }
  void SetLineSpacing(int value) override { FLineSpacing = value; }
  void PaintRTF(QImage& bitmap, double printerDPI, double screenDPI, double factorMaxTextWidth) override;

  // The character set stored with the font (Windows numbers; 238 Central European).
  int GetCharset() const { return FCharset; }
  void SetCharset(int value) { FCharset = value; }
  bool GS1Source = false;

  // The font's size in whole points as files store it (12 for a font set by pixels).
  int FontPoints() const { return FFont.pointSize() > 0 ? FFont.pointSize() : 12; }

  // The stored face name made drawable: the installed face of the face-name table.
  static QString InstalledFace(const QString& storedFace);
  // A rich text read into document as it is drawn at dpi: every size in pixels of that
  // resolution, the installed faces (face where the text names none), lineSpacing percent
  // for every paragraph, and the ink as every character's colour when given.
  static void LayOutRichText(QTextDocument& document, const QString& rtf, double dpi, const QString& face,
                             int lineSpacing, std::optional<QColor> ink);
  // The room a rich text takes as drawn, in tenths of a millimetre: as wide as its widest
  // line, but no wider than widthLimit when that is above 0, and as tall as its lines are
  // when wrapped at that width (an empty last paragraph left out).
  static QSize RichTextExtent(const QString& rtf, const QString& face, int lineSpacing, int widthLimit);

 protected:
  void TakeSourceKind(IThObjectModel& source) override;

 private:
  // [Settings] TrueTypeWidthCorrection: 105 unless the INI says otherwise (never 0).
  double WidthCorrection() const;
  QImage Render(double adpi, QImage image);
  // The rich text with value as its text, its first character's font and its first
  // paragraph's alignment kept, and the markups turned into formatting.
  QString RichTextWithValue(const QString& value) const;

  QStringList FWLines;
  QFont FFont;
  int FCharset;
  TJust FJust = tjLeft;
  TVJust FVJust = vjNone;
  int FGap = 0;
  int FCharWidth = 0;
  bool FWordBreak = false;
  TTTResizing FTextResizing = ttrNone;
  bool FPreserveRatio = false;
  QString FRTF;
  bool FIsRTF = false;
  bool FRTFScaleByFontSize = true;
  int FCharOrientation = 0;
  int FLineSpacing = 100;
};

// Replaces the markups of a value set into a rich text by RTF formatting: each pair of
// <b></b>, [b][/b], <i></i>, [i][/i], <u></u>, [u][/u] while an opening mark stands before a
// closing one, then every <br>. An opening mark without its closing one stays as typed.
QString ReplaceRichTextMarkups(QString rtf);
