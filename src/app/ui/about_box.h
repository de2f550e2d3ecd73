#pragma once
// The about window: the splash picture, the program's name and its version on this system,
// and a hidden button that tells a developer the screens' resolutions.

#include <QString>
#include <QStringList>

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
  // Hidden developer button: one plain box each for the pixels per inch of the primary
  // screen, of the screen the window is on, and of every screen in turn.
  QPushButton* Button2;

  void LocalizeFromRes() override;
  // The texts Button2 shows, in that order.
  QStringList ScreenResolutions() const;
  void ShowScreenResolutions();

 private:
  QString FAppName;
  QString FOsReleaseFile;
};

void ShowAboutBox(const QString& appName, QWidget* owner);
