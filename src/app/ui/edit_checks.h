#pragma once
// The number checks of app/system_routines.h for dialog edits: on a bad value the edit
// takes the focus (when it is enabled) before EMyException is raised, so that the dialog
// stays open with the cursor where the user must correct it.

#include <QString>

class QWidget;

bool CheckFloatText(const QString& text, const QString& controlName, QWidget* edit);
bool CheckFloatEdit(const QString& text, const QString& controlName, QWidget* edit, double low, double high);
bool CheckIntText(const QString& text, const QString& controlName, QWidget* edit);
bool CheckIntEdit(const QString& text, const QString& controlName, QWidget* edit, int low, int high);
