#pragma once
// A page that another module adds to the label options dialog (the scale page does), through
// TDesignerDialogs::RegisterLabelOptionsPage. The dialog makes each registered page afresh
// when it opens, loads it from the label window, stores it on OK and stops it whenever the
// dialog hides, OK or not (a page that reads a device stops reading there).

#include <QString>

class QWidget;
class TMDIChild;

class ILabelOptionsPage {
 public:
  virtual ~ILabelOptionsPage() = default;
  // The tab's caption, in the user's language.
  virtual QString Caption() const = 0;
  // The page's controls; the dialog puts them into a tab and owns them from then on.
  virtual QWidget* Widget() = 0;
  // Before the dialog shows: the window's settings into the controls.
  virtual void Load(TMDIChild& window) = 0;
  // On OK, before anything is stored: raises EMyException (with the focus on the edit at
  // fault) to keep the dialog open on this page.
  virtual void Check() {}
  // On OK, after every check of the dialog passed: the controls into the window.
  virtual void Store(TMDIChild& window) = 0;
  // On every hide of the dialog.
  virtual void Stop() = 0;
};
