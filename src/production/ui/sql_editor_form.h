#pragma once
// The SQL editor: the text of a query in a plain-text box filling the window, OK and Cancel
// below. The query is the designer's own SQL; "{where}" marks where a search puts its
// conditions. The editor checks nothing: a query that does not run fails when it is opened.

#include <QString>
#include <functional>

#include "app/ui/localized_form.h"

class QPlainTextEdit;
class QPushButton;

class TSqlEditorForm : public TLocalizedForm {
  Q_OBJECT

 public:
  explicit TSqlEditorForm(QWidget* parent = nullptr);
  void LocalizeFromRes() override;

  // The text shown, and after OK the text edited.
  QString Query() const;
  void SetQuery(const QString& query);

  QPlainTextEdit* meEdit = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
};

// Shows the editor with query; on OK returns true with the edited text in query, otherwise
// (Cancel, the close box, Escape, or nobody there to answer) false with query unchanged.
bool EditSQLQuery(QWidget* parent, QString& query);

// The editor as the windows that offer it hold it, so a test can answer in its place.
using TSqlQueryEditor = std::function<bool(QWidget* parent, QString& query)>;
