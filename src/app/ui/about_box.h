#pragma once
// The about window: the splash picture, the program's name and its version on this system.

#include <QString>

#include "app/ui/localized_form.h"

class QLabel;
class QPushButton;

class TAboutBox : public TLocalizedForm {
  Q_OBJECT

 public:
  // osReleaseFile: the system's os-release file (empty: the system's own).
  TAboutBox(const QString& appName, const QString& osReleaseFile = QString(), QWidget* parent = nullptr);

  QLabel* Image1;
  QLabel* ProductName;
  QLabel* Version;
  QPushButton* Button1;

  void LocalizeFromRes() override;

 private:
  QString FAppName;
  QString FOsReleaseFile;
};

void ShowAboutBox(const QString& appName, QWidget* owner);
