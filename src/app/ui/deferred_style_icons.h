#pragma once
// The style's icons of the tool bars' and menu bar's extension buttons and of the label windows'
// title bars and window menus, made when first drawn. Every tool bar and label window asks its
// style for them when it is created, and the style reads them with the image format left to be
// detected, which loads every image-format plug-in installed: about a tenth of the program's
// start. The extension button shows only when a bar is too narrow for its commands, the window
// menu's icons only when it opens, so each icon is made then, by the same style, and looks the
// same.

#include <QProxyStyle>

class TDeferredIconStyle : public QProxyStyle {
 public:
  explicit TDeferredIconStyle(QStyle* base);

  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override;
};

// Makes the application's present style the base of a TDeferredIconStyle and installs that.
void InstallDeferredIconStyle();
