#pragma once
// The up and down arrows beside an edit that steps its number.

#include <QWidget>

class QToolButton;

class TSpinButton : public QWidget {
  Q_OBJECT

 public:
  explicit TSpinButton(QWidget* parent = nullptr);

  QToolButton* UpBtn = nullptr;
  QToolButton* DownBtn = nullptr;

 signals:
  void Up();
  void Down();
};
