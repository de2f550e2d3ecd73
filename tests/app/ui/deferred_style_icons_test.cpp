#include "app/ui/deferred_style_icons.h"
#include "app/ui/deferred_icon.h"

#include <QImage>
#include <QStyleFactory>
#include <QStyleOption>
#include <gtest/gtest.h>
#include <memory>

namespace {
QImage Picture(const QIcon& icon, int side) { return icon.pixmap(QSize(side, side)).toImage(); }
}  // namespace

// The deferred icons are the base style's own, in either direction and at every size the
// buttons ask for; the other icons pass through unchanged.
TEST(DeferredIconStyle, DrawsTheBaseStylesIconsWhenAsked) {
  std::unique_ptr<QStyle> reference(QStyleFactory::create(QStringLiteral("Fusion")));
  ASSERT_TRUE(reference);
  TDeferredIconStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
  for (const QStyle::StandardPixmap kind :
       {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton,
        QStyle::SP_TitleBarCloseButton, QStyle::SP_TitleBarMenuButton, QStyle::SP_MessageBoxWarning})
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
      QStyleOption option;
      option.direction = direction;
      const QIcon deferred = style.standardIcon(kind, &option, nullptr);
      const QIcon expected = reference->standardIcon(kind, &option, nullptr);
      ASSERT_FALSE(expected.isNull()) << kind;
      EXPECT_FALSE(deferred.isNull()) << kind;
      EXPECT_EQ(deferred.availableSizes(), expected.availableSizes()) << kind << " " << direction;
      for (const int side : {8, 16, 32})
        EXPECT_EQ(Picture(deferred, side), Picture(expected, side)) << kind << " " << direction << " " << side;
    }
}

// A copy of the icon (as a button keeps) outlives the option it was asked with.
TEST(DeferredIconStyle, ACopiedIconDrawsAfterTheOptionIsGone) {
  std::unique_ptr<QStyle> reference(QStyleFactory::create(QStringLiteral("Fusion")));
  TDeferredIconStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
  QIcon kept;
  {
    auto option = std::make_unique<QStyleOption>();
    option->direction = Qt::RightToLeft;
    kept = style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, option.get(), nullptr);
  }
  QStyleOption rightToLeft;
  rightToLeft.direction = Qt::RightToLeft;
  const QIcon copy = kept;
  EXPECT_EQ(Picture(copy, 16),
            Picture(reference->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &rightToLeft, nullptr), 16));
}

// A tool bar's icon read from its SVG when first drawn is the icon read at once, disabled and
// selected too, and a missing file is a null icon once asked.
TEST(DeferredFileIcon, DrawsTheFilesIconWhenAsked) {
  const QString path = QStringLiteral(":/icons/%1.svg").arg(QStringLiteral("new"));
  const QIcon expected(path);
  ASSERT_FALSE(expected.isNull());
  const QIcon deferred = DeferredFileIcon(path);
  for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Selected})
    for (const int side : {16, 24})
      EXPECT_EQ(deferred.pixmap(QSize(side, side), mode).toImage(), expected.pixmap(QSize(side, side), mode).toImage())
          << mode << " " << side;
  const QIcon missing = DeferredFileIcon(QStringLiteral(":/icons/no-such-icon.svg"));
  missing.pixmap(QSize(16, 16));
  EXPECT_TRUE(missing.isNull());
}
