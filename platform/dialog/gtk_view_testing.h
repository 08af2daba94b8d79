// What the GTK view shows of itself to its tests: the widget of a control,
// the laid-out labels and a screenshot of a dialog.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "winapi.h"

namespace sub {

// The widget that shows the control (NULL while its dialog is not shown).
GtkWidget* GtkViewWidget(HWND control);
// The dialog's window while it is shown.
GtkWidget* GtkViewWindow(HWND dialog);

// A text the dialog shows (static, button, check box, radio button, group
// box caption): the control's place, the place the text is laid out in and
// the pixels it inks, in pixels of the dialog's window.
struct GtkViewLabel {
  std::string text;
  GdkRectangle box;
  GdkRectangle logical;
  GdkRectangle ink;
};
std::vector<GtkViewLabel> GtkViewLabels(HWND dialog);

// The window's pixels as the screen shows them; NULL when they cannot be
// read. The caller unrefs it.
GdkPixbuf* GtkViewScreenshot(HWND dialog);

}  // namespace sub
