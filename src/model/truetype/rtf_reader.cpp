/*
 * Reads RTF in one pass over the string and builds the document through a text cursor. Braces push
 * and pop a group state, control words change it, and the destination in that state decides
 * whether a character becomes text, part of a font name, the end of a colour entry or nothing.
 * Escaped bytes wait in one buffer until their code page is applied, and decoded text waits in
 * another until its format changes. Both buffers are read against the current state, so they must
 * be flushed, bytes first, before that state changes. The plain text function goes through the
 * same reader and a temporary document.
 */
#include "model/truetype/rtf_reader.h"

#include "base/ansi_codec.h"
#include "base/char_classes.h"

#include <QColor>
#include <QHash>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QVector>
#include <algorithm>

namespace {

// Where the characters of a group go.
enum class TDestination { Text, FontTable, ColorTable, Skip };

// One font table entry. Charset stays -1 until \fcharset is read; CodePageOfCharset turns -1 into
// 0, so bytes in such a font use the document's code page.
struct TFontEntry {
  QString Name;
  int Charset = -1;
};

// What a group inherits from its parent and restores when it ends.
struct TGroupState {
  TDestination Destination = TDestination::Text;
  int Font = -1;
  double Size = 12.0;  // points
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool Strike = false;
  int Color = 0;  // index into the colour table; 0 is the automatic colour
  int UnicodeSkip = 1;
  Qt::Alignment Align = Qt::AlignLeft;
  int LineSpacing = 0;  // \sl
  // LineSpacing has an effect only while this is set, see BlockFormat.
  bool LineMultiple = false;
};

bool IsLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// Returns -1 for anything but a hex digit, which lets the \' escape reject a malformed pair.
int HexValue(QChar c) {
  if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
  if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
  return -1;
}

// Destinations whose text is not part of the label's text.
bool IsSkippedDestination(const QString& word) {
  // Names are compared with case, as "mmathPr" shows. A group missing from this list is read as
  // ordinary text unless it is marked with \*.
  static const char* const skipped[] = {"stylesheet",
                                        "info",
                                        "pict",
                                        "header",
                                        "footer",
                                        "headerl",
                                        "headerr",
                                        "headerf",
                                        "footerl",
                                        "footerr",
                                        "footerf",
                                        "listtable",
                                        "listoverridetable",
                                        "rsidtbl",
                                        "generator",
                                        "themedata",
                                        "colorschememapping",
                                        "latentstyles",
                                        "datastore",
                                        "xmlnstbl",
                                        "mmathPr",
                                        "pntext",
                                        "pntxta",
                                        "pntxtb",
                                        "nonshppict",
                                        "object",
                                        "fldinst",
                                        "filetbl",
                                        "revtbl",
                                        "author",
                                        "operator",
                                        "title",
                                        "subject",
                                        "comment",
                                        "keywords",
                                        "doccomm",
                                        "bkmkstart",
                                        "bkmkend",
                                        "shpinst",
                                        "userprops",
                                        "footnote",
                                        "annotation",
                                        "xe",
                                        "tc",
                                        "txe",
                                        "private",
                                        "pgdsctbl",
                                        "listtext"};
  for (const char* name : skipped)
    if (word == QLatin1String(name)) return true;
  return false;
}

class TRtfReader {
 public:
  TRtfReader(const QString& rtf, QTextDocument& document) : FRtf(rtf), FDocument(document), FCursor(&document) {}

  // FPos and the font table are not reset here, so a reader object serves for one run.
  void Run() {
    FDocument.clear();
    FCursor = QTextCursor(&FDocument);
    FState = TGroupState();
    FStack.clear();
    const int n = static_cast<int>(FRtf.size());
    while (FPos < n) {
      const QChar c = FRtf.at(FPos);
      if (c == u'{') {
        ++FPos;
        // Pending bytes may still belong to a font name, so they are decoded before the entry is
        // closed below.
        FlushBytes();
        FlushText();
        FStack.push_back(FState);
        // Every new group starts a new font table entry or picks the group's own state.
        if (FState.Destination == TDestination::FontTable) FFontEntryOpen = false;
      } else if (c == u'}') {
        ++FPos;
        // Decoding and inserting both read FState, so the buffers must be emptied before the
        // parent's state comes back; otherwise the group's last text would get the parent's
        // format.
        FlushBytes();
        FlushText();
        if (FStack.isEmpty()) break;  // a closing brace too many
        FState = FStack.takeLast();
        FSkipCount = 0;
        if (FStack.isEmpty()) break;  // the document's own group has ended
      } else if (c == u'\\') {
        ReadControl();
      } else if (c == u'\r' || c == u'\n') {
        ++FPos;
      } else {
        ++FPos;
        AddChar(c);
      }
    }
    FlushBytes();
    FlushText();
  }

 private:
  // Takes one control from the backslash on. For "\fs24 abc" the word is "fs", the parameter 24,
  // the space is consumed and the text goes on at "a".
  void ReadControl() {
    const int n = static_cast<int>(FRtf.size());
    ++FPos;  // the backslash
    if (FPos >= n) return;
    const QChar c = FRtf.at(FPos);
    if (!IsLetter(c)) {
      ++FPos;
      ControlSymbol(c);
      return;
    }
    const int start = FPos;
    while (FPos < n && IsLetter(FRtf.at(FPos)) && FPos - start < 32) ++FPos;
    const QString word = FRtf.mid(start, FPos - start);
    bool hasParam = false;
    int param = 0;
    bool negative = false;
    // A minus sign belongs to the word only when a digit follows; in "\b-x" it stays in the input
    // and is read as text.
    if (FPos < n && FRtf.at(FPos) == u'-' && FPos + 1 < n && IsDigit(FRtf.at(FPos + 1))) {
      negative = true;
      ++FPos;
    }
    long long value = 0;
    while (FPos < n && IsDigit(FRtf.at(FPos))) {
      hasParam = true;
      // The value is capped at every digit, so a very long number is consumed whole yet cannot
      // overflow the int it is cast to.
      value = std::min<long long>(value * 10 + (FRtf.at(FPos).unicode() - u'0'), 10000000);
      ++FPos;
    }
    param = static_cast<int>(negative ? -value : value);
    // Only one space is the delimiter; a second one is text.
    if (FPos < n && FRtf.at(FPos) == u' ') ++FPos;  // the delimiter belongs to the word
    ControlWord(word, hasParam, param);
  }

  void ControlSymbol(QChar c) {
    switch (c.unicode()) {
      case u'\\':
      case u'{':
      case u'}':
        AddChar(c);
        break;
      case u'~':
        AddChar(QChar(0x00A0));
        break;
      case u'_':
        AddChar(QChar(0x2011));
        break;
      case u'*':
        // An ignorable destination: none of those this reader knows holds label text.
        FlushBytes();
        FlushText();
        // The state lasts until the closing brace, so an unknown word after \* falls into the
        // skipped branch of ControlWord.
        FState.Destination = TDestination::Skip;
        break;
      case u'\'': {
        const int n = static_cast<int>(FRtf.size());
        // FPos already stands behind the quote. For \'e9 the digits give 14 * 16 + 9 = 233. When
        // the digits are missing or wrong only the \' is consumed, and what follows is read as
        // usual.
        if (FPos + 1 < n) {
          const int hi = HexValue(FRtf.at(FPos));
          const int lo = HexValue(FRtf.at(FPos + 1));
          if (hi >= 0 && lo >= 0) {
            FPos += 2;
            AddByte(static_cast<char>(hi * 16 + lo));
          }
        }
        break;
      }
      // A backslash at the end of a source line means the same as \par.
      case u'\r':
      case u'\n':
        ControlWord(QStringLiteral("par"), false, 0);
        break;
      default:  // \- (optional hyphen), \| and the others show nothing
        break;
    }
  }

  // The order of the tests matters: words that open a destination come first, then those with a
  // meaning inside the font or colour table, and text and format words are reached only in the
  // Text destination. So \f defines a font inside the table and selects one outside it.
  void ControlWord(const QString& w, bool hasParam, int param) {
    if (FSkipCount > 0 && w != QLatin1String("u")) {
      // A control word stands for one of the characters after \u.
      --FSkipCount;
      return;
    }
    // A switch without a number is on: \b and \b1 turn bold on, \b0 turns it off.
    const bool on = !hasParam || param != 0;
    if (w == QLatin1String("fonttbl")) {
      SetDestination(TDestination::FontTable);
    } else if (w == QLatin1String("colortbl")) {
      SetDestination(TDestination::ColorTable);
      // A later colour table replaces an earlier one instead of extending it, since \cf counts
      // from the start of the table.
      FColors.clear();
      FColorStarted = false;
    } else if (IsSkippedDestination(w)) {
      SetDestination(TDestination::Skip);
    } else if (FState.Destination == TDestination::FontTable) {
      if (w == QLatin1String("f")) {
        FFontId = param;
        FFontEntryOpen = true;
        // A number that is defined again starts from a blank entry, so the new name is not
        // appended to the old one.
        FFonts[FFontId] = TFontEntry();
      } else if (w == QLatin1String("fcharset") && FFontEntryOpen) {
        FFonts[FFontId].Charset = param;
      }
    } else if (FState.Destination == TDestination::ColorTable) {
      // QColor components run from 0 to 255; a parameter of 300 becomes 255 and a negative one 0.
      const int v = std::clamp(param, 0, 255);
      if (w == QLatin1String("red")) {
        FColor.setRed(v);
        FColorStarted = true;
      } else if (w == QLatin1String("green")) {
        FColor.setGreen(v);
        FColorStarted = true;
      } else if (w == QLatin1String("blue")) {
        FColor.setBlue(v);
        FColorStarted = true;
      }
    } else if (FState.Destination == TDestination::Skip) {
      // nothing of a skipped group counts
    } else if (w == QLatin1String("u")) {
      FlushBytes();
      if (FSkipCount > 0) FSkipCount = 0;
      // RTF writes the code as a signed 16-bit number, so values from 0x8000 up arrive negative:
      // -3913 + 65536 = 61623, which is 0xF0B7.
      AddChar(QChar(static_cast<char16_t>(param < 0 ? param + 65536 : param)));
      // Set only after AddChar, which would otherwise drop the character just decoded.
      FSkipCount = FState.UnicodeSkip;
    } else if (w == QLatin1String("uc")) {
      FState.UnicodeSkip = std::max(0, param);
    } else if (w == QLatin1String("ansicpg")) {
      FAnsiCodePage = param;
    } else if (w == QLatin1String("deff")) {
      FDefaultFont = param;
      // \deff normally stands in the outermost group, so the groups opened later inherit this
      // font.
      FState.Font = param;
    } else if (w == QLatin1String("par")) {
      NewParagraph();
    } else if (w == QLatin1String("line")) {
      // A line separator breaks the line inside the same paragraph, whereas \par starts a new
      // block.
      AddChar(QChar(QChar::LineSeparator));
    } else if (w == QLatin1String("tab")) {
      AddChar(u'\t');
    } else if (w == QLatin1String("emdash")) {
      AddChar(QChar(0x2014));
    } else if (w == QLatin1String("endash")) {
      AddChar(QChar(0x2013));
    } else if (w == QLatin1String("bullet")) {
      AddChar(QChar(0x2022));
    } else if (w == QLatin1String("lquote")) {
      AddChar(QChar(0x2018));
    } else if (w == QLatin1String("rquote")) {
      AddChar(QChar(0x2019));
    } else if (w == QLatin1String("ldblquote")) {
      AddChar(QChar(0x201C));
    } else if (w == QLatin1String("rdblquote")) {
      AddChar(QChar(0x201D));
    } else {
      CharacterOrParagraphFormat(w, hasParam, param, on);
    }
  }

  void CharacterOrParagraphFormat(const QString& w, bool hasParam, int param, bool on) {
    // The change is prepared in a copy because the waiting text must still be inserted with the
    // old state. Sizes come in half points, so \fs25 gives 12.5; \fs without a positive number
    // keeps the size.
    TGroupState next = FState;
    if (w == QLatin1String("b"))
      next.Bold = on;
    else if (w == QLatin1String("i"))
      next.Italic = on;
    else if (w == QLatin1String("ul") || w == QLatin1String("uld") || w == QLatin1String("uldb") ||
             w == QLatin1String("ulw") || w == QLatin1String("uldash") || w == QLatin1String("ulth"))
      next.Underline = on;
    else if (w == QLatin1String("ulnone"))
      next.Underline = false;
    else if (w == QLatin1String("strike"))
      next.Strike = on;
    else if (w == QLatin1String("fs") && hasParam && param > 0)
      next.Size = param / 2.0;
    else if (w == QLatin1String("f") && hasParam)
      next.Font = param;
    else if (w == QLatin1String("cf") && hasParam)
      next.Color = param;
    else if (w == QLatin1String("plain")) {
      next.Font = FDefaultFont;
      next.Size = 12.0;
      next.Bold = next.Italic = next.Underline = next.Strike = false;
      next.Color = 0;
    } else if (w == QLatin1String("pard")) {
      // \pard is the counterpart for the paragraph: font, size and styles stay.
      next.Align = Qt::AlignLeft;
      next.LineSpacing = 0;
      next.LineMultiple = false;
    } else if (w == QLatin1String("ql"))
      next.Align = Qt::AlignLeft;
    else if (w == QLatin1String("qc"))
      next.Align = Qt::AlignHCenter;
    else if (w == QLatin1String("qr"))
      next.Align = Qt::AlignRight;
    else if (w == QLatin1String("qj"))
      next.Align = Qt::AlignJustify;
    else if (w == QLatin1String("sl"))
      next.LineSpacing = param;
    else if (w == QLatin1String("slmult"))
      next.LineMultiple = param != 0;
    else
      return;  // a word this reader does not need changes nothing
    FlushBytes();
    FlushText();
    FState = next;
  }

  // What was collected so far belongs to the old destination and is delivered there first.
  void SetDestination(TDestination destination) {
    FlushBytes();
    FlushText();
    FState.Destination = destination;
  }

  void AddByte(char byte) {
    if (FSkipCount > 0) {
      --FSkipCount;
      return;
    }
    FBytes.append(byte);
  }

  // Must run before FlushText, since the decoded characters are appended to FText. The code page
  // is that of the current font's character set, then the one from \ansicpg, then 1252: character
  // set 238 gives 1250, while set 1 gives 0 and leaves the choice to \ansicpg.
  void FlushBytes() {
    if (FBytes.isEmpty()) return;
    const QByteArray bytes = FBytes;
    FBytes.clear();
    int codePage = 0;
    const auto font = FFonts.constFind(FState.Font);
    if (font != FFonts.constEnd()) codePage = CodePageOfCharset(font->Charset);
    if (codePage == 0) codePage = FAnsiCodePage > 0 ? FAnsiCodePage : 1252;
    const QString text = FromCodePage(bytes, codePage);
    // Goes past AddChar, because AddByte has already applied the fallback count to these bytes.
    for (QChar c : text) AddDecodedChar(c);
  }

  void AddChar(QChar c) {
    if (FSkipCount > 0) {
      --FSkipCount;
      return;
    }
    // Bytes that came before this character must be decoded first, or the text would change its
    // order.
    FlushBytes();
    AddDecodedChar(c);
  }

  void AddDecodedChar(QChar c) {
    switch (FState.Destination) {
      case TDestination::Text:
        FText.append(c);
        break;
      case TDestination::FontTable:
        // The semicolon ends the name; characters after it are ignored until the next \f opens an
        // entry.
        if (c == u';') {
          if (FFontEntryOpen) FFonts[FFontId].Name = FFonts[FFontId].Name.trimmed();
          FFontEntryOpen = false;
        } else if (FFontEntryOpen) {
          FFonts[FFontId].Name.append(c);
        }
        break;
      case TDestination::ColorTable:
        if (c == u';') {
          // The first, empty entry is the automatic colour.
          FColors.append(FColorStarted ? FColor : QColor());
          // Each entry starts from black, so a component that is not given counts as 0: "\red255;"
          // alone yields (255, 0, 0). After a leading ";" that colour has index 1, the one \cf1
          // selects.
          FColor = QColor(0, 0, 0);
          FColorStarted = false;
        }
        break;
      case TDestination::Skip:
        break;
    }
  }

  QTextCharFormat CharFormat() const {
    QTextCharFormat format;
    const auto font = FFonts.constFind(FState.Font);
    // With an unknown font number or an empty name no family is set, and the document's default
    // font applies.
    if (font != FFonts.constEnd() && !font->Name.isEmpty()) format.setFontFamilies(QStringList{font->Name});
    format.setFontPointSize(FState.Size);
    format.setFontWeight(FState.Bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(FState.Italic);
    format.setFontUnderline(FState.Underline);
    format.setFontStrikeOut(FState.Strike);
    // Index 0, an index beyond the table and an automatic entry leave the foreground unset.
    if (FState.Color > 0 && FState.Color < FColors.size() && FColors.at(FState.Color).isValid())
      format.setForeground(FColors.at(FState.Color));
    return format;
  }

  QTextBlockFormat BlockFormat() const {
    QTextBlockFormat format;
    format.setAlignment(FState.Align);
    // With \slmult1 the spacing counts in 240ths of a single line: \sl360 gives 360 * 100 / 240 =
    // 150 percent. Other forms of \sl are read but not applied.
    if (FState.LineMultiple && FState.LineSpacing > 0)
      format.setLineHeight(FState.LineSpacing * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
    return format;
  }

  // Inserts the collected run with the formats of the current state, so it must be called before a
  // format changes. Only the Text destination fills FText, which makes the call harmless inside
  // tables.
  void FlushText() {
    if (FText.isEmpty()) return;
    // Paragraph properties belong to the paragraph the text stands in.
    FCursor.setBlockFormat(BlockFormat());
    FCursor.insertText(FText, CharFormat());
    FText.clear();
  }

  void NewParagraph() {
    FlushBytes();
    FlushText();
    // A paragraph with text got its format in FlushText; an empty one has to get it here. The new
    // block then starts with the current formats, so an empty line keeps its font size.
    if (FCursor.block().text().isEmpty()) FCursor.setBlockFormat(BlockFormat());
    FCursor.insertBlock(BlockFormat(), CharFormat());
  }

  // Only a reference is held, so the string must outlive the reader.
  const QString& FRtf;
  QTextDocument& FDocument;
  QTextCursor FCursor;
  int FPos = 0;
  TGroupState FState;
  // The states of the enclosing groups; it becomes empty when the document's own group closes.
  QVector<TGroupState> FStack;
  QString FText;
  QByteArray FBytes;
  int FSkipCount = 0;
  int FAnsiCodePage = 1252;
  int FDefaultFont = -1;
  QHash<int, TFontEntry> FFonts;
  int FFontId = 0;
  // True between \f and the semicolon of a font table entry; names and character sets are stored
  // only meanwhile.
  bool FFontEntryOpen = false;
  QVector<QColor> FColors;
  QColor FColor{0, 0, 0};
  bool FColorStarted = false;
};

}  // namespace

// Character set 0 returns 1252 rather than 0, so a font declared with it overrides \ansicpg.
int CodePageOfCharset(int charset) {
  switch (charset) {
    case 0:
      return 1252;
    case 77:
      return 10000;
    case 128:
      return 932;
    case 129:
      return 949;
    case 134:
      return 936;
    case 136:
      return 950;
    case 161:
      return 1253;
    case 162:
      return 1254;
    case 163:
      return 1258;
    case 177:
      return 1255;
    case 178:
      return 1256;
    case 186:
      return 1257;
    case 204:
      return 1251;
    case 222:
      return 874;
    case 238:
      return 1250;
    case 255:
      return 437;
    default:
      return 0;  // 1 (default) and 2 (symbol) name no code page of their own
  }
}

void ReadRtf(const QString& rtf, QTextDocument& document) {
  // The trimmed copy serves the test only, so leading white space does not turn rich text into
  // plain text.
  if (!rtf.trimmed().startsWith(QLatin1String("{\\rtf"))) {
    document.setPlainText(rtf);
    return;
  }
  TRtfReader(rtf, document).Run();
}

QString RtfPlainText(const QString& rtf) {
  QTextDocument document;
  ReadRtf(rtf, document);
  QString text = document.toPlainText();
  text.replace(QChar(QChar::LineSeparator), u'\n');
  // Non-breaking spaces come out as ordinary ones, so the result is not an exact copy of the
  // characters in the rich text.
  text.replace(QChar(0x00A0), u' ');
  return text;
}
