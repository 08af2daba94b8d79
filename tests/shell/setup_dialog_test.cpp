// The setup dialog through the dialog manager: its initial state, the
// sliders' scroll codes, the colour-depth notice, OK and Cancel, and a
// settings file that cannot be written.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kernel/profile_testing.h"
#include "substitute.h"
#include "tests/shell/dialog_fixture.h"

namespace {

using sub::DialogUserScroll;

// The keys of a section that OK wrote into an empty file, in file order.
std::vector<std::string> KeysInFile(const std::string& text) {
  // Collects the text before the first '=' of each line. A section header has no '=' and is
  // skipped, so "[A]\nx=1\ny=2\n" gives x and y. Sections are not told apart, so the result is one
  // section's order only if the file holds just that one.
  std::vector<std::string> keys;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    // A last line without a newline runs to the end of the text; at then becomes size + 1 and the
    // loop ends.
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    if (const size_t eq = line.find('='); eq != std::string::npos) keys.push_back(line.substr(0, eq));
    at = end + 1;
  }
  return keys;
}

// The eight keys in the order of the writes on OK, by section.
const std::map<std::string, std::vector<std::string>> kWriteOrders = {
    {"Screen Saver.Stain",
     {"NumPts", "Density", "Type", "Delay", "Effect", "Tweak", "PWProtected", "Shifted"}},
    {"Screen Saver.Plasma",
     {"Roughness", "Speed", "Gradient", "ImageDuration", "PaletteDuration", "Effect",
      "PWProtected", "Shifted"}},
    {"ScreenSaver.Arc",
     {"Beziers", "Symetry", "TailLength", "PenWidth", "Effect", "Tweak", "PWProtected",
      "Shifted"}},
};

TEST_F(SetupDialogTest, OkRightAfterOpeningWritesAllEightKeysInTheEffectsOrder) {
  EXPECT_EQ(Open([](HWND d) { Click(d, IDOK); }), IDOK);
  // The linked effect is identified by its section name. An effect whose section is not in the map
  // stops here, so adding one means adding its row to kWriteOrders.
  const auto order = kWriteOrders.find(effectSaverData.sectionName);
  ASSERT_NE(order, kWriteOrders.end()) << "no write order for " << effectSaverData.sectionName;
  EXPECT_EQ(KeysInFile(IniText()), order->second);
  for (const SaverSetting& s : effectSaverData.settings) {
    // A setting with a null key is looked up under the shared password key.
    const std::string key = s.key ? s.key : "PWProtected";
    EXPECT_EQ(Key(key), std::to_string(s.defaultValue)) << key;
  }
}

TEST_F(SetupDialogTest, OpeningShowsTheSettingsRead) {
  // The slider keys are left out on purpose, so each slider must show its default, which the loop
  // below compares with.
  WriteControlIni("[" + std::string(effectSaverData.sectionName) +
                  "]\nEffect=1\nShifted=1\nPWProtected=1\n");
  Open([](HWND d) {
    EXPECT_EQ(IsDlgButtonChecked(d, SETUP_RADIO_FADE), 1u);
    for (int other : {SETUP_RADIO_RAMP, SETUP_RADIO_SMOOTH, SETUP_RADIO_COARSE, SETUP_RADIO_RANDOM})
      EXPECT_EQ(IsDlgButtonChecked(d, other), 0u) << other;
    EXPECT_EQ(IsDlgButtonChecked(d, SETUP_CHECK_SHIFTED), 1u);
    EXPECT_EQ(IsDlgButtonChecked(d, SETUP_CHECK_PASSWORD), 1u);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, SETUP_BUTTON_SET_PASSWORD)));
    for (int slot = 0; slot < SAVER_SLIDER_COUNT; ++slot) {
      const SaverSetting* s = SliderSetting(slot);
      int lo = 0, hi = 0;
      GetScrollRange(GetDlgItem(d, s->sliderId), SB_CTL, &lo, &hi);
      EXPECT_EQ(lo, s->minimum);
      EXPECT_EQ(hi, s->maximum);
      EXPECT_EQ(Text(d, s->valueBoxId), std::to_string(s->defaultValue));
    }
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDOK);
    Click(d, IDCANCEL);
  });
  // Without the password flag the button is disabled.
  WriteControlIni("");
  // An empty file brings every setting back to its default, the password flag included.
  Open([](HWND d) {
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, SETUP_BUTTON_SET_PASSWORD)));
    Click(d, IDCANCEL);
  });
}

// Named positions rather than numbers, so that one table fits each slider whatever its minimum and
// maximum are.
enum Place { AT_MIN, AT_MAX, IN_MIDDLE };
struct ScrollCase {
  Place start;
  int code;
  int thumb;  // SB_THUMBPOSITION and SB_THUMBTRACK; relative to the minimum
  Place expectedAt;
  int offset;  // from the expected end (IN_MIDDLE: from the middle)
};

TEST_F(SetupDialogTest, SliderScrollCodesStayWithinTheRange) {
  // Line and page codes both move by one. The rows that step from the middle need at least three
  // values in a range: in 1..2 the middle is 1, and a step left would stay at 1 instead of
  // reaching 0. A thumb 5000 above the minimum stands for a position past the maximum and must end
  // on it; 99 stands for a code the dialog does not know.
  const ScrollCase cases[] = {
      {AT_MAX, SB_LINERIGHT, 0, AT_MAX, 0},      {AT_MAX, SB_PAGERIGHT, 0, AT_MAX, 0},
      {AT_MIN, SB_LINELEFT, 0, AT_MIN, 0},       {AT_MIN, SB_PAGELEFT, 0, AT_MIN, 0},
      {IN_MIDDLE, SB_LINELEFT, 0, IN_MIDDLE, -1}, {IN_MIDDLE, SB_PAGERIGHT, 0, IN_MIDDLE, 1},
      {IN_MIDDLE, SB_LEFT, 0, AT_MIN, 0},        {IN_MIDDLE, SB_RIGHT, 0, AT_MAX, 0},
      {IN_MIDDLE, SB_THUMBTRACK, 0, IN_MIDDLE, 0}, {IN_MIDDLE, SB_ENDSCROLL, 0, IN_MIDDLE, 0},
      {IN_MIDDLE, SB_THUMBPOSITION, 0, AT_MIN, 0}, {IN_MIDDLE, SB_THUMBPOSITION, 5000, AT_MAX, 0},
      {IN_MIDDLE, 99, 0, IN_MIDDLE, 0},
  };
  Open([&](HWND d) {
    for (int slot = 0; slot < SAVER_SLIDER_COUNT; ++slot) {
      const SaverSetting* s = SliderSetting(slot);
      HWND slider = GetDlgItem(d, s->sliderId);
      // Integer division rounds towards zero: a range of 0..21 has its middle at 10, so
      // SB_PAGERIGHT must give 11.
      const int middle = (s->minimum + s->maximum) / 2;
      auto at = [&](Place where) {
        return where == AT_MIN ? s->minimum : where == AT_MAX ? s->maximum : middle;
      };
      for (const ScrollCase& c : cases) {
        // Sets the position directly, so each case begins from its own start and not from where
        // the previous one ended.
        SetScrollPos(slider, SB_CTL, at(c.start), TRUE);
        // A marker that no position produces: the box must be rewritten even by codes that leave
        // the slider where it is.
        SetDlgItemText(d, s->valueBoxId, "?");
        // The thumb position is passed with every code. For SB_THUMBTRACK it is the minimum while
        // the slider stands in the middle, so a dialog that followed the drag would be caught.
        DialogUserScroll(slider, c.code, s->minimum + c.thumb);
        const int expected = at(c.expectedAt) + c.offset;
        EXPECT_EQ(Position(d, s->sliderId), expected) << s->label << " code " << c.code;
        EXPECT_EQ(Text(d, s->valueBoxId), std::to_string(expected)) << s->label;
      }
    }
    // Every action refreshes all five boxes.
    for (int slot = 0; slot < SAVER_SLIDER_COUNT; ++slot)
      SetDlgItemText(d, SliderSetting(slot)->valueBoxId, "?");
    // Scrolls one slider by a code that moves nothing; the marker must still vanish from the boxes
    // of the other sliders.
    DialogUserScroll(GetDlgItem(d, SAVER_SLIDER_VALUE1), SB_ENDSCROLL, 0);
    for (int slot = 0; slot < SAVER_SLIDER_COUNT; ++slot) {
      const SaverSetting* s = SliderSetting(slot);
      EXPECT_EQ(Text(d, s->valueBoxId), std::to_string(Position(d, s->sliderId)));
    }
    Click(d, IDCANCEL);
  });
}

TEST_F(SetupDialogTest, ADragChangesNothingUntilTheThumbIsReleased) {
  Open([](HWND d) {
    const SaverSetting* s = SliderSetting(SAVER_SLOT_VALUE4);
    HWND slider = GetDlgItem(d, s->sliderId);
    const int before = Position(d, s->sliderId);
    // Picks an end of the range that differs from the present position, since a move to the same
    // place could not be seen. From 30 in 0..1000 the target is 1000.
    const int target = before == s->maximum ? s->minimum : s->maximum;
    DialogUserScroll(slider, SB_THUMBTRACK, target);
    EXPECT_EQ(Position(d, s->sliderId), before);
    EXPECT_EQ(Text(d, s->valueBoxId), std::to_string(before));
    // The same target as in the drag, now as a release: this code alone moves the slider, and the
    // SB_ENDSCROLL after it must not move it back.
    DialogUserScroll(slider, SB_THUMBPOSITION, target);
    DialogUserScroll(slider, SB_ENDSCROLL, 0);
    EXPECT_EQ(Position(d, s->sliderId), target);
    EXPECT_EQ(Text(d, s->valueBoxId), std::to_string(target));
    Click(d, IDOK);
  });
  // Checks only that OK wrote the key; the position itself was compared inside the dialog.
  EXPECT_NE(Key(SlotKey(SAVER_SLOT_VALUE4)), "");
}

TEST_F(SetupDialogTest, OkWritesTheControlsAndTheLastCheckedMode) {
  EXPECT_EQ(Open([](HWND d) {
              DialogUserScroll(GetDlgItem(d, SAVER_SLIDER_VALUE1), SB_RIGHT, 0);
              DialogUserScroll(GetDlgItem(d, SAVER_SLIDER_PALETTE_DURATION), SB_LEFT, 0);
              Click(d, SETUP_RADIO_COARSE);
              Click(d, SETUP_CHECK_PASSWORD);
              // Two buttons checked by hand: the later one in the order wins.
              CheckDlgButton(d, SETUP_RADIO_FADE, BST_CHECKED);
              EXPECT_EQ(CheckedPaletteMode(d), 3);
              Click(d, IDOK);
            }),
            IDOK);
  EXPECT_EQ(Key(SlotKey(SAVER_SLOT_VALUE1)), std::to_string(SliderSetting(SAVER_SLOT_VALUE1)->maximum));
  EXPECT_EQ(Key(SlotKey(SAVER_SLOT_PALETTE_DURATION)),
            std::to_string(SliderSetting(SAVER_SLOT_PALETTE_DURATION)->minimum));
  EXPECT_EQ(Key("Effect"), "3");
  EXPECT_EQ(Key("PWProtected"), "1");
  // No mode checked at all: Random.
  Open([](HWND d) {
    // Leaves a state that clicking radio buttons cannot reach. The first OK stored 3, so the 4
    // expected below cannot be left over from it.
    for (int m = 0; m < 5; ++m) CheckDlgButton(d, paletteModeButtons[m], BST_UNCHECKED);
    Click(d, IDOK);
  });
  EXPECT_EQ(Key("Effect"), "4");
}

TEST_F(SetupDialogTest, ColourDepthNoticeForEachDisplayMode) {
  const std::string second =
      "You are running in a %s color video mode.  Some animation features are available only "
      "in 256 color video modes.  Please consult the docs for more info.";
  struct Case {
    // The colour count in the notice is 2 to the power of this: 4 bits give 16 and 24 give
    // 16777216. At 32 bits it is 4294967296, one more than an unsigned 32-bit number can hold.
    int bits;
    const char* colours;  // nullptr: the first text
  };
  const Case cases[] = {{4, "16"}, {8, nullptr}, {16, "65536"}, {24, "16777216"},
                        {32, "4294967296"}};
  for (const Case& c : cases) {
    // The depth must be set before the dialog opens, because the notice is read right after
    // opening.
    SubSetDisplayBits(c.bits);
    std::string expected = "All screen saver features are fully functional in this video mode.";
    if (c.colours) {
      expected = second;
      // Replaces the two characters of "%s" with the number, which gives the finished text the
      // edit field must show.
      expected.replace(expected.find("%s"), 2, c.colours);
    }
    Open([&](HWND d) {
      EXPECT_EQ(Text(d, SETUP_EDIT_NOTICE), expected) << c.bits;
      Click(d, IDCANCEL);
    });
  }
}

TEST_F(SetupDialogTest, CancelAfterSaveSelectionKeepsThePresetOnly) {
  EXPECT_EQ(Open([](HWND d) {
              // Save Selection writes its preset at once, so the later Cancel does not take it
              // back; Cancel only drops the state of the controls.
              Type(d, "Mine");
              Click(d, SETUP_BUTTON_SAVE_PRESET);
              Click(d, IDCANCEL);
            }),
            0);
  EXPECT_NE(IniText().find("Mine ..... ["), std::string::npos);
  // Key gives an empty text for a key that is not in the file, so this checks that none of the
  // settings were written.
  for (const char* key : {"Effect", "Shifted", "PWProtected"}) EXPECT_EQ(Key(key), "") << key;
  EXPECT_EQ(Key(SlotKey(SAVER_SLOT_VALUE1)), "");
}

// Counts the replacements of control.ini in a folder (a file renamed onto
// its name) from the outside, as another program would see them.
class Replacements {
 public:
  explicit Replacements(const std::string& folder)
      : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    // Watches the folder and not the file: a rename puts a new file under the name, and a watch on
    // the old file would not follow. IN_MOVED_TO reports the rename, IN_CLOSE_WRITE a file written
    // in place and closed.
    if (fd_ >= 0) inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
  }
  ~Replacements() {
    if (fd_ >= 0) close(fd_);
  }
  bool ok() const { return fd_ >= 0; }
  // Those since the last call. A file written in place would count too.
  int take() {
    int count = 0;
    // The buffer is read as inotify_event structures, so it needs their alignment.
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      // The descriptor does not block, so an empty queue makes read fail instead of waiting, and
      // the count so far is returned.
      if (n <= 0) return count;
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
        // Events for other names, such as a temporary file in the same folder, are passed over. An
        // event with len 0 carries no name to read.
        if (e->len > 0 && std::string(e->name) == "control.ini") ++count;
        // Events vary in length: len covers the name with its terminator and padding, so the next
        // event starts after the fixed part plus len.
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
  }

 private:
  // Owned by this object and closed in the destructor; -1 if inotify could not be started.
  int fd_;
};

// Each command puts what it writes in place at once: a signal or a crash
// leaves either every old key or every new one, never a mixture.
TEST_F(SetupDialogTest, OkAndEachPresetCommandReplaceTheFileOnce) {
  WriteControlIni("[" + std::string(effectSaverData.sectionName) + "]\nEffect=2\n");
  // Created after the file is written, or that first write would be counted with Save Selection.
  Replacements replacements(settings_.path());
  ASSERT_TRUE(replacements.ok());
  std::vector<std::pair<std::string, int>> seen;
  EXPECT_EQ(Open([&](HWND d) {
              Type(d, "Mine");
              Click(d, SETUP_BUTTON_SAVE_PRESET);
              // Each take empties the queue, so every command is charged only with its own
              // replacements.
              seen.emplace_back("Save Selection", replacements.take());
              Type(d, "Mine");
              Click(d, SETUP_BUTTON_DELETE_PRESET);
              seen.emplace_back("Delete Selection", replacements.take());
              Click(d, IDOK);
              seen.emplace_back("OK", replacements.take());
            }),
            IDOK);
  const std::vector<std::pair<std::string, int>> once = {
      {"Save Selection", 1}, {"Delete Selection", 1}, {"OK", 1}};
  EXPECT_EQ(seen, once);
  // The single replacement by OK must have carried all the settings: the file began with Effect
  // alone, and each key has to be there now.
  for (const SaverSetting& setting : effectSaverData.settings) {
    const std::string key = setting.key ? setting.key : "PWProtected";
    EXPECT_NE(Key(key), "") << key;
  }
}

// How the file may not be written at OK or Save Selection: a read-only
// folder (the temporary file cannot be made), a full disk (writing it
// fails halfway), a read-only file, and a file that the writes would take
// past the size limit, after which it would no longer be read.
struct Unwritable {
  const char* what;
  // Builds the file's text from an ordinary one. Most rows return it unchanged; the last row pads
  // it.
  std::function<std::string(const std::string& before)> file;  // the file as it is
  // The step of the next write that is made to fail. With None nothing is injected, and the
  // refusal has to come from the file's mode or its size.
  sub::ProfileWriteStage stage;
  mode_t mode;
};

std::string AtTheSizeLimit(const std::string& before) {
  std::string text = before + ";";
  // Fills up to exactly 16777216 bytes (16 << 20): the dots bring the text to one byte less and
  // the newline is the last. The ';' starts a line of its own, since the callers' text ends in a
  // newline, so the padding is a comment and no key.
  return text.append((size_t{16} << 20) - text.size() - 1, '.').append("\n");
}

const Unwritable kUnwritable[] = {
    {"read-only folder", [](const std::string& b) { return b; }, sub::ProfileWriteStage::CreateTemp,
     0644},
    {"full disk", [](const std::string& b) { return b; }, sub::ProfileWriteStage::Write, 0644},
    {"read-only file", [](const std::string& b) { return b; }, sub::ProfileWriteStage::None, 0444},
    {"at the size limit", AtTheSizeLimit, sub::ProfileWriteStage::None, 0644},
};

TEST_F(SetupDialogTest, UnwritableFileAtOkTellsTheUserAndKeepsTheFile) {
  for (const Unwritable& u : kUnwritable) {
    SCOPED_TRACE(u.what);
    const std::string before = u.file("[" + std::string(effectSaverData.sectionName) +
                                      "]\nEffect=2\nSAVED_0=Old ..... [1,1,1,1,1,0,2]\n");
    WriteControlIni(before);
    // The mode is changed only after the file has been written, since a read-only file is one of
    // the cases that refuse a write.
    ASSERT_EQ(chmod((settings_.path() + "/control.ini").c_str(), u.mode), 0);
    // Drops the message of the previous row, so that the count of one below belongs to this row.
    Messages().clear();
    EXPECT_EQ(Open([&](HWND d) {
                Click(d, SETUP_RADIO_RAMP);
                // Armed right before OK, so that the write it makes is the one that fails.
                sub::ProfileFailNextWrite(u.stage);
                Click(d, IDOK);
                // The dialog stays open: OK did not save.
                EXPECT_FALSE(sub::DialogEnded(d));
                // Ends the dialog that OK left open; the 0 from Open shows that it closed by
                // Cancel and not by the failed OK.
                Click(d, IDCANCEL);
              }),
              0);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("control.ini"), std::string::npos);
    // Compared with == inside EXPECT_TRUE because EXPECT_EQ would print both texts on a mismatch,
    // 16 MiB each in the last row.
    EXPECT_TRUE(IniText() == before) << "the file changed";
    // Makes the file writable again for the next row's WriteControlIni.
    ASSERT_EQ(chmod((settings_.path() + "/control.ini").c_str(), 0644), 0);
  }
}

TEST_F(SetupDialogTest, UnwritableFileAtSaveSelectionTellsTheUserAndKeepsTheFile) {
  for (const Unwritable& u : kUnwritable) {
    SCOPED_TRACE(u.what);
    // Holds an older preset, so the comparison at the end also shows that a failed save does not
    // lose it.
    const std::string before = u.file("[" + std::string(effectSaverData.sectionName) +
                                      "]\nSAVED_0=Old ..... [1,1,1,1,1,0,2]\n");
    WriteControlIni(before);
    ASSERT_EQ(chmod((settings_.path() + "/control.ini").c_str(), u.mode), 0);
    Messages().clear();
    Open([&](HWND d) {
      Type(d, "New");
      sub::ProfileFailNextWrite(u.stage);
      Click(d, SETUP_BUTTON_SAVE_PRESET);
      // Cancel writes nothing itself, so any change in the file would come from the failed save.
      Click(d, IDCANCEL);
    });
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_TRUE(IniText() == before) << "the file changed";
    ASSERT_EQ(chmod((settings_.path() + "/control.ini").c_str(), 0644), 0);
  }
}

}  // namespace
