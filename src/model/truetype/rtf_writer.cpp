#include "model/truetype/rtf_writer.h"

#include "base/ansi_codec.h"
#include "base/delphi_rtl.h"

#include <QColor>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QVector>

namespace {

QString FamilyOf(const QTextCharFormat& format, const QTextDocument& document) {
  const QStringList families = format.property(QTextFormat::FontFamilies).toStringList();
  if (!families.isEmpty() && !families.first().isEmpty()) return families.first();
  return document.defaultFont().family();
}

double PointSizeOf(const QTextCharFormat& format, const QTextDocument& document) {
  if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0) return format.fontPointSize();
  const double size = document.defaultFont().pointSizeF();
  return size > 0 ? size : 12.0;
}

// 0 for the automatic colour (no foreground set), else the colour.
QColor ColorOf(const QTextCharFormat& format) {
  if (!format.hasProperty(QTextFormat::ForegroundBrush)) return QColor();
  return format.foreground().color();
}

// What a reader that does not know \\u shows instead: the character in the declared code
// page (1252) when it has one, else "?".
QString AnsiFallback(QChar c) {
  const QByteArray bytes = ToCodePage(QString(c), 1252);
  if (bytes.size() == 1 && static_cast<unsigned char>(bytes.at(0)) >= 0x80 && FromCodePage(bytes, 1252) == QString(c))
    return QStringLiteral("\\'%1").arg(static_cast<unsigned char>(bytes.at(0)), 2, 16, QLatin1Char('0'));
  return QStringLiteral("?");
}

// Text in RTF: the three special characters escaped, tabs and line breaks as control
// words, everything outside ASCII as \u with a fallback for readers that skip it.
void AppendText(QString& out, const QString& text) {
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u == u'\\' || u == u'{' || u == u'}') {
      out += u'\\';
      out += c;
    } else if (u == u'\t') {
      out += QLatin1String("\\tab ");
    } else if (u == QChar::LineSeparator || u == u'\n') {
      out += QLatin1String("\\line ");
    } else if (u == 0x00A0) {
      out += QLatin1String("\\~");
    } else if (u < 0x20) {
      // other control characters have no place in a label's text
    } else if (u < 0x80) {
      out += c;
    } else {
      out += QStringLiteral("\\u%1").arg(static_cast<int>(static_cast<std::int16_t>(u)));
      out += AnsiFallback(c);
    }
  }
}

}  // namespace

QString WriteRtf(const QTextDocument& document) {
  // The tables first: every face and every colour the fragments use.
  QStringList fonts;
  QVector<QColor> colors;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    const QString family = FamilyOf(block.charFormat(), document);
    if (!fonts.contains(family)) fonts << family;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat format = it.fragment().charFormat();
      const QString fragmentFamily = FamilyOf(format, document);
      if (!fonts.contains(fragmentFamily)) fonts << fragmentFamily;
      const QColor color = ColorOf(format);
      if (color.isValid() && !colors.contains(color)) colors << color;
    }
  }
  if (fonts.isEmpty()) fonts << document.defaultFont().family();

  QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl");
  for (int i = 0; i < fonts.size(); ++i) {
    out += QStringLiteral("{\\f%1\\fnil\\fcharset0 ").arg(i);
    AppendText(out, fonts.at(i));
    out += QLatin1String(";}");
  }
  out += u'}';
  if (!colors.isEmpty()) {
    out += QLatin1String("{\\colortbl ;");
    for (const QColor& c : colors)
      out += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c.red()).arg(c.green()).arg(c.blue());
    out += u'}';
  }
  // Line ends are LF alone: XML readers turn CR LF into LF, and the text must read back alike.
  out += u'\n';

  bool firstBlock = true;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    if (!firstBlock) out += QLatin1String("\\par\n");
    firstBlock = false;
    const QTextBlockFormat blockFormat = block.blockFormat();
    out += QLatin1String("\\pard");
    const Qt::Alignment align = blockFormat.alignment() & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignHCenter)
      out += QLatin1String("\\qc");
    else if (align & Qt::AlignRight)
      out += QLatin1String("\\qr");
    else if (align & Qt::AlignJustify)
      out += QLatin1String("\\qj");
    if (blockFormat.lineHeightType() == QTextBlockFormat::ProportionalHeight && blockFormat.lineHeight() > 0 &&
        blockFormat.lineHeight() != 100)
      out += QStringLiteral("\\sl%1\\slmult1").arg(Delphi::Round(blockFormat.lineHeight() * 240.0 / 100.0));
    // An empty paragraph still carries its font, so a reader sizes the empty line alike.
    bool anyFragment = false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      anyFragment = true;
      const QTextFragment fragment = it.fragment();
      const QTextCharFormat format = fragment.charFormat();
      out += QStringLiteral("\\plain\\f%1\\fs%2")
                 .arg(fonts.indexOf(FamilyOf(format, document)))
                 .arg(Delphi::Round(PointSizeOf(format, document) * 2));
      if (format.fontWeight() >= QFont::DemiBold) out += QLatin1String("\\b");
      if (format.fontItalic()) out += QLatin1String("\\i");
      if (format.fontUnderline()) out += QLatin1String("\\ul");
      if (format.fontStrikeOut()) out += QLatin1String("\\strike");
      const QColor color = ColorOf(format);
      if (color.isValid()) out += QStringLiteral("\\cf%1").arg(colors.indexOf(color) + 1);
      out += u' ';
      AppendText(out, fragment.text());
    }
    if (!anyFragment) {
      const QTextCharFormat format = block.charFormat();
      out += QStringLiteral("\\plain\\f%1\\fs%2 ")
                 .arg(fonts.indexOf(FamilyOf(format, document)))
                 .arg(Delphi::Round(PointSizeOf(format, document) * 2));
    }
  }
  out += QLatin1String("\n}");
  return out;
}
