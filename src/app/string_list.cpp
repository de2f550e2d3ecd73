#include "app/string_list.h"

#include <QFile>
#include <QIODevice>
#include <QStringDecoder>
#include <algorithm>

#include "base/my_exception.h"

namespace {
[[noreturn]] void ListError(const QString& text) { throw EMyException(text); }

bool IsBlankOrControl(QChar c) { return c.unicode() <= u' '; }
}  // namespace

QString TStringList::Get(int index) const {
  CheckIndex(index);
  return FItems[index].Text;
}

void TStringList::Put(int index, const QString& s) {
  if (FSorted) ListError(QStringLiteral("Operation not allowed on sorted list"));
  CheckIndex(index);
  FItems[index].Text = s;
}

TStringList::TObjectRef TStringList::GetObject(int index) const {
  CheckIndex(index);
  return FItems[index].Object;
}

void TStringList::PutObject(int index, TObjectRef object) {
  CheckIndex(index);
  FItems[index].Object = std::move(object);
}

int TStringList::Add(const QString& s) { return AddObject(s, nullptr); }

int TStringList::AddObject(const QString& s, TObjectRef object) {
  int index = Count();
  if (FSorted) {
    if (Find(s, index)) {
      if (FDuplicates == dupIgnore) return index;
      if (FDuplicates == dupError) ListError(QStringLiteral("String list does not allow duplicates"));
    }
  }
  InsertItem(index, s, std::move(object));
  return index;
}

void TStringList::AddStrings(const TStringList& other) {
  if (&other == this) {
    const TStringList copy = other;
    AddStrings(copy);
    return;
  }
  for (const TItem& item : other.FItems) AddObject(item.Text, item.Object);
}

void TStringList::AddStrings(const QStringList& lines) {
  for (const QString& line : lines) Add(line);
}

void TStringList::Insert(int index, const QString& s) { InsertObject(index, s, nullptr); }

void TStringList::InsertObject(int index, const QString& s, TObjectRef object) {
  if (FSorted) ListError(QStringLiteral("Operation not allowed on sorted list"));
  if (index < 0 || index > Count()) ListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  InsertItem(index, s, std::move(object));
}

void TStringList::InsertItem(int index, const QString& s, TObjectRef object) {
  FItems.insert(FItems.begin() + index, TItem{s, std::move(object)});
}

void TStringList::Delete(int index) {
  CheckIndex(index);
  FItems.erase(FItems.begin() + index);
}

void TStringList::Clear() { FItems.clear(); }

void TStringList::Exchange(int index1, int index2) {
  CheckIndex(index1);
  CheckIndex(index2);
  std::swap(FItems[index1], FItems[index2]);
}

bool TStringList::Find(const QString& s, int& index) const {
  // Lower bound: with accepted duplicates the first equal line is found.
  int low = 0, high = Count();
  while (low < high) {
    const int mid = low + (high - low) / 2;
    if (CompareStrings(FItems[mid].Text, s) < 0)
      low = mid + 1;
    else
      high = mid;
  }
  index = low;
  return low < Count() && CompareStrings(FItems[low].Text, s) == 0;
}

int TStringList::IndexOf(const QString& s) const {
  if (FSorted) {
    int index;
    return Find(s, index) ? index : -1;
  }
  for (int i = 0; i < Count(); ++i)
    if (CompareStrings(FItems[i].Text, s) == 0) return i;
  return -1;
}

int TStringList::IndexOfName(const QString& name) const {
  const Qt::CaseSensitivity cs = FCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  for (int i = 0; i < Count(); ++i) {
    const QString& line = FItems[i].Text;
    const int end = NameEnd(line);
    if (end >= 0 && QStringView(line).left(end).compare(name, cs) == 0) return i;
  }
  return -1;
}

int TStringList::IndexOfObject(const void* object) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[i].Object.get() == object) return i;
  return -1;
}

void TStringList::Sort() {
  std::stable_sort(FItems.begin(), FItems.end(),
                   [this](const TItem& a, const TItem& b) { return CompareStrings(a.Text, b.Text) < 0; });
}

int TStringList::NameEnd(const QString& line) const { return line.indexOf(FNameValueSeparator); }

QString TStringList::Names(int index) const {
  const QString line = Get(index);
  const int end = NameEnd(line);
  return end >= 0 ? line.left(end) : QString();
}

QString TStringList::ValueFromIndex(int index) const {
  const QString line = Get(index);
  const int end = NameEnd(line);
  return end >= 0 ? line.mid(end + 1) : QString();
}

QString TStringList::Values(const QString& name) const {
  const int index = IndexOfName(name);
  return index >= 0 ? ValueFromIndex(index) : QString();
}

void TStringList::SetValue(const QString& name, const QString& value) {
  const int index = IndexOfName(name);
  if (value.isEmpty()) {
    if (index >= 0) Delete(index);
    return;
  }
  const QString line = name + FNameValueSeparator + value;
  if (index < 0) {
    Add(line);
  } else if (FSorted) {
    // A changed line may belong elsewhere in a sorted list.
    TObjectRef object = FItems[index].Object;
    Delete(index);
    AddObject(line, std::move(object));
  } else {
    FItems[index].Text = line;
  }
}

void TStringList::SetSorted(bool value) {
  if (value && !FSorted) Sort();
  FSorted = value;
}

void TStringList::SetCaseSensitive(bool value) {
  if (value == FCaseSensitive) return;
  FCaseSensitive = value;
  if (FSorted) Sort();
}

void TStringList::SetCapacity(int value) {
  if (value > Count()) FItems.reserve(value);
}

QString TStringList::Text() const {
  QString result;
  for (const TItem& item : FItems) {
    result += item.Text;
    result += FLineBreak;
  }
  return result;
}

void TStringList::SetText(const QString& text) {
  Clear();
  const int n = text.size();
  int start = 0;
  for (int i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (c != u'\r' && c != u'\n') continue;
    Add(text.mid(start, i - start));
    if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < n) Add(text.mid(start));
}

QString TStringList::DelimitedText() const {
  if (Count() == 1 && FItems[0].Text.isEmpty()) return QString(2, FQuoteChar);
  QStringList parts;
  for (const TItem& item : FItems) {
    const QString& s = item.Text;
    const bool quote = std::any_of(s.begin(), s.end(), [this](QChar c) {
      return c == FQuoteChar || c == FDelimiter || c.isNull() || (!FStrictDelimiter && IsBlankOrControl(c));
    });
    if (quote) {
      QString quoted = s;
      quoted.replace(FQuoteChar, QString(2, FQuoteChar));
      parts << FQuoteChar + quoted + FQuoteChar;
    } else {
      parts << s;
    }
  }
  return parts.join(FDelimiter);
}

void TStringList::SetDelimitedText(const QString& text) {
  Clear();
  const int n = text.size();
  int p = 0;
  auto skipBlanks = [&] {
    if (FStrictDelimiter) return;
    while (p < n && !text[p].isNull() && IsBlankOrControl(text[p])) ++p;
  };
  skipBlanks();
  while (p < n) {
    QString s;
    if (text[p] == FQuoteChar) {
      // A quoted item: a doubled quote stands for one; an unclosed quote takes the rest.
      ++p;
      while (p < n) {
        if (text[p] == FQuoteChar) {
          if (p + 1 < n && text[p + 1] == FQuoteChar) {
            s += FQuoteChar;
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        s += text[p++];
      }
    } else {
      const int start = p;
      while (p < n && text[p] != FDelimiter && (FStrictDelimiter || !IsBlankOrControl(text[p]))) ++p;
      s = text.mid(start, p - start);
    }
    Add(s);
    skipBlanks();
    if (p < n && text[p] == FDelimiter) {
      if (p + 1 == n) Add(QString());
      ++p;
      skipBlanks();
    }
  }
}

QString TStringList::CommaText() const {
  TStringList copy;
  copy.FItems = FItems;
  return copy.DelimitedText();  // a default list: ",", '"', blanks delimit
}

void TStringList::SetCommaText(const QString& text) {
  const QChar delimiter = FDelimiter, quote = FQuoteChar;
  const bool strict = FStrictDelimiter;
  FDelimiter = u',';
  FQuoteChar = u'"';
  FStrictDelimiter = false;
  SetDelimitedText(text);
  FDelimiter = delimiter;
  FQuoteChar = quote;
  FStrictDelimiter = strict;
}

QStringList TStringList::ToStringList() const {
  QStringList result;
  result.reserve(Count());
  for (const TItem& item : FItems) result << item.Text;
  return result;
}

void TStringList::LoadFromFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    ListError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
  LoadFromStream(file);
}

void TStringList::SaveToFile(const QString& path, bool writeBom) const {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    ListError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));
  SaveToStream(file, writeBom);
  if (!file.flush()) ListError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, file.errorString()));
}

void TStringList::LoadFromStream(QIODevice& stream) {
  const QByteArray bytes = stream.readAll();
  QStringConverter::Encoding encoding = QStringConverter::Utf8;
  if (auto detected = QStringConverter::encodingForData(bytes)) encoding = *detected;
  QStringDecoder decoder(encoding);  // skips a byte-order mark
  SetText(decoder(bytes));
}

void TStringList::SaveToStream(QIODevice& stream, bool writeBom) const {
  QByteArray bytes;
  if (writeBom) bytes = QByteArrayLiteral("\xEF\xBB\xBF");
  bytes += Text().toUtf8();
  if (stream.write(bytes) != bytes.size())
    ListError(QStringLiteral("Cannot write the list. %1").arg(stream.errorString()));
}

int TStringList::CompareStrings(const QString& a, const QString& b) const {
  return a.compare(b, FCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

void TStringList::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) ListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}
