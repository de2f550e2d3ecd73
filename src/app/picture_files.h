#pragma once
// Picture files: the kind of a picture told by its first bytes, and the one safe way to
// decode one into a 32-bit bitmap (Qt's image readers: BMP, PNG, JPEG, GIF, TIFF, SVG).
//
// Every picture from outside (a label file, a picture file, a database value) is decoded
// here, so the limits hold everywhere: a picture whose decoded size is above
// MaxPictureMegapixels is refused before its pixels are decoded (a small file can announce
// a huge image), and a file that ends early or does not decode is refused rather than
// shown half-drawn. Windows metafiles are recognised but have no reader on this system:
// callers keep their bytes and say so.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QRgb>

enum TGraphicKind : int { gkNone, gkTIFF, gkBMP, gkJPEG, gkPNG, gkMetafile, gkGIF, gkSVG, gkIcon, gkPCX };

// The pixel formats of label files, by their stored ordinals (pfDevice .. pfCustom).
enum TPixelFormat : int { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };

// The Qt image format a pixel format is held in: 1 bit mono, 4 and 8 bits indexed, 15 and 16
// bits as RGB555 and RGB16, 32 bits ARGB32, every other RGB888.
QImage::Format ImageFormatOf(TPixelFormat format);

// Fewer bytes than this say nothing about the kind.
inline constexpr int GraphicSignatureSize = 44;
// The largest decoded picture accepted, in pixels (100 megapixels).
inline constexpr qint64 MaxPicturePixels = 100'000'000;

// The kind by signature (little-endian words): "II"+42 TIFF, "BM" BMP, "MM"+42 TIFF, FF D8
// JPEG, the PNG signature, a placeable or enhanced Windows metafile, "GIF", an SVG text, a
// PCX header (0Ah, a version, run-length coding 1, 1/2/4/8 bits), and otherwise an icon
// when the second word is 1. False (gkNone) below 44 bytes.
bool FindGraphicClassBySignature(const QByteArray& bytes, TGraphicKind& kind);
// A name of the kind for messages and Qt's reader ("png", "jpeg" ...); empty for gkNone.
QString GraphicKindName(TGraphicKind kind);

// What decoding a picture gave.
struct TDecodedPicture {
  QImage Bitmap32;                     // Format_ARGB32
  TPixelFormat PixelFormat = pf24bit;  // a BMP's own depth; pf1bit for a 1-bit grey PNG; pf24bit else
  TGraphicKind Kind = gkNone;
};

// A reader for a kind Qt has no image reader for (PCX): the picture from the whole file's
// bytes, throwing EMyException with a clear message for a file it cannot read (an
// EKeyedException is shown in the user's language). Start-up
// installs them before any picture is read; the table is only read after that.
using TPictureDecoder = QImage (*)(const QByteArray& bytes);
void RegisterPictureDecoder(TGraphicKind kind, TPictureDecoder decoder);

// Decodes the bytes when their kind is recognised. False, with nothing decoded, when the
// kind is not recognised. Throws EMyException with a clear message when the kind is known
// but the picture cannot be used: a Windows metafile, a kind whose reader was not installed, a
// picture above MaxPicturePixels, a file cut short or damaged.
bool LoadBitmap32FromBytes(const QByteArray& bytes, TDecodedPicture& picture);
// The same for a file read whole; a file that cannot be opened raises EMyException naming it.
bool LoadBitmap32FromFile(const QString& fileName, TDecodedPicture& picture);

// The bitmap as a PNG file image at the strongest zlib compression.
QByteArray SaveBitmap32AsPng(const QImage& bitmap);
// A BMP file image becomes the same picture as PNG; any other content comes back as it is.
QByteArray ConvertStreamToPng(const QByteArray& bytes);

// Bytes of one row of pixels × bitsPerPixel bits, rounded up to a multiple of alignment bits.
int BytesPerScanline(int pixels, int bitsPerPixel, int alignment);
// The two colours of a one-bit picture drawn in colour: the colour, then white.
QList<QRgb> CreateTwoColorPalette(QRgb color);

// A bitmap turned clockwise: quarter turns move pixels exactly and keep one bit per pixel
// (a bitmap of another depth becomes one bit per pixel first, white 0 and black 1); other
// angles are turned on white in 32 bits. With colour support every angle is turned in 32 bits.
QImage RotateMonoBitmap(const QImage& bitmap, int angle, bool colorSupport);
// Whether RotateMonoBitmap keeps one bit per pixel for this angle (then turning by the angle
// taken modulo 360).
bool TurnsOneBitDeep(int angle, bool colorSupport);
