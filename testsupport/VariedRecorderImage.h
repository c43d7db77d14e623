#pragma once
// The device image of the write tables of ZRT_WIFI and NRV: in every field a page shows or hides it holds
// a value no default and no sample image produces, and wherever the bytes allow one, a value the control
// cannot show: below or above a spin's range, more decimals than an edit shows, an item outside a list,
// a multi-bit mask, values in never-shown and hidden rows, bytes after a text's terminator, a lone LF in
// the limiter text. An unchanged page must write all of it back but for the bytes its rules set.

#include <QByteArray>
#include <QString>

#include "records/RecorderImage.h"

namespace testsupport
{

// The two programs need a few fields apart: the viewer refuses an image of another data version, and
// its date rules open the installation date only on a recorder that has none.
enum class VariedImageFor { Configurator, Viewer };

// The given image (a simulator's sample) with the varied records written over it: blocks 0, 1, 5, 6, 7
// and the operation flags of block 8, and the limiter text of blocks 36 to 39.
records::TRecorderImage VariedRecorderImage(records::TRecorderImage image, VariedImageFor program);

// Where the limiter text of the varied image ends: the bytes from here on follow the terminator.
constexpr int kVariedLimiterTextEnd = 1000;

} // namespace testsupport
