/*
 * Runs the setup dialog from a script and reads back what it shows and stores. Open hands the
 * script to the view and returns once the dialog has ended, so the helpers that take a dialog
 * handle belong inside the script, while its controls exist. IniText and Key read the settings
 * file instead and need no open dialog. PresetNumbers and SlotKey work without a dialog too.
 */
#include "tests/shell/dialog_fixture.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "substitute.h"

void SetupDialogTest::SetUp() {
  SaverRunTest::SetUp();
  hMainInstance = GetModuleHandle(nullptr);
  SubSetDisplayBits(8);
}

void SetupDialogTest::TearDown() {
  // Puts the depth back to 8 bits, so a test that changed it does not affect the next one.
  SubSetDisplayBits(8);
  SaverRunTest::TearDown();
}

INT_PTR SetupDialogTest::Open(ScriptedDialogView::Script script) {
  // Set before DialogBox, which is modal and returns only after the script has had its turn.
  dialog_.view().script = std::move(script);
  return DialogBox(hMainInstance, MAKEINTRESOURCE(DLG_SCRNSAVECONFIGURE), nullptr,
                   ScreenSaverConfigureDialog);
}

std::string SetupDialogTest::IniText() const {
  std::ifstream in(settings_.file("control.ini"));
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string SetupDialogTest::Key(const std::string& key) {
  char text[512];
  GetPrivateProfileString(effectSaverData.sectionName, key.c_str(), "", text, sizeof(text),
                          "control.ini");
  return text;
}

std::vector<std::string> SetupDialogTest::List(HWND dialog) {
  std::vector<std::string> out;
  HWND combo = GetDlgItem(dialog, SETUP_COMBO_PRESETS);
  const int n = static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    // One character more than the length, for the terminator that CB_GETLBTEXT writes: "Fog" needs
    // 4. pop_back then drops it, so that comparisons with plain strings hold.
    std::string text(static_cast<size_t>(SendMessage(combo, CB_GETLBTEXTLEN, i, 0)) + 1, '\0');
    SendMessage(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
    text.pop_back();
    out.push_back(text);
  }
  return out;
}

int SetupDialogTest::Position(HWND dialog, int sliderId) {
  return GetScrollPos(GetDlgItem(dialog, sliderId), SB_CTL);
}

std::string SetupDialogTest::Text(HWND dialog, int id) {
  char text[512];
  GetDlgItemText(dialog, id, text, sizeof(text));
  return text;
}

std::vector<int> SetupDialogTest::Controls(HWND dialog) {
  std::vector<int> out;
  for (int slider : {SAVER_SLIDER_VALUE1, SAVER_SLIDER_VALUE2, SAVER_SLIDER_VALUE3,
                     SAVER_SLIDER_VALUE4, SAVER_SLIDER_PALETTE_DURATION})
    out.push_back(Position(dialog, slider));
  out.push_back(static_cast<int>(IsDlgButtonChecked(dialog, SETUP_CHECK_SHIFTED)));
  // Stays -1 when no palette mode button is checked.
  int mode = -1;
  for (int m = 0; m < 5; ++m)
    if (IsDlgButtonChecked(dialog, paletteModeButtons[m])) mode = m;
  out.push_back(mode);
  return out;
}

void SetupDialogTest::Type(HWND dialog, const char* name) {
  sub::DialogUserEditText(GetDlgItem(dialog, SETUP_COMBO_PRESETS), name);
}

void SetupDialogTest::Click(HWND dialog, int id) { sub::DialogUserClick(DialogControl(dialog, id)); }

void SetupDialogTest::Select(HWND dialog, const std::string& text) {
  const std::vector<std::string> list = List(dialog);
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] == text) {
      sub::DialogUserSelect(GetDlgItem(dialog, SETUP_COMBO_PRESETS), static_cast<int>(i));
      return;
    }
  }
  // Not fatal: the script goes on with the selection unchanged.
  ADD_FAILURE() << "no preset " << text;
}

// Gives all seven numbers or an empty vector, never a partly filled one: "[1,2,3]" converts only
// three and yields nothing.
std::vector<int> PresetNumbers(const std::string& text) {
  std::vector<int> n(7, -1);
  const size_t open = text.find('[');
  if (open == std::string::npos) return {};
  if (std::sscanf(text.c_str() + open, "[%d,%d,%d,%d,%d,%d,%d]", &n[0], &n[1], &n[2], &n[3],
                  &n[4], &n[5], &n[6]) != 7)
    return {};
  return n;
}

// A setting with a null key answers "PWProtected"; a slot that is not in the table gives an empty
// string.
std::string SlotKey(SaverSlot slot) {
  for (const SaverSetting& s : effectSaverData.settings)
    if (s.slot == slot) return s.key ? s.key : "PWProtected";
  return {};
}
