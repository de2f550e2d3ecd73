#include "app/ui/deferred_style_icons.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>
#include <optional>

namespace {

// An icon the base style makes on the first question that needs its pictures.
class TDeferredIconEngine : public QIconEngine {
 public:
  TDeferredIconEngine(QStyle* base, QStyle::StandardPixmap icon, const QStyleOption* option, const QWidget* widget)
      : FBase(base), FIcon(icon), FWidget(widget) {
    // The option's direction and palette decide the picture; the pointers may not live on.
    if (option) FOption = *option;
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Made().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Made().actualSize(size, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Made().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    return Made().pixmap(size, scale, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Made().availableSizes(mode, state);
  }
  bool isNull() override { return FMade ? FMade->isNull() : false; }
  QString key() const override { return QStringLiteral("TDeferredIconEngine"); }
  QIconEngine* clone() const override { return new TDeferredIconEngine(*this); }

 private:
  const QIcon& Made() {
    if (!FMade) {
      QStyle* style = FBase ? FBase.data() : QApplication::style();
      FMade = style->standardIcon(FIcon, FOption ? &*FOption : nullptr, FWidget.data());
    }
    return *FMade;
  }

  QPointer<QStyle> FBase;
  QStyle::StandardPixmap FIcon;
  std::optional<QStyleOption> FOption;
  QPointer<const QWidget> FWidget;
  std::optional<QIcon> FMade;
};

}  // namespace

TDeferredIconStyle::TDeferredIconStyle(QStyle* base) : QProxyStyle(base) {}

QIcon TDeferredIconStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const {
  switch (icon) {
    case SP_ToolBarHorizontalExtensionButton:
    case SP_ToolBarVerticalExtensionButton:
    case SP_TitleBarMenuButton:
    case SP_TitleBarMinButton:
    case SP_TitleBarMaxButton:
    case SP_TitleBarCloseButton:
    case SP_TitleBarNormalButton:
    case SP_TitleBarShadeButton:
    case SP_TitleBarUnshadeButton:
    case SP_TitleBarContextHelpButton:
      return QIcon(new TDeferredIconEngine(baseStyle(), icon, option, widget));
    default:
      return QProxyStyle::standardIcon(icon, option, widget);
  }
}

void InstallDeferredIconStyle() {
  QStyle* base = QStyleFactory::create(QApplication::style()->name());
  if (!base) return;  // a style that cannot be made again stays as it is
  QApplication::setStyle(new TDeferredIconStyle(base));
}
