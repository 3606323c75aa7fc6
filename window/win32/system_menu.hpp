// The stereo views on the window's system menu (Alt+Space, or a right click on the title
// bar): the four as a radio group below the system's own items, and the system commands that
// choose them.
#pragma once

#include <windows.h>

#include <optional>

#include "window/stereo_view.hpp"

namespace radial {

// The system command of each view, in kStereoViews order: below 0xF000, where the system's
// own commands lie, and multiples of 16, since the system keeps a command's low four bits for
// itself.
inline constexpr UINT kFirstViewCommand = 0x0100;
inline constexpr UINT kViewCommandStep = 0x10;

UINT ViewCommand(StereoView view);
// The view a WM_SYSCOMMAND's wparam chooses, or nothing for any other command.
std::optional<StereoView> ViewOfCommand(WPARAM wparam);

// Appends a separator and the four views to `window`'s system menu, `chosen` marked. Throws
// StartupError when the menu cannot take them.
void AddViewsToSystemMenu(HWND window, StereoView chosen);
// Moves the radio mark to `chosen`.
void MarkViewInSystemMenu(HWND window, StereoView chosen);

}  // namespace radial
