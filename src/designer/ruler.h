#pragma once
// A ruler beside the design surface: a tick per millimetre (5, 8 and 12 pixels long for
// plain, fifth and tenth millimetres) and the centimetre numbers. It follows the surface's
// scroll position through its origin.

#include <QWidget>

class TRuler : public QWidget {
  Q_OBJECT

 public:
  TRuler(Qt::Orientation orientation, QWidget* parent);

  // Pixels per millimetre of the surface (a whole number at the offered zooms).
  void SetStep(int pixelsPerMM);
  // Where the surface's 0 lies in the ruler's coordinates, and how long the surface is.
  void SetSpan(int origin, int length);
  int Origin() const { return FOrigin; }
  int Length() const { return FLength; }
  int Step() const { return FStep; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Qt::Orientation FOrientation;
  int FStep = 8;
  int FOrigin = 0;
  int FLength = 0;
};
