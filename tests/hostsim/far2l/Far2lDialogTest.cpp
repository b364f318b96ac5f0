// far2l's Menu and dialog calls as the probe makes them: what the host shows,
// what the user's answer gives back, the field read with DM_GETCONSTTEXTPTR
// before the dialog is freed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProbeHost.hpp"

namespace {

using hostsim::Closing;
using hostsim::Far2lDialogCall;
using hostsim::Far2lMenuCall;
using hostsim::Typing;
using probe2l_test::Far2lProbeFixture;
using testing::HasSubstr;

// Each test follows the order a plugin must keep: Init gives a handle, DialogRun uses up one
// scripted answer, the field is read, and DialogFree ends the handle. The helpers go through
// Services(), the function table a plugin would call.
class Far2lDialogTest : public Far2lProbeFixture {
  protected:
    void SetUp() override {
        Far2lProbeFixture::SetUp();
        Start();
    }
    far2l::INT_PTR Module() { return Services().ModuleNumber; }
    far2l::HANDLE Init(far2l::FarDialogItem* items, unsigned count) {
        // Coordinates of -1 ask for a centered dialog, which makes 40 and 8 its width and height
        // instead of its far corner.
        return Services().DialogInit(Module(), -1, -1, 40, 8, L"Color", items, count, 0, 0, nullptr,
                                     0);
    }
    // The text is copied into a string here, so the result stays valid after DialogFree, which the
    // host's own pointer need not.
    std::wstring FieldText(far2l::HANDLE dialog, int item) {
        auto text = reinterpret_cast<const wchar_t*>(
            Services().SendDlgMessage(dialog, far2l::DM_GETCONSTTEXTPTR, item, 0));
        // Building a wstring from a null pointer is undefined, so a refused read gets a visible
        // text that matches no expected field.
        return text == nullptr ? L"<null>" : text;
    }
};

// The color dialog's rows: a frame, a label, the two-digit field, two buttons.
struct ColorDialog {
    // The index in this array is the item's number everywhere else: 2 for reading the field, 3 or
    // 4 as the result of DialogRun when OK or Cancel closes it.
    far2l::FarDialogItem items[5] = {};
    ColorDialog(const wchar_t* mask, const wchar_t* text) {
        items[0] = {far2l::DI_DOUBLEBOX, 3, 1, 36, 6, 0, {}, 0, 0, L"Color", 0};
        items[1] = {far2l::DI_TEXT, 5, 2, 20, 2, 0, {}, 0, 0, L"Color (1-15):", 0};
        // Columns 22 to 23, both included, make the field two cells wide. Without a mask this
        // width is what limits the typed text.
        items[2] = {far2l::DI_FIXEDIT, 22, 2, 23, 2, 1, {}, 0, 0, text, 0};
        if (mask != nullptr) {
            // The mask and its flag are set together; with a null mask the item has neither.
            items[2].Mask = mask;
            items[2].Flags = far2l::DIF_MASKEDIT;
        }
        // DefaultButton is 1 here and 0 on Cancel, which is why Enter in the field closes the
        // dialog with 3.
        items[3] = {far2l::DI_BUTTON, 0, 4, 0, 4, 0, {}, far2l::DIF_CENTERGROUP, 1, L"OK", 0};
        items[4] = {far2l::DI_BUTTON, 0, 4, 0, 4, 0, {}, far2l::DIF_CENTERGROUP, 0, L"Cancel", 0};
    }
};

TEST_F(Far2lDialogTest, MenuShowsItsItemsAndGivesTheChoice) {
    std::vector<Far2lMenuCall> shown;
    Host().OnMenu([&](const Far2lMenuCall& menu) {
        // The call is stored before the answer is chosen, so the size is 1 during the first menu.
        // The second menu answers 7, which with two items names none and comes back as -1.
        shown.push_back(menu);
        return shown.size() == 1 ? 1 : 7;  // the second answer names no item
    });
    const far2l::FarMenuItem items[] = {{L"&Hide marks", 1, 0, 0}, {L"&Color…", 0, 1, 0}};
    // Starting from 5 shows that the host itself writes the -1, even though no break keys are
    // passed.
    int breakCode = 5;
    auto menu = [&] {
        return Services().Menu(Module(), -1, -1, 0, far2l::FMENU_WRAPMODE, L"Line end marks",
                               nullptr, L"Contents", nullptr, &breakCode, items, 2);
    };
    EXPECT_EQ(menu(), 1);
    EXPECT_EQ(menu(), -1);
    ASSERT_EQ(shown.size(), 2u);
    const Far2lMenuCall& call = shown[0];
    EXPECT_EQ(call.x, -1);
    EXPECT_EQ(call.flags, unsigned(far2l::FMENU_WRAPMODE));
    EXPECT_EQ(call.title, "Line end marks");
    // A null bottom line is recorded as absent.
    EXPECT_FALSE(call.hasBottom);
    EXPECT_EQ(call.helpTopic, "Contents");
    EXPECT_TRUE(call.hasBreakCode);
    EXPECT_EQ(breakCode, -1);
    ASSERT_EQ(call.items.size(), 2u);
    EXPECT_EQ(call.items[0].text, "&Hide marks");
    EXPECT_EQ(call.items[0].selected, 1);
    EXPECT_EQ(call.items[1].text, "&Color…");
    EXPECT_EQ(call.items[1].checked, 1);
    EXPECT_EQ(Host().Record().Of(hostsim::Service::Menu).size(), 2u);
}

TEST_F(Far2lDialogTest, TypedTextGoesThroughTheMaskAndIsReadBeforeTheFree) {
    // The expected closed value is the number of the item that ended the dialog, or -1 for Esc.
    struct Case {
        const wchar_t* mask;
        hostsim::DialogAnswer answer;
        int closed;
        std::wstring field;
    } cases[] = {
        {L"99", Typing("12", 3), 3, L"12"},
        {L"99", Typing("4x", 3), 3, L"4 "},                  // the mask takes digits alone
        {L"99", Closing(-1), -1, L"15"},                     // Esc keeps the text
        {L"99", Typing("7", hostsim::kEnterKey), 3, L"7 "},  // Enter: the default button
        {nullptr, Typing("123", 4), 4, L"12"},  // no mask: as many as the field is wide
        {L"  ", Typing("123", 4), 4, L"12"},    // an all-blank mask is none
    };
    for (const auto& c : cases) {
        ColorDialog dialog(c.mask, L"15");
        // The answer must be in the script before DialogRun, which returns only once the dialog
        // has been answered.
        Host().Script().Dialogs({c.answer});
        far2l::HANDLE handle = Init(dialog.items, 5);
        ASSERT_NE(handle, FAR2L_INVALID_HANDLE_VALUE);
        EXPECT_EQ(Services().DialogRun(handle), c.closed);
        EXPECT_EQ(FieldText(handle, 2), c.field);
        EXPECT_EQ(std::wstring(dialog.items[2].PtrData), L"15");  // the items are not written
        Services().DialogFree(handle);
        EXPECT_EQ(Host().OpenDialogs(), 0);
    }
    // Index 0 is the first case's dialog. Its record holds the text passed in, "15", not the "12"
    // typed later.
    const hostsim::Far2lDialogCall shown =
        Host().Record().Of(hostsim::Service::DialogInit)[0].dialogCall;
    EXPECT_EQ(shown.x1, -1);
    EXPECT_EQ(shown.x2, 40);
    EXPECT_EQ(shown.helpTopic, "Color");
    ASSERT_EQ(shown.items.size(), 5u);
    EXPECT_EQ(shown.items[2].mask, "99");
    EXPECT_EQ(shown.items[2].data, "15");
    EXPECT_EQ(shown.items[3].record.DefaultButton, 1);
    EXPECT_TRUE(Host().Problems().empty());
}

TEST_F(Far2lDialogTest, AnyThirtyTwoBitTextReachesThePluginAsTyped) {
    // A lone surrogate and a value past U+10FFFF are no valid characters, yet both must arrive
    // unchanged. The final 0 ends the text.
    const std::u32string typed = {U'1', char32_t(0xD800), char32_t(0x110000), 0};
    Host().OnWideDialog([&](const Far2lDialogCall&, std::vector<std::u32string>& texts) {
        texts[2] = typed;
        return 3;
    });
    ColorDialog dialog(nullptr, L"15");
    // The field grows from 2 cells to 10, since at its usual width the text would be cut after two
    // characters.
    dialog.items[2].X2 = dialog.items[2].X1 + 9;
    far2l::HANDLE handle = Init(dialog.items, 5);
    ASSERT_EQ(Services().DialogRun(handle), 3);
    auto text = reinterpret_cast<const wchar_t*>(
        Services().SendDlgMessage(handle, far2l::DM_GETCONSTTEXTPTR, 2, 0));
    ASSERT_NE(text, nullptr);
    // The length is given by hand, and the closing 0 is left out of the comparison.
    EXPECT_EQ(std::u32string(text, text + 3), typed.substr(0, 3));
    Services().DialogFree(handle);
}

TEST_F(Far2lDialogTest, HandlesTheHostNeverGaveAreRefused) {
    EXPECT_EQ(Init(nullptr, 0), FAR2L_INVALID_HANDLE_VALUE);
    // The address of a local variable is a non-null handle that DialogInit cannot have returned.
    int unknown = 0;
    EXPECT_EQ(Services().DialogRun(&unknown), -1);
    EXPECT_EQ(Services().SendDlgMessage(&unknown, far2l::DM_GETCONSTTEXTPTR, 0, 0), 0);
    Services().DialogFree(&unknown);
    EXPECT_EQ(Host().Problems().size(), 3u);

    // An item number outside the dialog reads nothing.
    ColorDialog dialog(L"99", L"15");
    far2l::HANDLE handle = Init(dialog.items, 5);
    // The five items are numbered 0 to 4, so 5 is the first number outside.
    EXPECT_EQ(Services().SendDlgMessage(handle, far2l::DM_GETCONSTTEXTPTR, 5, 0), 0);
    Services().DialogFree(handle);
}

TEST_F(Far2lDialogTest, DialogLeftOpenByAnEntryPointIsReported) {
    ColorDialog dialog(L"99", L"15");
    probe2l_test::onOpen = [&](int, far2l::INT_PTR) {
        // The handle is dropped on purpose: nothing can free this dialog before the entry point
        // returns, and that is when the host looks for open ones.
        Init(dialog.items, 5);
        return FAR2L_INVALID_HANDLE_VALUE;
    };
    Host().OpenFromMenu(0);
    ASSERT_EQ(Host().Problems().size(), 1u);
    EXPECT_THAT(Host().Problems()[0], HasSubstr("still open after OpenPluginW"));
}

}  // namespace
