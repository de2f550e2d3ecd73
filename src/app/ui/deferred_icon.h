#pragma once
// Icons made when first drawn or measured. An icon read from an SVG file parses the file when
// it is created (and the first one loads the SVG icon plug-in), though a window's commands are
// created long before any of them is drawn: the main window's tool bar icons alone were a
// tenth of its start. A deferred icon holds what makes the real one and makes it on the first
// question that needs its pictures; it is then the same icon.

#include <QIcon>
#include <QString>
#include <functional>

// An icon that is make() once something needs its pictures.
QIcon DeferredIcon(std::function<QIcon()> make);

// The icon of an image file (":/icons/x.svg"), read when first needed.
QIcon DeferredFileIcon(const QString& path);
