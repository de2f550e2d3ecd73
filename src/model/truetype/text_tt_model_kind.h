#pragma once
// Registers the TrueType text with the model factory (its object type, plain and linked).
// Start-up calls it once, before any label is read.

void RegisterTextTTModelKind();
