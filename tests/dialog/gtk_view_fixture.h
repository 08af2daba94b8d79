// A fixture for the setup dialog in the GTK view, driven by xdotool as a
// user would, on a display of the test program's own: a private Xvfb with
// openbox managing its windows, as a user's desktop has a window manager.
// The display is started with the first test and kept until the program
// ends (GTK keeps the display it opened first).
//
// A test gives steps that run one after the other from the view's own
// loop: a step returns true when it is done, false to be asked again on
// the next tick; a step that is not done within 10 seconds fails the test
// and ends the dialog.
#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "dialog/gtk_view_testing.h"
#include "shell/setup_dialog.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_display.h"

using Step = std::function<bool()>;

class GtkViewTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Shows dialog 2003 as the screen-saver library does, in the GTK view,
  // runs the steps in it and returns DialogBox's result.
  INT_PTR RunSetupDialog(std::vector<Step> steps);
  // Runs the steps in the dialog that run() shows itself (the library's
  // entry with a command line, say), found when the view shows it; returns
  // run()'s result.
  int RunShown(const std::function<int()>& run, std::vector<Step> steps);

  // The dialog being shown (NULL before it is found).
  HWND dialog() const { return dialog_; }
  // What went wrong in the steps ("" when nothing did).
  const std::string& failure() const { return failure_; }
  // The scroll codes the sliders sent (slider id, code), and the commands
  // (id, notification), in order.
  const std::vector<std::pair<int, int>>& scrolls() const { return scrolls_; }
  const std::vector<std::pair<int, int>>& commands() const { return commands_; }
  bool HadCommand(int id, int notification) const;

  TempWindowsDir settings;

 private:
  void runSteps(std::vector<Step> steps);
  static gboolean tick(gpointer self);
  static BOOL CALLBACK watch(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

  HWND dialog_ = nullptr;
  std::vector<Step> steps_;
  size_t next_ = 0;
  gint64 stepStarted_ = 0;
  guint source_ = 0;
  std::string failure_;
  std::vector<std::pair<int, int>> scrolls_;
  std::vector<std::pair<int, int>> commands_;
};

// ---- Reading the view ---------------------------------------------------------

// The widget of control id of the dialog.
GtkWidget* Shown(HWND dialog, int id);
// Whether the dialog's window is on the screen and its widgets placed.
bool DialogOnScreen(HWND dialog);
// The parts of a slider as shown: the left arrow, the bar, the right arrow.
std::vector<GtkWidget*> SliderParts(HWND dialog, int id);
// What the view shows of a slider: its thumb's value, and of an edit (a
// value box, the notice) or a combo box's field: its text.
int ShownThumb(HWND dialog, int sliderId);
std::string ShownText(HWND dialog, int id);
// Whether a check box or radio button shows as checked.
bool ShownChecked(HWND dialog, int id);
// The combo box's list as it pops up: its items, top to bottom, once the
// popup is on the screen (empty until then).
std::vector<GtkWidget*> PopupItems(HWND dialog, int comboId);
// The item the popup list highlights (NULL when none).
GtkWidget* PopupHighlighted(HWND dialog, int comboId);
// The button that pops up the combo box's list.
GtkWidget* PopupButton(HWND dialog, int comboId);

// ---- The manager's side ---------------------------------------------------------

int Position(HWND dialog, int sliderId);
std::string Text(HWND dialog, int id);

// ---- The user's input ------------------------------------------------------------

// Moves the real pointer to a widget, at the fraction of its width given
// (the middle by default), and clicks the button there (4 and 5: a notch
// of the wheel up and down).
bool ClickWidget(GtkWidget* widget, double across = 0.5, int button = 1);
