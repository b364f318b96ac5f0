// The Unicode personality's menus and dialogs: what is copied, what the user's
// keys give, a masked field's text, and the handles.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Dialogs.hpp"
#include "ProbeHost.hpp"
#include "Utf.hpp"

namespace {

using hostsim::Closing;
using hostsim::kEnterKey;
using hostsim::Typing;
using probe_test::ProbeFixture;
using testing::HasSubstr;

// Drives the host's Menu and dialog services through the function table a plugin is given, with
// the user's part queued beforehand in Host().Script(). The fixture starts the probe and fills
// four items; a dialog test queues an answer, then calls Init, DialogRun and DialogFree in that
// order. Item text has to be read before DialogFree, because a freed handle answers 0. What the
// host was handed is checked afterwards from Host().Record(), and faults from Host().Problems().
// The mask rules are also tested alone, without a host.
const unicode::Uuid kDialogGuid = {0xD1A1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};

class UnicodeDialogTest : public ProbeFixture {
  protected:
    // Tests name the items by position, so the order is fixed: 0 is the frame, 1 the masked field,
    // 2 the default button "Set", 3 "Cancel". A Closing(2) answer therefore presses "Set".
    void SetUp() override {
        ProbeFixture::SetUp();
        Start();
        items_[0] = Item(unicode::DI_DOUBLEBOX, u"Title");
        items_[1] = Item(unicode::DI_FIXEDIT, u"7");
        // The mask's two places match the columns 5 to 6, so the field is two cells wide and the
        // initial "7" reads back as "7 ".
        items_[1].Flags = unicode::DIF_MASKEDIT;
        items_[1].Mask = u"99";
        items_[1].X1 = 5;
        items_[1].X2 = 6;
        items_[2] = Item(unicode::DI_BUTTON, u"Set");
        items_[2].Flags = unicode::DIF_DEFAULTBUTTON | unicode::DIF_CENTERGROUP;
        items_[3] = Item(unicode::DI_BUTTON, u"Cancel");
    }
    // The record starts zeroed, so flags and mask are empty unless a test sets them. Data keeps
    // only the pointer; the text must outlive the item, as string literals do.
    static unicode::FarDialogItem Item(int type, const char16_t* data) {
        unicode::FarDialogItem item{};
        item.Type = type;
        item.Data = data;
        return item;
    }
    // The item count 4 must match the size of items_. A test changes items_ before calling this,
    // and passes a null id only to provoke the missing-id fault.
    void* Init(const unicode::Uuid* id = &kDialogGuid) {
        return Services().DialogInit(&kProbeGuid, id, -1, -1, 39, 7, u"Contents", items_, 4, 0, 0,
                                     nullptr, nullptr);
    }
    // The message returns a pointer as an integer. A zero becomes "(none)", so a failed lookup
    // shows up as a mismatch instead of a null dereference.
    std::string Text(void* dialog, intptr_t item) {
        auto text = reinterpret_cast<const char16_t*>(
            Services().SendDlgMessage(dialog, unicode::DM_GETCONSTTEXTPTR, item, nullptr));
        return text == nullptr ? "(none)" : hostsim::ToUtf8(text);
    }
    unicode::FarDialogItem items_[4];
};

TEST_F(UnicodeDialogTest, ClosingItemIsWhatRunGivesAndEnterInTheFieldIsTheDefaultButton) {
    struct Case {
        hostsim::DialogAnswer answer;
        intptr_t result;
    } cases[] = {
        {Closing(2), 2},
        {Closing(3), 3},
        {Closing(-1), -1},
        {Typing("5", kEnterKey), 2},
    };
    for (const Case& c : cases) {
        // Each run consumes one queued answer, so it is queued afresh for every case.
        Host().Script().Dialogs({c.answer});
        void* dialog = Init();
        ASSERT_NE(dialog, HOST_INVALID_HANDLE_VALUE);
        EXPECT_EQ(Services().DialogRun(dialog), c.result);
        Services().DialogFree(dialog);
    }
    // Each pass frees its handle, so a count above 0 means DialogFree did not release one.
    EXPECT_EQ(Host().OpenDialogs(), 0);
    EXPECT_TRUE(Host().Problems().empty());
}

TEST_F(UnicodeDialogTest, EnterSkipsADisabledDefaultButtonForTheFocusedItem) {
    // The button keeps its default flag and only gains the disabled bit. Enter must then pass over
    // item 2 and close with item 3, which has the focus.
    items_[2].Flags |= 0x80000000u;  // DIF_DISABLE
    items_[3].Flags = unicode::DIF_FOCUS;
    Host().Script().Dialogs({Closing(kEnterKey)});
    void* dialog = Init();
    EXPECT_EQ(Services().DialogRun(dialog), 3);
    Services().DialogFree(dialog);
}

// Typed text replaces the initial "7": typing nothing leaves two blanks. A refused character uses
// up no cell, so "x7" gives "7 ", and a third digit is dropped, so "123" gives "12". A digit
// outside ASCII is refused too.
TEST_F(UnicodeDialogTest, MaskedFieldHoldsTheMasksWidthAndOnlyWhatTheMaskTakes) {
    struct Case {
        const char* typed;
        const char* field;
    } cases[] = {{"4", "4 "},  {"12", "12"}, {"123", "12"}, {"x7", "7 "},
                 {" 7", "7 "}, {"", "  "},   {"٣", "  "}};
    for (const Case& c : cases) {
        Host().Script().Dialogs({Typing(c.typed, 2)});
        void* dialog = Init();
        EXPECT_EQ(Text(dialog, 1), "7 ");  // the initial text, at the mask's width
        Services().DialogRun(dialog);
        EXPECT_EQ(Text(dialog, 1), c.field) << c.typed;
        Services().DialogFree(dialog);
    }
}

// In "99-99" the hyphen is a literal that the mask supplies itself, so typing "1234" gives
// "12-34". With "999", "1a2" loses the letter, and the unused third place is filled with a blank:
// "12 ".
TEST(UnicodeMaskTest, EachMaskLetterTakesItsCharacters) {
    struct Case {
        const char* mask;
        const char* typed;
        const char* field;
    } cases[] = {
        {"XXX", "a1-", "a1-"},      {"999", "1a2", "12 "}, {"###", "- 1x", "- 1"},
        {"NN", "-1 ", "1 "},        {"AA", "1äb", "äb"},   {"HH", "gF0", "F0"},
        {"99-99", "1234", "12-34"}, {"9", "", " "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hostsim::ApplyUnicodeMask(c.mask, c.typed), c.field) << c.mask << " " << c.typed;
    }
}

TEST_F(UnicodeDialogTest, GetTextCopiesUpToTheGivenLengthAndTerminates) {
    Host().Script().Dialogs({Closing(2)});
    void* dialog = Init();
    Services().DialogRun(dialog);
    char16_t buffer[8];
    // The filler makes the terminator visible: the buffer reads "Se" only if the host itself wrote
    // a zero at index 2.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    unicode::FarDialogItemData data{sizeof data, 2, buffer};
    EXPECT_EQ(Services().SendDlgMessage(dialog, unicode::DM_GETTEXT, 2, &data), 2);
    EXPECT_EQ(std::u16string(buffer), u"Se");
    // Without a buffer the message copies nothing and gives the full length, 6 for "Cancel",
    // whatever length the record still holds.
    data.PtrData = nullptr;
    EXPECT_EQ(Services().SendDlgMessage(dialog, unicode::DM_GETTEXT, 3, &data), 6);
    EXPECT_EQ(Services().SendDlgMessage(dialog, unicode::DM_GETCONSTTEXTPTR, 9, nullptr), 0);
    Services().DialogFree(dialog);
    // A handle no longer open answers 0.
    EXPECT_EQ(Services().SendDlgMessage(dialog, unicode::DM_GETCONSTTEXTPTR, 1, nullptr), 0);
    // The address of a local variable was never a handle, and must be answered like a closed one.
    int notADialog = 0;
    EXPECT_EQ(Services().SendDlgMessage(&notADialog, unicode::DM_GETCONSTTEXTPTR, 1, nullptr), 0);
}

// The failed DialogInit is still recorded, with nullParam set, besides being reported as a
// problem.
TEST_F(UnicodeDialogTest, DialogWithoutAnIdIsTheFaultTheRealHostCrashesOn) {
    void* dialog = Init(nullptr);
    EXPECT_EQ(dialog, HOST_INVALID_HANDLE_VALUE);
    ASSERT_EQ(Host().Problems().size(), 1u);
    EXPECT_THAT(Host().Problems()[0], HasSubstr("without a dialog id"));
    const std::vector<hostsim::UnicodeCall> inits =
        Host().Record().Of(hostsim::Service::DialogInit);
    ASSERT_EQ(inits.size(), 1u);
    EXPECT_TRUE(inits[0].nullParam);
}

TEST_F(UnicodeDialogTest, DialogIsRecordedAsHandedOver) {
    Host().Script().Dialogs({Closing(-1)});
    void* dialog = Init();
    Services().DialogRun(dialog);
    Services().DialogFree(dialog);
    const std::vector<hostsim::UnicodeCall> inits =
        Host().Record().Of(hostsim::Service::DialogInit);
    ASSERT_EQ(inits.size(), 1u);
    // This refers into inits, the local vector, which must stay alive while it is used.
    const hostsim::UnicodeDialogCall& shown = inits[0].dialogCall;
    EXPECT_TRUE(unicode::SameUuid(shown.id, kDialogGuid));
    EXPECT_EQ(shown.x1, -1);
    EXPECT_EQ(shown.x2, 39);
    EXPECT_EQ(shown.helpTopic, "Contents");
    ASSERT_EQ(shown.items.size(), 4u);
    EXPECT_EQ(shown.items[1].mask, "99");
    EXPECT_EQ(shown.items[1].data, "7");
    EXPECT_EQ(shown.items[2].record.Flags, unicode::DIF_DEFAULTBUTTON | unicode::DIF_CENTERGROUP);
    EXPECT_EQ(Host().Record().Of(hostsim::Service::DialogRun)[0].result, -1);
}

TEST_F(UnicodeDialogTest, MenuCopiesItsItemsPresetsTheBreakCodeAndGivesMinusOneOnEsc) {
    unicode::FarMenuItem items[2] = {};
    items[0].Text = u"&Color...";
    items[1].Text = u"&Показать";
    items[1].Flags = unicode::MIF_SELECTED;
    // Starting from 5 shows that the host itself writes the -1 when no break key ended the menu.
    intptr_t breakCode = 5;
    const unicode::Uuid menuId = kDialogGuid;
    Host().Script().Menus({1});
    EXPECT_EQ(Services().Menu(&kProbeGuid, &menuId, -1, -1, 0, unicode::FMENU_WRAPMODE, u"Title",
                              nullptr, u"Contents", nullptr, &breakCode, items, 2),
              1);
    EXPECT_EQ(breakCode, -1);
    // The title and break code pointers are null here, which the host must accept; the record then
    // has hasTitle false.
    EXPECT_EQ(Services().Menu(&kProbeGuid, &menuId, -1, -1, 0, 0, nullptr, nullptr, nullptr,
                              nullptr, nullptr, items, 2),
              -1);  // the script has run out: Esc
    const std::vector<hostsim::UnicodeCall> menus = Host().Record().Of(hostsim::Service::Menu);
    ASSERT_EQ(menus.size(), 2u);
    const hostsim::UnicodeMenuCall& menu = menus[0].menu;
    EXPECT_EQ(menu.flags, unicode::FMENU_WRAPMODE);
    EXPECT_EQ(menu.title, "Title");
    EXPECT_FALSE(menu.hasBottom);
    EXPECT_TRUE(menu.hasBreakCode);
    ASSERT_EQ(menu.items.size(), 2u);
    EXPECT_EQ(menu.items[1].text, "&Показать");
    EXPECT_EQ(menu.items[1].flags, unicode::MIF_SELECTED);
    EXPECT_FALSE(menus[1].menu.hasTitle);
}

}  // namespace
