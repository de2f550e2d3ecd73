#pragma once
// Stores of printed values that must never repeat: one ".val" file per object in the
// numbering folder (one value per line, compared without regard to case), or one table
// per object in the label's unique-values database.
//
// Names come from label files, so they are treated as untrusted: a file name never leaves
// its folder, and a table name is always quoted as an identifier, values always bound.

#include <QString>
#include <memory>

class QLockFile;

// objectName with every character that would change the folder or that a shared Windows
// folder refuses (/ \ : * ? " < > | and control characters) replaced by "_".
QString SafeUniqueValuesName(const QString& objectName);

// folder + (unless objectNameOnly: the label file's name without folder and extension +
// "_") + the safe object name, with its extension set to ".val" (a "." inside the object
// name starts the part that ".val" replaces: "Lot.No" gives "..._Lot.val").
QString UniqueValuesFileName(const QString& folder, const QString& labelFileName, const QString& objectName,
                             bool objectNameOnly);

// Locks a unique-values file against other workstations for a check and the append that
// follows it (a lock file beside it). Null when no lock file can be made there (the folder
// is missing or read-only: the append then fails and says so). Throws EMyException when
// another workstation holds the lock for longer than waitMs. A lock older than 30 seconds
// was left by a program that ended without releasing it and is taken over.
std::shared_ptr<QLockFile> LockUniqueValuesFile(const QString& fileName, int waitMs = 10000);

// True when the file holds value on a line of its own (without regard to case); a missing
// file holds nothing.
bool UniqueValuesFileContains(const QString& fileName, const QString& value);

// Appends value and CR LF in the ANSI code page, creating the file when missing.
bool AppendUniqueValue(const QString& fileName, const QString& value);

// Takes the last line holding value (without regard to case) out of the file again: a value
// recorded for a label that was then not printed. The caller holds the file's lock. True
// when the line was found and the file rewritten.
bool RemoveUniqueValue(const QString& fileName, const QString& value);

// The longest value a unique-values table keeps.
inline constexpr int UniqueValueMaxLength = 100;

// (unless objectNameOnly: the label file's name without folder and extension + "_") +
// objectName, as stored; the quoting happens where it is used.
QString UniqueValuesTableName(const QString& labelFileName, const QString& objectName, bool objectNameOnly);

// Stores value in the table of the open Qt SQL connection connectionName, creating the
// table when missing (tableCreated is then set). True when the value was new and is now
// stored, false when the table already holds it. Throws EMyException for a value longer than
// UniqueValueMaxLength and for any other database error.
bool InsertUniqueValue(const QString& connectionName, const QString& tableName, const QString& value,
                       bool& tableCreated);

// Takes value out of the table again (a label that was not printed after all). Throws
// EMyException for a database error.
void DeleteUniqueValue(const QString& connectionName, const QString& tableName, const QString& value);
