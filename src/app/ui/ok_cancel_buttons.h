#pragma once
// The OK and Cancel buttons most dialogs end with. They carry the object names the form base
// and the dialog tests look for ("OKBtn", "CancelBtn"); OK is the default button. Each
// dialog connects them itself, since what OK does differs from dialog to dialog.

#include <QString>

class QHBoxLayout;
class QPushButton;
class QWidget;

// The OK button ("OKBtn", the default button) with its caption (empty: set on translation).
QPushButton* NewOkButton(QWidget* parent, const QString& text = QString());
// The Cancel button ("CancelBtn") with its caption (empty: set on translation).
QPushButton* NewCancelButton(QWidget* parent, const QString& text = QString());
// A row holding the two buttons on its right end, OK first.
QHBoxLayout* NewOkCancelRow(QPushButton* okBtn, QPushButton* cancelBtn);
