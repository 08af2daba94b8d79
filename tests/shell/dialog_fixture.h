// A fixture for the setup dialog on the dialog manager without a display:
// a settings folder of its own, a scripted view in place of the user, and
// readers of the settings file and of the dialog's controls.
#pragma once

#include <string>
#include <vector>

#include "shell/settings.h"
#include "shell/setup_dialog.h"
#include "tests/support/saver_run.h"
#include "tests/support/scripted_dialog.h"

class SetupDialogTest : public SaverRunTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens dialog 2003 as the screen-saver library does, runs the script
  // in it and returns DialogBox's result.
  INT_PTR Open(ScriptedDialogView::Script script);

  // The settings file as it stands ("" when there is none).
  std::string IniText() const;
  // A key of the effect's section ("" when missing).
  static std::string Key(const std::string& key);
  // The texts of the preset list, top to bottom.
  static std::vector<std::string> List(HWND dialog);
  static int Position(HWND dialog, int sliderId);
  static std::string Text(HWND dialog, int id);
  // The five slider positions, the shift flag and the palette mode as the
  // controls hold them.
  static std::vector<int> Controls(HWND dialog);
  static void Type(HWND dialog, const char* name);
  static void Click(HWND dialog, int id);
  static void Select(HWND dialog, const std::string& text);

  std::vector<std::string>& Messages() { return dialog_.view().messages; }
  ScriptedDialogView& View() { return dialog_.view(); }

 private:
  ScriptedDialog dialog_;
};

// The key of a slot in the effect's table.
std::string SlotKey(SaverSlot slot);

// The seven numbers after the first "[" of a preset text, read with sscanf.
std::vector<int> PresetNumbers(const std::string& text);
