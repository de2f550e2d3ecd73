#pragma once
// Base of the program's dialogs: captions from the UI texts, one fixed layout of the
// bottom separators and the OK and Cancel buttons, the dialog's place when it shows, and the
// user manual.
//
// A virtual call from a base constructor does not reach the derived class, so every
// derived constructor builds its controls and then calls FinishCreate() last.
//
// Layout conventions the derived forms keep: a separator is a direct child of exact class
// QFrame; the Windows "Tag" of a control or form is the dynamic property "Tag" (missing = 0);
// the buttons are found by their objectName "OKBtn" and "CancelBtn". Forms positioned by
// coordinates rely on AdjustButtons; a form with a layout manager is laid out by it instead.

#include <QDialog>
#include <QString>

class TLocalizedForm : public QDialog {
  Q_OBJECT

 public:
  explicit TLocalizedForm(QWidget* parent = nullptr);

  // Sets the caption and the controls' captions from GetLangText. Empty in the base.
  virtual void LocalizeFromRes() {}
  // Full-width separators and right-aligned buttons (nothing when the form's Tag > 0).
  void AdjustButtons();
  // Opens the user manual for the current UI language, or explains why it cannot.
  void ShowUserManual();

 protected:
  // Localize, lay out the buttons, put the form on the main window's screen.
  void FinishCreate();
  void changeEvent(QEvent* event) override;
  // Places the dialog for what it shows (app/ui/dialog_placement.h): a derived form's show
  // event fills its controls first and ends with this one.
  void showEvent(QShowEvent* event) override;
};

// The manual file for a UI language code (any case) in the program folder: the language's
// own manual when present, else the English one; empty when neither exists.
QString FindUserManual(const QString& languageCode, const QString& programFolder);

// Opens the manual of the current UI language with the desktop's PDF program, or shows
// why it cannot (no PDF program, no manual file).
void ShowUserManualForCurrentLanguage();

// True when the desktop names a program for PDF files (xdg-mime).
bool PdfViewerRegistered();

// After a language load: every open TLocalizedForm reads its captions again.
void RetranslateOpenForms();
