// The Stain setup dialog in the GTK view on a real X display (Xvfb in CI),
// driven by xdotool as a user would: every label shows whole; an arrow
// button, a click on the trough, End, Home and a drag of the thumb move
// sliders with the platform's scroll codes; a preset is saved; OK writes
// the settings file.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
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

// Clicks a widget with the real pointer, at the fraction of its width
// given (the middle by default).
bool ClickWidget(GtkWidget* widget, double across = 0.5) {
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  int x = 0, y = 0, ox = 0, oy = 0;
  GtkAllocation a;
  gtk_widget_get_allocation(widget, &a);
  gtk_widget_translate_coordinates(widget, top, static_cast<int>(a.width * across), a.height / 2,
                                   &x, &y);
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

// The script finds the dialog when the view shows it; the scroll codes
// each slider sent are kept.
Script* script = nullptr;
std::vector<std::pair<int, int>> scrolls;  // slider id, scroll code

BOOL CALLBACK Watch(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG && script) script->dialog = dialog;
  if (message == WM_HSCROLL)
    scrolls.emplace_back(GetDlgCtrlID(reinterpret_cast<HWND>(lParam)), LOWORD(wParam));
  return ScreenSaverConfigureDialog(dialog, message, wParam, lParam);
}

// The parts of a slider as shown: the left arrow, the bar, the right arrow.
std::vector<GtkWidget*> SliderParts(HWND dialog, int id) {
  std::vector<GtkWidget*> parts;
  GtkWidget* box = sub::GtkViewWidget(GetDlgItem(dialog, id));
  GList* children = gtk_container_get_children(GTK_CONTAINER(box));
  for (GList* c = children; c; c = c->next) parts.push_back(GTK_WIDGET(c->data));
  g_list_free(children);
  return parts;
}

int Position(HWND dialog, int id) { return GetScrollPos(GetDlgItem(dialog, id), SB_CTL); }

TEST(GtkDialog, StainSetupDialogOnTheDisplay) {
  TestDisplay display;
  if (!display.unavailable().empty()) GTEST_SKIP() << display.unavailable();
  if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  TempWindowsDir settings;
  g_setenv("NO_AT_BRIDGE", "1", TRUE);  // no accessibility bus on a test display
  hMainInstance = GetModuleHandle(nullptr);
  std::string error;
  // The library hands the view the saver's icon, as a run of the program does.
  auto view = sub::DialogCreateGtkView(&error, SubFindIcon(hMainInstance, ID_APP));
  ASSERT_TRUE(view) << error;
  sub::DialogSetView(std::move(view));

  Script s;
  script = &s;
  int before = 0;
  int duration = 0;
  int palette = 0;
  int dragX = 0, dragY = 0;
  bool draggedUnchanged = false;
  scrolls.clear();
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
        before = Position(s.dialog, SAVER_SLIDER_VALUE1);
        return ClickWidget(SliderParts(s.dialog, SAVER_SLIDER_VALUE1).back());
      },
      [&] { return Position(s.dialog, SAVER_SLIDER_VALUE1) == before + 1; },
      // A click on the trough right of the thumb pages by one; then End
      // and Home, the slider having the focus from the click.
      [&] {
        duration = Position(s.dialog, SAVER_SLIDER_VALUE4);
        return ClickWidget(SliderParts(s.dialog, SAVER_SLIDER_VALUE4)[1], 0.9);
      },
      [&] { return Position(s.dialog, SAVER_SLIDER_VALUE4) == duration + 1; },
      [&] { return Xdotool("key End"); },
      [&] { return Position(s.dialog, SAVER_SLIDER_VALUE4) == 1000; },
      [&] { return Xdotool("key Home"); },
      [&] { return Position(s.dialog, SAVER_SLIDER_VALUE4) == 0; },
      // Dragging the thumb of the palette duration changes nothing until
      // it is let go.
      [&] {
        palette = Position(s.dialog, SAVER_SLIDER_PALETTE_DURATION);
        GtkWidget* bar = SliderParts(s.dialog, SAVER_SLIDER_PALETTE_DURATION)[1];
        int start = 0, end = 0;
        gtk_range_get_slider_range(GTK_RANGE(bar), &start, &end);
        GtkAllocation a;
        gtk_widget_get_allocation(bar, &a);
        GtkWidget* top = gtk_widget_get_toplevel(bar);
        int x = 0, y = 0, ox = 0, oy = 0;
        gtk_widget_translate_coordinates(bar, top, (start + end) / 2, a.height / 2, &x, &y);
        gdk_window_get_origin(gtk_widget_get_window(top), &ox, &oy);
        dragX = ox + x;
        dragY = oy + y;
        return Xdotool("mousemove --sync " + std::to_string(dragX) + " " + std::to_string(dragY) +
                       " mousedown 1");
      },
      [&] {
        return Xdotool("mousemove --sync " + std::to_string(dragX + 40) + " " +
                       std::to_string(dragY));
      },
      [&] {
        for (int i = 0; i < 10; ++i) {
          while (gtk_events_pending()) gtk_main_iteration();
          g_usleep(20 * 1000);
        }
        draggedUnchanged = Position(s.dialog, SAVER_SLIDER_PALETTE_DURATION) == palette;
        return Xdotool("mouseup 1");
      },
      [&] { return Position(s.dialog, SAVER_SLIDER_PALETTE_DURATION) > palette; },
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
  // Every action ends with SB_ENDSCROLL.
  const std::vector<std::pair<int, int>> expectedScrolls = {
      {SAVER_SLIDER_VALUE1, SB_LINERIGHT}, {SAVER_SLIDER_VALUE1, SB_ENDSCROLL},
      {SAVER_SLIDER_VALUE4, SB_PAGERIGHT}, {SAVER_SLIDER_VALUE4, SB_ENDSCROLL},
      {SAVER_SLIDER_VALUE4, SB_RIGHT},     {SAVER_SLIDER_VALUE4, SB_ENDSCROLL},
      {SAVER_SLIDER_VALUE4, SB_LEFT},      {SAVER_SLIDER_VALUE4, SB_ENDSCROLL},
  };
  // Then the drag: SB_THUMBTRACK while it moves, SB_THUMBPOSITION and
  // SB_ENDSCROLL when it is let go.
  std::vector<std::pair<int, int>> drag;
  if (scrolls.size() > expectedScrolls.size()) {
    drag.assign(scrolls.begin() + static_cast<std::ptrdiff_t>(expectedScrolls.size()), scrolls.end());
    scrolls.resize(expectedScrolls.size());
  }
  EXPECT_EQ(scrolls, expectedScrolls);
  EXPECT_TRUE(draggedUnchanged) << "the drag moved the slider before it was let go";
  ASSERT_GE(drag.size(), 3u);
  for (size_t i = 0; i + 2 < drag.size(); ++i)
    EXPECT_EQ(drag[i], std::make_pair(SAVER_SLIDER_PALETTE_DURATION, SB_THUMBTRACK));
  EXPECT_EQ(drag[drag.size() - 2], std::make_pair(SAVER_SLIDER_PALETTE_DURATION, SB_THUMBPOSITION));
  EXPECT_EQ(drag.back(), std::make_pair(SAVER_SLIDER_PALETTE_DURATION, SB_ENDSCROLL));
  const std::string ini = ReadText(settings.file("control.ini"));
  EXPECT_NE(ini.find("NumPts=" + std::to_string(before + 1)), std::string::npos) << ini;
  EXPECT_NE(ini.find("Delay=0"), std::string::npos) << ini;
  EXPECT_NE(ini.find("SAVED_"), std::string::npos) << ini;
  EXPECT_NE(ini.find("=Mine ..... [" + std::to_string(before + 1) + ","), std::string::npos) << ini;
}

}  // namespace
