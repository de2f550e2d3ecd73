#pragma once
// The colour choice of the object dialogs: the 16 standard colours, the object's own colour
// when it is none of them, and a last entry that opens the colour picker. Colours are the
// stored colour values (red in the low byte, blue in the high byte).

#include <QComboBox>

#include "base/shared_types.h"

class TColorComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit TColorComboBox(QWidget* parent = nullptr);

  // Selects the colour, adding it when it is no standard colour.
  void SetColor(TColor color);
  TColor Color() const;
  // The caption of the picker entry, in the current language.
  void Retranslate();

 private:
  int IndexOfColor(TColor color) const;
  int AddColor(TColor color, int at);
  void ChooseCustom();

  int FLastIndex = 0;
};

// A stored colour value as a Qt colour and back.
QColor QColorOf(TColor color);
TColor TColorOf(const QColor& color);
