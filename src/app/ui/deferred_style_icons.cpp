#include "app/ui/deferred_style_icons.h"

#include "app/ui/deferred_icon.h"

#include <QApplication>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>
#include <optional>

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
    case SP_TitleBarContextHelpButton: {
      // The option's direction and palette decide the picture; the pointers may not live on.
      const QPointer<QStyle> base(baseStyle());
      const QPointer<const QWidget> owner(widget);
      std::optional<QStyleOption> copied;
      if (option) copied = *option;
      return DeferredIcon([base, icon, copied, owner] {
        QStyle* style = base ? base.data() : QApplication::style();
        return style->standardIcon(icon, copied ? &*copied : nullptr, owner.data());
      });
    }
    default:
      return QProxyStyle::standardIcon(icon, option, widget);
  }
}

void InstallDeferredIconStyle() {
  QStyle* base = QStyleFactory::create(QApplication::style()->name());
  if (!base) return;  // a style that cannot be made again stays as it is
  QApplication::setStyle(new TDeferredIconStyle(base));
}
