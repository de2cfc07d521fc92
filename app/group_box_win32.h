// A group box's frame and caption, painted by the dialog instead of by the
// control. Only Win32 sources include this.
#pragma once

#include <windows.h>

namespace tx58 {

// Answers WM_PAINT of the group box w at dpi: with a tall font the control
// puts the access key's underline below the rows that the first control
// inside leaves free, and that control covers it. The frame and the text sit
// where the control puts them; the underline stays in the free rows. Throws
// only when out of memory; the paint has ended by then.
void paint_group_box(HWND w, int dpi);

}  // namespace tx58
