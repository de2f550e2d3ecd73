#pragma once
// The value-link editor of one GS1 identifier: up to eleven parts, each another object's
// value, a field of the current database record, or literal text. It only edits these pieces;
// the identifier editor joins them and keeps the sources' client lists in step.

#include <QString>
#include <array>
#include <vector>

#include "barcodes/codec/iz_record.h"
#include "designer/designer_dialogs.h"
#include "dialogs/chosen_field.h"
#include "dialogs/setup_dialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TMDIChild;

// An object as the source lists see it.
struct TLinkCandidate {
  QString Name;
  TObjectSetupKind Kind = TObjectSetupKind::None;
  bool IsCounter = false;
  bool Link = false;  // its own value is joined from other objects
};

// The names a part may take, the "none" text first: every candidate in order except the
// barcode itself, rectangles, lines and pictures, and the printer-font texts (counting or
// not), barcodes and TrueType texts whose own value is linked.
QStringList LinkSourceNames(const std::vector<TLinkCandidate>& candidates, const QString& selfName);
// The candidates of a label window, in its object order.
std::vector<TLinkCandidate> LinkCandidatesOf(const TMDIChild* window);

class TLinkedWithForm : public TSetupDialog {
  Q_OBJECT

 public:
  explicit TLinkedWithForm(QWidget* owner = nullptr);

  // ---- Set by the caller ----
  QString SelfName;
  std::array<TLinkedWith, IZLinkCount> ALinkedWith;
  // The objects offered (see LinkSourceNames).
  std::vector<TLinkCandidate> Candidates;
  // Chooses a field of the open table; unset (buttons off) without one.
  TSelectFieldFunction SelectField;

  struct TRow {
    QRadioButton* Object = nullptr;
    QRadioButton* Field = nullptr;
    QRadioButton* Sep = nullptr;
    QComboBox* ComboBox = nullptr;
    QLineEdit* Edit = nullptr;
    QPushButton* Button = nullptr;
  };
  std::array<TRow, IZLinkCount> Rows;

  void LocalizeFromRes() override;
  // The enabling of one row by its kind.
  void RowRule(int row);

 protected:
  void ShowFields() override;
  void WriteFields() override;

 private:
  void ButtonClick(int row);
  QLabel* FHeadings[3] = {};
  std::array<QString, IZLinkCount> FFields;  // the field chosen per row until OK
};
