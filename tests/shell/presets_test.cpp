// Presets through the setup dialog: the built-in list, saving, deleting,
// applying, the "SAVED_" keys and the texts the parsing has to survive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "tests/shell/dialog_fixture.h"

namespace {

using sub::DialogUserScroll;

// The cast to unsigned char keeps tolower defined: a char above 127 may be negative, and tolower
// accepts only EOF and unsigned char values.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Goes in front of hand-written keys so that they land in the section of the effect under test.
std::string Section() { return "[" + std::string(effectSaverData.sectionName) + "]\n"; }

TEST_F(SetupDialogTest, AFreshFileListsTheBuiltInPresetsSortedAndWritesNothing) {
  std::vector<std::string> expected(effectSaverData.builtInPresets,
                                    effectSaverData.builtInPresets +
                                        effectSaverData.builtInPresetCount);
  // Comparing lowered copies makes the order ignore case, and the stable sort leaves entries that
  // differ only in case in table order.
  std::stable_sort(expected.begin(), expected.end(),
                   [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); });
  Open([&](HWND d) {
    EXPECT_EQ(List(d), expected);
    Click(d, IDOK);
  });
  // OK was pressed, yet showing the built-in presets must not turn them into stored keys.
  EXPECT_EQ(IniText().find("SAVED_"), std::string::npos);
}

TEST_F(SetupDialogTest, DeletingEveryPresetBringsBackTheBuiltInOnes) {
  WriteControlIni(Section() + "SAVED_0=One ..... [1,1,1,1,1,0,0]\nSAVED_1=Two ..... [1,1,1,1,1,0,0]\n");
  Open([](HWND d) {
    // The list is read again on each pass because every deletion changes it; the first item is
    // taken until none is left.
    while (!List(d).empty()) {
      Select(d, List(d)[0]);
      Click(d, SETUP_BUTTON_DELETE_PRESET);
    }
    // Cancel does not undo the deletions: the button itself has already written them, as the empty
    // keys below show.
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(Key("SAVED_0"), "");
  EXPECT_EQ(Key("SAVED_1"), "");
  // With no SAVED_0 left, the second opening finds no stored list and falls back to the built-in
  // table.
  Open([](HWND d) {
    EXPECT_EQ(List(d).size(), static_cast<size_t>(effectSaverData.builtInPresetCount));
    Click(d, IDCANCEL);
  });
}

TEST_F(SetupDialogTest, AGapEndsTheListAndTheKeysAfterItStayUnread) {
  // Key 2 is missing, so reading takes keys 0 and 1 and stops before Delta. Bravo is stored before
  // Alpha to show that the list is sorted after reading.
  const std::string gap = Section() +
                          "SAVED_0=Bravo ..... [1,1,1,1,1,0,0]\n"
                          "SAVED_1=Alpha ..... [1,1,1,1,1,0,0]\n"
                          "SAVED_3=Delta ..... [1,1,1,1,1,0,0]\n";
  // A save writes the three to keys 0..2 and deletes the key for 3.
  WriteControlIni(gap);
  Open([](HWND d) {
    EXPECT_EQ(List(d), (std::vector<std::string>{"Alpha ..... [1,1,1,1,1,0,0]",
                                                 "Bravo ..... [1,1,1,1,1,0,0]"}));
    Type(d, "Charlie");
    Click(d, SETUP_BUTTON_SAVE_PRESET);
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(Key("SAVED_0"), "Alpha ..... [1,1,1,1,1,0,0]");
  EXPECT_EQ(Key("SAVED_1"), "Bravo ..... [1,1,1,1,1,0,0]");
  // rfind with position 0 is a "begins with" test. The numbers are left out because they come from
  // whatever the controls held at the save.
  EXPECT_EQ(Key("SAVED_2").rfind("Charlie ..... [", 0), 0u);
  EXPECT_EQ(Key("SAVED_3"), "");
  // A deletion writes the remaining one to key 0, deletes key 1 and leaves
  // key 3 in the file.
  WriteControlIni(gap);
  // Starts again from the same gap. Two items were read and one remains, so the rewrite touches
  // keys 0 and 1 and does not reach key 3.
  Open([](HWND d) {
    Type(d, "alpha");
    Click(d, SETUP_BUTTON_DELETE_PRESET);
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(Key("SAVED_0"), "Bravo ..... [1,1,1,1,1,0,0]");
  EXPECT_EQ(Key("SAVED_1"), "");
  EXPECT_EQ(Key("SAVED_3"), "Delta ..... [1,1,1,1,1,0,0]");
}

// "First" means first in the sorted list, not in the file: the order is Apple, Fat Cat, fat dog,
// so "FAT" removes Fat Cat although fat dog is stored as SAVED_0.
TEST_F(SetupDialogTest, DeleteFindsTheFirstItemThatBeginsWithTheNameInAnyCase) {
  WriteControlIni(Section() +
                  "SAVED_0=fat dog ..... [1,1,1,1,1,0,0]\n"
                  "SAVED_1=Fat Cat ..... [1,1,1,1,1,0,0]\n"
                  "SAVED_2=Apple ..... [1,1,1,1,1,0,0]\n");
  Open([](HWND d) {
    Type(d, "FAT");
    Click(d, SETUP_BUTTON_DELETE_PRESET);
    EXPECT_EQ(List(d), (std::vector<std::string>{"Apple ..... [1,1,1,1,1,0,0]",
                                                 "fat dog ..... [1,1,1,1,1,0,0]"}));
    // No match (an empty name matches nothing): nothing deleted, the list
    // rewritten all the same.
    for (const char* name : {"Zebra", ""}) {
      Type(d, name);
      Click(d, SETUP_BUTTON_DELETE_PRESET);
      EXPECT_EQ(List(d).size(), 2u) << name;
    }
    Click(d, IDCANCEL);
  });
  // The keys now follow the sorted list: Apple moves from key 2 to key 0, and key 2 is deleted
  // because two items remain.
  EXPECT_EQ(Key("SAVED_0"), "Apple ..... [1,1,1,1,1,0,0]");
  EXPECT_EQ(Key("SAVED_1"), "fat dog ..... [1,1,1,1,1,0,0]");
  EXPECT_EQ(Key("SAVED_2"), "");
}

TEST_F(SetupDialogTest, PickingAPresetSetsTheControlsAndWritesNothing) {
  const std::string preset = effectSaverData.builtInPresets[0];
  Open([&](HWND d) {
    Select(d, preset);
    EXPECT_EQ(Controls(d), PresetNumbers(preset));
    // Slider slots serve as indexes into the preset's numbers, which works because a preset lists
    // the slider values first and in slot order.
    for (int slot = 0; slot < SAVER_SLIDER_COUNT; ++slot) {
      const SaverSetting* s = SliderSetting(slot);
      EXPECT_EQ(Text(d, s->valueBoxId), std::to_string(PresetNumbers(preset)[slot]));
    }
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(IniText(), "");
}

// The whole text becomes the name, and the save appends a second bracket with the current numbers.
// Reading starts at the first bracket, so the old numbers win.
TEST_F(SetupDialogTest, SavingTheWholeTextOfAPresetKeepsItsOldNumbers) {
  const std::string preset = effectSaverData.builtInPresets[0];
  Open([&](HWND d) {
    Select(d, preset);  // the edit field shows the whole text
    DialogUserScroll(GetDlgItem(d, SAVER_SLIDER_PALETTE_DURATION), SB_RIGHT, 0);
    Click(d, SETUP_BUTTON_SAVE_PRESET);
    std::string saved;
    // The original preset also begins with this text; the size check skips it and leaves the
    // longer, newly saved item.
    for (const std::string& item : List(d))
      if (item.size() > preset.size() && item.rfind(preset, 0) == 0) saved = item;
    ASSERT_FALSE(saved.empty());
    // Moves the slider off the position used for the save, so that the comparison below depends on
    // the pick setting it again.
    DialogUserScroll(GetDlgItem(d, SAVER_SLIDER_PALETTE_DURATION), SB_LEFT, 0);
    Select(d, saved);
    EXPECT_EQ(Controls(d), PresetNumbers(preset));  // the numbers after the first "["
    Click(d, IDCANCEL);
  });
}

TEST_F(SetupDialogTest, NamesWithABracketOrACommaInside) {
  WriteControlIni(Section() +
                  "SAVED_0=Big[2 one ..... [3,3,3,3,3,1,2]\n"
                  "SAVED_1=Big[one ..... [3,3,3,3,3,1,2]\n"
                  "SAVED_2=Comma, here ..... [3,3,3,3,3,1,2]\n");
  Open([](HWND d) {
    // The first number comes from after the "[" of the name.
    Select(d, "Big[2 one ..... [3,3,3,3,3,1,2]");
    // The first number is cut at the first comma, giving "2 one ..... [3", which reads as 2. The
    // rest follow as 3,3,3,3,1,2, so the count is still seven.
    EXPECT_EQ(Controls(d), (std::vector<int>{2, 3, 3, 3, 3, 1, 2}));
    Select(d, "Big[one ..... [3,3,3,3,3,1,2]");
    EXPECT_EQ(Controls(d)[1], 3);
    // Here the first piece is "one ..... [3", which has no leading digits and reads as 0. The
    // check looks at the value box, not at the slider's position.
    EXPECT_EQ(Text(d, SAVER_BOX_VALUE1), "0");
    // A comma before the first bracket belongs to the name and splits nothing.
    Select(d, "Comma, here ..... [3,3,3,3,3,1,2]");
    EXPECT_EQ(Controls(d), (std::vector<int>{3, 3, 3, 3, 3, 1, 2}));
    Click(d, IDCANCEL);
  });
}

TEST_F(SetupDialogTest, APresetWithFewerThanSevenNumbersSetsNothing) {
  WriteControlIni(Section() + "SAVED_0=Short ..... [9,9,9]\nSAVED_1=None\n");
  Open([](HWND d) {
    // Taken once for both picks: neither may change a control, not even the first three for which
    // "Short" has numbers.
    const std::vector<int> before = Controls(d);
    for (const char* text : {"Short ..... [9,9,9]", "None"}) {
      Select(d, text);
      EXPECT_EQ(Controls(d), before) << text;
    }
    Click(d, IDCANCEL);
  });
}

// The name gives way, not the numbers: 300 letters plus the bracketed part must come out at
// exactly 255 characters, with all seven numbers still readable.
TEST_F(SetupDialogTest, ANameTooLongIsShortenedSoThatTheNumbersStayWhole) {
  const std::string name(300, 'n');
  std::string saved;
  Open([&](HWND d) {
    Type(d, name.c_str());
    Click(d, SETUP_BUTTON_SAVE_PRESET);
    for (const std::string& item : List(d))
      if (item[0] == 'n') saved = item;
    EXPECT_EQ(saved.size(), 255u);
    EXPECT_EQ(PresetNumbers(saved), Controls(d));
    Click(d, IDCANCEL);
  });
  // The "=" and the line end around the text show that the file holds the same 255 characters as
  // the list, with nothing cut or added.
  EXPECT_NE(IniText().find("=" + saved + "\n"), std::string::npos);
}

// The text is written straight to the file, so the shortening done by a save does not apply. The
// first 255 characters are all "L", with no bracket among them.
TEST_F(SetupDialogTest, AStoredTextLongerThan255IsCutByTheRead) {
  const std::string text = std::string(300, 'L') + " ..... [3,3,3,3,3,1,2]";
  WriteControlIni(Section() + "SAVED_0=" + text + "\n");
  Open([&](HWND d) {
    ASSERT_EQ(List(d), (std::vector<std::string>{text.substr(0, 255)}));
    // Its numbers are gone with the cut: picking it sets nothing.
    const std::vector<int> before = Controls(d);
    Select(d, text.substr(0, 255));
    EXPECT_EQ(Controls(d), before);
    Click(d, IDCANCEL);
  });
}

TEST_F(SetupDialogTest, AShiftFlagOtherThanZeroOrOneIsKeptAsOne) {
  // Edited by hand: the stored flag and a preset's flag are 7; the check
  // box holds 1 for either, so OK and Save Selection write 1.
  WriteControlIni(Section() + "Shifted=7\nSAVED_0=Seven ..... [3,3,3,3,3,7,2]\n");
  Open([](HWND d) {
    EXPECT_EQ(Controls(d)[5], 1);
    // Cleared first, so that the 1 expected after the pick must come from the preset's 7 and not
    // from the stored flag.
    CheckDlgButton(d, SETUP_CHECK_SHIFTED, BST_UNCHECKED);
    Select(d, "Seven ..... [3,3,3,3,3,7,2]");
    EXPECT_EQ(Controls(d), (std::vector<int>{3, 3, 3, 3, 3, 1, 2}));
    Type(d, "Again");
    Click(d, SETUP_BUTTON_SAVE_PRESET);
    Click(d, IDOK);
  });
  EXPECT_EQ(Key("Shifted"), "1");
  // "Again" sorts before "Seven" and so takes key 0. Its sixth number is the 1 read back from the
  // check box.
  EXPECT_EQ(Key("SAVED_0"), "Again ..... [3,3,3,3,3,1,2]");
}

}  // namespace
