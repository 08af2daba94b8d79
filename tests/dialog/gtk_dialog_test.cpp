// The Stain setup dialog in the GTK view on a real X display (Xvfb in CI),
// driven by xdotool as a user would: every label shows whole, an arrow
// button moves a slider, a preset is saved, OK writes the settings file.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialog/gtk_view.h"
#include "dialog/gtk_view_testing.h"
#include "shell/setup_dialog.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_display.h"

namespace {

constexpr int kStepTimeoutMs = 10000;
constexpr guint kTickMs = 50;

bool Overlap(const GdkRectangle& a, const GdkRectangle& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
         b.y < a.y + a.height;
}

bool Inside(const GdkRectangle& inner, const GdkRectangle& outer) {
  return inner.x >= outer.x && inner.y >= outer.y &&
         inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

std::string Describe(const GdkRectangle& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
         std::to_string(r.height);
}

// The distinct colours of a rectangle of the screenshot.
size_t Colours(GdkPixbuf* shot, const GdkRectangle& r) {
  std::vector<unsigned> seen;
  const int channels = gdk_pixbuf_get_n_channels(shot);
  const int stride = gdk_pixbuf_get_rowstride(shot);
  const guchar* pixels = gdk_pixbuf_get_pixels(shot);
  for (int y = std::max(0, r.y); y < std::min(gdk_pixbuf_get_height(shot), r.y + r.height); ++y)
    for (int x = std::max(0, r.x); x < std::min(gdk_pixbuf_get_width(shot), r.x + r.width); ++x) {
      const guchar* p = pixels + y * stride + x * channels;
      const unsigned c = (p[0] << 16) | (p[1] << 8) | p[2];
      if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
    }
  return seen.size();
}

// Clicks the middle of a widget with the real pointer.
bool ClickWidget(GtkWidget* widget) {
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  int x = 0, y = 0, ox = 0, oy = 0;
  GtkAllocation a;
  gtk_widget_get_allocation(widget, &a);
  gtk_widget_translate_coordinates(widget, top, a.width / 2, a.height / 2, &x, &y);
  gdk_window_get_origin(gtk_widget_get_window(top), &ox, &oy);
  return Xdotool("mousemove --sync " + std::to_string(ox + x) + " " + std::to_string(oy + y) +
                 " click 1");
}

// Steps run one after the other from the view's own loop; a step returns
// true when it is done, false to be asked again on the next tick.
struct Script {
  HWND dialog = nullptr;
  std::vector<std::function<bool()>> steps;
  size_t next = 0;
  gint64 stepStarted = 0;
  std::string failure;
};

gboolean RunScript(gpointer data) {
  Script* s = static_cast<Script*>(data);
  if (!s->dialog || !IsWindow(s->dialog) || sub::DialogEnded(s->dialog)) return G_SOURCE_REMOVE;
  if (s->next >= s->steps.size()) return G_SOURCE_REMOVE;
  if (s->stepStarted == 0) s->stepStarted = g_get_monotonic_time();
  if (s->steps[s->next]()) {
    ++s->next;
    s->stepStarted = 0;
  } else if (g_get_monotonic_time() - s->stepStarted > kStepTimeoutMs * 1000) {
    s->failure = "step " + std::to_string(s->next) + " did not finish";
    EndDialog(s->dialog, -2);
    return G_SOURCE_REMOVE;
  }
  return G_SOURCE_CONTINUE;
}

// The script finds the dialog when the view shows it.
BOOL CALLBACK Watch(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
Script* script = nullptr;

BOOL CALLBACK Watch(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG && script) script->dialog = dialog;
  return ScreenSaverConfigureDialog(dialog, message, wParam, lParam);
}

TEST(GtkDialog, StainSetupDialogOnTheDisplay) {
  TestDisplay display;
  if (!display.unavailable().empty()) GTEST_SKIP() << display.unavailable();
  if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  TempWindowsDir settings;
  g_setenv("NO_AT_BRIDGE", "1", TRUE);  // no accessibility bus on a test display
  hMainInstance = GetModuleHandle(nullptr);
  std::string error;
  auto view = sub::DialogCreateGtkView(&error);
  ASSERT_TRUE(view) << error;
  sub::DialogSetView(std::move(view));

  Script s;
  script = &s;
  int before = 0;
  std::vector<std::string> labelProblems;
  size_t labelCount = 0;
  std::string title;
  bool haveIcon = false;
  s.steps = {
      // The window is on the screen and drawn.
      [&] {
        GtkWidget* w = sub::GtkViewWindow(s.dialog);
        if (!w || !gtk_widget_get_mapped(w)) return false;
        g_usleep(300 * 1000);
        while (gtk_events_pending()) gtk_main_iteration();
        return true;
      },
      // Every label is whole, none overlaps another, each is drawn.
      [&] {
        GtkWidget* window = sub::GtkViewWindow(s.dialog);
        title = gtk_window_get_title(GTK_WINDOW(window));
        haveIcon = gtk_window_get_icon(GTK_WINDOW(window)) != nullptr;
        GdkPixbuf* shot = sub::GtkViewScreenshot(s.dialog);
        if (!shot) return false;
        const GdkRectangle all{0, 0, gdk_pixbuf_get_width(shot), gdk_pixbuf_get_height(shot)};
        const std::vector<sub::GtkViewLabel> labels = sub::GtkViewLabels(s.dialog);
        labelCount = labels.size();
        for (size_t i = 0; i < labels.size(); ++i) {
          const sub::GtkViewLabel& l = labels[i];
          if (!Inside(l.logical, l.box))
            labelProblems.push_back(l.text + ": cut by its control " + Describe(l.logical) +
                                    " in " + Describe(l.box));
          if (!Inside(l.ink, all)) labelProblems.push_back(l.text + ": outside the window");
          if (Colours(shot, l.ink) < 2) labelProblems.push_back(l.text + ": not drawn");
          for (size_t j = i + 1; j < labels.size(); ++j)
            if (Overlap(l.logical, labels[j].logical))
              labelProblems.push_back(l.text + ": overlaps " + labels[j].text);
        }
        // SAVERS_DIALOG_SHOT names a file for the screenshot, to look at.
        if (const char* path = g_getenv("SAVERS_DIALOG_SHOT"))
          gdk_pixbuf_save(shot, path, "png", nullptr, nullptr);
        g_object_unref(shot);
        return true;
      },
      // The right arrow of the first slider moves it one step.
      [&] {
        before = GetScrollPos(GetDlgItem(s.dialog, SAVER_SLIDER_VALUE1), SB_CTL);
        GtkWidget* box = sub::GtkViewWidget(GetDlgItem(s.dialog, SAVER_SLIDER_VALUE1));
        GList* children = gtk_container_get_children(GTK_CONTAINER(box));
        GtkWidget* right = GTK_WIDGET(g_list_last(children)->data);
        g_list_free(children);
        return ClickWidget(right);
      },
      [&] {
        return GetScrollPos(GetDlgItem(s.dialog, SAVER_SLIDER_VALUE1), SB_CTL) == before + 1;
      },
      // A name typed into the preset field.
      [&] {
        GtkWidget* combo = sub::GtkViewWidget(GetDlgItem(s.dialog, SETUP_COMBO_PRESETS));
        return ClickWidget(gtk_bin_get_child(GTK_BIN(combo))) && Xdotool("type --delay 20 Mine");
      },
      [&] {
        char text[16];
        GetWindowText(GetDlgItem(s.dialog, SETUP_COMBO_PRESETS), text, sizeof(text));
        return std::string(text) == "Mine";
      },
      [&] {
        return ClickWidget(sub::GtkViewWidget(GetDlgItem(s.dialog, SETUP_BUTTON_SAVE_PRESET)));
      },
      [&] {
        HWND combo = GetDlgItem(s.dialog, SETUP_COMBO_PRESETS);
        return SendMessage(combo, CB_FINDSTRING, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>("Mine ..... [")) != CB_ERR;
      },
      [&] { return ClickWidget(sub::GtkViewWidget(GetDlgItem(s.dialog, IDOK))); },
      [] { return false; },  // until OK ends the dialog
  };
  g_timeout_add(kTickMs, RunScript, &s);
  const INT_PTR result =
      DialogBox(hMainInstance, MAKEINTRESOURCE(DLG_SCRNSAVECONFIGURE), nullptr, Watch);
  script = nullptr;
  sub::DialogSetView(nullptr);

  EXPECT_EQ(s.failure, "");
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(title, "Stain Setup");
  EXPECT_TRUE(haveIcon);
  EXPECT_GE(labelCount, 20u);  // statics, buttons, check boxes, radios, group boxes
  for (const std::string& problem : labelProblems) ADD_FAILURE() << problem;
  const std::string ini = ReadText(settings.file("control.ini"));
  EXPECT_NE(ini.find("NumPts=" + std::to_string(before + 1)), std::string::npos) << ini;
  EXPECT_NE(ini.find("SAVED_"), std::string::npos) << ini;
  EXPECT_NE(ini.find("=Mine ..... [" + std::to_string(before + 1) + ","), std::string::npos) << ini;
}

}  // namespace
