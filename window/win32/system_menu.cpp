// The views' radio group on the system menu.
#include "window/win32/system_menu.hpp"

#include <string>

#include "window/errors.hpp"
#include "window/win32/text.hpp"

namespace radial {

// For example, a view whose value is 2 gets 0x0100 + 0x10 * 2 = 0x0120.
UINT ViewCommand(StereoView view) {
  return kFirstViewCommand + kViewCommandStep * static_cast<UINT>(view);
}

std::optional<StereoView> ViewOfCommand(WPARAM wparam) {
  // The mask drops the low four bits the system keeps for itself, so 0x0123 still matches the view
  // at 0x0120, and a command outside the table gives nothing.
  const auto command = static_cast<UINT>(wparam & 0xFFF0);
  for (const StereoView view : kStereoViews) {
    if (command == ViewCommand(view)) return view;
  }
  return std::nullopt;
}

void AddViewsToSystemMenu(HWND window, StereoView chosen) {
  HMENU menu = GetSystemMenu(window, FALSE);
  // `added` turns false at the first failure, and through && the later appends are skipped, so one
  // check covers the menu, the separator and each view, with GetLastError still holding the error
  // of the last call that ran.
  bool added = menu != nullptr && AppendMenuW(menu, MF_SEPARATOR, 0, nullptr) != 0;
  for (const StereoView view : kStereoViews) {
    const std::wstring label = Widened(StereoViewLabel(view));
    added = added && AppendMenuW(menu, MF_STRING, ViewCommand(view), label.c_str()) != 0;
  }
  if (!added) {
    throw StartupError("the views cannot be added to the window's menu",
                       "AppendMenuW failed (error " + std::to_string(GetLastError()) + ")");
  }
  MarkViewInSystemMenu(window, chosen);
}

void MarkViewInSystemMenu(HWND window, StereoView chosen) {
  // The radio group spans the first view's command to the last's, so marking `chosen` clears the
  // mark on whichever view had it.
  CheckMenuRadioItem(GetSystemMenu(window, FALSE), ViewCommand(kStereoViews.front()),
                     ViewCommand(kStereoViews.back()), ViewCommand(chosen), MF_BYCOMMAND);
}

}  // namespace radial
