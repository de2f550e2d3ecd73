#pragma once
// Writes a QTextDocument as rich text (RTF) that the reader of rtf_reader.h, the designer's
// editor and other RTF readers take: one font table entry per face, one colour table
// entry per colour, character formatting as \b \i \ul \strike \fs \f \cf, paragraph
// alignment and proportional line spacing, characters outside ASCII as \u escapes followed
// by the character in Windows-1252 (the declared code page) or "?", which readers that do
// not know \u show instead.

#include <QString>

class QTextDocument;

QString WriteRtf(const QTextDocument& document);
