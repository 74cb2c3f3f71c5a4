// The video screen's exports: "Export Video…" (the analysed frames with the marks drawn
// in, as an MP4 video) and "Export Strobe Picture…" (the stroboscopic picture of the
// marked objects), each with a progress bar and Cancel.
#pragma once

namespace zvk {

// Adds the two items' handlers and local help (the items are in the Video menu).
void install_exports();

}  // namespace zvk
