/*
 * Loads SVG pictograms named by an XML index into memory and draws them at a requested size. A set
 * is filled in its constructor and afterwards offers const methods only; drawing looks the key up,
 * renders on white in 32 bits and then converts. One shared set sits behind a mutex, and callers
 * hold it through a shared pointer, so replacing or releasing it does not pull it away from a
 * drawing in progress.
 */
#include "model/picture/pictogram_symbols.h"

#include "app/picture_files.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>
#include <mutex>
#include <pugixml.hpp>

namespace {
const QString kBuiltInFolder = QStringLiteral(":/pictograms/");

// A file that cannot be opened looks the same as an empty one; Read leaves out both.
QByteArray ReadWhole(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One bit per pixel: ink (index 0) where the picture is dark, white (index 1) elsewhere.
QImage ToTwoColours(const QImage& picture, QRgb ink) {
  QImage mono(picture.size(), QImage::Format_Mono);
  mono.setColorTable(CreateTwoColorPalette(ink));
  // The loop only clears bits for ink, so the rows must start as white. The picture has to be in a
  // 32-bit format, as its rows are read as QRgb without conversion.
  mono.fill(1);
  // Bits cleared in the packed rows: QImage::setPixel for each dot cost more than the rest.
  for (int y = 0; y < picture.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    uchar* bits = mono.scanLine(y);
    for (int x = 0; x < picture.width(); ++x)
      if (qGray(line[x]) < 128) bits[x >> 3] &= uchar(~(0x80u >> (x & 7)));
  }
  return mono;
}

std::mutex setLock;
std::shared_ptr<const TPictogramSymbols> installedSet;
}  // namespace

TPictogramSymbols::TPictogramSymbols() {
  Read(ReadWhole(kBuiltInFolder + QStringLiteral("pictograms.xml")), kBuiltInFolder);
}

TPictogramSymbols::TPictogramSymbols(const QByteArray& indexXml, const QString& folder) { Read(indexXml, folder); }

void TPictogramSymbols::Read(const QByteArray& indexXml, const QString& folder) {
  pugi::xml_document doc;
  // An index that cannot be parsed leaves the set empty, and later lookups then find nothing.
  if (!doc.load_buffer(indexXml.constData(), static_cast<size_t>(indexXml.size()))) return;
  const QString base = folder.endsWith(u'/') ? folder : folder + u'/';
  for (pugi::xml_node node : doc.document_element().children()) {
    if (node.type() != pugi::node_element || std::string_view(node.name()) != "pictogram") continue;
    const QString fileName = QString::fromUtf8(node.attribute("filename").value());
    const QByteArray svg = ReadWhole(base + fileName);
    if (fileName.isEmpty() || svg.isEmpty()) continue;
    // completeBaseName cuts at the last dot, so a.b.svg becomes A.B. Duplicate keys are kept, but
    // IndexOf returns the first.
    FRecords.push_back({QFileInfo(fileName).completeBaseName().toUpper(), svg});
  }
}

QStringList TPictogramSymbols::GetPictogramNames(bool noBorderName) const {
  QStringList names;
  for (const TRecord& record : FRecords)
    if (!noBorderName || record.Key != QLatin1String(FrameName)) names << record.Key;
  return names;
}

int TPictogramSymbols::IndexOf(const QString& name) const {
  const QString key = name.toUpper();
  for (size_t i = 0; i < FRecords.size(); ++i)
    if (FRecords[i].Key == key) return static_cast<int>(i);
  return -1;
}

QByteArray TPictogramSymbols::SvgOf(const QString& name) const {
  const int index = IndexOf(name);
  // IndexOf ignores case, so the key is compared again to insist on the exact spelling.
  if (index < 0 || FRecords[index].Key != name) return QByteArray();
  return FRecords[index].Svg;
}

QImage TPictogramSymbols::GetBitmap(const QString& name, int width, int height, QImage::Format format) const {
  const QByteArray svg = SvgOf(name);
  if (svg.isEmpty() || width <= 0 || height <= 0 || qint64(width) * height > MaxPicturePixels) return QImage();
  QImage picture(width, height, QImage::Format_ARGB32);
  if (picture.isNull()) return picture;
  picture.fill(Qt::white);
  QSvgRenderer renderer(svg);
  QPainter painter(&picture);
  // Two-colour output is drawn with hard edges, as smoothed greys would be cut at the threshold
  // anyway.
  painter.setRenderHint(QPainter::Antialiasing, format != QImage::Format_Mono);
  renderer.render(&painter, QRectF(0, 0, width, height));
  // Painting has to end before the pixels are read or the picture is handed out.
  painter.end();
  if (format == QImage::Format_Mono) {
    const bool border = name.isEmpty() || name == QLatin1String(FrameName);
    return ToTwoColours(picture, border ? qRgb(255, 0, 0) : qRgb(0, 0, 0));
  }
  return format == QImage::Format_ARGB32 ? picture : picture.convertToFormat(format);
}

// Both parts are drawn in 32 bits and joined before any conversion. White leaves the other colour
// as it is, since 255 * 200 / 255 = 200, while black gives black. The inner block ends the painter
// before the frame is read.
QImage TPictogramSymbols::GetBitmapWithBorder(const QString& name, int width, int height, QImage::Format format) const {
  const QImage symbol = GetBitmap(name, width, height, QImage::Format_ARGB32);
  QImage frame = GetBitmap(QLatin1String(FrameName), width, height, QImage::Format_ARGB32);
  if (frame.isNull() || symbol.isNull()) return GetBitmap(name, width, height, format);
  {
    // Multiplying keeps the darker of the two in every channel: the strokes of both survive.
    QPainter painter(&frame);
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    painter.drawImage(0, 0, symbol);
  }
  // One ink must serve both parts, so the symbol's strokes come out red along with the border.
  if (format == QImage::Format_Mono) return ToTwoColours(frame, qRgb(255, 0, 0));
  return format == QImage::Format_ARGB32 ? frame : frame.convertToFormat(format);
}

// The lock is held while the set is first built, so threads arriving together get one set and not
// several.
std::shared_ptr<const TPictogramSymbols> PictogramSet() {
  std::lock_guard<std::mutex> guard(setLock);
  if (!installedSet) installedSet = std::make_shared<const TPictogramSymbols>();
  return installedSet;
}

void CreatePictogramSet() {
  // Built before the lock is taken, so others can go on using the former set while the files are
  // read.
  auto set = std::make_shared<const TPictogramSymbols>();
  std::lock_guard<std::mutex> guard(setLock);
  installedSet = std::move(set);
}

// Drops the shared reference only; a later call of PictogramSet builds a new set.
void ReleasePictogramSet() {
  std::lock_guard<std::mutex> guard(setLock);
  installedSet.reset();
}
