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

namespace standin {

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
    // `items` as the plugin passed them to the host's Dialog service.
    DialogBox(const hostsim::DialogCall& call, const FarDialogItem* items, int count);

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
    // What an edit field holds, its full width.
    std::string FieldText(int index) const { return items_.at(index).field; }
    // The edited texts back into the plugin's items, as the host returns them.
    void WriteBack(FarDialogItem* items, int count) const;

  private:
    struct Item {
        int type = 0;
        unsigned flags = 0;
        bool isDefault = false;
        HotText text;
        Place place;
        std::string mask;  // of a masked field; empty for others
        std::string field;
        int cursor = 0;
        bool fresh = false;  // just focused: typing replaces the text
    };

    bool Focusable(int index) const;
    void MoveFocus(int direction);
    void Enter(int index);
    bool Accepts(const Item& item, int slot, char ch) const;
    bool Editable(const Item& item, int slot) const;
    void TypeInto(Item& item, char ch);
    void EraseAt(Item& item, int slot);
    int EndOfText(const Item& item) const;

    int x1_ = -1;
    int y1_ = -1;
    int width_ = 0;
    int height_ = 0;
    std::vector<Item> items_;
    int focus_ = -1;
    int result_ = -1;
};

}  // namespace standin
