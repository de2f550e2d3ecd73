#pragma once
// Shared routines of the application core: exception and debug messages, the checks of
// numbers typed into dialogs (widget-free; app/ui/edit_checks.h adds the edit focus),
// delimited parameter fields, the old password scrambling and INI section lines.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <exception>
#include <functional>

class TMyIniFile;

// A warning box captioned with the text of "strWarning" holding the exception's message.
void ShowExceptionMessage(const std::exception& e);

// An "Info" box with the text, only while the settings object's Debug switch is on.
void DebugMessage(const QString& text);

// Number checks of dialog texts. True when the text holds a number in range; otherwise
// focusEdit (when given) is called and EMyException is raised with the text of
// "strIncorrectNumericValue" (" " and "strControlName" formatted with the control's name
// when one is given, then "."), or with the text of "strValueOutsideOfRange" followed by
// ": low - high." (one decimal for decimal numbers). Decimal numbers take "." or "," as
// the separator; an infinite bound is no bound.
bool CheckFloatText(const QString& text, const QString& controlName, const std::function<void()>& focusEdit = {});
bool CheckFloatEdit(const QString& text, const QString& controlName, double low, double high,
                    const std::function<void()>& focusEdit = {});
bool CheckIntText(const QString& text, const QString& controlName, const std::function<void()>& focusEdit = {});
bool CheckIntEdit(const QString& text, const QString& controlName, int low, int high,
                  const std::function<void()>& focusEdit = {});

// "strValueOutsideOfRange" with its placeholder filled by " " and "strControlName" (when a
// control is named), then ": low - high.".
QString ValueOutsideOfRangeText(const QString& low, const QString& high, const QString& controlName = {});

// Parameter records of the command line and of parameter files. A null quote character
// means no quoting; otherwise each quote character switches quoting on or off, and a
// delimiter inside quotes belongs to its field.
// 0 for an empty text, else 1 plus the delimiters outside quotes.
int CountDelimitedFields(const QString& text, QChar delimiter, QChar quote);
// Field n (from 1), empty when the text has fewer. Quote characters are dropped; inside
// quotes breakChar (when not null) becomes a carriage return.
QString GetDelimitedField(const QString& text, int n, QChar delimiter, QChar quote, QChar breakChar = QChar());

// The scrambling older versions stored user passwords with: each byte b becomes
// (key - b) mod 256, so the same call restores the text. It protects nothing; it is kept
// only to read passwords of existing INI files. New passwords are stored as salted slow
// hashes (libsodium), never through this routine.
// The key is the setting [Settings] PasswordCodeKey of the program INI (ReadPasswordCodeKey),
// with the key of every older installation as its default.
inline constexpr uint8_t DefaultPasswordCodeKey = 0x9D;
uint8_t ReadPasswordCodeKey(const TMyIniFile& ini);
QByteArray PasswordEncode(const QByteArray& ansiText, uint8_t key = DefaultPasswordCodeKey);
// The same on text: converted to the ANSI code page and back (bytes the code page leaves
// undefined survive the round trip).
QString PasswordEncode(const QString& text, uint8_t key = DefaultPasswordCodeKey);

// Adds to target the non-empty lines after the line "[section]" up to the next line that
// starts with "[". The section name matches without regard to case.
void CopyIniSectionLines(const QStringList& lines, const QString& section, QStringList& target);

// Windows language identifier: primary | (sub << 10).
constexpr uint16_t MakeLangID(uint16_t primary, uint16_t sub) { return uint16_t(primary | (sub << 10)); }

// There is no Windows 9x here: the flag stays false. Kept for callers that ask.
void DetectWin9xPlatform();
bool Win9xPlatform();

// Store and return the value.
inline uint16_t AssignWord(uint16_t& target, uint16_t value) { return target = value; }
inline int AssignInt(int& target, int value) { return target = value; }
inline void AssignToBoth(QString& a, const QString& text, QString& b) {
  a = text;
  b = a;
}
