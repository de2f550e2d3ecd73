#pragma once
// Registers the picture model (pictures and pictograms) with the model factory. Start-up
// calls it once, before any label is read.

void RegisterBitmapPictureModelKind();
