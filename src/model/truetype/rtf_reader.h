#pragma once
// Reads rich text (RTF) into a QTextDocument: the subset label files hold, written by the
// designer's rich-text editor or by our own writer (rtf_writer.h).
//
// Understood: the font table (face names and character sets), the colour table, character
// formatting (\b \i \ul \ulnone \strike \fs \f \cf \plain), paragraphs (\par \pard \ql \qc
// \qr \qj \sl \slmult), \line, \tab, the escapes \' (a byte in the code page of the font's
// character set, else of \ansicpg), \u with \uc, and \\ \{ \} \~ \_. Destinations that hold
// no text of the label (style sheets, document information, pictures, lists, "\*" groups)
// are skipped. Text is never dropped for an unknown control word; unbalanced braces end the
// group or the document where they stand.

#include <QString>

class QTextDocument;

// Replaces the document's content by the rich text. A text that does not start with
// "{\rtf" is taken as plain text (a label may hold a rich text flag with a plain value).
void ReadRtf(const QString& rtf, QTextDocument& document);

// The plain text of a rich text: paragraphs separated by "\n", \line as "\n".
QString RtfPlainText(const QString& rtf);

// The Windows code page of an RTF/GDI character set number (238 → 1250, 0 → 1252, ...);
// 0 when the set names none (symbol sets, "default").
int CodePageOfCharset(int charset);
