#pragma once

namespace vexan {

// GTK's theme pads toolbar buttons so much that the main toolbar (26 tools and four
// controls) would not fit the window's 1024-pixel minimum width; this tightens them for the
// whole process. Nothing happens on other toolkits or when GTK cannot be reached.
void TightenToolbarButtons();

}  // namespace vexan
