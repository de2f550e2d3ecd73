/*
 * Walks the label's models and counts the bitmap pictures flagged with an incorrect value; hidden
 * ones and other model types add nothing.
 */
#include "document/pictures_left_out.h"

#include "document/thermal_label.h"
#include "model/picture/bitmap_picture_model.h"

int PicturesNotLoaded(const TThermalLabel& label) {
  int count = 0;
  for (const auto& model : label.ThModels())
    if (const auto* picture = dynamic_cast<const TBitmapPictureModel*>(model.get()))
      if (picture->GetIncorrectValue() && !picture->GetInvisible()) ++count;
  return count;
}
