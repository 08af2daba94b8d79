// The setup dialog of a saver in the GTK view, as a user drives it with the
// mouse and the keyboard: a preset picked from the list sets every control,
// a name typed over it is saved with its values, and OK writes it; a notch of the wheel over a slider is one arrow step;
// "Delete Selection" with an empty name deletes nothing; the value boxes
// read as text and the thumbs have one size; the command line's display
// options hold for the dialog.
#include <gtest/gtest.h>

#include <strings.h>

#include <cstdio>
#include <utility>
#include <string>
#include <vector>

#include "shell/settings.h"
#include "substitute.h"
#include "substitute_scrnsave.h"
#include "tests/dialog/gtk_view_fixture.h"
#include "tests/support/process.h"

namespace {

using SetupDialogView = GtkViewTest;

// The seven numbers after the first "[" of a preset text.
std::vector<int> PresetNumbers(const std::string& text) {
  std::vector<int> n(7, -1);
  const size_t at = text.find('[');
  if (at != std::string::npos)
    std::sscanf(text.c_str() + at + 1, "%d,%d,%d,%d,%d,%d,%d", &n[0], &n[1], &n[2], &n[3], &n[4],
                &n[5], &n[6]);
  return n;
}

std::vector<std::string> List(HWND dialog) {
  std::vector<std::string> out;
  HWND combo = GetDlgItem(dialog, SETUP_COMBO_PRESETS);
  const int n = static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[PRESET_TEXT_LEN];
    SendMessage(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    out.push_back(text);
  }
  return out;
}

int Selection(HWND dialog) {
  return static_cast<int>(SendDlgItemMessage(dialog, SETUP_COMBO_PRESETS, CB_GETCURSEL, 0, 0));
}

GtkWidget* PresetField(HWND dialog) {
  return gtk_bin_get_child(GTK_BIN(Shown(dialog, SETUP_COMBO_PRESETS)));
}

// Where the controls, as the dialog manager holds them or as the view
// shows them, differ from a preset's text and numbers; empty when none do.
std::vector<std::string> Differences(HWND d, const std::string& preset) {
  const std::vector<int> n = PresetNumbers(preset);
  std::vector<std::string> out;
  auto expect = [&](const std::string& what, const std::string& got, const std::string& want) {
    if (got != want) out.push_back(what + " is " + got + ", not " + want);
  };
  expect("the field", Text(d, SETUP_COMBO_PRESETS), preset);
  expect("the field shown", ShownText(d, SETUP_COMBO_PRESETS), preset);
  for (int slot = 0; slot < SAVER_SLIDER_COUNT; ++slot) {
    const SaverSetting* s = SliderSetting(slot);
    const std::string want = std::to_string(n[slot]);
    const std::string name = "slider " + std::to_string(s->sliderId);
    expect(name, std::to_string(Position(d, s->sliderId)), want);
    expect(name + " shown", std::to_string(ShownThumb(d, s->sliderId)), want);
    expect(name + "'s box", Text(d, s->valueBoxId), want);
    expect(name + "'s box shown", ShownText(d, s->valueBoxId), want);
  }
  expect("Shifted", std::to_string(IsDlgButtonChecked(d, SETUP_CHECK_SHIFTED)),
         std::to_string(n[5]));
  expect("Shifted shown", std::to_string(ShownChecked(d, SETUP_CHECK_SHIFTED)),
         std::to_string(n[5]));
  for (int m = 0; m < 5; ++m) {
    const std::string want = m == n[6] ? "1" : "0";
    const std::string name = "mode " + std::to_string(m);
    expect(name, std::to_string(IsDlgButtonChecked(d, paletteModeButtons[m])), want);
    expect(name + " shown", std::to_string(ShownChecked(d, paletteModeButtons[m])), want);
  }
  return out;
}

// A setting as the file holds it (-1 when missing).
int Stored(SaverSlot slot) {
  for (const SaverSetting& s : effectSaverData.settings)
    if (s.slot == slot)
      return static_cast<int>(GetPrivateProfileInt(iniSection, s.key ? s.key : passwordKeyName,
                                                   static_cast<UINT>(-1), iniFileName));
  return -1;
}

// The seven numbers of a preset as OK wrote them.
std::vector<int> StoredPreset() {
  return {Stored(SAVER_SLOT_VALUE1), Stored(SAVER_SLOT_VALUE2),
          Stored(SAVER_SLOT_VALUE3), Stored(SAVER_SLOT_VALUE4),
          Stored(SAVER_SLOT_PALETTE_DURATION), Stored(SAVER_SLOT_SHIFTED),
          Stored(SAVER_SLOT_PALETTE_MODE)};
}

TEST_F(SetupDialogView, PickingAPresetByMouseAndByKeyboardSetsEveryControl) {
  int picked = -1;
  std::string byMouse, byKeyboard;
  std::vector<std::string> mouseDifferences, keyboardDifferences;
  std::string savedName;
  const INT_PTR result = RunSetupDialog({
      [&] { return DialogOnScreen(dialog()); },
      // The mouse: the list's button, then the item.
      [&] {
        const std::vector<std::string> list = List(dialog());
        for (size_t i = 0; i + 2 < list.size(); ++i)
          if (list[i].rfind(PICKED_PRESET " ..... [", 0) == 0) picked = static_cast<int>(i);
        if (picked < 0) {
          ADD_FAILURE() << "no preset " PICKED_PRESET " with two below it";
          EndDialog(dialog(), -3);
          return true;
        }
        byMouse = list[picked];
        byKeyboard = list[picked + 2];
        return ClickWidget(PopupButton(dialog(), SETUP_COMBO_PRESETS));
      },
      [&] {
        const std::vector<GtkWidget*> items = PopupItems(dialog(), SETUP_COMBO_PRESETS);
        return static_cast<int>(items.size()) > picked && ClickWidget(items[picked]);
      },
      [&] { return Selection(dialog()) == picked; },
      [&] {
        mouseDifferences = Differences(dialog(), byMouse);
        return ClickWidget(PresetField(dialog()));
      },
      // The keyboard, in the field: Alt+Down opens the list at the picked
      // item, Down twice, Return.
      [&] { return gtk_widget_has_focus(PresetField(dialog())) && Xdotool("key alt+Down"); },
      [&] {
        const std::vector<GtkWidget*> items = PopupItems(dialog(), SETUP_COMBO_PRESETS);
        return static_cast<int>(items.size()) > picked &&
               PopupHighlighted(dialog(), SETUP_COMBO_PRESETS) == items[picked] &&
               Xdotool("key Down Down");
      },
      [&] {
        const std::vector<GtkWidget*> items = PopupItems(dialog(), SETUP_COMBO_PRESETS);
        return static_cast<int>(items.size()) > picked + 2 &&
               PopupHighlighted(dialog(), SETUP_COMBO_PRESETS) == items[picked + 2] &&
               Xdotool("key Return");
      },
      [&] { return Selection(dialog()) == picked + 2; },
      [&] {
        keyboardDifferences = Differences(dialog(), byKeyboard);
        return Xdotool("key ctrl+a");
      },
      // A name typed over the picked text stands, and is saved with the
      // picked values.
      [&] { return Xdotool("type --delay 20 Mine"); },
      [&] {
        return Text(dialog(), SETUP_COMBO_PRESETS) == "Mine" &&
               ShownText(dialog(), SETUP_COMBO_PRESETS) == "Mine" && Selection(dialog()) == CB_ERR;
      },
      [&] { return ClickWidget(Shown(dialog(), SETUP_BUTTON_SAVE_PRESET)); },
      [&] {
        for (const std::string& item : List(dialog()))
          if (item.rfind("Mine", 0) == 0) savedName = item;
        return !savedName.empty() && ClickWidget(Shown(dialog(), IDOK));
      },
  });
  EXPECT_EQ(failure(), "");
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(mouseDifferences, std::vector<std::string>{}) << byMouse;
  EXPECT_EQ(keyboardDifferences, std::vector<std::string>{}) << byKeyboard;
  // The two picks set different values, and OK wrote the second's.
  EXPECT_NE(PresetNumbers(byMouse), PresetNumbers(byKeyboard));
  EXPECT_EQ(StoredPreset(), PresetNumbers(byKeyboard)) << ReadText(settings.file("control.ini"));
  EXPECT_EQ(savedName, "Mine" + byKeyboard.substr(byKeyboard.find(" ..... [")));
}

// The first slider whose default lies inside its range, so that it can be
// moved both ways from it.
const SaverSetting* MovableSlider() {
  for (int slot = 0; slot < SAVER_SLIDER_COUNT; ++slot) {
    const SaverSetting* s = SliderSetting(slot);
    if (s->minimum < s->defaultValue && s->defaultValue < s->maximum) return s;
  }
  return nullptr;
}

TEST_F(SetupDialogView, AWheelNotchIsOneArrowStepAndThumbBoxAndFileAgree) {
  const SaverSetting* slider = MovableSlider();
  ASSERT_NE(slider, nullptr);
  const int id = slider->sliderId;
  const int start = slider->defaultValue;
  // The slider, its thumb, its box and the box as shown all at the value.
  auto at = [&](int value) {
    const std::string text = std::to_string(value);
    return Position(dialog(), id) == value && ShownThumb(dialog(), id) == value &&
           Text(dialog(), slider->valueBoxId) == text &&
           ShownText(dialog(), slider->valueBoxId) == text;
  };
  const INT_PTR result = RunSetupDialog({
      [&] { return DialogOnScreen(dialog()) && at(start); },
      // Down is to the right, over the bar; up to the left, over an arrow.
      [&] { return ClickWidget(SliderParts(dialog(), id)[1], 0.5, 5); },
      [&] { return at(start + 1); },
      [&] { return ClickWidget(SliderParts(dialog(), id).front(), 0.5, 4); },
      [&] { return at(start); },
      [&] { return ClickWidget(SliderParts(dialog(), id).back()); },
      [&] { return at(start + 1); },
      [&] { return ClickWidget(Shown(dialog(), IDOK)); },
  });
  EXPECT_EQ(failure(), "");
  EXPECT_EQ(result, IDOK);
  const std::vector<std::pair<int, int>> expected = {
      {id, SB_LINERIGHT}, {id, SB_ENDSCROLL}, {id, SB_LINELEFT},
      {id, SB_ENDSCROLL}, {id, SB_LINERIGHT}, {id, SB_ENDSCROLL}};
  EXPECT_EQ(scrolls(), expected);
  EXPECT_EQ(Stored(slider->slot), start + 1);
}

TEST_F(SetupDialogView, DeleteSelectionWithAnEmptyNameLeavesTheFileAsItWas) {
  // Two presets in the list's order, so that the rewrite of the list
  // after the deletion gives the file back as it was.
  std::string first = effectSaverData.builtInPresets[0];
  std::string second = effectSaverData.builtInPresets[1];
  if (strcasecmp(first.c_str(), second.c_str()) > 0) std::swap(first, second);
  const std::string ini = std::string("[") + effectSaverData.sectionName + "]\n" +
                          "SAVED_0=" + first + "\nSAVED_1=" + second + "\n";
  {
    FILE* f = std::fopen(settings.file("control.ini").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(ini.c_str(), f);
    std::fclose(f);
  }
  size_t listed = 0;
  const INT_PTR result = RunSetupDialog({
      [&] {
        return DialogOnScreen(dialog()) && ShownText(dialog(), SETUP_COMBO_PRESETS).empty() &&
               ClickWidget(Shown(dialog(), SETUP_BUTTON_DELETE_PRESET));
      },
      [&] { return HadCommand(SETUP_BUTTON_DELETE_PRESET, BN_CLICKED); },
      [&] {
        listed = List(dialog()).size();
        return ClickWidget(Shown(dialog(), IDCANCEL));
      },
  });
  EXPECT_EQ(failure(), "");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(listed, 2u);
  EXPECT_EQ(ReadText(settings.file("control.ini")), ini);
}

TEST_F(SetupDialogView, ValueBoxesReadAsTextAndThumbsHaveOneSize) {
  std::vector<std::string> problems;
  const INT_PTR result = RunSetupDialog({
      [&] {
        if (!DialogOnScreen(dialog())) return false;
        // The text colour of an edit that takes input, for comparison.
        GtkWidget* field = PresetField(dialog());
        GdkRGBA text;
        gtk_style_context_get_color(gtk_widget_get_style_context(field),
                                    gtk_widget_get_state_flags(field), &text);
        int thumb = -1;
        for (int slot = 0; slot < SAVER_SLIDER_COUNT; ++slot) {
          const SaverSetting* s = SliderSetting(slot);
          const std::string name = std::to_string(s->sliderId);
          GtkWidget* box = Shown(dialog(), s->valueBoxId);
          GdkRGBA colour;
          gtk_style_context_get_color(gtk_widget_get_style_context(box),
                                      gtk_widget_get_state_flags(box), &colour);
          if (!gdk_rgba_equal(&colour, &text))
            problems.push_back("the box of " + name + " has another text colour");
          if (gtk_widget_get_state_flags(box) & GTK_STATE_FLAG_INSENSITIVE)
            problems.push_back("the box of " + name + " looks disabled");
          int first = 0, last = 0;
          gtk_range_get_slider_range(GTK_RANGE(SliderParts(dialog(), s->sliderId)[1]), &first,
                                     &last);
          if (thumb < 0) thumb = last - first;
          if (last - first != thumb || thumb <= 0)
            problems.push_back("the thumb of " + name + " is " + std::to_string(last - first) +
                               " pixels long, the first " + std::to_string(thumb));
        }
        return ClickWidget(Shown(dialog(), IDCANCEL));
      },
  });
  EXPECT_EQ(failure(), "");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(problems, std::vector<std::string>{});
}

TEST_F(SetupDialogView, TheCommandLinesDisplayBitsHoldForTheDialog) {
  std::string notice;
  const int status = RunShown(
      [] {
        const char* argv[] = {"saver", "/c", "--display-bits", "16", nullptr};
        return SubScreenSaverMain(4, const_cast<char**>(argv));
      },
      {
          [&] {
            if (!DialogOnScreen(dialog())) return false;
            notice = ShownText(dialog(), SETUP_EDIT_NOTICE);
            return ClickWidget(Shown(dialog(), IDCANCEL));
          },
      });
  SubSetDisplayBits(8);
  EXPECT_EQ(failure(), "");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(notice,
            "You are running in a 65536 color video mode.  Some animation features are "
            "available only in 256 color video modes.  Please consult the docs for more info.");
}

}  // namespace
