#pragma once
// The white panel of the label's size on which the design objects lie; it paints the
// label's background picture and the design grid under them.

#include <QWidget>

class TMDIChild;

class TLabelSurface : public QWidget {
  Q_OBJECT

 public:
  TLabelSurface(TMDIChild* window, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TMDIChild* FWindow;
};
