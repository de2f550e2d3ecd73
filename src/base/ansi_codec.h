#pragma once
// The one place that converts between QString and single- or multi-byte code pages.
//
// The "system ANSI code page" (bytes of old label files, printer commands, logs) is
// Windows-1250 unless the environment variable VEROLANT_ANSI_CODEPAGE names another
// ("1252", "CP1252" or "windows-1252"). Conversions never throw: a character the code
// page lacks becomes "?", and a byte the code page leaves undefined reads as the
// character of the same number (U+0080..U+00FF), so no byte is lost on reading.

#include <QByteArray>
#include <QString>

// The code page in force (1250 by default); a variable that names no code page the
// converter knows falls back to 1250 with a warning on stderr.
int AnsiCodePage();

QByteArray ToAnsi(const QString& text);
QString FromAnsi(const QByteArray& bytes);

// Windows code-page numbers: 437, 850, 852, 866, 874, 932, 936, 949, 950, 1250-1258,
// 28591-28605 (ISO 8859), 20127 (ASCII), 65001 (UTF-8). An unknown number converts
// with the ANSI code page.
QByteArray ToCodePage(const QString& text, int codePage);
QString FromCodePage(const QByteArray& bytes, int codePage);

// A text file's bytes as text: UTF-8 after its byte-order mark, UTF-16 in the byte order its
// mark gives, UTF-8 when the bytes are valid UTF-8, else the system ANSI code page.
QString DecodeTextFileBytes(const QByteArray& bytes);

// True when the converter knows the code page.
bool IsCodePageSupported(int codePage);

// A text kept as the standard Base64 (RFC 4648, "=" padding, one line) of its ANSI bytes, as
// label files and panel files store connection strings and queries. An empty text gives an
// empty value. Reading passes over every character outside the alphabet; characters the
// code page lacks do not survive a store.
QString ToAnsiBase64(const QString& text);
QString FromAnsiBase64(const QString& stored);
