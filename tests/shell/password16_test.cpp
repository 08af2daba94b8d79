// The 16-bit password features through the dialog manager: check box 108
// and button 109 of the setup dialog, the change-password dialog 2000 with
// its refusals and the hash it stores, and the prompt 2001 when a protected
// saver closes.
#include <gtest/gtest.h>
#include <sodium.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "scrnsave/library.h"
#include "tests/shell/dialog_fixture.h"
#include "tests/shell/test_effect.h"
#include "user/window_manager.h"

namespace {

using sub::DialogUserEditText;

// The window a dialog was opened over, or null when the handle is no longer known. Scripts call it
// while the dialog is open.
HWND Owner(HWND dialog) {
  const sub::Window* w = sub::WindowGet(dialog);
  return w ? w->parent : nullptr;
}

// What a script does in each dialog, by template id.
using DialogScripts = std::map<UINT, std::function<void(HWND)>>;

// Where the library keeps the password: strings 1002 and 1003 of the
// settings file 1001.
constexpr const char* kSection = "ScreenSaver";
constexpr const char* kKey = "Password";

// Runs the password dialogs by script against a real settings file and real hashes. Script chooses
// the actions for each dialog, ChangePassword goes through dialog 2000 on its own, and Run with
// PressKey brings a saver to the point where it may ask for its password.
class PasswordTest : public SetupDialogTest {
 protected:
  void SetUp() override {
    SetupDialogTest::SetUp();
    // sodium_init answers 0 the first time and 1 when the library is already set up, as in every
    // later test of the same process; only -1 is a failure.
    ASSERT_GE(sodium_init(), 0);
    LoadSaverStrings();
  }

  // One view serves all dialogs, nested ones included, so the script looks up its action by the
  // template id of the dialog that has just opened. The map is copied into the lambda, but
  // whatever its functions capture by reference must live until the last dialog has closed.
  void Script(DialogScripts scripts) {
    View().script = [scripts](HWND d) {
      const UINT id = sub::DialogTemplateOf(d)->id;
      const auto it = scripts.find(id);
      if (it == scripts.end()) {
        ADD_FAILURE() << "dialog " << id << " was not expected";
        // Ends the dialog as well as failing the test, since DialogBox would otherwise wait for a
        // dialog that nobody answers.
        EndDialog(d, -1);
        return;
      }
      it->second(d);
    };
  }

  static std::string Stored() {
    char text[512];
    GetPrivateProfileString(kSection, kKey, "", text, sizeof(text), "control.ini");
    return text;
  }
  static void Store(const std::string& value) {
    ASSERT_TRUE(WritePrivateProfileString(kSection, kKey, value.c_str(), "control.ini"));
  }
  // Each call draws a new salt, so two hashes of one password differ as text. Tests therefore
  // check with StoredIsHashOf and do not compare strings.
  static void StoreHashOf(const char* password) {
    char hashed[crypto_pwhash_STRBYTES];
    ASSERT_EQ(crypto_pwhash_str(hashed, password, std::strlen(password),
                                crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                crypto_pwhash_MEMLIMIT_INTERACTIVE),
              0);
    Store(hashed);
  }
  // False also when nothing is stored, because an empty string is no valid hash. An empty password
  // can still match, if its hash was stored.
  static bool StoredIsHashOf(const char* password) {
    const std::string stored = Stored();
    return crypto_pwhash_str_verify(stored.c_str(), password, std::strlen(password)) == 0;
  }

  // Dialog 2000 with the three texts typed and OK pressed; a dialog that
  // refused them is left with Cancel. Returns what the dialog returned.
  INT_PTR ChangePassword(const char* old, const char* fresh, const char* again) {
    Script({{DLG_CHANGEPASSWORD, [=](HWND d) { TypeAndConfirm(d, old, fresh, again); }}});
    return DialogBox(hMainInstance, MAKEINTRESOURCE(DLG_CHANGEPASSWORD), nullptr,
                     DLGCHANGEPASSWORD);
  }
  static void TypeAndConfirm(HWND d, const char* old, const char* fresh, const char* again) {
    DialogUserEditText(GetDlgItem(d, ID_OLDPASSWORD), old);
    DialogUserEditText(GetDlgItem(d, ID_NEWPASSWORD), fresh);
    DialogUserEditText(GetDlgItem(d, ID_RETYPEPASSWORD), again);
    Click(d, IDOK);
    // A refusal leaves the dialog open after OK. Cancel then closes it, so that DialogBox returns;
    // after a success the dialog has already ended and must not be clicked again.
    if (!sub::DialogEnded(d)) Click(d, IDCANCEL);
  }

  // A running saver with "PWProtected" as given.
  HWND Run(int passwordProtected) {
    WriteControlIni("[" + std::string(effectSaverData.sectionName) +
                    "]\nPWProtected=" + std::to_string(passwordProtected) + "\n");
    // Stored after the settings file is written and before the saver starts, so the run finds this
    // value whatever the file held earlier. An empty string means that Run stores nothing.
    if (!storedBeforeRun_.empty()) Store(storedBeforeRun_);
    HWND window = Start(SaverScreen(64, 48));
    EXPECT_NE(window, nullptr);
    return window;
  }
  // A key press on the saver window and what it posted.
  static void PressKey(HWND window) {
    // SendMessage returns once the key is handled; what the saver posted in answer waits in the
    // queue until DispatchPending. A prompt opens and is answered within this call, so its script
    // must be set beforehand.
    SendMessage(window, WM_KEYDOWN, VK_SPACE, 0);
    sub::scrnsave::DispatchPending();
  }
  // The prompt's script: type the password and press OK (or only look).
  static std::function<void(HWND)> Answer(const char* password, int* prompts) {
    // Copies the two pointers, not what they point to: the text and the counter must outlive the
    // prompt. The count goes up before OK is pressed, so refused answers are counted too.
    return [=](HWND d) {
      ++*prompts;
      DialogUserEditText(GetDlgItem(d, ID_PASSWORD), password);
      Click(d, IDOK);
    };
  }

  std::string storedBeforeRun_;  // the stored value a run starts with
};

TEST_F(PasswordTest, CheckBox108FlipsTheFlagAndButton109FollowsIt) {
  for (int initial : {0, 1}) {
    WriteControlIni("[" + std::string(effectSaverData.sectionName) +
                    "]\nPWProtected=" + std::to_string(initial) + "\n");
    Open([initial](HWND d) {
      int expected = initial;
      // Three clicks, an odd number, leave the flag flipped: from 0 it goes 1, 0, 1, and OK saves
      // 1.
      for (int click = 0; click < 3; ++click) {
        Click(d, SETUP_CHECK_PASSWORD);
        expected ^= 1;
        EXPECT_EQ(saverOptions.passwordProtected, expected);
        EXPECT_EQ(IsDlgButtonChecked(d, SETUP_CHECK_PASSWORD), static_cast<UINT>(expected));
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(d, SETUP_BUTTON_SET_PASSWORD)) != FALSE,
                  expected != 0);
      }
      Click(d, IDOK);
    });
    EXPECT_EQ(Key("PWProtected"), std::to_string(initial ^ 1)) << "from " << initial;
  }
}

TEST_F(PasswordTest, Button109SetsThePasswordAndPutsTheFocusOnOk) {
  WriteControlIni("[" + std::string(effectSaverData.sectionName) + "]\nPWProtected=1\n");
  std::string changeTitle;
  HWND owner = nullptr, setup = nullptr;
  Script({
      {DLG_SCRNSAVECONFIGURE,
       [&](HWND d) {
         setup = d;
         // Starts the focus on another control, so that finding it on OK afterwards shows that the
         // button's handler moved it.
         SetFocus(GetDlgItem(d, SETUP_CHECK_SHIFTED));
         // The change-password dialog opens and ends inside this click, through the second script
         // below.
         Click(d, SETUP_BUTTON_SET_PASSWORD);
         EXPECT_EQ(GetFocus(), GetDlgItem(d, IDOK));
         // The setup dialog is cancelled, yet the checks below find the new password stored: the
         // change does not wait for the setup dialog's OK.
         Click(d, IDCANCEL);
       }},
      {DLG_CHANGEPASSWORD,
       [&](HWND d) {
         char title[64];
         GetWindowText(d, title, sizeof(title));
         changeTitle = title;
         owner = Owner(d);
         TypeAndConfirm(d, "", "tulip 42", "tulip 42");
       }},
  });
  DialogBox(hMainInstance, MAKEINTRESOURCE(DLG_SCRNSAVECONFIGURE), nullptr,
            ScreenSaverConfigureDialog);
  EXPECT_EQ(owner, setup);
  EXPECT_EQ(changeTitle, "Change Password");
  EXPECT_TRUE(Messages().empty());
  // Only an Argon2id hash is kept, never the password.
  const std::string stored = Stored();
  EXPECT_EQ(stored.rfind("$argon2id$", 0), 0u) << stored;
  EXPECT_EQ(IniText().find("tulip"), std::string::npos);
  EXPECT_TRUE(StoredIsHashOf("tulip 42"));
  // A password one character shorter must not pass.
  EXPECT_FALSE(StoredIsHashOf("tulip 4"));
}

struct ChangeCase {
  const char* name;
  const char* before;  // the password set before; NULL: none
  const char* old;
  const char* fresh;
  const char* again;
  int message;          // 0: none; else the string resource shown
  const char* after;    // the password that is then right
};

TEST_F(PasswordTest, ChangeRefusesAWrongOldPasswordAndAMismatchedConfirmation) {
  const ChangeCase cases[] = {
      {"first password", nullptr, "", "alpha", "alpha", 0, "alpha"},
      {"first password needs an empty old one", nullptr, "x", "alpha", "alpha", 1006, ""},
      {"change", "alpha", "alpha", "beta", "beta", 0, "beta"},
      {"wrong old password", "alpha", "alphA", "beta", "beta", 1006, "alpha"},
      {"mismatched confirmation", "alpha", "alpha", "beta", "bet", 1004, "alpha"},
      {"back to empty", "alpha", "alpha", "", "", 0, ""},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A null key removes the whole section, so each case starts without a password from the one
    // before.
    WritePrivateProfileString(kSection, nullptr, nullptr, "control.ini");
    if (c.before) StoreHashOf(c.before);
    Messages().clear();
    const INT_PTR result = ChangePassword(c.old, c.fresh, c.again);
    if (c.message == 0) {
      EXPECT_EQ(result, IDOK);
      EXPECT_TRUE(Messages().empty());
    } else {
      // The result of the Cancel that TypeAndConfirm presses after a refusal.
      EXPECT_EQ(result, FALSE);
      char text[256];
      LoadString(hMainInstance, static_cast<UINT>(c.message), text, sizeof(text));
      ASSERT_EQ(Messages().size(), 1u);
      EXPECT_EQ(Messages()[0], text);
    }
    // Only the second case, refused with no password set before, takes the other branch: nothing
    // may have been stored. Going back to an empty password still leaves a hash, that of the empty
    // string.
    if (c.before || c.message == 0) {
      EXPECT_TRUE(StoredIsHashOf(c.after));
    } else {
      EXPECT_EQ(Stored(), "");
    }
  }
}

TEST_F(PasswordTest, ThePromptOnlyWhenProtectedAndOnlyTheRightPasswordEndsTheSaver) {
  StoreHashOf("crocus");
  // Keeps the hash as text, so every Run below starts with the same one without hashing again.
  storedBeforeRun_ = Stored();
  struct Case {
    int passwordProtected;
    const char* typed;
    int prompts;
    bool ends;
  } cases[] = {
      {0, "", 0, true},
      {1, "crocus", 1, true},
      {1, "Crocus", 1, false},
      {1, "", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("PWProtected ") + std::to_string(c.passwordProtected) + " typed '" +
                 c.typed + "'");
    HWND window = Run(c.passwordProtected);
    int prompts = 0;
    std::string title = "?";
    HWND owner = nullptr;
    // Refers to this iteration's variables, so each pass sets its own script before the key press
    // that may open a prompt.
    Script({{DLG_ENTERPASSWORD, [&](HWND d) {
               char text[64];
               GetWindowText(d, text, sizeof(text));
               title = text;
               owner = Owner(d);
               Answer(c.typed, &prompts)(d);
             }}});
    PressKey(window);
    EXPECT_EQ(prompts, c.prompts);
    // A wrong password, even one that differs only in case, must leave the window alive.
    EXPECT_EQ(IsWindow(window) == FALSE, c.ends);
    // Without a prompt the script never ran, and title and owner still hold their starting values.
    if (c.prompts) {
      EXPECT_EQ(title, effectSaverData.passwordTitle16);
      EXPECT_EQ(owner, window);
    }
    // Clears away the window that a refused password left, before the next case starts its own.
    SubSaverDestroy();
  }
}

TEST_F(PasswordTest, TheSaverAnimatesBehindThePromptAndAsksAgainAfterAWrongPassword) {
  StoreHashOf("crocus");
  storedBeforeRun_ = Stored();
  HWND window = Run(1);
  int prompts = 0;
  Script({{DLG_ENTERPASSWORD, [&](HWND d) {
             const int steps = hookLog.steps;
             // Steps the animation by hand while the prompt is open; three timer calls must add
             // exactly three times EXPECTED_STEPS_PER_TIMER.
             for (int k = 0; k < 3; ++k) EXPECT_TRUE(SubSaverTimer());
             EXPECT_EQ(hookLog.steps, steps + 3 * EXPECTED_STEPS_PER_TIMER);
             // Input meanwhile opens no second prompt.
             SendMessage(window, WM_KEYDOWN, VK_SPACE, 0);
             sub::scrnsave::DispatchPending();
             // The password is chosen before Answer's function raises the count, so the first
             // prompt gets "tulip" and the second "crocus".
             Answer(prompts == 0 ? "tulip" : "crocus", &prompts)(d);
           }}});
  PressKey(window);
  // Still one, although a second key press arrived while the prompt was open.
  EXPECT_EQ(prompts, 1);
  ASSERT_TRUE(IsWindow(window));
  // After the refusal the saver must go on drawing, not merely keep its window.
  const int steps = hookLog.steps;
  EXPECT_TRUE(SubSaverTimer());
  EXPECT_GT(hookLog.steps, steps);
  PressKey(window);
  EXPECT_EQ(prompts, 2);
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(PasswordTest, ADamagedStoredValueRefusesEveryPasswordWithAClearMessage) {
  char argon2i[crypto_pwhash_argon2i_STRBYTES];
  ASSERT_EQ(crypto_pwhash_argon2i_str(argon2i, "crocus", 6, crypto_pwhash_argon2i_OPSLIMIT_INTERACTIVE,
                                      crypto_pwhash_argon2i_MEMLIMIT_INTERACTIVE),
            0);
  // Well-formed hashes of the right password that ask more of the check
  // than the hashes this library makes: checked, they would hold the
  // prompt (and a SIGTERM) for as long as they ask.
  char costlier[2][crypto_pwhash_STRBYTES];
  ASSERT_EQ(crypto_pwhash_str(costlier[0], "crocus", 6, crypto_pwhash_OPSLIMIT_INTERACTIVE + 1,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE),
            0);
  ASSERT_EQ(crypto_pwhash_str(costlier[1], "crocus", 6, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE * 2),
            0);
  StoreHashOf("crocus");
  const std::string good = Stored();
  // Swaps one parameter in the text of a good hash and leaves its salt and digest as they were.
  // The searched text must occur: otherwise find gives npos and replace throws.
  auto withParameter = [&good](const std::string& from, const std::string& to) {
    std::string edited = good;
    edited.replace(edited.find(from), from.size(), to);
    return edited;
  };
  const struct {
    const char* name;
    std::string value;
  } damaged[] = {
      {"the password itself", "crocus"},
      {"a hash cut short", good.substr(0, good.size() - 10)},
      {"a hash of another kind", argon2i},
      {"a hash with a changed parameter", "$argon2id$v=19$m=x" + good.substr(good.find(','))},
      {"one pass more than ours", costlier[0]},
      {"twice our memory", costlier[1]},
      {"two lanes", withParameter(",p=1$", ",p=2$")},
      {"forty thousand passes", withParameter(",t=2,", ",t=40000,")},
  };
  for (const auto& c : damaged) {
    SCOPED_TRACE(c.name);
    Messages().clear();
    storedBeforeRun_ = c.value;
    HWND window = Run(1);
    int prompts = 0;
    // The right password comes first: it too must be refused, since the stored value itself is
    // what fails.
    for (const char* typed : {"crocus", "", "anything"}) {
      Script({{DLG_ENTERPASSWORD, Answer(typed, &prompts)}});
      PressKey(window);
      EXPECT_TRUE(IsWindow(window)) << typed;
    }
    EXPECT_EQ(prompts, 3);
    // One message for each of the three prompts; the list was cleared at the start of the case, so
    // the count is exact.
    ASSERT_EQ(Messages().size(), 3u);
    EXPECT_NE(Messages()[0].find("damaged"), std::string::npos) << Messages()[0];
    SubSaverDestroy();
    // Nor can the password be changed over it.
    Messages().clear();
    // The correct old password does not help here either, and the stored value must come through
    // unchanged.
    EXPECT_EQ(ChangePassword("crocus", "new", "new"), FALSE);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("damaged"), std::string::npos);
    EXPECT_EQ(Stored(), c.value);
  }
}

}  // namespace
