// The Stain setup dialog in the GTK view on a display of its own with a
// window manager, driven by xdotool as a user would: every label shows whole; an arrow
// button, a click on the trough, End, Home and a drag of the thumb move
// sliders with the platform's scroll codes; a preset is saved; OK writes
// the settings file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/dialog/gtk_view_fixture.h"
#include "tests/support/process.h"

namespace {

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

class GtkDialog : public GtkViewTest {};

TEST_F(GtkDialog, StainSetupDialogOnTheDisplay) {
  int before = 0;
  int duration = 0;
  int palette = 0;
  int dragX = 0, dragY = 0;
  bool draggedUnchanged = false;
  std::vector<std::string> labelProblems;
  size_t labelCount = 0;
  std::string title;
  bool haveIcon = false;
  const INT_PTR result = RunSetupDialog({
      // The window is on the screen and drawn.
      [&] { return DialogOnScreen(dialog()); },
      // Every label is whole, none overlaps another, each is drawn.
      [&] {
        GtkWidget* window = sub::GtkViewWindow(dialog());
        title = gtk_window_get_title(GTK_WINDOW(window));
        haveIcon = gtk_window_get_icon(GTK_WINDOW(window)) != nullptr;
        GdkPixbuf* shot = sub::GtkViewScreenshot(dialog());
        if (!shot) return false;
        const GdkRectangle all{0, 0, gdk_pixbuf_get_width(shot), gdk_pixbuf_get_height(shot)};
        const std::vector<sub::GtkViewLabel> labels = sub::GtkViewLabels(dialog());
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
        before = Position(dialog(), SAVER_SLIDER_VALUE1);
        return ClickWidget(SliderParts(dialog(), SAVER_SLIDER_VALUE1).back());
      },
      [&] { return Position(dialog(), SAVER_SLIDER_VALUE1) == before + 1; },
      // A click on the trough right of the thumb pages by one; then End
      // and Home, the slider having the focus from the click.
      [&] {
        duration = Position(dialog(), SAVER_SLIDER_VALUE4);
        return ClickWidget(SliderParts(dialog(), SAVER_SLIDER_VALUE4)[1], 0.9);
      },
      [&] { return Position(dialog(), SAVER_SLIDER_VALUE4) == duration + 1; },
      [&] { return Xdotool("key End"); },
      [&] { return Position(dialog(), SAVER_SLIDER_VALUE4) == 1000; },
      [&] { return Xdotool("key Home"); },
      [&] { return Position(dialog(), SAVER_SLIDER_VALUE4) == 0; },
      // Dragging the thumb of the palette duration changes nothing until
      // it is let go.
      [&] {
        palette = Position(dialog(), SAVER_SLIDER_PALETTE_DURATION);
        GtkWidget* bar = SliderParts(dialog(), SAVER_SLIDER_PALETTE_DURATION)[1];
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
        draggedUnchanged = Position(dialog(), SAVER_SLIDER_PALETTE_DURATION) == palette;
        return Xdotool("mouseup 1");
      },
      [&] { return Position(dialog(), SAVER_SLIDER_PALETTE_DURATION) > palette; },
      // A name typed into the preset field.
      [&] {
        GtkWidget* combo = sub::GtkViewWidget(GetDlgItem(dialog(), SETUP_COMBO_PRESETS));
        return ClickWidget(gtk_bin_get_child(GTK_BIN(combo))) && Xdotool("type --delay 20 Mine");
      },
      [&] {
        char text[16];
        GetWindowText(GetDlgItem(dialog(), SETUP_COMBO_PRESETS), text, sizeof(text));
        return std::string(text) == "Mine";
      },
      [&] {
        return ClickWidget(sub::GtkViewWidget(GetDlgItem(dialog(), SETUP_BUTTON_SAVE_PRESET)));
      },
      [&] {
        HWND combo = GetDlgItem(dialog(), SETUP_COMBO_PRESETS);
        return SendMessage(combo, CB_FINDSTRING, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>("Mine ..... [")) != CB_ERR;
      },
      [&] { return ClickWidget(sub::GtkViewWidget(GetDlgItem(dialog(), IDOK))); },
  });
  std::vector<std::pair<int, int>> scrolls = this->scrolls();

  EXPECT_EQ(failure(), "");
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
