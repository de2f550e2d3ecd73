#pragma once
// A string list behind one re-entrant lock: the table of UI texts, which worker threads
// read while the user-interface thread may reload it. The lock is a standard one, which
// ThreadSanitizer sees (Qt's mutexes wait through futex calls it does not see).

#include <mutex>

#include "app/string_list.h"

class TThreadStringList {
 public:
  TThreadStringList();  // the inner list ignores duplicates
  ~TThreadStringList();
  TThreadStringList(const TThreadStringList&) = delete;
  TThreadStringList& operator=(const TThreadStringList&) = delete;

  // Enters the lock and hands out the inner list for several operations in a row; every
  // LockList needs its UnlockList. TLocked does the pairing on every path.
  TStringList* LockList();
  void UnlockList();

  class TLocked {
   public:
    explicit TLocked(TThreadStringList& owner) : FOwner(owner), FList(owner.LockList()) {}
    ~TLocked() { FOwner.UnlockList(); }
    TLocked(const TLocked&) = delete;
    TLocked& operator=(const TLocked&) = delete;
    TStringList* operator->() const { return FList; }
    TStringList& operator*() const { return *FList; }

   private:
    TThreadStringList& FOwner;
    TStringList* FList;
  };

  int Add(const QString& s);
  void AddStrings(const TStringList& other);
  void Delete(int index);
  void Clear();
  void Exchange(int index1, int index2);
  bool Find(const QString& s, int& index) const;
  void Insert(int index, const QString& s);
  int IndexOf(const QString& s) const;
  int IndexOfName(const QString& name) const;
  void Sort();
  QString GetText() const { return Text(); }
  void LoadFromFile(const QString& path);
  void LoadFromStream(QIODevice& stream);
  void SaveToFile(const QString& path) const;
  void SaveToStream(QIODevice& stream) const;

  TDuplicates Duplicates() const;
  void SetDuplicates(TDuplicates value);
  int Capacity() const;
  void SetCapacity(int value);
  QString CommaText() const;
  void SetCommaText(const QString& value);
  int Count() const;
  QChar Delimiter() const;
  void SetDelimiter(QChar value);
  QString DelimitedText() const;
  void SetDelimitedText(const QString& value);
  QChar NameValueSeparator() const;
  void SetNameValueSeparator(QChar value);
  bool Sorted() const;
  void SetSorted(bool value);
  bool CaseSensitive() const;
  void SetCaseSensitive(bool value);
  QString Text() const;
  void SetText(const QString& value);
  QString Names(int index) const;
  QString Values(const QString& name) const;
  void SetValue(const QString& name, const QString& value);
  QString Strings(int index) const;
  void SetStrings(int index, const QString& value);

 private:
  template <class F>
  auto Locked(F&& f) const {
    std::lock_guard lock(FLock);
    return f(*FStringList);
  }

  mutable std::recursive_mutex FLock;
  std::unique_ptr<TStringList> FStringList;
};
