// The host's menu: a centered box with a double frame and the title, one
// entry a row, the hot key of each entry highlighted.
#pragma once

#include <string>
#include <vector>

#include "Canvas.hpp"
#include "Keys.hpp"
#include "Recorder.hpp"
#include "UnicodeCalls.hpp"
#ifdef QUORVANTEL_FAR2L_HOST
#include "Far2lCalls.hpp"
#endif

namespace standin {

// Attributes of the host's menus.
constexpr std::uint8_t kMenuFrame = 0x3F;
constexpr std::uint8_t kMenuText = 0x30;
constexpr std::uint8_t kMenuHot = 0x3E;
constexpr std::uint8_t kMenuSelected = 0x0F;
constexpr std::uint8_t kMenuSelectedHot = 0x0E;

enum class Outcome { Open, Closed, Help };

struct MenuEntry {
    HotText text;
    bool checked = false;
    bool separator = false;
    bool selected = false;
};

class MenuBox {
  public:
    // x or y of -1 leaves that coordinate to the host, which centers the box;
    // maxHeight (0: no limit) is how many entries show at once.
    MenuBox(std::string title, std::vector<MenuEntry> entries, int x = -1, int y = -1,
            int maxHeight = 0, bool wrap = false);
    // Texts are UTF-8; the 1.x host's single-byte ones are converted here.
    static MenuBox FromCall(const hostsim::MenuCall& call);
    static MenuBox FromCall(const hostsim::UnicodeMenuCall& call);
#ifdef QUORVANTEL_FAR2L_HOST
    static MenuBox FromCall(const hostsim::Far2lMenuCall& call);
#endif

    Rect Layout(int screenWidth, int screenHeight) const;
    // Draws over what the canvas holds; scrolls to keep the selection shown.
    void Draw(Canvas& canvas);
    Outcome Handle(const KeyEvent& key);

    // Keys that close the menu as the host's break keys do: BreakCode() is
    // the key's index, Result() the entry selected then.
    void SetBreakKeys(std::vector<Key> keys) { breakKeys_ = std::move(keys); }
    int BreakCode() const { return breakCode_; }

    // The entry chosen when Handle answered Closed, -1 when cancelled.
    int Result() const { return result_; }
    int Selected() const { return selected_; }
    const std::string& Bottom() const { return bottom_; }
    void SetBottom(std::string bottom) { bottom_ = std::move(bottom); }

  private:
    int Shown(int screenHeight) const;
    int Step(int from, int direction, bool wrap) const;

    std::string title_;
    std::string bottom_;
    std::vector<MenuEntry> entries_;
    int x_;
    int y_;
    int maxHeight_;
    bool wrap_;
    int selected_ = -1;
    int first_ = 0;
    int shown_ = 1;
    int result_ = -1;
    std::vector<Key> breakKeys_;
    int breakCode_ = -1;
};

}  // namespace standin
