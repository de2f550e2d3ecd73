/*
 * Holds the value of a TrueType text object as a list of lines and, for rich text, also as RTF
 * source from which the lines are derived. New values from a link, a database record or a
 * replacement mostly pass through SetText, which formats a date, rebuilds the RTF around the value
 * or just splits it into lines, and then updates the clients. A linked rich text is the exception:
 * its RTF is taken over whole. Printing and bitmap transfer are handed to the printer mediator, if
 * there is one.
 */
#include "model/truetype/text_tt_model.h"

#include "app/date_codes.h"
#include "app/global_tables.h"
#include "app/language.h"
#include "app/my_ini_file.h"
#include "app/program_settings.h"
#include "barcodes/codec/text_repairs.h"
#include "base/control_mnemonics.h"
#include "base/delphi_rtl.h"
#include "base/my_exception.h"
#include "model/label_context.h"
#include "model/printer_mediator_intf.h"
#include "model/screen_face_names.h"
#include "model/truetype/rtf_reader.h"
#include "model/truetype/rtf_writer.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

TTextTTModel::TTextTTModel(IModelLabel* thLabel) : TThObjectModel(thLabel), FCharset(DefaultFontCharset) {
  SetObjType(otTextTT);
  FFont = QFont(QStringLiteral("Arial"));
  FFont.setPointSize(12);
}

QString TTextTTModel::InstalledFace(const QString& storedFace) { return ScreenFaceName(storedFace); }

// ---- copying ----

void TTextTTModel::Duplicate(IThObjectModel& source) {
  TThObjectModel::Duplicate(source);
  auto* text = ModelAs<IObModelTextTT>(&source);
  // A source of another kind contributes only what the base class copies, and the client
  // registration below is left out too.
  if (!text) return;
  FFont = text->GetFont();
  FJust = text->GetJust();
  FVJust = text->GetVJust();
  FGap = text->GetGap();
  FCharWidth = text->GetCharWidth();
  FWordBreak = text->GetWordBreak();
  FCharOrientation = text->GetCharOrientation();
  FWLines = text->GetFwLines();
  FTextResizing = text->GetTextResizing();
  FIsRTF = text->GetIsRTF();
  FRTF = text->GetRTF();
  FRTFScaleByFontSize = text->GetRTFScaleByFontSize();
  FLineSpacing = text->GetLineSpacing();
  FPreserveRatio = text->GetPreserveRatio();
  // These two values are read from the concrete class, so another implementation of the text
  // interface leaves them as they are here.
  if (auto* tt = dynamic_cast<TTextTTModel*>(&source)) {
    FCharset = tt->FCharset;
    GS1Source = tt->GS1Source;
  }
  // The copy follows the same source as the original: it joins that object's clients.
  IModelLabel* label = GetThLabel();
  // Only the first source counts; an empty or "none" entry means there is nothing to follow.
  if (!label || source.Sources().IsEmpty()) return;
  const QString first = source.Sources()[0];
  if (first.isEmpty() || IsNoneText(first)) return;
  if (IThObjectModel* origin = label->GetModel(first)) {
    // The check keeps the name from being listed twice when the object is duplicated again.
    if (origin->Clients().IndexOf(GetObjectName()) < 0) origin->Clients().Add(GetObjectName());
  }
}

void TTextTTModel::TakeSourceKind(IThObjectModel& source) { GS1Source = IsGS1BarcodeSource(source); }

// ---- value ----

QString TTextTTModel::GetText() const {
  // A single line is returned bare, but several lines each end in CR LF, the last included: A and
  // B give "A\r\nB\r\n". SetFWLinesText drops that final break, so the text reads back as the same
  // lines.
  if (FWLines.size() == 1) return FWLines.first();
  QString text;
  for (const QString& line : FWLines) text += line + QStringLiteral("\r\n");
  return text;
}

void TTextTTModel::SetFWLinesText(const QString& value) {
  // Lines end at CR LF, CR or LF; a final line break makes no empty line.
  QString text = value;
  // CR LF must be replaced first; with the single CR first, each CR LF would become two line
  // breaks.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  FWLines = text.split(u'\n');
  // Only one trailing empty line is removed: "A\n" gives one line, "A\n\n" gives A and an empty
  // line.
  if (FWLines.size() > 1 && FWLines.last().isEmpty()) FWLines.removeLast();
  // Splitting an empty string yields one empty line, but an empty value is to have no lines.
  if (text.isEmpty()) FWLines.clear();
}

// Works on finished RTF source, where the writer leaves angle and square brackets unescaped. A
// markup is found only if it stands unbroken in the source and in lower case.
QString ReplaceRichTextMarkups(QString rtf) {
  struct TPair {
    const char* Open;
    const char* Close;
    const char* On;
    const char* Off;
  };
  static const TPair pairs[] = {
      {"<b>", "</b>", "\\b ", "\\b0 "}, {"[b]", "[/b]", "\\b ", "\\b0 "},   {"<i>", "</i>", "\\i ", "\\i0 "},
      {"[i]", "[/i]", "\\i ", "\\i0 "}, {"<u>", "</u>", "\\ul ", "\\ul0 "}, {"[u]", "[/u]", "\\ul ", "\\ul0 "},
  };
  for (const TPair& p : pairs) {
    const QString open = QLatin1String(p.Open);
    const QString close = QLatin1String(p.Close);
    for (;;) {
      const int at = static_cast<int>(rtf.indexOf(open));
      const int end = static_cast<int>(rtf.indexOf(close));
      // Pairs are replaced from the front while the first opening mark precedes the first closing
      // one. A missing partner or a closing mark in front ends the search for this pair and leaves
      // the rest as text. Each pass removes one mark of each kind, so the loop ends.
      if (at < 0 || end < 0 || at > end) break;
      rtf.replace(at, open.size(), QLatin1String(p.On));
      rtf.replace(rtf.indexOf(close), close.size(), QLatin1String(p.Off));
    }
  }
  rtf.replace(QStringLiteral("<br>"), QStringLiteral("\\line "));
  return rtf;
}

// Uses the old rich text only as a pattern: its first character gives font, size and colour, its
// first paragraph the alignment, and its text is discarded. Other paragraph properties, such as
// line spacing, are not carried over.
QString TTextTTModel::RichTextWithValue(const QString& value) const {
  QTextDocument document;
  ReadRtf(FRTF, document);
  const QTextBlockFormat firstBlock = document.begin().blockFormat();
  QTextCursor cursor(&document);
  // A cursor reports the format of the character before it, so it has to step over the first one.
  cursor.movePosition(QTextCursor::NextCharacter);
  QTextCharFormat format = cursor.charFormat();
  if (document.isEmpty()) {
    format = QTextCharFormat();
    // An empty document has no character to take a format from, so the object's own font is used.
    // A font sized in pixels reports a point size of -1, hence the 12.
    format.setFontFamilies({FFont.family()});
    format.setFontPointSize(FFont.pointSizeF() > 0 ? FFont.pointSizeF() : 12);
  }
  // The value starts in the font and size of the old start, without its styles.
  format.setFontWeight(QFont::Normal);
  format.setFontItalic(false);
  format.setFontUnderline(false);
  format.setFontStrikeOut(false);
  document.clear();
  QTextCursor insert(&document);
  insert.setBlockFormat(QTextBlockFormat());
  QString text = value;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  const QStringList paragraphs = text.split(u'\n');
  for (int i = 0; i < paragraphs.size(); ++i) {
    // The first paragraph uses the block the cleared document already has; a new block for it
    // would put an empty line on top.
    if (i > 0) insert.insertBlock();
    QTextBlockFormat block;
    block.setAlignment(firstBlock.alignment());
    insert.setBlockFormat(block);
    insert.insertText(paragraphs.at(i), format);
  }
  // The markups are replaced after writing, because the backslashes of the control words would be
  // escaped if they were inserted as text.
  return ReplaceRichTextMarkups(WriteRtf(document));
}

// Chooses between three paths. A date is formatted from its pattern, so the given value does not
// go into the lines directly; rich text is rebuilt around the value; anything else is split into
// lines.
void TTextTTModel::SetText(const QString& value) {
  TThObjectModel::SetText(value);
  if (GetIsDate() && !GetDateDontUpdate()) {
    UpdateDatabaseDateOffset();
    // Without a date format the object's current text serves as the pattern.
    const QString pattern = GetDateFormat().isEmpty() ? GetText() : GetDateFormat();
    try {
      QString formatted;
      const double date = FormatDateWithOffset(pattern, GetDateOffsetKind(), formatted, GetDateOffset(),
                                               Delphi::DateTimeToDouble(CurrentDateTime()), GetZebraDateFormat());
      SetDate(date);
      SetFWLinesText(formatted);
    } catch (const std::exception&) {
      SetFWLinesText(GetDateFormat());
      // The throw below skips the update at the end of the method, so the clients are told here
      // that the lines now show the bare format.
      UpdateClientsValues();
      throw EMyException(GetLangText(QStringLiteral("strDateFormatError")));
    }
  } else if (FIsRTF) {
    FRTF = RichTextWithValue(value);
    // The lines hold what the rich text shows: its plain text, markups turned into formatting.
    SetFWLinesText(RtfPlainText(FRTF));
  } else {
    SetFWLinesText(value);
  }
  UpdateClientsValues();
}

// Leaves the lines alone; a caller that needs them to match sets them from the plain text, as
// UpdateValue does.
void TTextTTModel::SetRTF(const QString& value) {
  FRTF = value;
  UpdateClientsValues();
}

void TTextTTModel::RestoreAskedText() {
  TThObjectModel::RestoreAskedText();
  if (GetAsk()) SetFWLinesText(GetAfterAskText());
}

void TTextTTModel::ParseValue() {
  if (!GetParser()) return;
  const QString result = ParseTxt(GetValueDefinition());
  // A failing formula keeps the lines; its message stays in GetFormulaError.
  if (GetFormulaError().isEmpty()) SetFWLinesText(result);
}

// Rich text does not use the base class's update and ignores noParse. Without a link, a source or
// a label the value stays as it is.
void TTextTTModel::UpdateValue(bool noParse) {
  if (!FIsRTF) {
    TThObjectModel::UpdateValue(noParse);
    return;
  }
  IModelLabel* label = GetThLabel();
  if (!GetLink() || Sources().IsEmpty() || !label) return;
  IThObjectModel* source = label->GetModel(Sources()[0]);
  if (!source) return;
  auto* rich = ModelAs<IObModelTextTT>(source);
  if (rich && rich->GetIsRTF()) {
    // A rich source passes on its formatting along with its text. From any other source only the
    // text is taken, and SetText puts it into this object's own formatting.
    SetRTF(rich->GetRTF());
    SetFWLinesText(RtfPlainText(FRTF));
  } else {
    SetText(source->GetText());
  }
}

void TTextTTModel::UpdateDatabaseValue() {
  IModelLabel* label = GetThLabel();
  if (!label || !label->TableActive()) return;
  if (!GetDateOffsetField().isEmpty()) {
    UpdateDatabaseDateOffset();
    // Setting the object's own text again makes SetText compute the date with the new offset.
    SetText(GetText());
  }
  if (GetField().isEmpty()) return;
  // A field that the record does not have is an error, reported with the names of the field and
  // the object; an empty field name above just means there is nothing to read.
  const std::optional<QString> found = label->CurrentRecordField(label->CorrectFieldName(GetField()));
  if (!found)
    throw EMyException(
        FillPlaceholders(GetLangText(QStringLiteral("strFieldNotFound")), {GetField(), GetObjectName()}));
  QString value = DecodeControlMnemonics(*found);
  const TCustomerOptions options = label->Settings().CustomerOptions();
  if (options.AddDotsDulco && GetField() == options.DulcoDotsColumn) value = FormatDottedCode(value);
  const TMyIniFile* ini = label->IniFile();
  if (ini && ini->ReadBool(QStringLiteral("Konwersja"), QStringLiteral("Mazovia"), false)) {
    SetText(MazoviaToUnicode(value));
  } else {
    SetText(value);
    SetWText(value);
    SetFText(value);
  }
  // SetText has already updated the clients; this call comes after the W and F texts are set as
  // well.
  UpdateClientsValues();
}

void TTextTTModel::CheckReplacementText() {
  IModelLabel* label = GetThLabel();
  if (!label) return;
  const QString name = GetObjectName();
  // The first replacement this object takes part in, with both of its objects on the label,
  // is the one that applies.
  for (const IModelLabel::TTextReplacement& replacement : label->TextReplacements()) {
    // The object may be on either side of the replacement, so a change of the source and a change
    // of the target both lead to the lookup.
    if (name.compare(replacement.SourceObject, Qt::CaseInsensitive) != 0 &&
        name.compare(replacement.TargetObject, Qt::CaseInsensitive) != 0)
      continue;
    IThObjectModel* source = label->GetModel(replacement.SourceObject);
    IThObjectModel* target = label->GetModel(replacement.TargetObject);
    if (!source || !target) continue;
    // A text the workbook does not hold leaves the target as it is.
    if (const std::optional<QString> text = label->LookupReplacementText(replacement, source->GetText()))
      target->SetText(*text);
    // Ends the search even when the lookup found no text; later replacements are tried only if an
    // object of this one is not on the label.
    return;
  }
}

// ---- printers ----

void TTextTTModel::Print(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                         int column) {
  IPrinterMediator* mediator = GetPrinterMediator();
  // Without a mediator the object counts as not printed.
  SetPrinted(mediator && mediator->Print(*this, labelWidthMM, labelHeightMM, direction, moveX, moveY, column, 0));
}

void TTextTTModel::SendBitmap(TPrintDirection direction, int column, bool toFlash) {
  if (IPrinterMediator* mediator = GetPrinterMediator()) mediator->SendBitmap(*this, direction, column, toFlash);
}

void TTextTTModel::DeleteBitmap(int column) {
  if (IPrinterMediator* mediator = GetPrinterMediator()) mediator->DeleteBitmap(*this, column);
}

double TTextTTModel::WidthCorrection() const {
  const TMyIniFile* ini = GetIniFile();
  const int value =
      ini ? ini->ReadInteger(QStringLiteral("Settings"), QStringLiteral("TrueTypeWidthCorrection"), 105) : 105;
  // Zero or a negative setting is treated like a missing one and gives 105, so the result is
  // positive.
  return value > 0 ? value : 105;
}
