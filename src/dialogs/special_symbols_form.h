#pragma once
// Picks one character of a font from a character map. The font, a Unicode subset the font
// claims (or any, with "show all") and a range of code points narrow the map. Only code
// points 0-10FFFF that are not surrogates are ever offered; a character above FFFF comes
// back as one character (two UTF-16 units).

#include <QAbstractTableModel>
#include <QString>

#include "app/ui/localized_form.h"
#include "dialogs/font_subsets.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// The cells of the map: 16 code points a row from First to Last.
class TCharMapModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  using QAbstractTableModel::QAbstractTableModel;
  void SetRange(char32_t first, char32_t last);
  char32_t First() const { return FFirst; }
  char32_t Last() const { return FLast; }
  void SetColumns(int columns);
  // The code point of a cell; none outside the range and for surrogates.
  std::optional<char32_t> CodePointAt(const QModelIndex& index) const;
  QModelIndex IndexOf(char32_t codePoint) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  char32_t FFirst = 0;
  char32_t FLast = 255;
  int FColumns = 16;
};

class TSpecialSymbolsForm : public TLocalizedForm {
  Q_OBJECT

 public:
  explicit TSpecialSymbolsForm(QWidget* parent = nullptr);

  QComboBox* cbFontName = nullptr;
  QComboBox* cbSubSet = nullptr;
  QCheckBox* cbSubsetFilter = nullptr;
  QLineEdit* seRangeFrom = nullptr;
  QLineEdit* seRangeTo = nullptr;
  QTableView* cmSymbols = nullptr;
  TCharMapModel* CharMap = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

  // The font shown (set before the show) and the one chosen.
  void SetFontName(const QString& family);
  QString FontName() const;
  // The character of the map's current cell; empty when none.
  QString SelCharacter() const;
  // Whether a double-click on the cell chooses its character and closes as OK: a cell with a
  // character, in any row but the first and any column but the first.
  bool ChoosesOnDoubleClick(const QModelIndex& index) const;
  // The subsets loaded from the resource.
  const QList<TSubsetBitField>& Subsets() const { return FSubsets; }

  void LocalizeFromRes() override;
  // Offers the subsets of the chosen font anew (also at show and on the show-all box).
  void SetFontSubRange();
  // The chosen subset's range into the map and the range edits.
  void SubsetChosen();
  // A range edit left: the start not above the end, the end not below the start.
  void RangeFromLeft();
  void RangeToLeft();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ShowRange(char32_t first, char32_t last);
  void DisableSubsets();
  char32_t RangeValue(const QLineEdit* edit) const;

  QList<TSubsetBitField> FSubsets;
  QList<int> FPositions;  // the loaded subset of each item of cbSubSet
  QLabel* FFontLbl = nullptr;
  QLabel* FSubSetLbl = nullptr;
  QLabel* FFromLbl = nullptr;
  QLabel* FToLbl = nullptr;
};

// Runs the chooser on fontName. On OK character is the chosen character and fontName the font
// chosen; on Cancel character is empty and fontName unchanged. True on OK.
bool ChooseSpecialSymbol(QWidget* owner, QString& fontName, QString& character);
