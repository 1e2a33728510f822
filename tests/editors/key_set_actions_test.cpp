// The editor's buttons, the device-kind differences, the mouse's last left
// click, the upload messages and the single-key capture.
#include <gtest/gtest.h>

#include "editors/key_set/key_codes.h"
#include "tests/editors/key_set_fixture.h"
#include "tests/support/test_paths.h"

namespace talmi::test {
namespace {

// Finds the item whose user data is the function number and returns its visibility; a function
// without an item counts as hidden.
bool FunctionItemVisible(CComboUI* combo, int function) {
  for (int i = 0; i < combo->GetCount(); ++i)
    if (combo->GetItemAt(i)->GetUserData() == CDuiString(std::to_string(function)))
      return combo->GetItemAt(i)->IsVisible();
  return false;
}

TEST_F(KeySetTest, AKeyboardHidesTheDpiAndGunKeyFunctionsAndAMouseShowsThem) {
  auto* combo = Find<CComboUI>("keyset_function_combo");
  // The keyboard case runs again after the mouse case, so hiding after showing is checked too.
  const struct {
    int kind;
    bool mouseOnlyShown;
  } cases[] = {{KindCode(DeviceKind::KeyboardCable), false}, {KindCode(DeviceKind::MouseCable), true}, {KindCode(DeviceKind::KeyboardCable), false}};
  for (const auto& c : cases) {
    UseDevice(c.kind);
    for (int fn = 0; fn < kKeyFunctionCount; ++fn) {
      // Only the DPI and gun-key functions depend on the device kind; every other function must be
      // visible for both kinds.
      const bool mouseOnly = fn == kFnDpi || fn == kFnGunKey;
      EXPECT_EQ(FunctionItemVisible(combo, fn), mouseOnly ? c.mouseOnlyShown : true) << c.kind << " " << fn;
    }
  }
}

TEST_F(KeySetTest, ADpiCodeOnAKeyboardShowsNoFunction) {
  UseDevice(KindCode(DeviceKind::KeyboardCable));
  LoadKey(0, AssignmentCode{0x13, 0x01, 0x00});
  // This code matches no function shown on a keyboard: ShownFunction is -1 and the key layout
  // stays hidden.
  EXPECT_EQ(editor->ShownFunction(), -1);
  EXPECT_FALSE(Visible("keyset_layout"));
}

// Save hands the host the key index, the new code and the default, updates the host's key 2, and
// enables all three buttons including send.
TEST_F(KeySetTest, SaveStoresTheKeyAndEnablesSendAndCancel) {
  LoadKey(2, kEsc);
  editor->EnableButtons(false);
  ChooseFunction(kFnMedia);
  Choose("keyset_media_combo", 1);
  EXPECT_TRUE(Find("key_butt_keysave")->IsEnabled());
  Click("key_butt_keysave");
  ASSERT_EQ(host().stored.size(), 1u);
  EXPECT_EQ(host().stored[0].index, 2);
  EXPECT_EQ(host().stored[0].current, kMediaTable[1]);
  EXPECT_EQ(host().stored[0].defaultCode, kEsc);
  EXPECT_EQ(host().keys[2].current, kMediaTable[1]);
  for (const char* b : {"key_butt_keysave", "key_butt_keycancel", "key_butt_prosave"}) EXPECT_TRUE(Find(b)->IsEnabled()) << b;
}

// Cancel loads the stored code again, so the keyboard function returns with A in its edit, nothing
// is stored and all three buttons are disabled.
TEST_F(KeySetTest, CancelShowsTheStoredCodeAgainAndDisablesTheButtons) {
  LoadKey(1, AssignmentCode{0x20, 0, 0x04});
  ChooseFunction(kFnSystem);
  Choose("keyset_system_combo", 2);
  Click("key_butt_keycancel");
  EXPECT_EQ(editor->ShownFunction(), kFnKeyboard);
  EXPECT_EQ(Text("keyset_keyboard_text_edit"), "A");
  EXPECT_TRUE(host().stored.empty());
  for (const char* b : {"key_butt_keysave", "key_butt_keycancel", "key_butt_prosave"}) EXPECT_FALSE(Find(b)->IsEnabled()) << b;
}

// Send uploads once without a message and then disables itself.
TEST_F(KeySetTest, SendWritesTheAssignmentsAndDisablesTheButtons) {
  LoadKey(1, kEsc);
  editor->EnableButtons(true);
  Click("key_butt_prosave");
  EXPECT_EQ(host().uploads, 1);
  EXPECT_TRUE(boxes.empty());
  EXPECT_FALSE(Find("key_butt_prosave")->IsEnabled());
}

// The too-large result is shown as finished text with 13 in place of %d, and send stays enabled.
TEST_F(KeySetTest, MacrosThatDoNotFitAreReportedWithTheTranslatedCountAndNothingIsDisabled) {
  LoadKey(1, kEsc);
  editor->EnableButtons(true);
  host().uploadResult = KeyUploadResult{PageTooLarge(13), PageNothing()};
  Click("key_butt_prosave");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_FALSE(boxes[0].textIsKey);
  const std::string format = CResourceManager::GetInstance()->GetText("message_text_16").str();
  ASSERT_NE(format.find("%d"), std::string::npos);
  EXPECT_NE(boxes[0].text.find("13"), std::string::npos);
  EXPECT_EQ(boxes[0].text.find("%d"), std::string::npos);
  EXPECT_TRUE(Find("key_butt_prosave")->IsEnabled());
}

TEST_F(KeySetTest, ATranslationWithOtherFormatSignsIsShownAsItStands) {
  // A language file is outside data: only the count is put in.
  const std::string xml = TestBinaryDir() + "/key_set_odd_language.xml";
  {
    FILE* f = fopen(xml.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // Only the first %d receives the count 4; %s, %n and the second %d stay as literal text in the
    // box.
    fputs("<Language name=\"x\"><Text id=\"message_text_16\">%s %n %d too many %d</Text></Language>", f);
    fclose(f);
  }
  ASSERT_TRUE(CResourceManager::GetInstance()->LoadLanguage(xml));
  LoadKey(1, kEsc);
  editor->EnableButtons(true);
  host().uploadResult = KeyUploadResult{PageTooLarge(4), PageNothing()};
  Click("key_butt_prosave");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "%s %n 4 too many %d");
}

// A macro block that failed with keys written shows message_text_7 by key and still disables send.
TEST_F(KeySetTest, AMacroBlockThatCannotBeBuiltIsReportedAndTheKeysAreStillWritten) {
  LoadKey(1, kEsc);
  editor->EnableButtons(true);
  host().uploadResult = KeyUploadResult{PageOutcomeOf(PageOutcome::kFailed), PageDone()};
  Click("key_butt_prosave");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "message_text_7");
  EXPECT_TRUE(boxes[0].textIsKey);
  EXPECT_FALSE(Find("key_butt_prosave")->IsEnabled());
}

// On a keyboard, Default stores the default code unchanged, uploads it once and selects modifier
// box 2 for the right Shift.
TEST_F(KeySetTest, DefaultOnAKeyboardStoresTheDefaultAsItIsAndSendsIt) {
  UseDevice(KindCode(DeviceKind::KeyboardCable));
  const AssignmentCode rightShift{0x20, kModRShift, 0x00};
  LoadKey(3, AssignmentCode{0x30, 0xCD, 0x00}, rightShift);
  Click("key_butt_keydefalut");
  ASSERT_EQ(host().stored.size(), 1u);
  EXPECT_EQ(host().stored[0].current, rightShift);
  EXPECT_EQ(host().uploads, 1);
  EXPECT_EQ(editor->SelectedModifierBox(), 2);
}

// On a mouse, Default only shows the default: nothing is stored or uploaded, the mouse-button
// function shows entry 3, and SaveShown gives that default code back.
TEST_F(KeySetTest, DefaultOnAMouseOnlyShowsItUntilSaved) {
  UseDevice(KindCode(DeviceKind::MouseCable));
  LoadKey(3, AssignmentCode{0x30, 0xCD, 0x00}, AssignmentCode{0x10, 0x10, 0x00});
  Click("key_butt_keydefalut");
  EXPECT_TRUE(host().stored.empty());
  EXPECT_EQ(host().uploads, 0);
  EXPECT_EQ(editor->ShownFunction(), kFnMouseButton);
  EXPECT_EQ(ComboSel("keyset_mousekey_combo"), 3);
  EXPECT_EQ(SaveShown(), (AssignmentCode{0x10, 0x10, 0x00}));
}

struct LeftClickCase {
  const char* name;
  // Button 0 is the key being edited; the others decide whether it holds the only left click.
  std::vector<AssignmentCode> buttons;  // current codes; button 0 is edited
  bool refused;
};

TEST_F(KeySetTest, AMouseRefusesToGiveAwayItsOnlyLeftClick) {
  UseDevice(KindCode(DeviceKind::MouseCable));
  const AssignmentCode right{0x10, 0x02, 0x00};
  // The save is refused only when the edited button holds the only left click among the four.
  const LeftClickCase cases[] = {
      {"only left click", {kLeftClickCode, right, right, right}, true},
      {"another left click", {kLeftClickCode, right, kLeftClickCode, right}, false},
      {"edited key is no left click", {right, kLeftClickCode, right, right}, false},
  };
  for (const LeftClickCase& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    host().stored.clear();
    // Current and default are set equal for all four buttons, so no state carries over between
    // cases.
    for (uint16_t i = 0; i < 4; ++i) host().keys[i] = Assignment(i, c.buttons[i], c.buttons[i]);
    host().selected = 0;
    editor->Load(host().keys[0]);
    ChooseFunction(kFnMouseButton);
    Choose("keyset_mousekey_combo", 4);  // back
    Click("key_butt_keysave");
    EXPECT_EQ(host().stored.empty(), c.refused);
    // A refused save leaves button 0's old code, shows message_text_6 with an OK button and shows
    // the old code's function again.
    const AssignmentCode back{0x10, 0x08, 0x00};
    EXPECT_EQ(host().keys[0].current, c.refused ? c.buttons[0] : back);
    ASSERT_EQ(boxes.size(), c.refused ? 1u : 0u);
    if (c.refused) {
      EXPECT_EQ(boxes[0].text, "message_text_6");
      EXPECT_EQ(boxes[0].buttons, kMsgButtonsOk);
      EXPECT_EQ(editor->ShownFunction(), FunctionOfCode(c.buttons[0]));
    }
  }
}

// A keyboard has no such rule: a left-click key may be given a media code without any message.
TEST_F(KeySetTest, AKeyboardMayGiveAwayALeftClick) {
  UseDevice(KindCode(DeviceKind::KeyboardCable));
  LoadKey(0, kLeftClickCode);
  ChooseFunction(kFnMedia);
  Choose("keyset_media_combo", 0);
  EXPECT_EQ(SaveShown(), kMediaTable[0]);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(KeySetTest, AStoreThePageCouldNotWriteLeavesTheKeyAsItWas) {
  LoadKey(1, kEsc);
  // A kNotSaved store result leaves the editor's record and its shown function on Esc.
  host().storeResult = PageOutcomeOf(PageOutcome::kNotSaved);
  ChooseFunction(kFnMedia);
  Choose("keyset_media_combo", 0);
  Click("key_butt_keysave");
  EXPECT_EQ(editor->Record().current, kEsc);
  EXPECT_EQ(editor->ShownFunction(), kFnKeyboard);
}

struct CaptureCase {
  const char* name;
  int scan;
  bool extended;
  int result;
  // The expected code after capturing with box 1 selected and D loaded; zero-filled when the
  // capture is ignored.
  AssignmentCode stored;  // after a start from box 1 with D
  const char* textKey;
};

TEST_F(KeySetTest, ACapturedKeyFillsTheKeyOrItsModifierBoxAndAppliesAtOnce) {
  // The same scan code gives different keys with and without the extended flag; a modifier scan
  // replaces the modifier and keeps D, and an unknown or wrongly extended scan returns 0 and
  // leaves D shown.
  const CaptureCase cases[] = {
      {"Z", 0x2C, false, 1, {0x20, kModLCtrl, 0x1D}, "keyboard_key_Z"},
      {"keypad Enter", 0x1C, true, 1, {0x20, kModLCtrl, 0x58}, "keyboard_key_Num Enter"},
      {"Enter", 0x1C, false, 1, {0x20, kModLCtrl, 0x28}, "keyboard_key_Enter"},
      {"Num Lock", 0x45, true, 1, {0x20, kModLCtrl, 0x53}, "keyboard_key_Num Lock"},
      {"Pause", 0x45, false, 1, {0x20, kModLCtrl, 0x48}, "keyboard_key_Pause"},
      {"K14", 0x7D, false, 1, {0x20, kModLCtrl, 0x89}, "keyboard_key_K14"},
      {"right Shift", 0x36, false, 1, {0x20, kModLShift, 0x07}, "keyboard_key_D"},
      {"right Win", 0x5C, true, 1, {0x20, kModLWin, 0x07}, "keyboard_key_D"},
      {"left Alt", 0x38, false, 1, {0x20, kModLAlt, 0x07}, "keyboard_key_D"},
      {"unknown scan code", 0x6F, false, 0, {}, "keyboard_key_D"},
      {"A marked extended", 0x1E, true, 0, {}, "keyboard_key_D"},
  };
  for (const CaptureCase& c : cases) {
    SCOPED_TRACE(c.name);
    host().stored.clear();
    // Ctrl+D is loaded again for each case, so no capture carries over.
    LoadKey(0, AssignmentCode{0x20, kModLCtrl, 0x07});  // Ctrl+D
    EXPECT_EQ(editor->SetCapturedKey(0, c.scan, c.extended), c.result);
    ASSERT_EQ(host().stored.size(), c.result == 1 ? 1u : 0u);
    if (c.result == 1) {
      EXPECT_EQ(host().stored.back().current, c.stored);
    }
    EXPECT_EQ(Text("keyset_keyboard_text_edit"), CResourceManager::GetInstance()->GetText(c.textKey).str());
  }
}

// Choosing the keyboard function afresh selects no modifier box, so a captured A is stored with 0
// in the modifier field.
TEST_F(KeySetTest, ACaptureWithNoBoxSelectedHasNoModifier) {
  LoadKey(0, kEsc);
  ChooseFunction(kFnKeyboard);
  EXPECT_EQ(editor->SetCapturedKey(0, 0x1E, false), 1);
  ASSERT_EQ(host().stored.size(), 1u);
  EXPECT_EQ(host().stored[0].current, (AssignmentCode{0x20, 0, 0x04}));
}

// While the loaded code shows another function, a capture returns 0 and stores nothing.
TEST_F(KeySetTest, ACaptureIsIgnoredWhileAnotherFunctionIsShown) {
  LoadKey(0, AssignmentCode{0x30, 0xCD, 0x00});
  EXPECT_EQ(editor->SetCapturedKey(0, 0x1E, false), 0);
  EXPECT_TRUE(host().stored.empty());
}

TEST_F(KeySetTest, NotificationsOfOtherControlsAreNotTaken) {
  LoadKey(0, kEsc);
  // The page is not one of the editor's controls, so a click it sends must not reach Save.
  CControlUI* outside = page;
  TNotifyUI msg;
  msg.sType = DUI_MSGTYPE_CLICK;
  msg.pSender = outside;
  editor->NotifyPump(msg);
  EXPECT_TRUE(host().stored.empty());
}

TEST_F(KeySetTest, TheEditorFindsItsHostThroughItsParents) {
  // FindHost walks up the parent chain; a loose editor has no host, and its Save then returns 0.
  EXPECT_EQ(editor->FindHost(), static_cast<IKeySetHost*>(&host()));
  CKeySetControlUI loose;
  EXPECT_EQ(loose.FindHost(), nullptr);
  EXPECT_EQ(loose.Save(), 0);
}

}  // namespace
}  // namespace talmi::test

namespace talmi::test {
namespace {

// Every parameter control the main window routes to the editor: a user
// change makes the edit pending, so save and cancel become available.
TEST_F(KeySetTest, AChangeOfAnyParameterControlEnablesSaveAndCancel) {
  UseDevice(KindCode(DeviceKind::MouseCable));
  // One macro gives the macro combo an entry to choose.
  UseMacros({"one"});
  const char* combos[] = {"keyset_mousekey_combo", "keyset_mouseswing_combo", "keyset_mousewheel_combo",
                          "keyset_mousedpi_combo", "keyset_media_combo",      "keyset_system_combo",
                          "keyset_macro_combo",    "keyset_gunkey_combo",     "keyset_combokey_combo",
                          "keyset_macro_over_combo", "keyset_function_combo"};
  for (const char* c : combos) {
    SCOPED_TRACE(c);
    LoadKey(1, kEsc);
    editor->EnableButtons(false);
    // 1 % count keeps the index inside the combo: 1 with two or more entries, 0 with one.
    Choose(c, 1 % Find<CComboUI>(c)->GetCount());
    EXPECT_TRUE(Find("key_butt_keysave")->IsEnabled());
    EXPECT_TRUE(Find("key_butt_keycancel")->IsEnabled());
  }
  const char* edits[] = {"keyset_mouseswing_num_edit",     "keyset_mouseswing_delay_edit", "keyset_mouseswing_speed_edit",
                         "keyset_mousewheel_num_edit",     "keyset_mousewheel_delay_edit", "keyset_mousewheel_speed_edit",
                         "keyset_mousefire_interval_edit", "keyset_mousefire_num_edit",    "keyset_macro_cycle_edit"};
  for (const char* e : edits) {
    SCOPED_TRACE(e);
    LoadKey(1, kEsc);
    editor->EnableButtons(false);
    Type(e, "9");
    EXPECT_TRUE(Find("key_butt_keysave")->IsEnabled());
  }
}

// 0x80 is 128: the edit shows 128, ApplyValueRange returns false, and building from the shown
// fields gives the same code back.
TEST_F(KeySetTest, AWheelCountOf128InTheSecondDirectionSurvivesTheField) {
  UseDevice(KindCode(DeviceKind::MouseCable));
  LoadKey(1, AssignmentCode{0x12, 0x00, 0x80});
  auto* count = Find<CEditUI>("keyset_mousewheel_num_edit");
  EXPECT_EQ(Text("keyset_mousewheel_num_edit"), "128");
  EXPECT_FALSE(count->ApplyValueRange());
  EXPECT_EQ(BuildShown(), (AssignmentCode{0x12, 0x00, 0x80}));
}

}  // namespace
}  // namespace talmi::test

namespace talmi::test {
namespace {

// Load replaces the editor's own kind and macro list with the host's; with three macros the code
// selects entry 2, and with one macro nothing, so the selection is -1.
TEST_F(KeySetTest, LoadingAKeyTakesTheHostsCurrentMacroLibraryAndKind) {
  editor->SetDeviceKind(KindCode(DeviceKind::KeyboardCable));
  editor->SetMacroList({"old"});
  host().kind = KindCode(DeviceKind::MouseCable);
  host().macros = {"a", "b", "c"};
  LoadKey(0, AssignmentCode{0x70, 0x02, 0x01});
  EXPECT_EQ(editor->GetDeviceKind(), KindCode(DeviceKind::MouseCable));
  EXPECT_EQ(Find<CComboUI>("keyset_macro_combo")->GetCount(), 3);
  EXPECT_EQ(ComboSel("keyset_macro_combo"), 2);
  host().macros = {"a"};
  LoadKey(0, AssignmentCode{0x70, 0x02, 0x01});
  EXPECT_EQ(ComboSel("keyset_macro_combo"), -1);
}

}  // namespace
}  // namespace talmi::test
