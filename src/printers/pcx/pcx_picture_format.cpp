/*
 * Hands LoadPCXImage to the shared picture loader as the decoder for gkPCX pictures.
 */
#include "printers/pcx/pcx_picture_format.h"

#include "app/picture_files.h"
#include "printers/pcx/pcx_image.h"

namespace {

QImage DecodePCX(const QByteArray& bytes) { return LoadPCXImage(bytes); }

}  // namespace

void RegisterPCXPictureFormat() { RegisterPictureDecoder(gkPCX, DecodePCX); }
