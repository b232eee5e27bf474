#pragma once

#include "board/Rgb.h"

// A colour as the page takes it: 0xRRGGBB.
inline int PackedColour(Rgb c) { return (c.r << 16) | (c.g << 8) | c.b; }
