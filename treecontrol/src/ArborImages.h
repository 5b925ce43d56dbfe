// The library's own image strips, registered as bitmap resources by number.
#pragma once

namespace arbor {

// Registers bitmaps 162, 163 and 164 (the 52-image strip at 16, 20 and 24
// pixels) and the older strips 133 and 161; once per process.
void RegisterArborImages();
int StripImageCount();

}  // namespace arbor
