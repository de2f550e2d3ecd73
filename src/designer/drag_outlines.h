#pragma once
// The outlines of a running move or resize, drawn over the label window's surface while the
// objects themselves stay where they are until the mouse button is released. It lies over
// the whole surface and lets every mouse event through.

#include <QRect>
#include <QWidget>
#include <vector>

class TDragOutlines : public QWidget {
  Q_OBJECT

 public:
  explicit TDragOutlines(QWidget* surface);

  // Shows these outlines (surface pixels; a width or height may be 0 or negative while a
  // resize passes the opposite edge) on top of everything; none hides the layer.
  void SetOutlines(const std::vector<QRect>& outlines);
  const std::vector<QRect>& Outlines() const { return FOutlines; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<QRect> FOutlines;
};
