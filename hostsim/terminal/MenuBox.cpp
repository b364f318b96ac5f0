/*
 * Runs a vertical menu from the caller's entries to a result. The FromCall overloads bring the
 * menu calls of different hosts into one form, the constructor picks the starting entry, Draw
 * scrolls and paints, and Handle moves the selection or closes the menu. The selection is -1 or
 * the index of an entry that is not a separator; the constructor sets this up, and Step and the
 * hot-key search keep it. After Handle answers Closed, Result and BreakCode tell how the menu
 * ended.
 */
#include "MenuBox.hpp"

#include <algorithm>
#include <cstring>

namespace standin {

MenuBox::MenuBox(std::string title, std::vector<MenuEntry> entries, int x, int y, int maxHeight,
                 bool wrap)
    : title_(std::move(title)),
      entries_(std::move(entries)),
      x_(x),
      y_(y),
      maxHeight_(maxHeight),
      wrap_(wrap) {
    // The first entry that is no separator is the fallback, and the first one flagged as selected
    // replaces it. A flag on a separator is ignored, and a menu of separators alone keeps -1.
    for (int i = 0; i < static_cast<int>(entries_.size()); ++i) {
        if (entries_[i].separator) continue;
        if (selected_ < 0) selected_ = i;
        if (entries_[i].selected) {
            selected_ = i;
            break;
        }
    }
}

MenuBox MenuBox::FromCall(const hostsim::MenuCall& call) {
    std::vector<MenuEntry> entries;
    for (const FarMenuItem& item : call.items) {
        MenuEntry entry;
        // strnlen stops at the end of the field, so a text that fills it without a terminating NUL
        // is still read within bounds.
        entry.text =
            ParseHotText(BytesAsUtf8(std::string(item.Text, strnlen(item.Text, sizeof item.Text))));
        entry.checked = item.Checked != 0;
        entry.separator = item.Separator != 0;
        entry.selected = item.Selected != 0;
        entries.push_back(entry);
    }
    MenuBox box(BytesAsUtf8(call.title), std::move(entries), call.x, call.y, call.maxHeight,
                (call.flags & FMENU_WRAPMODE) != 0);
    box.bottom_ = BytesAsUtf8(call.bottom);
    return box;
}

MenuBox MenuBox::FromCall(const hostsim::UnicodeMenuCall& call) {
    std::vector<MenuEntry> entries;
    for (const hostsim::UnicodeMenuItem& item : call.items) {
        MenuEntry entry;
        entry.text = ParseHotText(item.text);
        entry.checked = (item.flags & unicode::MIF_CHECKED) != 0;
        entry.separator = (item.flags & unicode::MIF_SEPARATOR) != 0;
        entry.selected = (item.flags & unicode::MIF_SELECTED) != 0;
        entries.push_back(entry);
    }
    // A plain cast could turn a huge value into an arbitrary int. Here 5000000000 becomes 10000,
    // which Layout then limits to the screen, and anything below -1 becomes -1, which leaves a
    // coordinate centered and the height unlimited.
    auto narrow = [](long long value) {
        return static_cast<int>(std::clamp(value, -1LL, 10000LL));
    };
    MenuBox box(call.title, std::move(entries), narrow(call.x), narrow(call.y),
                narrow(call.maxHeight), (call.flags & unicode::FMENU_WRAPMODE) != 0);
    box.bottom_ = call.bottom;
    return box;
}

#ifdef QUORVANTEL_FAR2L_HOST
MenuBox MenuBox::FromCall(const hostsim::Far2lMenuCall& call) {
    std::vector<MenuEntry> entries;
    for (const hostsim::Far2lMenuItem& item : call.items) {
        entries.push_back(MenuEntry{ParseHotText(item.text), item.checked != 0, item.separator != 0,
                                    item.selected != 0});
    }
    MenuBox box(call.title, std::move(entries), call.x, call.y, call.maxHeight,
                (call.flags & far2l::FMENU_WRAPMODE) != 0);
    box.bottom_ = call.bottom;
    return box;
}
#endif

int MenuBox::Shown(int screenHeight) const {
    int shown = static_cast<int>(entries_.size());
    if (maxHeight_ > 0) shown = std::min(shown, maxHeight_);
    // Two rows are left for the frame, and one row remains even for an empty menu. With 30 entries
    // on 25 rows, 23 show; a maxHeight of 10 makes it 10.
    return std::max(1, std::min(shown, screenHeight - 2));
}

Rect MenuBox::Layout(int screenWidth, int screenHeight) const {
    // A blank and the check column before each text, a blank after it.
    int inner = CellCount(title_) + 4;
    inner = std::max(inner, CellCount(bottom_) + 4);
    // The 3 are the blank, the check column and the trailing blank. A longest text of 12 cells
    // under a title of 5 gives max(9, 15) = 15, so the box is 17 wide with its frame.
    for (const MenuEntry& entry : entries_) inner = std::max(inner, CellCount(entry.text.text) + 3);
    const int width = std::min(inner + 2, screenWidth);
    const int height = Shown(screenHeight) + 2;
    Rect box = Centered(screenWidth, screenHeight, width, height);
    // A given position moves back so that the right edge stays on the screen: x 70 with width 17
    // on 80 columns becomes 63.
    if (x_ >= 0) box.left = std::min(x_, std::max(0, screenWidth - width));
    if (y_ >= 0) box.top = std::min(y_, std::max(0, screenHeight - height));
    return box;
}

void MenuBox::Draw(Canvas& canvas) {
    const Rect box = Layout(canvas.Width(), canvas.Height());
    shown_ = box.height - 2;
    if (selected_ >= 0) {
        // Scrolls no further than needed. With 10 rows shown and first_ at 0, selecting entry 12
        // moves first_ to 3; going back to entry 2 moves it to 2.
        first_ = std::min(first_, selected_);
        first_ = std::max(first_, selected_ - shown_ + 1);
    }
    canvas.Fill(box, kMenuText);
    canvas.DoubleFrame(box, kMenuFrame, title_);
    if (!bottom_.empty()) {
        const std::string shown = " " + bottom_ + " ";
        canvas.WriteUtf8(box.Bottom(), box.left + (box.width - CellCount(shown)) / 2, shown,
                         kMenuFrame);
    }
    for (int row = 0; row < shown_; ++row) {
        const int index = first_ + row;
        if (index >= static_cast<int>(entries_.size())) break;
        const MenuEntry& entry = entries_[index];
        const int y = box.top + 1 + row;
        if (entry.separator) {
            canvas.Separator(y, box.left, box.Right(), kMenuFrame);
            continue;
        }
        const bool selected = index == selected_;
        const std::uint8_t text = selected ? kMenuSelected : kMenuText;
        // The row is filled up to the frame before the text is written, so the selection bar
        // covers the blanks as well.
        canvas.Fill(Rect{y, box.left + 1, 1, box.width - 2}, text);
        if (entry.checked) canvas.Put(y, box.left + 2, U'√', text);
        canvas.WriteHot(y, box.left + 3, entry.text, text, selected ? kMenuSelectedHot : kMenuHot);
    }
}

// Takes at least one step and passes over separators. `from` may lie just outside the list, -1 or
// count, which is how Home and End find the first and last entry. Without wrap, running off an end
// returns `from`, so the selection stays put. The limit on tries ends the search when there are
// separators alone.
int MenuBox::Step(int from, int direction, bool wrap) const {
    const int count = static_cast<int>(entries_.size());
    int at = from;
    for (int tries = 0; tries < count; ++tries) {
        at += direction;
        if (at < 0 || at >= count) {
            if (!wrap) return from;
            // Adding count first keeps the remainder from being negative: with 5 entries, -1
            // becomes 4 and 5 becomes 0.
            at = (at + count) % count;
        }
        if (!entries_[at].separator) return at;
    }
    return from;
}

Outcome MenuBox::Handle(const KeyEvent& key) {
    const int count = static_cast<int>(entries_.size());
    // Break keys are looked up before the menu's own keys, so one that is also Enter or F1 acts as
    // a break key.
    for (std::size_t i = 0; i < breakKeys_.size(); ++i) {
        if (key.key != breakKeys_[i]) continue;
        breakCode_ = static_cast<int>(i);
        result_ = selected_;
        return Outcome::Closed;
    }
    switch (key.key) {
        case Key::Escape:
            // A menu without a selectable entry also gives -1 on a break key; BreakCode tells the
            // two apart, as it stays -1 here.
            result_ = -1;
            return Outcome::Closed;
        case Key::F1:
            return Outcome::Help;
        case Key::Enter:
            if (selected_ < 0) return Outcome::Open;
            result_ = selected_;
            return Outcome::Closed;
        case Key::Up:
            if (selected_ >= 0) selected_ = Step(selected_, -1, wrap_);
            return Outcome::Open;
        case Key::Down:
            if (selected_ >= 0) selected_ = Step(selected_, 1, wrap_);
            return Outcome::Open;
        case Key::Home:
        case Key::PageUp:
            if (selected_ >= 0) selected_ = Step(-1, 1, false);
            return Outcome::Open;
        case Key::End:
        case Key::PageDown:
            if (selected_ >= 0) selected_ = Step(count, -1, false);
            return Outcome::Open;
        case Key::Char:
            for (int i = 0; i < count; ++i) {
                // A hot key selects and closes in one stroke, and among entries sharing a key the
                // first wins.
                if (!entries_[i].separator && MatchesHotKey(entries_[i].text, key.ch)) {
                    selected_ = i;
                    result_ = i;
                    return Outcome::Closed;
                }
            }
            return Outcome::Open;
        default:
            return Outcome::Open;
    }
}

}  // namespace standin
