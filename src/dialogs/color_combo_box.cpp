/*
 * Offers a colour list whose last entry opens the colour dialog. Colours not yet listed are
 * inserted just before that entry, which keeps it last and leaves earlier indexes valid.
 * FLastIndex remembers the last real colour, so the custom entry never counts as a colour itself.
 */
#include "dialogs/color_combo_box.h"

#include <QColorDialog>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <array>

#include "app/language.h"

namespace {

// Flags the custom entry; the colours themselves are stored under Qt::UserRole.
constexpr int CustomRole = Qt::UserRole + 1;

// In the order of the standard colour list: black, maroon, green, olive, navy, purple, teal,
// grey, silver, red, lime, yellow, blue, fuchsia, aqua, white.
constexpr std::array<TColor, 16> StandardColors = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                                   0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF,
                                                   0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

QIcon Swatch(TColor color) {
  QPixmap pixmap(24, 14);
  pixmap.fill(QColorOf(color));
  QPainter painter(&pixmap);
  painter.setPen(Qt::gray);
  // An outline is drawn one pixel beyond the rectangle's size, hence the reduction.
  painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
  return QIcon(pixmap);
}

}  // namespace

// Red is in the lowest byte: 0x000080 gives red 128, green 0, blue 0.
QColor QColorOf(TColor color) { return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

TColor TColorOf(const QColor& color) { return color.red() | (color.green() << 8) | (color.blue() << 16); }

TColorComboBox::TColorComboBox(QWidget* parent) : QComboBox(parent) {
  for (const TColor color : StandardColors) AddColor(color, count());
  addItem(QString());
  setItemData(count() - 1, true, CustomRole);
  Retranslate();
  // Only a user's choice sends activated, so SetColor does not come back here.
  connect(this, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    if (itemData(index, CustomRole).toBool())
      ChooseCustom();
    else
      FLastIndex = index;
  });
}

void TColorComboBox::Retranslate() { setItemText(count() - 1, GetLangText("strCustomColor")); }

int TColorComboBox::AddColor(TColor color, int at) {
  insertItem(at, Swatch(color), QColorOf(color).name(QColor::HexRgb).toUpper(), color);
  return at;
}

int TColorComboBox::IndexOfColor(TColor color) const {
  // Stops before the custom entry, whose missing colour would read as 0, the value of black.
  for (int i = 0; i + 1 < count(); ++i)
    if (itemData(i).toInt() == color) return i;
  return -1;
}

void TColorComboBox::SetColor(TColor color) {
  int index = IndexOfColor(color);
  if (index < 0) index = AddColor(color, count() - 1);
  setCurrentIndex(index);
  FLastIndex = index;
}

TColor TColorComboBox::Color() const {
  const int index = itemData(currentIndex(), CustomRole).toBool() ? FLastIndex : currentIndex();
  return itemData(index).toInt();
}

void TColorComboBox::ChooseCustom() {
  const QColor chosen = QColorDialog::getColor(QColorOf(Color()), this);
  if (!chosen.isValid()) {
    // Cancelling returns to the last real colour.
    setCurrentIndex(FLastIndex);
    return;
  }
  SetColor(TColorOf(chosen));
}
