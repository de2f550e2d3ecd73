#include "app/thread_string_list.h"

TThreadStringList::TThreadStringList() : FStringList(std::make_unique<TStringList>()) {
  FStringList->SetDuplicates(dupIgnore);
}

TThreadStringList::~TThreadStringList() {
  std::lock_guard lock(FLock);
  FStringList.reset();
}

TStringList* TThreadStringList::LockList() {
  FLock.lock();
  return FStringList.get();
}

void TThreadStringList::UnlockList() { FLock.unlock(); }

int TThreadStringList::Add(const QString& s) {
  return Locked([&](TStringList& l) { return l.Add(s); });
}
void TThreadStringList::AddStrings(const TStringList& other) {
  Locked([&](TStringList& l) { l.AddStrings(other); });
}
void TThreadStringList::Delete(int index) {
  Locked([&](TStringList& l) { l.Delete(index); });
}
void TThreadStringList::Clear() {
  Locked([&](TStringList& l) { l.Clear(); });
}
void TThreadStringList::Exchange(int index1, int index2) {
  Locked([&](TStringList& l) { l.Exchange(index1, index2); });
}
bool TThreadStringList::Find(const QString& s, int& index) const {
  return Locked([&](TStringList& l) { return l.Find(s, index); });
}
void TThreadStringList::Insert(int index, const QString& s) {
  Locked([&](TStringList& l) { l.Insert(index, s); });
}
int TThreadStringList::IndexOf(const QString& s) const {
  return Locked([&](TStringList& l) { return l.IndexOf(s); });
}
int TThreadStringList::IndexOfName(const QString& name) const {
  return Locked([&](TStringList& l) { return l.IndexOfName(name); });
}
void TThreadStringList::Sort() {
  Locked([&](TStringList& l) { l.Sort(); });
}
void TThreadStringList::LoadFromFile(const QString& path) {
  Locked([&](TStringList& l) { l.LoadFromFile(path); });
}
void TThreadStringList::LoadFromStream(QIODevice& stream) {
  Locked([&](TStringList& l) { l.LoadFromStream(stream); });
}
void TThreadStringList::SaveToFile(const QString& path) const {
  Locked([&](TStringList& l) { l.SaveToFile(path); });
}
void TThreadStringList::SaveToStream(QIODevice& stream) const {
  Locked([&](TStringList& l) { l.SaveToStream(stream); });
}

TDuplicates TThreadStringList::Duplicates() const {
  return Locked([](TStringList& l) { return l.Duplicates(); });
}
void TThreadStringList::SetDuplicates(TDuplicates value) {
  Locked([&](TStringList& l) { l.SetDuplicates(value); });
}
int TThreadStringList::Capacity() const {
  return Locked([](TStringList& l) { return l.Capacity(); });
}
void TThreadStringList::SetCapacity(int value) {
  Locked([&](TStringList& l) { l.SetCapacity(value); });
}
QString TThreadStringList::CommaText() const {
  return Locked([](TStringList& l) { return l.CommaText(); });
}
void TThreadStringList::SetCommaText(const QString& value) {
  Locked([&](TStringList& l) { l.SetCommaText(value); });
}
int TThreadStringList::Count() const {
  return Locked([](TStringList& l) { return l.Count(); });
}
QChar TThreadStringList::Delimiter() const {
  return Locked([](TStringList& l) { return l.Delimiter(); });
}
void TThreadStringList::SetDelimiter(QChar value) {
  Locked([&](TStringList& l) { l.SetDelimiter(value); });
}
QString TThreadStringList::DelimitedText() const {
  return Locked([](TStringList& l) { return l.DelimitedText(); });
}
void TThreadStringList::SetDelimitedText(const QString& value) {
  Locked([&](TStringList& l) { l.SetDelimitedText(value); });
}
QChar TThreadStringList::NameValueSeparator() const {
  return Locked([](TStringList& l) { return l.NameValueSeparator(); });
}
void TThreadStringList::SetNameValueSeparator(QChar value) {
  Locked([&](TStringList& l) { l.SetNameValueSeparator(value); });
}
bool TThreadStringList::Sorted() const {
  return Locked([](TStringList& l) { return l.Sorted(); });
}
void TThreadStringList::SetSorted(bool value) {
  Locked([&](TStringList& l) { l.SetSorted(value); });
}
bool TThreadStringList::CaseSensitive() const {
  return Locked([](TStringList& l) { return l.CaseSensitive(); });
}
void TThreadStringList::SetCaseSensitive(bool value) {
  Locked([&](TStringList& l) { l.SetCaseSensitive(value); });
}
QString TThreadStringList::Text() const {
  return Locked([](TStringList& l) { return l.Text(); });
}
void TThreadStringList::SetText(const QString& value) {
  Locked([&](TStringList& l) { l.SetText(value); });
}
QString TThreadStringList::Names(int index) const {
  return Locked([&](TStringList& l) { return l.Names(index); });
}
QString TThreadStringList::Values(const QString& name) const {
  return Locked([&](TStringList& l) { return l.Values(name); });
}
void TThreadStringList::SetValue(const QString& name, const QString& value) {
  Locked([&](TStringList& l) { l.SetValue(name, value); });
}
QString TThreadStringList::Strings(int index) const {
  return Locked([&](TStringList& l) { return l.Get(index); });
}
void TThreadStringList::SetStrings(int index, const QString& value) {
  Locked([&](TStringList& l) { l.Put(index, value); });
}
