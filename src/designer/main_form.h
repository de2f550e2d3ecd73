#pragma once
// The main window: the multiple-document area that holds the label windows.

#include <QMainWindow>

class QMdiArea;

class TMainForm : public QMainWindow {
  Q_OBJECT

 public:
  explicit TMainForm(QWidget* parent = nullptr);

  QMdiArea* MdiArea() const { return FMdiArea; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QMdiArea* FMdiArea;
};
