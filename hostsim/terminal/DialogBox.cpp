/*
 * Turns a plugin's dialog description into a box that can be drawn, edited from the keyboard and
 * read back. Each LayoutOf converts one host's records into a DialogLayout with UTF-8 texts, and
 * the constructor turns that into items with fixed places, so later steps differ by host only in
 * the mask letters and the write back. Handle takes one key at a time and changes the focus, an
 * edit field or the result, while Draw paints that state without changing it. Items are neither
 * dropped nor reordered, so an index here is also the plugin's item index. Once Handle returns
 * Closed, the caller reads Result and calls WriteBack for the edited texts.
 */
#include "DialogBox.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "Dialogs.hpp"
#include "Utf.hpp"

namespace standin {

namespace {
// The brackets and blanks add four cells, two on each side. The constructor's button width and the
// hot key offset in Draw both count on this.
std::string ButtonLabel(const std::string& text, bool isDefault) {
    return isDefault ? "{ " + text + " }" : "[ " + text + " ]";
}

// Clamping before the cast keeps a huge pointer-wide coordinate from wrapping, and leaves room for
// sums such as X2 - X1 + 1 in an int.
int Narrow(long long value) { return static_cast<int>(std::clamp(value, -10000LL, 10000LL)); }

// An item's type and place from any host's record; the Unicode host's
// coordinates are pointer-wide.
template <typename Record>
DialogItemLayout Placed(const Record& record) {
    DialogItemLayout item;
    item.type = record.Type;
    item.x1 = Narrow(record.X1);
    item.y1 = Narrow(record.Y1);
    item.x2 = Narrow(record.X2);
    item.y2 = Narrow(record.Y2);
    return item;
}
}  // namespace

// The 1.x records keep default and focus in fields of their own, while separator and centering are
// flag bits. Masks come from the call, indexed like the items.
DialogLayout LayoutOf(const hostsim::DialogCall& call, const FarDialogItem* items, int count) {
    DialogLayout layout{call.x1, call.y1, call.x2, call.y2, MaskLetters::Ansi, {}};
    for (int i = 0; i < count; ++i) {
        const FarDialogItem& source = items[i];
        DialogItemLayout item = Placed(source);
        item.separator = (source.Flags & DIF_SEPARATOR) != 0;
        item.centerGroup = (source.Flags & DIF_CENTERGROUP) != 0;
        item.isDefault = source.DefaultButton != 0;
        item.focus = source.Focus != 0;
        // Data is a fixed array, so the length search stops at its end even when no terminator is
        // found.
        item.text = BytesAsUtf8(std::string(source.Data, strnlen(source.Data, sizeof source.Data)));
        // The bound covers a mask list shorter than the item list; such an item stays an unmasked
        // field.
        if ((source.Flags & DIF_MASKEDIT) != 0 && i < int(call.masks.size())) {
            item.mask = BytesAsUtf8(call.masks[i]);
        }
        layout.items.push_back(item);
    }
    return layout;
}

// Here default and focus are flag bits too, unlike in the 1.x records. Texts and masks are copied
// over without a conversion.
DialogLayout LayoutOf(const hostsim::UnicodeDialogCall& call) {
    DialogLayout layout{Narrow(call.x1), Narrow(call.y1),      Narrow(call.x2),
                        Narrow(call.y2), MaskLetters::Unicode, {}};
    for (const hostsim::UnicodeDialogItem& source : call.items) {
        const unicode::FarDialogItem& record = source.record;
        DialogItemLayout item = Placed(record);
        item.separator = (record.Flags & unicode::DIF_SEPARATOR) != 0;
        item.centerGroup = (record.Flags & unicode::DIF_CENTERGROUP) != 0;
        item.isDefault = (record.Flags & unicode::DIF_DEFAULTBUTTON) != 0;
        item.focus = (record.Flags & unicode::DIF_FOCUS) != 0;
        item.text = source.data;
        if (source.hasMask) item.mask = source.mask;
        layout.items.push_back(item);
    }
    return layout;
}

#ifdef QUORVANTEL_FAR2L_HOST
// A mix of the other two: default and focus are record fields as in 1.x, while texts and masks
// come from the item beside the record.
DialogLayout LayoutOf(const hostsim::Far2lDialogCall& call) {
    DialogLayout layout{call.x1, call.y1, call.x2, call.y2, MaskLetters::Unicode, {}};
    for (const hostsim::Far2lDialogItem& source : call.items) {
        const far2l::FarDialogItem& record = source.record;
        DialogItemLayout item = Placed(record);
        item.separator = (record.Flags & far2l::DIF_SEPARATOR) != 0;
        item.centerGroup = (record.Flags & far2l::DIF_CENTERGROUP) != 0;
        item.isDefault = record.DefaultButton != 0;
        item.focus = record.Focus != 0;
        item.text = source.data;
        if (source.hasMask) item.mask = source.mask;
        layout.items.push_back(item);
    }
    return layout;
}
#endif

// Places are settled in passes: first each item alone, then separators, then centered groups. The
// later passes need the frame and the widths found by the first. Initial focus comes last.
DialogBox::DialogBox(const DialogLayout& layout)
    : x1_(layout.x1), y1_(layout.y1), letters_(layout.letters) {
    // With X1 and Y1 of -1 the host centers a dialog of X2 by Y2 cells.
    width_ = layout.x1 < 0 ? layout.x2 : layout.x2 - layout.x1 + 1;
    // With Y1 = -1 and Y2 = 10 the height is 10; with Y1 = 2 and Y2 = 11 it is also 10, since both
    // end rows count.
    height_ = layout.y1 < 0 ? layout.y2 : layout.y2 - layout.y1 + 1;
    // Without a frame a separator spans the host's usual margins.
    int boxLeft = 3;
    // Leaves three cells free on each side: a width of 76 gives columns 3 to 72.
    int boxRight = width_ - 4;
    bool framed = false;
    for (const DialogItemLayout& source : layout.items) {
        Item item;
        item.type = source.type;
        item.separator = source.separator;
        item.centerGroup = source.centerGroup;
        item.isDefault = source.isDefault;
        item.text = ParseHotText(source.text);
        // The default place is one row high and as wide as the parsed text. The cases below
        // correct it where the type needs more.
        item.place = Place{source.y1, source.x1, CellCount(item.text.text), 1};
        switch (source.type) {
            case DI_DOUBLEBOX:
                // A frame title is taken literally, with no hot key parsed out of it.
                item.text = HotText{source.text};
                item.place.width = source.x2 - source.x1 + 1;
                item.place.height = source.y2 - source.y1 + 1;
                // The first frame sets the span of the separators; a further frame is drawn but
                // does not change it.
                if (!framed) {
                    boxLeft = source.x1;
                    boxRight = source.x2;
                    framed = true;
                }
                break;
            case DI_FIXEDIT: {
                item.mask = hostsim::ToUtf32(source.mask);
                // What an edit field shows lives in `field`, one character per slot, so the label
                // text is emptied.
                item.text = HotText{};
                // A masked field gets its width from the filled-in mask, whatever X2 says. Text
                // and mask are later read by the same slot number, so they have to line up
                // character for character.
                if (!item.mask.empty()) {
                    item.field =
                        hostsim::ToUtf32(letters_ == MaskLetters::Ansi
                                             ? hostsim::ApplyMask(source.mask, source.text)
                                             : hostsim::ApplyUnicodeMask(source.mask, source.text));
                } else {
                    // X1 = 5 and X2 = 14 give 10 slots. Longer text is cut and shorter text padded
                    // with blanks, and an X2 left of X1 still gives one slot.
                    const int width = std::max(1, source.x2 - source.x1 + 1);
                    item.field = hostsim::ToUtf32(source.text).substr(0, width);
                    item.field.resize(width, U' ');
                }
                item.place.width = static_cast<int>(item.field.size());
                break;
            }
            case DI_BUTTON:
                item.place.width = CellCount(item.text.text) + 4;
                break;
            default:
                // A negative X1 asks for centering: a text of 20 cells in a dialog of 76 starts at
                // column 28.
                if (source.x1 < 0) item.place.column = (width_ - item.place.width) / 2;
                break;
        }
        items_.push_back(item);
    }
    // A separator runs across the frame.
    for (Item& item : items_) {
        // This waits for a second pass because the frame may stand after the separator in the item
        // list.
        if (item.type == DI_TEXT && item.separator) {
            item.place.column = boxLeft;
            item.place.width = boxRight - boxLeft + 1;
        }
    }
    // Centered groups: the items of one row side by side, a blank between
    // them, centered together in the dialog.
    for (std::size_t first = 0; first < items_.size(); ++first) {
        if (!items_[first].centerGroup) continue;
        std::size_t last = first;
        int total = items_[first].place.width;
        // A group is a run of neighbors in the item list that share a row. An item without the
        // flag, or on another row, ends it.
        while (last + 1 < items_.size() && items_[last + 1].centerGroup &&
               items_[last + 1].place.row == items_[first].place.row) {
            ++last;
            total += 1 + items_[last].place.width;
        }
        // In a dialog 40 wide, buttons of 6 and 10 cells total 17 with the blank, so they start at
        // columns 11 and 18.
        int column = (width_ - total) / 2;
        for (std::size_t i = first; i <= last; ++i) {
            items_[i].place.column = column;
            column += items_[i].place.width + 1;
        }
        // Skips the members just placed, so that none of them starts a smaller group of its own.
        first = last;
    }
    const int count = static_cast<int>(items_.size());
    for (int i = 0; i < count; ++i) {
        // The first item that asks for focus and can take it wins; a request on a text or frame is
        // passed over.
        if (layout.items[i].focus && Focusable(i)) {
            focus_ = i;
            break;
        }
    }
    // With no usable request the first field or button gets the focus. If there is none, focus_
    // stays -1, which the key handling has to allow for.
    if (focus_ < 0) {
        for (int i = 0; i < count && focus_ < 0; ++i) {
            if (Focusable(i)) focus_ = i;
        }
    }
    if (focus_ >= 0) Enter(focus_);
}

bool DialogBox::Focusable(int index) const {
    const int type = items_[index].type;
    return type == DI_FIXEDIT || type == DI_BUTTON;
}

// A field is entered with its whole text due for replacement and the cursor behind its last
// character. A button has no such state.
void DialogBox::Enter(int index) {
    focus_ = index;
    Item& item = items_[index];
    if (item.type != DI_FIXEDIT) return;
    item.fresh = true;
    item.cursor = EndOfText(item);
}

// Steps through the item list, wrapping at both ends, until it meets a field or button.
// `direction` is 1 or -1.
void DialogBox::MoveFocus(int direction) {
    if (focus_ < 0) return;
    const int count = static_cast<int>(items_.size());
    int at = focus_;
    for (int tries = 0; tries < count; ++tries) {
        // Adding count keeps the remainder from going negative: from item 0 of 5, a step of -1
        // gives 4. After count steps the search is back at the start, so a lone field finds
        // itself.
        at = (at + direction + count) % count;
        if (Focusable(at)) break;
    }
    // Cleared before Enter, which may set it again on the same item.
    items_[focus_].fresh = false;
    Enter(at);
}

// Tells whether a slot can be typed into or is a fixed character of the mask. Slots outside the
// field give false, so callers may probe one step past either end.
bool DialogBox::Editable(const Item& item, int slot) const {
    if (slot < 0 || slot >= static_cast<int>(item.field.size())) return false;
    if (item.mask.empty()) return true;
    const std::u32string letters = letters_ == MaskLetters::Ansi ? U"9" : U"X9#NAH";
    return letters.find(item.mask[slot]) != std::u32string::npos;
}

// The letter '9' differs by host: 1.x also takes a blank there, the Unicode hosts only a digit,
// with 'N' for digit or blank.
bool DialogBox::Accepts(const Item& item, int slot, char32_t ch) const {
    if (!Editable(item, slot)) return false;
    if (item.mask.empty()) return ch >= 32;
    const bool digit = ch >= U'0' && ch <= U'9';
    if (letters_ == MaskLetters::Ansi) return digit || ch == U' ';
    switch (item.mask[slot]) {
        case U'9':
            return digit;
        case U'#':
            return digit || ch == U' ' || ch == U'-';
        case U'N':
            return digit || ch == U' ';
        case U'A':
            // Beyond the Latin letters, any code from 0xC0 up passes as a letter without a closer
            // check.
            return (ch >= U'a' && ch <= U'z') || (ch >= U'A' && ch <= U'Z') || ch >= 0xC0;
        case U'H':
            return digit || (ch >= U'a' && ch <= U'f') || (ch >= U'A' && ch <= U'F');
        // Reached for 'X', since Editable has already turned away the fixed characters.
        default:
            return ch >= 32;
    }
}

// Finds the slot behind the last typed character, going back over blanks and fixed mask
// characters. For mask 99/99 holding "12/  " the answer is 2.
int DialogBox::EndOfText(const Item& item) const {
    int end = static_cast<int>(item.field.size());
    while (end > 0 && (item.field[end - 1] == U' ' || !Editable(item, end - 1))) --end;
    return end;
}

// Typing overwrites and does not insert. A fresh field starts over at slot 0, and fixed characters
// are stepped over: in 99/99 with the cursor at 2, a digit lands in slot 3.
void DialogBox::TypeInto(Item& item, char32_t ch) {
    int slot = item.fresh ? 0 : item.cursor;
    while (slot < static_cast<int>(item.field.size()) && !Editable(item, slot)) ++slot;
    // A key the slot refuses is dropped and leaves the text as it was.
    if (!Accepts(item, slot, ch)) return;
    if (item.fresh) {
        // Blanks just the editable slots, so the fixed characters of the mask survive.
        for (int i = 0; i < static_cast<int>(item.field.size()); ++i) {
            if (Editable(item, i)) item.field[i] = U' ';
        }
        item.fresh = false;
    }
    item.field[slot] = ch;
    item.cursor = slot + 1;
    // Moves on past fixed characters at once: after slot 1 of 99/99 the cursor stands at 3.
    while (item.cursor < static_cast<int>(item.field.size()) && !Editable(item, item.cursor)) {
        ++item.cursor;
    }
}

// Fixed characters stay where they are while text moves across them: erasing slot 0 of "12/34"
// gives "23/4 ". On a fixed character nothing happens.
void DialogBox::EraseAt(Item& item, int slot) {
    if (!Editable(item, slot)) return;
    // The editable characters after the slot close up; a blank comes in at the end.
    int at = slot;
    for (int next = slot + 1; next < static_cast<int>(item.field.size()); ++next) {
        if (!Editable(item, next)) continue;
        item.field[at] = item.field[next];
        at = next;
    }
    item.field[at] = U' ';
}

// Closing, help and focus keys come first and work the same from a field or a button. Other keys
// depend on what has the focus.
Outcome DialogBox::Handle(const KeyEvent& key) {
    Item* focused = focus_ >= 0 ? &items_[focus_] : nullptr;
    const bool editing = focused != nullptr && focused->type == DI_FIXEDIT;
    switch (key.key) {
        case Key::Escape:
            result_ = -1;
            return Outcome::Closed;
        case Key::F1:
            return Outcome::Help;
        case Key::Enter: {
            // A focused button beats the default one.
            if (focused != nullptr && focused->type == DI_BUTTON) {
                result_ = focus_;
                return Outcome::Closed;
            }
            // Used when no item is marked default: the focused item, or -1 if nothing can hold the
            // focus, is the result.
            result_ = focus_;
            for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
                if (items_[i].isDefault) {
                    result_ = i;
                    break;
                }
            }
            return Outcome::Closed;
        }
        case Key::Tab:
        case Key::Down:
            MoveFocus(1);
            return Outcome::Open;
        case Key::ShiftTab:
        case Key::Up:
            MoveFocus(-1);
            return Outcome::Open;
        default:
            break;
    }
    if (!editing) {
        if (key.key == Key::Left || key.key == Key::Right) {
            MoveFocus(key.key == Key::Left ? -1 : 1);
        } else if (key.key == Key::Char) {
            // A blank presses the focused button; a hot key presses its own.
            if (key.ch == ' ' && focused != nullptr) {
                // Outside editing, a focused item can only be a button.
                result_ = focus_;
                return Outcome::Closed;
            }
            // Hot keys are looked up only here, because in an edit field the same characters are
            // text.
            for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
                if (items_[i].type == DI_BUTTON && MatchesHotKey(items_[i].text, key.ch)) {
                    result_ = i;
                    return Outcome::Closed;
                }
            }
        }
        return Outcome::Open;
    }
    Item& field = *focused;
    const int width = static_cast<int>(field.field.size());
    switch (key.key) {
        case Key::Char:
            // The cast keeps bytes from 0x80 up from turning negative where char is signed.
            TypeInto(field, ByteGlyph(static_cast<unsigned char>(key.ch)));
            break;
        case Key::Backspace:
        case Key::Delete:
            // Right after the field is entered, either key wipes the text as a whole, in line with
            // typing, which would replace it.
            if (field.fresh) {
                for (int i = 0; i < width; ++i) {
                    if (Editable(field, i)) field.field[i] = U' ';
                }
                field.cursor = 0;
            } else if (key.key == Key::Delete) {
                EraseAt(field, field.cursor);
            } else {
                // Backspace looks left past fixed characters: in "12/34" with the cursor at 3 it
                // erases the 2, giving "13/4 " and cursor 1.
                int slot = field.cursor - 1;
                while (slot >= 0 && !Editable(field, slot)) --slot;
                if (slot >= 0) {
                    EraseAt(field, slot);
                    field.cursor = slot;
                }
            }
            field.fresh = false;
            break;
        case Key::Left:
            field.cursor = std::max(0, field.cursor - 1);
            field.fresh = false;
            break;
        case Key::Right:
            // The cursor may stand one past the last slot, where typing is refused and Draw shows
            // it on the last cell.
            field.cursor = std::min(width, field.cursor + 1);
            field.fresh = false;
            break;
        case Key::Home:
            field.cursor = 0;
            field.fresh = false;
            break;
        case Key::End:
            field.cursor = EndOfText(field);
            field.fresh = false;
            break;
        default:
            break;
    }
    return Outcome::Open;
}

// One negative corner coordinate is enough to center the box both ways. Rect takes top, left,
// height, width.
Rect DialogBox::Layout(int screenWidth, int screenHeight) const {
    if (x1_ < 0 || y1_ < 0) return Centered(screenWidth, screenHeight, width_, height_);
    return Rect{y1_, x1_, height_, width_};
}

// Items are painted in list order, so a later one covers an earlier one where they overlap.
void DialogBox::Draw(Canvas& canvas) const {
    const Rect area = Layout(canvas.Width(), canvas.Height());
    canvas.Fill(area, kDialogText);
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
        const Item& item = items_[i];
        const int row = area.top + item.place.row;
        const int column = area.left + item.place.column;
        const bool focused = i == focus_;
        if (item.type == DI_DOUBLEBOX) {
            canvas.DoubleFrame(Rect{row, column, item.place.height, item.place.width}, kDialogFrame,
                               item.text.text);
        } else if (item.type == DI_TEXT && item.separator) {
            canvas.Separator(row, column, column + item.place.width - 1, kDialogFrame);
            if (!item.text.text.empty()) {
                // Counts the blank on each side of the title: 7 letters take 9 cells, which start
                // 30 cells into a separator of 70.
                const int length = CellCount(item.text.text) + 2;
                canvas.WriteUtf8(row, column + (item.place.width - length) / 2,
                                 " " + item.text.text + " ", kDialogText);
            }
        } else if (item.type == DI_TEXT) {
            canvas.WriteHot(row, column, item.text, kDialogText, kDialogHot);
        } else if (item.type == DI_FIXEDIT) {
            const std::uint8_t attribute =
                focused && item.fresh ? kDialogEditSelected : kDialogEdit;
            int at = column;
            for (char32_t glyph : item.field) canvas.Put(row, at++, glyph, attribute);
            if (focused) {
                canvas.cursorRow = row;
                canvas.cursorColumn = column + std::min(item.cursor, item.place.width - 1);
            }
        } else if (item.type == DI_BUTTON) {
            const std::string label = ButtonLabel(item.text.text, item.isDefault);
            // The hot letter moves right by two for the bracket and blank; -1 still means that
            // there is none.
            HotText hot{label, item.text.hotIndex < 0 ? -1 : item.text.hotIndex + 2,
                        item.text.hotKey};
            canvas.WriteHot(row, column, hot, focused ? kDialogButtonFocused : kDialogText,
                            focused ? kDialogButtonFocusedHot : kDialogHot);
            if (focused) {
                canvas.cursorRow = row;
                canvas.cursorColumn = column + 2;
            }
        }
    }
}

// Trailing blanks and fixed mask characters are included. An index out of range throws.
std::string DialogBox::FieldText(int index) const {
    std::string text;
    for (char32_t glyph : items_.at(index).field) AppendUtf8(text, glyph);
    return text;
}

// Texts pair with items by index, and those of other item types are left as they were.
void DialogBox::WriteBack(std::vector<std::string>& texts) const {
    for (std::size_t i = 0; i < texts.size() && i < items_.size(); ++i) {
        if (items_[i].type == DI_FIXEDIT) texts[i] = FieldText(static_cast<int>(i));
    }
}

void DialogBox::WriteBack(FarDialogItem* items, int count) const {
    for (int i = 0; i < count && i < static_cast<int>(items_.size()); ++i) {
        if (items_[i].type != DI_FIXEDIT) continue;
        const std::string text = Utf8AsBytes(FieldText(i));
        // One byte is kept for the terminator, so longer text is cut to fit the record.
        const std::size_t length = std::min(text.size(), sizeof items[i].Data - 1);
        std::memcpy(items[i].Data, text.data(), length);
        items[i].Data[length] = 0;
    }
}

}  // namespace standin
