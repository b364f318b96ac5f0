// The host's dialog, built from the plugin's item list: the box, texts,
// separators, masked edit fields and buttons, with the keyboard focus moving
// between the fields and buttons.
#pragma once

#include <string>
#include <vector>

#include "Canvas.hpp"
#include "Keys.hpp"
#include "MenuBox.hpp"
#include "Recorder.hpp"
#include "UnicodeCalls.hpp"
#ifdef QUORVANTEL_FAR2L_HOST
#include "Far2lCalls.hpp"
#endif

namespace standin {

// A dialog as the plugin described it, whichever host's records it came in:
// the item types have the same numbers in both, texts here are UTF-8.
struct DialogItemLayout {
    int type = 0;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool separator = false;
    bool centerGroup = false;
    bool isDefault = false;
    bool focus = false;
    std::string text;
    std::string mask;  // empty: no mask
};
// The mask letters of a host: the 1.x host's '9' (a digit or a blank), or the
// Unicode hosts' X, 9, #, N, A and H (3.x, and far2l's 2.x line).
enum class MaskLetters { Ansi, Unicode };
struct DialogLayout {
    int x1 = -1, y1 = -1, x2 = 0, y2 = 0;
    MaskLetters letters = MaskLetters::Ansi;
    std::vector<DialogItemLayout> items;
};
DialogLayout LayoutOf(const hostsim::DialogCall& call, const FarDialogItem* items, int count);
DialogLayout LayoutOf(const hostsim::UnicodeDialogCall& call);
#ifdef QUORVANTEL_FAR2L_HOST
DialogLayout LayoutOf(const hostsim::Far2lDialogCall& call);
#endif

// Attributes of the host's dialogs.
constexpr std::uint8_t kDialogText = 0x70;
constexpr std::uint8_t kDialogFrame = 0x7F;
constexpr std::uint8_t kDialogHot = 0x7E;
constexpr std::uint8_t kDialogEdit = 0x30;
constexpr std::uint8_t kDialogEditSelected = 0x0F;  // the text typing would replace
constexpr std::uint8_t kDialogButtonFocused = 0x30;
constexpr std::uint8_t kDialogButtonFocusedHot = 0x3E;

class DialogBox {
  public:
    explicit DialogBox(const DialogLayout& layout);
    // `items` as the plugin passed them to the 1.x host's Dialog service.
    DialogBox(const hostsim::DialogCall& call, const FarDialogItem* items, int count)
        : DialogBox(LayoutOf(call, items, count)) {}

    // Where an item is drawn, relative to the dialog's top-left corner; a
    // button's width includes its brackets.
    struct Place {
        int row = 0;
        int column = 0;
        int width = 0;
        int height = 1;
    };
    Place PlaceOf(int index) const { return items_.at(index).place; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    Rect Layout(int screenWidth, int screenHeight) const;
    // Draws over what the canvas holds; the cursor goes to the focused item.
    void Draw(Canvas& canvas) const;
    Outcome Handle(const KeyEvent& key);

    // The item that closed the dialog, -1 for Esc.
    int Result() const { return result_; }
    int Focus() const { return focus_; }
    // What an edit field holds, its full width, in UTF-8.
    std::string FieldText(int index) const;
    // The edited texts back into the plugin's items, as the 1.x host returns
    // them; or into the Unicode host's texts, one per item.
    void WriteBack(FarDialogItem* items, int count) const;
    void WriteBack(std::vector<std::string>& texts) const;

  private:
    struct Item {
        int type = 0;
        bool separator = false;
        bool centerGroup = false;
        bool isDefault = false;
        HotText text;
        Place place;
        std::u32string mask;  // of a masked field; empty for others
        std::u32string field;
        int cursor = 0;
        bool fresh = false;  // just focused: typing replaces the text
    };

    bool Focusable(int index) const;
    void MoveFocus(int direction);
    void Enter(int index);
    bool Accepts(const Item& item, int slot, char32_t ch) const;
    bool Editable(const Item& item, int slot) const;
    void TypeInto(Item& item, char32_t ch);
    void EraseAt(Item& item, int slot);
    int EndOfText(const Item& item) const;

    int x1_ = -1;
    int y1_ = -1;
    int width_ = 0;
    int height_ = 0;
    MaskLetters letters_ = MaskLetters::Ansi;
    std::vector<Item> items_;
    int focus_ = -1;
    int result_ = -1;
};

}  // namespace standin
