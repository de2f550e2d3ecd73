#pragma once
// A small stand-in for the Windows registry, in the style of the Pascal TRegistry class.
//
// Each root is one INI-format text file, HKLM.ini and HKCU.ini, in the folder named by
// VEROLANT_REGISTRY_DIR (else $XDG_CONFIG_HOME/verolant/registry). A key path such as
// "\SOFTWARE\Molvera\Verolant\20261214101500_001" is one section; values are typed:
//
//   [SOFTWARE\Molvera\Verolant\20261214101500_001]
//   "Language"="PL"
//   "IniPathType"=dword:00000002
//
// Key and value names compare without regard to case, as in the registry. A parent key
// exists while any key below it does. Every write is saved at once through a temporary
// file that replaces the old one, so a crash never leaves half a file. A file that cannot
// be read counts as empty and a line that cannot be parsed is skipped, each with a warning
// on stderr (the damaged file is kept as "<name>.corrupt" before it is first rewritten).
// Instances may live on different threads; each one is used by one thread at a time.

#include <QString>
#include <QStringList>
#include <stdexcept>

enum THKey { HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE };

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

// Raised by reads of a missing or mistyped value and by writes that cannot be stored.
class ERegistryException : public std::runtime_error {
 public:
  explicit ERegistryException(const QString& message) : std::runtime_error(message.toStdString()), FMessage(message) {}
  QString Message() const { return FMessage; }

 private:
  QString FMessage;
};

class TRegistry {
 public:
  TRegistry();  // RootKey is HKEY_CURRENT_USER, no key open

  THKey RootKey() const { return FRootKey; }
  // Changing the root closes the open key.
  void SetRootKey(THKey root);

  // A path beginning with "\" starts at the root; any other path is relative to the open
  // key (or the root when none is open).
  // Opens for reading and writing; false when the key is missing and canCreate is false,
  // or when the root's file cannot be written.
  bool OpenKey(const QString& key, bool canCreate);
  // Opens for reading only; false when the key is missing. Writes then throw.
  bool OpenKeyReadOnly(const QString& key);
  void CloseKey();
  bool HasCurrentKey() const { return FOpen; }
  // The open key's path without a leading "\"; empty for the root or when none is open.
  QString CurrentPath() const { return FCurrentPath; }

  bool KeyExists(const QString& key) const;
  // Creates the key (existing is fine); false when the file cannot be written.
  bool CreateKey(const QString& key);
  // Deletes the key with all keys below it; false when it is missing or cannot be saved.
  bool DeleteKey(const QString& key);
  // Direct subkeys of the open key, sorted without regard to case.
  void GetKeyNames(QStringList& names) const;
  void GetValueNames(QStringList& names) const;

  bool ValueExists(const QString& name) const;
  TRegDataType GetDataType(const QString& name) const;  // rdUnknown when missing
  bool DeleteValue(const QString& name);

  // An empty text for a missing value, as the registry class does; a value of another
  // type throws.
  QString ReadString(const QString& name) const;
  // These throw ERegistryException for a missing value or one of another type.
  int ReadInteger(const QString& name) const;
  bool ReadBool(const QString& name) const;  // stored as an integer, non-zero is true

  // Throw ERegistryException when no key is open for writing or the file cannot be saved.
  void WriteString(const QString& name, const QString& value);
  void WriteInteger(const QString& name, int value);
  void WriteBool(const QString& name, bool value);

  // The folder holding the root files (with a trailing "/") and the file of one root.
  static QString Folder();
  static QString FileName(THKey root);

 private:
  QString Resolve(const QString& key) const;
  void Write(const QString& name, TRegDataType type, const QString& text, int number);

  THKey FRootKey = HKEY_CURRENT_USER;
  bool FOpen = false;
  bool FWritable = false;
  QString FCurrentPath;
};
