// libFuzzer target: arbitrary bytes as a picture file (BMP, PNG, GIF, JPEG, TIFF, PCX, SVG,
// icons; the kind is told by the first bytes) through the program's one picture loader with
// its size checks, then reduced to black and white as a label without colour prints it. The
// loader may refuse the bytes with EMyException; anything else is a fault.
#include "app/picture_files.h"
#include "base/my_exception.h"
#include "model/picture/dithering.h"
#include "printers/pcx/pcx_picture_format.h"
#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    fuzz::StartApplication("picture_fuzz");
    RegisterPCXPictureFormat();
    return true;
  }();
  (void)ready;
  TDecodedPicture picture;
  try {
    if (!LoadBitmap32FromBytes(fuzz::Bytes(data, size), picture)) return 0;
  } catch (const EMyException&) {
    return 0;
  }
  // Small pictures only: the reduction's time grows with the pixels, not with the input.
  if (qint64(picture.Bitmap32.width()) * picture.Bitmap32.height() <= 1'000'000) {
    ReduceToBlackAndWhite(picture.Bitmap32, TDitherMode(size % 3));
    RotateMonoBitmap(picture.Bitmap32, 90, false);
  }
  return 0;
}
