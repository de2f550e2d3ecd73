#pragma once
// The filtered field list: a "(none)" entry and the offered field names, narrowed by a filter
// text, with the linked field shown above the list and a button that links the highlighted
// entry. The field dialog holds one; other windows may hold their own.

#include <QStringList>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The names offered for a table's fields: column letters (A..Z, AA..AZ, BA ...) for a workbook
// read without a header row, the field names otherwise.
QStringList OfferedFieldNames(const QStringList& fieldNames, bool columnLetters);
// "A" for 0, "Z" for 25, "AA" for 26.
QString ColumnLetters(int index);

class TFilteredListBoxFrame : public QWidget {
  Q_OBJECT

 public:
  explicit TFilteredListBoxFrame(QWidget* parent = nullptr);

  // Offers the names with linked as the linked field (empty: none) under the caption.
  void FrameShow(const QStringList& names, const QString& linked, const QString& caption);
  // The linked field; empty for none.
  QString GetFieldName() const;
  // The highlighted entry: nothing highlighted, the none entry (an empty text) or a field.
  std::optional<QString> HighlightedField() const;
  // Makes the highlighted entry the linked field.
  void Link();
  void SetUpdateFieldValue(std::function<void()> callback) { FUpdateFieldValue = std::move(callback); }
  // A double click links; the dialog that holds the frame also closes.
  void SetDoubleClickCloses(std::function<void()> close) { FOnDoubleClick = std::move(close); }

  QString NoneString() const { return FNoneString; }
  QListWidget* ListBox() const { return FList; }
  QLineEdit* FilterEdit() const { return FEdit; }
  QPushButton* ApplyBtn() const { return FApplyBtn; }
  QLabel* SelectedFieldLbl() const { return FSelectedLbl; }
  void LocalizeFromRes();

 private:
  void Refill();
  void UpdateApply();

  QStringList FList_;
  QString FNoneString;
  QLabel* FCaption = nullptr;
  QLabel* FSelectedLbl = nullptr;
  QListWidget* FList = nullptr;
  QLineEdit* FEdit = nullptr;
  QPushButton* FApplyBtn = nullptr;
  std::function<void()> FUpdateFieldValue;
  std::function<void()> FOnDoubleClick;
};
