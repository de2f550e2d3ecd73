#pragma once
// Enumerations of the picture object. Ordinals are stored in label files: never reorder.

// Stored, read and copied; no operation acts on it.
enum TGraphicsSizeFitMode : int { gsOriginalSize, gsFitToField, gsScaled };

// Where a picture smaller than its field sits.
enum TGraphicsAnchor : int {
  gaTopLeft,
  gaTop,
  gaTopRight,
  gaLeft,
  gaCenter,
  gaRight,
  gaBottomLeft,
  gaBottom,
  gaBottomRight
};

// How a picture in colour or grey is reduced to black and white: the nearest of the two,
// or error diffusion with the published kernel of that name.
enum TDitherMode : int {
  dmNearest,
  dmFloydSteinberg,
  dmStucki,
  dmSierra,
  dmJaJuNI,      // Jarvis, Judice and Ninke
  dmSteveArche,  // Stevenson and Arce
  dmBurkes
};
