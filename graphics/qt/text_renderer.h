// The text renderer of BitMap::text_out, provided by Qt.
#pragma once

// Installs the Qt text renderer for BitMap::text_out.
void install_qt_text_renderer();
