#pragma once
// A list of text lines with the habits of the classic string list the stored files and
// settings were written with: optional sorting with a duplicates rule, "name=value"
// lines, comma and delimited texts, and an optional object per line.

#include <QChar>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QIODevice;

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList {
 public:
  // A line's object. Shared ownership keeps copies of a list valid; AddObject with a raw
  // pointer stores it without taking ownership.
  using TObjectRef = std::shared_ptr<void>;

  TStringList() = default;
  TStringList(const TStringList&) = default;
  TStringList& operator=(const TStringList&) = default;
  TStringList(TStringList&&) = default;
  TStringList& operator=(TStringList&&) = default;
  virtual ~TStringList() = default;

  int Count() const { return static_cast<int>(FItems.size()); }
  bool IsEmpty() const { return FItems.empty(); }

  // Lines. Get throws EMyException for an index outside 0..Count-1.
  virtual QString Get(int index) const;
  QString Strings(int index) const { return Get(index); }
  QString operator[](int index) const { return Get(index); }
  void Put(int index, const QString& s);  // not allowed on a sorted list
  virtual TObjectRef GetObject(int index) const;
  void PutObject(int index, TObjectRef object);
  template <class T>
  T* ObjectAs(int index) const {
    return static_cast<T*>(GetObject(index).get());
  }
  // The object of a line in 0..Count-1 as it is stored, without copying its reference: for
  // lookups that walk a whole list (the printer-model catalogue, once per label and more).
  template <class T>
  T* StoredObjectAs(int index) const {
    if (index < 0 || index >= Count()) CheckIndex(index);
    return static_cast<T*>(FItems[size_t(index)].Object.get());
  }

  // Adds a line (at its sorted place when Sorted) and returns its index; with Sorted and
  // dupIgnore an equal line is not added and its index is returned; dupError throws.
  int Add(const QString& s);
  int AddObject(const QString& s, TObjectRef object);
  template <class T>
  int AddObject(const QString& s, T* unowned) {
    return AddObject(s, TObjectRef(unowned, [](void*) {}));
  }
  int Append(const QString& s) { return Add(s); }
  void AddStrings(const TStringList& other);
  void AddStrings(const QStringList& lines);
  void Insert(int index, const QString& s);  // not allowed on a sorted list
  void InsertObject(int index, const QString& s, TObjectRef object);
  void Delete(int index);
  void Clear();
  void Exchange(int index1, int index2);

  // Binary search of a sorted list: true when found; index is the line's place or where
  // it would go (the first of equal lines).
  bool Find(const QString& s, int& index) const;
  virtual int IndexOf(const QString& s) const;  // -1 when missing
  int IndexOfName(const QString& name) const;   // -1 when missing
  int IndexOfObject(const void* object) const;
  void Sort();

  // "name=value" lines. A line without the separator has an empty name and value.
  QString Names(int index) const;
  QString ValueFromIndex(int index) const;
  QString Values(const QString& name) const;
  // Replaces or adds the line of a name; an empty value deletes it.
  void SetValue(const QString& name, const QString& value);

  bool Sorted() const { return FSorted; }
  void SetSorted(bool value);
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates value) { FDuplicates = value; }
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool value);
  QChar NameValueSeparator() const { return FNameValueSeparator; }
  void SetNameValueSeparator(QChar value) { FNameValueSeparator = value; }
  QChar Delimiter() const { return FDelimiter; }
  void SetDelimiter(QChar value) { FDelimiter = value; }
  QChar QuoteChar() const { return FQuoteChar; }
  void SetQuoteChar(QChar value) { FQuoteChar = value; }
  bool StrictDelimiter() const { return FStrictDelimiter; }
  void SetStrictDelimiter(bool value) { FStrictDelimiter = value; }
  // Written after every line by Text and SaveToFile; files the program shares with other
  // installations use CR LF.
  QString LineBreak() const { return FLineBreak; }
  void SetLineBreak(const QString& value) { FLineBreak = value; }
  int Capacity() const { return static_cast<int>(FItems.capacity()); }
  void SetCapacity(int value);

  // All lines, each followed by LineBreak. Setting splits at CR LF, CR or LF.
  QString Text() const;
  void SetText(const QString& text);
  // Lines joined by Delimiter; a line holding a blank, a control character, the quote or
  // the delimiter is quoted (only the quote or the delimiter when StrictDelimiter).
  QString DelimitedText() const;
  void SetDelimitedText(const QString& text);
  // The same with "," and '"' and blanks separating too.
  QString CommaText() const;
  void SetCommaText(const QString& text);

  QStringList ToStringList() const;

  // Files and streams: read as UTF-8 unless a byte-order mark says UTF-16; written as
  // UTF-8 (with a byte-order mark when asked). Failures throw EMyException.
  void LoadFromFile(const QString& path);
  void SaveToFile(const QString& path, bool writeBom = false) const;
  void LoadFromStream(QIODevice& stream);
  void SaveToStream(QIODevice& stream, bool writeBom = false) const;

 protected:
  int CompareStrings(const QString& a, const QString& b) const;
  void CheckIndex(int index) const;

 private:
  struct TItem {
    QString Text;
    TObjectRef Object;
  };
  void InsertItem(int index, const QString& s, TObjectRef object);
  int NameEnd(const QString& line) const;  // index of the separator, -1 when none

  std::vector<TItem> FItems;
  bool FSorted = false;
  TDuplicates FDuplicates = dupIgnore;
  bool FCaseSensitive = false;
  QChar FNameValueSeparator = u'=';
  QChar FDelimiter = u',';
  QChar FQuoteChar = u'"';
  bool FStrictDelimiter = false;
  QString FLineBreak = QStringLiteral("\r\n");
};
