#pragma once
// The newer form base: Calibri 11 on a light grey client area, localised right after
// creation on the user-interface thread, with a layout fix scaled for the monitor.
//
// Conventions shared with TLocalizedForm: separators are direct children of exact class
// QFrame; "Tag" is the dynamic property of that name; the buttons are "OKBtn" and
// "CancelBtn". A group box's caption check box is its direct child QCheckBox whose dynamic
// property "CaptionCheckBox" is true.

#include <QDialog>
#include <QString>

class TNewLocalizedForm : public QDialog {
  Q_OBJECT

 public:
  explicit TNewLocalizedForm(QWidget* parent = nullptr);

  // Hook kept for derived forms; empty in the base.
  virtual void BeforeLocalize() {}
  // Gives every control without a hint one naming its place: prefix[l,t,w,h].name
  virtual void GenerateHints(const QString& prefix, QWidget* control);
  // Removes the version hint labels the designer leaves on some forms.
  virtual void ApplyAppVersion();
  virtual void LocalizeFromRes() {}

  // Monitor resolution over 96 dpi: the factor every layout length is scaled by.
  double LayoutScale() const;
  // The scaled layout fix (nothing for the buttons when the form's Tag > 0).
  void ScaledLayoutFix();
  // Opens the user manual, as TLocalizedForm does.
  void ShowUserManual();

 protected:
  // Derived constructors call this last: it queues the localisation and the layout fix
  // on the event loop, so the form may show its design captions for a moment.
  void FinishCreate();

 private:
  void LogStep(const char* step) const;
  void FixGroupBoxCheckBoxes(QWidget* parent, double scale);
};
