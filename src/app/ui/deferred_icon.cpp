#include "app/ui/deferred_icon.h"

#include <QIconEngine>
#include <QPainter>
#include <optional>

namespace {

class TDeferredIconEngine : public QIconEngine {
 public:
  explicit TDeferredIconEngine(std::function<QIcon()> make) : FMake(std::move(make)) {}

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
  // Not made yet counts as a picture: asking would make it, and every maker here has one.
  bool isNull() override { return FMade ? FMade->isNull() : false; }
  QString key() const override { return QStringLiteral("TDeferredIconEngine"); }
  QIconEngine* clone() const override { return new TDeferredIconEngine(*this); }

 private:
  const QIcon& Made() {
    if (!FMade) FMade = FMake();
    return *FMade;
  }

  std::function<QIcon()> FMake;
  std::optional<QIcon> FMade;
};

}  // namespace

QIcon DeferredIcon(std::function<QIcon()> make) { return QIcon(new TDeferredIconEngine(std::move(make))); }

QIcon DeferredFileIcon(const QString& path) {
  return DeferredIcon([path] { return QIcon(path); });
}
